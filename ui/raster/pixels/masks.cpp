// A blurred rectangle's or rounded box's mask (a glow's, a shadow's) composited. A wide blur is
// made at a fraction of the resolution and scaled back up a band of rows at a time into memory kept
// between uses, where Cairo's general path for a scaled A8 source took tens of milliseconds of a
// wide glow's first frame at 3x and fresh pages for the whole mask; and under a plain colour and
// clips of whole-pixel rectangles each band is composited by rows of pixman's own arithmetic, where
// pixman's path works a pixel at a time (`maskBands`, `solidMask`). A box's shadow is left out
// where the box then covers it (`coveredShadow`). What each saves: docs/benchmarks.md "What each
// pixel path saves".

#include "ui/raster/pixels/masks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ui/raster/pixels/blur.h"
#include "ui/raster/pixels/row_kernels.h"
#include "ui/raster/pixels/shortcuts.h"

namespace ui::raster::pixels {

int bandRows(int stride, int height) {
  constexpr size_t kBandBytes = size_t(128) << 10;
  return std::clamp(int(kBandBytes / size_t(std::max(stride, 1))), 1, std::max(height, 1));
}

namespace {

// A blurred mask: its blur at a fraction `f` of the resolution, to be scaled up to w x h device
// pixels.
struct BlurredMask {
  cairo_surface_t* small;
  int f, w, h;
};

// An A8 mask `f` times larger (w x h in all), bilinear between pixel centres and clear beyond
// the small one's edges, as Cairo scales it, but by rows of weights that repeat every f pixels:
// Cairo's general path for a scaled A8 source cost a wide glow's first frame tens of
// milliseconds at 3x. Made a band of rows at a time.
class MaskUpscaler {
 public:
  MaskUpscaler(cairo_surface_t* small, int f, int w, int h)
      : small_(small), w_(w), xs_(taps(f, w)), ys_(taps(f, h)), widened_(w) {
    cairo_surface_flush(small);
  }
  // Rows [y1, y2) into `band`, whose row 0 is row y1; its columns [skipFrom, skipTo) are left
  // as they are.
  void rows(int y1, int y2, cairo_surface_t* band, int skipFrom = 0, int skipTo = 0) {
    cairo_surface_flush(band);
    const int sw = cairo_image_surface_get_width(small_), sh = cairo_image_surface_get_height(small_);
    const int ss = cairo_image_surface_get_stride(small_);
    const unsigned char* in = cairo_image_surface_get_data(small_);
    // Each small row widened once (its mixes at 256 times the level), then each large row mixes
    // two widened rows with one weight, a loop that vectorises.
    const bool skips = skipFrom >= 0 && skipFrom < skipTo && skipTo <= w_;
    auto widen = [&](int row, std::vector<uint32_t>& out) {
      if (row < 0 || row >= sh) {
        std::fill(out.begin(), out.end(), 0u);
        return;
      }
      const unsigned char* r = in + size_t(row) * size_t(ss);
      auto columns = [&](int from, int to) {
        for (int x = from; x < to; ++x) {
          const Tap t = xs_[size_t(x)];
          const uint32_t a = t.lo >= 0 && t.lo < sw ? r[t.lo] : 0u, b = t.lo + 1 >= 0 && t.lo + 1 < sw ? r[t.lo + 1] : 0u;
          out[size_t(x)] = a * (256 - t.wt) + b * t.wt;
        }
      };
      if (!skips) {
        columns(0, w_);
        return;
      }
      columns(0, skipFrom);
      columns(skipTo, w_);
    };
    auto rowTap = [&](int y) {
      const Tap t = ys_[size_t(y + y1)];
      return RowTap{t.lo, t.lo + 1, t.wt};
    };
    mixRowPairs(cairo_image_surface_get_data(band), cairo_image_surface_get_stride(band), y2 - y1, w_, rowTap, widen,
                widened_, skipFrom, skipTo);
    cairo_surface_mark_dirty(band);
  }

