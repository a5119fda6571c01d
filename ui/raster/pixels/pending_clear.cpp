// The picture's clear kept as one pending pixel. A picture's memory is reused and holds anything
// until it is cleared; a screen begins by filling the whole of it (its background, a sheet's dimmed
// backdrop), which sets every pixel again. So the clear waits: a plain fill of the whole picture
// only changes the pixel every pixel is still to be set to (the one Cairo composites, on a stand-in
// of one pixel), and the pixels are set once, before the first drawing, but for those that drawing
// sets whatever they held; a paragraph sets only the rows its ink reaches, so that a large layer
// below it takes the rest as the pending pixel rather than reading back rows just set (mosque-
// radar-try's heading above its phone frame). What it saves: docs/benchmarks.md "What each pixel
// path saves".

#include "ui/raster/pixels/pending_clear.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

#include "ui/raster/cairo_terms.h"
#include "ui/raster/pixels/fills.h"
#include "ui/raster/pixels/shortcuts.h"

namespace ui::raster::pixels {

namespace {

// A pixel of four bytes is a wide character here: the C library's fill of those is its widest
// stores, where a loop's are half as wide (a run of a few pixels stays a loop: the call costs more).
[[gnu::always_inline]] inline void setPixels(uint32_t* at, size_t n, uint32_t value) {
  static_assert(sizeof(wchar_t) == sizeof(uint32_t));
  if (n == 0) return;
  if (value == 0) {
    std::memset(at, 0, n * sizeof(uint32_t));
  } else if (n >= 128) {
    std::wmemset(reinterpret_cast<wchar_t*>(at), wchar_t(value), n);
  } else {
    std::fill_n(at, n, value);
  }
}

}  // namespace

// Sets the target's pending pixels but for `kept`.
void PendingClear::settle(RasterImage& target, cairo_surface_t* surface, std::optional<PixelBox> kept) {
  if (!pending) return;
  pending = false;
  const size_t w = size_t(target.width);
  uint32_t* px = target.pixels.data();
  auto set = [value = pixel](uint32_t* at, size_t n) { setPixels(at, n, value); };
  // Rows [y1, y2), none of them set yet.
  auto rows = [&](int y1, int y2) {
    if (y1 >= y2) return;
    if (!kept || kept->y2 <= y1 || kept->y1 >= y2) {
      set(px + size_t(y1) * w, size_t(y2 - y1) * w);
      return;
    }
    const int k1 = std::max(y1, kept->y1), k2 = std::min(y2, kept->y2);
    set(px + size_t(y1) * w, size_t(k1 - y1) * w);
    for (int y = k1; y < k2 && (kept->x1 > 0 || size_t(kept->x2) < w); ++y) {
      uint32_t* row = px + size_t(y) * w;
      set(row, size_t(kept->x1));
      set(row + kept->x2, w - size_t(kept->x2));
    }
    set(px + size_t(k2) * w, size_t(y2 - k2) * w);
  };
  int y = 0;
  for (const auto& [a, b] : setRows) {
    rows(y, a);
    y = b;
  }
  rows(y, target.height);
  setRows.clear();
  cairo_surface_mark_dirty(surface);
}

void PendingClear::settleRows(RasterImage& target, cairo_surface_t* surface, int y1, int y2) {
  y1 = std::max(y1, 0), y2 = std::min(y2, target.height);
  if (!pending || y1 >= y2) return;
  if (y1 == 0 && y2 == target.height) {
    settle(target, surface);
    return;
  }
  const size_t w = size_t(target.width);
  // The rows not set yet within [y1, y2), set; then the ranges merged.
  std::vector<std::pair<int, int>> merged;
  int y = y1;
  auto fill = [&](int a, int b) {
    if (a < b) setPixels(target.pixels.data() + size_t(a) * w, size_t(b - a) * w, pixel);
  };
  for (const auto& [a, b] : setRows) {
    if (b <= y1 || a >= y2) continue;
    fill(y, a);
    y = std::max(y, b);
  }
  fill(y, y2);
  std::pair<int, int> add{y1, y2};
  for (const auto& r : setRows) {
    if (r.second < add.first || r.first > add.second) {
      merged.push_back(r);
    } else {
      add = {std::min(add.first, r.first), std::max(add.second, r.second)};
    }
  }
  merged.push_back(add);
  std::sort(merged.begin(), merged.end());
  setRows = std::move(merged);
  if (setRows.size() == 1 && setRows[0].first == 0 && setRows[0].second == target.height) {
    pending = false;
    setRows.clear();
  }
  cairo_surface_mark_dirty(surface);
}

bool PendingClear::rowsPending(int y1, int y2) const {
  if (!pending) return false;
  return std::none_of(setRows.begin(), setRows.end(), [&](const auto& r) { return r.first < y2 && r.second > y1; });
}

// A plain fill (`r` in user space; nullopt: the whole clip) that leaves every pixel of the
// target alike (it covers them all, and sets them whatever they held or they are all the
// pending pixel): the pending pixel becomes the one Cairo would composite, and nothing is
// drawn. False when it does not apply.
bool PendingClear::fillWhole(cairo_t* cr, const RasterImage& target, bool onPicture, const std::optional<Rect>& r,
                             const Paint& paint) {
  if (!on(Shortcut::deferredClear) || !plain(paint)) return false;
  const bool sets = paint.color.alpha() == 255 || paint.blendMode == BlendMode::src;
  if (!sets && (!pending || !setRows.empty())) return false;
  const auto box = coveredBox(cr, target, onPicture, r, paint, false);
  if (!box || box->x1 != 0 || box->y1 != 0 || box->x2 != target.width || box->y2 != target.height)
    return false;
  uint32_t px = pending ? pixel : 0;
  cairo_surface_t* one = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(&px),
                                                             CAIRO_FORMAT_ARGB32, 1, 1, 4);
  cairo_t* c = cairo_create(one);
  cairo_set_operator(c, operatorOf(paint.blendMode));
  setSource(c, paint);
  cairo_paint(c);
  const bool drawn = cairo_status(c) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(c);
  cairo_surface_flush(one);
  cairo_surface_destroy(one);
  if (!drawn) return false;
  pixel = px;
  pending = true;
  setRows.clear();
  return true;
}