 private:
  // Pixel p of the large one samples the small one at (p + ½) / f − ½: pixel lo and lo + 1, the
  // second weighing wt of 256.
  struct Tap {
    int lo;
    uint32_t wt;
  };
  static std::vector<Tap> taps(int f, int n) {
    std::vector<Tap> t(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p) {
      const double at = (p + 0.5) / f - 0.5;
      const int lo = int(std::floor(at));
      t[size_t(p)] = {lo, uint32_t(std::lround((at - lo) * 256))};
    }
    return t;
  }
  cairo_surface_t* small_;
  int w_;
  std::vector<Tap> xs_, ys_;
  WidenedRows widened_;
};

// What compositing an A8 mask under `cr`'s plain source, srcOver, as cairo_mask_surface does,
// takes when the target is an ARGB picture or layer and every clip is a rectangle of whole
// pixels: pixman's path for it works pixel by pixel, these rows eight pixels at a time.
struct SolidOver {
  uint32_t src = 0;                       // the source's pixel as Cairo converts it
  std::vector<std::array<int, 4>> boxes;  // the clip's rectangles, in device space
  cairo_surface_t* target = nullptr;
  int dx = 0, dy = 0;  // device space to the target's pixels
};

// Nothing when it does not apply.
std::optional<SolidOver> solidOverOf(cairo_t* cr) {
  cairo_pattern_t* source = cairo_get_source(cr);
  double r = 0, g = 0, b = 0, a = 0;
  if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER ||
      cairo_pattern_get_type(source) != CAIRO_PATTERN_TYPE_SOLID ||
      cairo_pattern_get_rgba(source, &r, &g, &b, &a) != CAIRO_STATUS_SUCCESS) {
    return std::nullopt;
  }
  SolidOver s;
  s.target = cairo_get_group_target(cr);
  if (cairo_surface_get_type(s.target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(s.target) != CAIRO_FORMAT_ARGB32 || !cairo_image_surface_get_data(s.target)) {
    return std::nullopt;
  }
  double ox = 0, oy = 0;
  cairo_surface_get_device_offset(s.target, &ox, &oy);
  if (ox != std::round(ox) || oy != std::round(oy)) return std::nullopt;
  s.dx = int(ox), s.dy = int(oy);
  // The clip's rectangles, in device space.
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
  cairo_restore(cr);
  const bool rectangles = list->status == CAIRO_STATUS_SUCCESS;
  for (int i = 0; rectangles && i < list->num_rectangles; ++i) {
    const auto& c = list->rectangles[i];
    const int bx1 = int(std::lround(c.x)), by1 = int(std::lround(c.y));
    const int bx2 = int(std::lround(c.x + c.width)), by2 = int(std::lround(c.y + c.height));
    if (bx1 != c.x || by1 != c.y || bx2 != c.x + c.width || by2 != c.y + c.height) {
      cairo_rectangle_list_destroy(list);
      return std::nullopt;
    }
    s.boxes.push_back({bx1, by1, bx2, by2});
  }
  cairo_rectangle_list_destroy(list);
  if (!rectangles) return std::nullopt;
  cairo_surface_t* one = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(&s.src),
                                                             CAIRO_FORMAT_ARGB32, 1, 1, 4);
  cairo_t* c = cairo_create(one);
  cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
  cairo_set_source(c, source);
  cairo_paint(c);
  const bool converted = cairo_status(c) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(c);
  cairo_surface_flush(one);
  cairo_surface_destroy(one);
  if (!converted) return std::nullopt;
  return s;
}

// Composites the A8 `mask` at device pixel (x0, y0) as `how` was made for, but for the device
// pixels of `covered`, left as they are.
void overSolidMask(const SolidOver& how, cairo_surface_t* mask, int x0, int y0, const std::vector<PixelBox>& covered) {
  cairo_surface_t* target = how.target;
  cairo_surface_flush(target);
  cairo_surface_flush(mask);
  unsigned char* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  const int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
  const unsigned char* bits = cairo_image_surface_get_data(mask);
  const int ms = cairo_image_surface_get_stride(mask);
  const int mw = cairo_image_surface_get_width(mask), mh = cairo_image_surface_get_height(mask);
  if (!data || !bits) return;
  const int dx = how.dx, dy = how.dy;
  std::vector<std::pair<int, int>> gaps;  // a row's covered columns, in the target's pixels
  const auto overSolidRow = kernels().overSolidRow;
  for (const auto& box : how.boxes) {
    // In the target's pixels: the box, the mask and the target itself.
    const int x1 = std::max({box[0] + dx, x0 + dx, 0}), y1 = std::max({box[1] + dy, y0 + dy, 0});
    const int x2 = std::min({box[2] + dx, x0 + dx + mw, tw}), y2 = std::min({box[3] + dy, y0 + dy + mh, th});
    for (int y = y1; y < y2; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
      const unsigned char* m = bits + ptrdiff_t(y - y0 - dy) * ms - (x0 + dx);
      gaps.clear();
      for (const PixelBox& c : covered) {
        if (y >= c.y1 + dy && y < c.y2 + dy && c.x2 + dx > x1 && c.x1 + dx < x2) gaps.emplace_back(c.x1 + dx, c.x2 + dx);
      }
      std::sort(gaps.begin(), gaps.end());
      int x = x1;
      for (const auto& [g1, g2] : gaps) {
        if (g1 > x) overSolidRow(row + x, m + x, size_t(std::min(g1, x2) - x), how.src);
        x = std::max(x, g2);
        if (x >= x2) break;
      }
      if (x < x2) overSolidRow(row + x, m + x, size_t(x2 - x), how.src);
    }
  }
  cairo_surface_mark_dirty(target);
}

// Composites a blurred mask under `cr`'s source with its top left at device pixel (x0, y0), as
// cairo_mask_surface would the mask scaled up whole. Under srcOver a band of rows at a time,
// scaled up into memory kept between uses: the whole mask at full resolution would be fresh
// memory on a first frame, a page fault per 4 KB (megabytes for a wide glow at 3x).
void compositeBlurred(cairo_t* cr, const BlurredMask& mask, int x0, int y0, std::vector<PixelBox> covered) {
  const std::optional<SolidOver> solid = on(Shortcut::solidMask) ? solidOverOf(cr) : std::nullopt;
  // Only the rows composited by hand leave covered pixels out.
  if (!solid || !on(Shortcut::coveredShadow)) covered.clear();
  auto composite = [&](cairo_surface_t* part, int y) {
    if (solid) {
      overSolidMask(*solid, part, x0, y, covered);
      return;
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_mask_surface(cr, part, x0, y);
    cairo_restore(cr);
  };
  if (mask.f == 1) {  // the blur is at full resolution already
    composite(mask.small, y0);
    return;
  }
  if (!on(Shortcut::maskBands) && cairo_get_operator(cr) == CAIRO_OPERATOR_OVER) {
    // Cairo's own: the small mask as a pattern scaled up over the mask's box.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, x0, y0, mask.w, mask.h);
    cairo_clip(cr);
    cairo_translate(cr, x0, y0);
    cairo_scale(cr, mask.f, mask.f);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask.small);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_mask(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
    return;
  }
  if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) {
    // An unbounded operator acts beyond the mask's rows: the mask is scaled up whole.
    cairo_surface_t* full = cairo_image_surface_create(CAIRO_FORMAT_A8, mask.w, mask.h);
    MaskUpscaler(mask.small, mask.f, mask.w, mask.h).rows(0, mask.h, full);
    composite(full, y0);
    cairo_surface_destroy(full);
    return;
  }
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, mask.w);
  if (stride <= 0) return;
  const int rows = bandRows(stride, mask.h);
  thread_local std::unique_ptr<unsigned char[]> band;
  thread_local size_t bandBytes = 0;
  const size_t need = size_t(stride) * size_t(rows);
  if (bandBytes < need) {
    band.reset(new unsigned char[need]);
    bandBytes = need;
  }
  MaskUpscaler upscaler(mask.small, mask.f, mask.w, mask.h);
  for (int y = 0; y < mask.h; y += rows) {
    const int n = std::min(rows, mask.h - y);
    cairo_surface_t* part = cairo_image_surface_create_for_data(band.get(), CAIRO_FORMAT_A8, mask.w, n, stride);
    // The widest run of columns a covered box holds on every row of the band: its mask is not
    // made there, as those pixels are left alone.
    int skipFrom = 0, skipTo = 0;
    for (const PixelBox& c : covered) {
      if (c.y1 > y0 + y || c.y2 < y0 + y + n) continue;
      const int from = std::clamp(c.x1 - x0, 0, mask.w), to = std::clamp(c.x2 - x0, 0, mask.w);
      if (to - from > skipTo - skipFrom) skipFrom = from, skipTo = to;
    }
    upscaler.rows(y, y + n, part, skipFrom, skipTo);
    composite(part, y0 + y);
    cairo_surface_finish(part);
    cairo_surface_destroy(part);
  }
}

}  // namespace

void drawBlurred(cairo_t* cr, double sigma, const Rect& userBounds, const std::function<void(cairo_t*)>& path,
                 bool simple, const std::vector<PixelBox>& covered) {
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  double scale = std::sqrt(std::abs(ctm.xx * ctm.yy - ctm.xy * ctm.yx));
  double devSigma = sigma * scale;
  double pad = 3 * sigma;
  double xs[4], ys[4];
  Rect b = userBounds.inflate(pad);
  Offset corners[4] = {b.topLeft(), b.topRight(), b.bottomLeft(), b.bottomRight()};
  for (int i = 0; i < 4; ++i) {
    xs[i] = corners[i].dx;
    ys[i] = corners[i].dy;
    cairo_user_to_device(cr, &xs[i], &ys[i]);
  }
  double cx1, cy1, cx2, cy2;
  cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
  cairo_user_to_device(cr, &cx1, &cy1);
  cairo_user_to_device(cr, &cx2, &cy2);
  double fullLeft = *std::min_element(xs, xs + 4), fullTop = *std::min_element(ys, ys + 4);
  double fullRight = *std::max_element(xs, xs + 4), fullBottom = *std::max_element(ys, ys + 4);
  double left = std::max(fullLeft, std::min(cx1, cx2) - 3 * devSigma);
  double top = std::max(fullTop, std::min(cy1, cy2) - 3 * devSigma);
  double right = std::min(fullRight, std::max(cx1, cx2) + 3 * devSigma);
  double bottom = std::min(fullBottom, std::max(cy1, cy2) + 3 * devSigma);
  const bool whole = left == fullLeft && top == fullTop && right == fullRight && bottom == fullBottom;
  int x0 = int(std::floor(left)), y0 = int(std::floor(top));
  int w = int(std::ceil(right)) - x0, h = int(std::ceil(bottom)) - y0;
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return;
  // A wide blur is made at a fraction of the resolution and scaled back up: it has no detail
  // to lose, and the passes cost the square of the size.
  int f = std::clamp(int(devSigma / 2.5), 1, 8);
  int mw = (w + f - 1) / f, mh = (h + f - 1) / f;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, mw, mh);
  cairo_t* m = cairo_create(mask);
  cairo_scale(m, 1.0 / f, 1.0 / f);
  cairo_matrix_t shifted = ctm;
  shifted.x0 -= x0;
  shifted.y0 -= y0;
  cairo_transform(m, &shifted);
  cairo_set_line_width(m, cairo_get_line_width(cr));
  cairo_set_line_cap(m, cairo_get_line_cap(cr));
  cairo_set_line_join(m, cairo_get_line_join(cr));
  cairo_set_source_rgba(m, 0, 0, 0, 1);
  path(m);
  cairo_destroy(m);
  blurSurface(mask, devSigma / f);
  if (simple && whole) {
    compositeBlurred(cr, BlurredMask{mask, f, w, h}, x0, y0, covered);
    cairo_surface_destroy(mask);
    return;
  }
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_translate(cr, x0, y0);
  cairo_scale(cr, f, f);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
  cairo_pattern_set_filter(pattern, f > 1 ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
  cairo_mask(cr, pattern);
  cairo_pattern_destroy(pattern);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

}  // namespace ui::raster::pixels