// The whole pixels that filling `r` (user space; nullopt: the whole clip) with `paint` sets
// to the paint's own colours, whatever they held: an opaque plain fill or opaque linear
// gradient, axis-aligned, on the picture itself (saved states are fine, layers are not),
// inside one clip rectangle. Nothing when it cannot tell.
std::optional<PixelBox> opaquelyCovered(cairo_t* cr, const RasterImage& target, bool onPicture,
                                        const std::optional<Rect>& r, const Paint& paint) {
  if (plain(paint) ? paint.color.alpha() != 255 : !opaqueGradient(paint)) return std::nullopt;
  return coveredBox(cr, target, onPicture, r, paint, true);
}

// The whole pixels a plain fill (or, with `shaders`, a gradient's) of `r` covers, as
// `opaquelyCovered` asks, whatever its colour.
std::optional<PixelBox> coveredBox(cairo_t* cr, const RasterImage& target, bool onPicture, const std::optional<Rect>& r,
                                   const Paint& paint, bool shaders) {
  if (!onPicture) return std::nullopt;
  if (paint.style != PaintingStyle::fill || (!plain(paint) && !shaders) || paint.colorFilter ||
      paint.maskBlurSigma > 0) {
    return std::nullopt;
  }
  if (paint.blendMode != BlendMode::srcOver && paint.blendMode != BlendMode::src) return std::nullopt;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0) return std::nullopt;
  double x1 = 0, y1 = 0, x2 = target.width, y2 = target.height;
  auto intersect = [&](double ax, double ay, double bx, double by) {
    cairo_user_to_device(cr, &ax, &ay);
    cairo_user_to_device(cr, &bx, &by);
    x1 = std::max(x1, std::min(ax, bx)), y1 = std::max(y1, std::min(ay, by));
    x2 = std::min(x2, std::max(ax, bx)), y2 = std::min(y2, std::max(ay, by));
  };
  if (r) {
    if (!finiteRect(*r)) return std::nullopt;
    intersect(r->left, r->top, r->right, r->bottom);
  }
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
  const bool oneRect = list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles == 1;
  if (oneRect) {
    const auto& c = list->rectangles[0];  // in user space
    intersect(c.x, c.y, c.x + c.width, c.y + c.height);
  }
  cairo_rectangle_list_destroy(list);
  if (!oneRect) return std::nullopt;
  // Only pixels wholly inside; an edge within a millionth of a pixel's is on it (Cairo takes
  // coordinates to 1/256 of a pixel).
  constexpr double kMargin = 1e-6;
  PixelBox box{int(std::ceil(x1 - kMargin)), int(std::ceil(y1 - kMargin)), int(std::floor(x2 + kMargin)),
               int(std::floor(y2 + kMargin))};
  if (box.x1 >= box.x2 || box.y1 >= box.y2) return std::nullopt;
  return box;
}

}  // namespace ui::raster::pixels
