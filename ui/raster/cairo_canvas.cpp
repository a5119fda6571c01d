#include "ui/raster/cairo_canvas.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/log.h"
#include "ui/raster/raster_internal.h"

// The blurs' and scalings' loops over whole rows, built twice: for processors with AVX2 (twice
// the lanes, 32-bit multiplies in one instruction) and for any other, chosen when the program
// loads. Integer arithmetic: the pixels are the same either way.
#if defined(__x86_64__) && defined(__ELF__) && defined(__clang__)
#include <immintrin.h>
#define ZANDREL_WIDE_LOOPS __attribute__((target_clones("avx2", "default")))
#else
#define ZANDREL_WIDE_LOOPS
#endif

namespace ui::raster {

namespace {

constexpr double kPi = 3.14159265358979323846;

cairo_operator_t operatorOf(BlendMode m) {
  switch (m) {
    case BlendMode::srcOver: return CAIRO_OPERATOR_OVER;
    case BlendMode::src: return CAIRO_OPERATOR_SOURCE;
    case BlendMode::dst: return CAIRO_OPERATOR_DEST;
    case BlendMode::srcIn: return CAIRO_OPERATOR_IN;
    case BlendMode::dstIn: return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::srcOut: return CAIRO_OPERATOR_OUT;
    case BlendMode::dstOut: return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::srcATop: return CAIRO_OPERATOR_ATOP;
    case BlendMode::clear: return CAIRO_OPERATOR_CLEAR;
    case BlendMode::modulate:
    case BlendMode::multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::plus: return CAIRO_OPERATOR_ADD;
  }
  return CAIRO_OPERATOR_OVER;
}

// Cairo lets these change pixels outside the shape; the kit's canvas never does.
bool unbounded(cairo_operator_t op) {
  return op == CAIRO_OPERATOR_IN || op == CAIRO_OPERATOR_OUT || op == CAIRO_OPERATOR_DEST_IN ||
         op == CAIRO_OPERATOR_DEST_ATOP;
}

bool finiteRect(const Rect& r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

void ovalArc(cairo_t* cr, const Rect& oval, double start, double sweep) {
  double rx = oval.width() / 2, ry = oval.height() / 2;
  if (rx <= 0 || ry <= 0) {
    Offset c = oval.center();
    cairo_line_to(cr, c.dx, c.dy);
    return;
  }
  cairo_matrix_t saved;
  cairo_get_matrix(cr, &saved);
  cairo_translate(cr, oval.center().dx, oval.center().dy);
  cairo_scale(cr, rx, ry);
  if (sweep >= 0) {
    cairo_arc(cr, 0, 0, 1, start, start + sweep);
  } else {
    cairo_arc_negative(cr, 0, 0, 1, start, start + sweep);
  }
  cairo_set_matrix(cr, &saved);
}

// Radii too large for the box shrink together, as the toolkit scales them.
BorderRadius fittedRadii(const RRect& rr) {
  const Rect& r = rr.rect;
  const BorderRadius& k = rr.radii;
  double scale = 1;
  auto fit = [&](double sum, double side) {
    if (sum > side && sum > 0) scale = std::min(scale, side / sum);
  };
  fit(k.topLeft.x + k.topRight.x, r.width());
  fit(k.bottomLeft.x + k.bottomRight.x, r.width());
  fit(k.topLeft.y + k.bottomLeft.y, r.height());
  fit(k.topRight.y + k.bottomRight.y, r.height());
  auto sc = [scale](Radius a) { return Radius::elliptical(a.x * scale, a.y * scale); };
  return {sc(k.topLeft), sc(k.topRight), sc(k.bottomLeft), sc(k.bottomRight)};
}

void rrectPath(cairo_t* cr, const RRect& rr) {
  const Rect& r = rr.rect;
  if (rr.radii.isZero()) {
    cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
    return;
  }
  const BorderRadius k = fittedRadii(rr);
  const Radius tl = k.topLeft, tr = k.topRight, bl = k.bottomLeft, br = k.bottomRight;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, r.left + tl.x, r.top);
  cairo_line_to(cr, r.right - tr.x, r.top);
  if (tr.x > 0 && tr.y > 0) ovalArc(cr, Rect::fromLTWH(r.right - 2 * tr.x, r.top, 2 * tr.x, 2 * tr.y), -kPi / 2, kPi / 2);
  cairo_line_to(cr, r.right, r.bottom - br.y);
  if (br.x > 0 && br.y > 0) ovalArc(cr, Rect::fromLTWH(r.right - 2 * br.x, r.bottom - 2 * br.y, 2 * br.x, 2 * br.y), 0, kPi / 2);
  cairo_line_to(cr, r.left + bl.x, r.bottom);
  if (bl.x > 0 && bl.y > 0) ovalArc(cr, Rect::fromLTWH(r.left, r.bottom - 2 * bl.y, 2 * bl.x, 2 * bl.y), kPi / 2, kPi / 2);
  cairo_line_to(cr, r.left, r.top + tl.y);
  if (tl.x > 0 && tl.y > 0) ovalArc(cr, Rect::fromLTWH(r.left, r.top, 2 * tl.x, 2 * tl.y), kPi, kPi / 2);
  cairo_close_path(cr);
}

void pathOf(cairo_t* cr, const Path& path) {
  Offset cur;
  bool have = false;
  for (const auto& v : path.verbs()) {
    switch (v.kind) {
      case Path::Verb::Kind::moveTo:
        cairo_move_to(cr, v.p1.dx, v.p1.dy);
        cur = v.p1;
        have = true;
        break;
      case Path::Verb::Kind::lineTo:
        if (!have) cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, v.p1.dx, v.p1.dy);
        cur = v.p1;
        have = true;
        break;
      case Path::Verb::Kind::quadTo: {
        if (!have) cairo_move_to(cr, 0, 0);
        Offset c1 = cur + (v.p1 - cur) * (2.0 / 3.0), c2 = v.p2 + (v.p1 - v.p2) * (2.0 / 3.0);
        cairo_curve_to(cr, c1.dx, c1.dy, c2.dx, c2.dy, v.p2.dx, v.p2.dy);
        cur = v.p2;
        have = true;
        break;
      }
      case Path::Verb::Kind::cubicTo:
        if (!have) cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, v.p1.dx, v.p1.dy, v.p2.dx, v.p2.dy, v.p3.dx, v.p3.dy);
        cur = v.p3;
        have = true;
        break;
      case Path::Verb::Kind::arcTo: {
        ovalArc(cr, v.oval, v.start, v.sweep);
        double x, y;
        cairo_get_current_point(cr, &x, &y);
        cur = {x, y};
        have = true;
        break;
      }
      case Path::Verb::Kind::close:
        cairo_close_path(cr);
        break;
    }
  }
  cairo_set_fill_rule(cr, path.fillType == PathFillType::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
}

Color colorAt(const std::vector<Color>& colors, const std::vector<double>& stops, double t) {
  if (colors.empty()) return Color(0);
  if (colors.size() == 1) return colors.front();
  auto stopAt = [&](size_t i) { return stops.size() == colors.size() ? stops[i] : double(i) / double(colors.size() - 1); };
  if (t <= stopAt(0)) return colors.front();
  if (t >= stopAt(colors.size() - 1)) return colors.back();
  for (size_t i = 1; i < colors.size(); ++i) {
    double hi = stopAt(i);
    if (hi >= t) {
      double lo = stopAt(i - 1);
      double f = hi == lo ? 1 : (t - lo) / (hi - lo);
      return Color::lerp(colors[i - 1], colors[i], f);
    }
  }
  return colors.back();
}

void addStops(cairo_pattern_t* pat, const Shader& s, double alpha) {
  size_t n = s.colors.size();
  for (size_t i = 0; i < n; ++i) {
    double pos = s.stops.size() == n ? s.stops[i] : (n > 1 ? double(i) / double(n - 1) : 0);
    const Color& c = s.colors[i];
    cairo_pattern_add_color_stop_rgba(pat, std::clamp(pos, 0.0, 1.0), c.red() / 255.0, c.green() / 255.0,
                                      c.blue() / 255.0, c.alpha() / 255.0 * alpha);
  }
}

cairo_extend_t extendOf(TileMode m) {
  switch (m) {
    case TileMode::clamp: return CAIRO_EXTEND_PAD;
    case TileMode::repeated: return CAIRO_EXTEND_REPEAT;
    case TileMode::mirror: return CAIRO_EXTEND_REFLECT;
    case TileMode::decal: return CAIRO_EXTEND_NONE;
  }
  return CAIRO_EXTEND_PAD;
}

// A sweep gradient as a mesh of thin pie slices around the centre.
cairo_pattern_t* sweepPattern(cairo_t* cr, const Shader& s, double alpha) {
  double x1, y1, x2, y2;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  double radius = 1;
  for (Offset corner : {Offset(x1, y1), Offset(x2, y1), Offset(x1, y2), Offset(x2, y2)}) {
    radius = std::max(radius, (corner - s.center).distance());
  }
  radius *= 1.5;
  cairo_pattern_t* mesh = cairo_pattern_create_mesh();
  const int segments = 96;
  double span = s.endAngle - s.startAngle;
  auto color = [&](double angle) {
    double t = span != 0 ? (angle - s.startAngle) / span : 0;
    Color c = colorAt(s.colors, s.stops, t);
    return c;
  };
  auto point = [&](double a) { return Offset(s.center.dx + radius * std::cos(a), s.center.dy + radius * std::sin(a)); };
  for (int i = 0; i < segments; ++i) {
    double a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    double k = 4.0 / 3.0 * std::tan((a1 - a0) / 4);
    Offset p0 = point(a0), p1 = point(a1);
    Offset c1(p0.dx - k * radius * std::sin(a0), p0.dy + k * radius * std::cos(a0));
    Offset c2(p1.dx + k * radius * std::sin(a1), p1.dy - k * radius * std::cos(a1));
    Color q0 = color(a0), q1 = color(a1);
    cairo_mesh_pattern_begin_patch(mesh);
    cairo_mesh_pattern_move_to(mesh, s.center.dx, s.center.dy);
    cairo_mesh_pattern_line_to(mesh, p0.dx, p0.dy);
    cairo_mesh_pattern_curve_to(mesh, c1.dx, c1.dy, c2.dx, c2.dy, p1.dx, p1.dy);
    cairo_mesh_pattern_line_to(mesh, s.center.dx, s.center.dy);
    auto set = [&](int corner, Color c) {
      cairo_mesh_pattern_set_corner_color_rgba(mesh, unsigned(corner), c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0,
                                               c.alpha() / 255.0 * alpha);
    };
    set(0, q0);
    set(1, q0);
    set(2, q1);
    set(3, q1);
    cairo_mesh_pattern_end_patch(mesh);
  }
  return mesh;
}

}  // namespace

void setSource(cairo_t* cr, const Paint& paint) {
  if (!paint.shader || paint.shader->colors.empty()) {
    const Color& c = paint.color;
    cairo_set_source_rgba(cr, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha() / 255.0);
    return;
  }
  const Shader& s = *paint.shader;
  double alpha = paint.color.opacity();
  cairo_pattern_t* pat = nullptr;
  switch (s.kind) {
    case Shader::Kind::linear:
      pat = cairo_pattern_create_linear(s.from.dx, s.from.dy, s.to.dx, s.to.dy);
      addStops(pat, s, alpha);
      cairo_pattern_set_extend(pat, extendOf(s.tileMode));
      break;
    case Shader::Kind::radial:
      pat = cairo_pattern_create_radial(s.center.dx, s.center.dy, 0, s.center.dx, s.center.dy, std::max(1e-6, s.radius));
      addStops(pat, s, alpha);
      cairo_pattern_set_extend(pat, extendOf(s.tileMode));
      break;
    case Shader::Kind::sweep:
      pat = sweepPattern(cr, s, alpha);
      break;
  }
  cairo_set_source(cr, pat);
  cairo_pattern_destroy(pat);
}

namespace {
ZANDREL_WIDE_LOOPS void addRow(uint32_t* sum, const unsigned char* in, size_t n) {
  for (size_t x = 0; x < n; ++x) sum[x] += in[x];
}
ZANDREL_WIDE_LOOPS void subtractRow(uint32_t* sum, const unsigned char* in, size_t n) {
  for (size_t x = 0; x < n; ++x) sum[x] -= in[x];
}
// Each sum's rounded mean over a window of d, (2a + d) / 2d, as a multiply by m = ceil(2^32 / 2d).
ZANDREL_WIDE_LOOPS void meanRow(unsigned char* out, const uint32_t* sum, size_t n, uint64_t m, uint64_t d) {
  for (size_t x = 0; x < n; ++x) out[x] = (unsigned char)(((2 * uint64_t(sum[x]) + d) * m) >> 32);
}
}  // namespace

void blurSurface(cairo_surface_t* surface, double sigma) {
  if (sigma < 0.3) return;
  cairo_surface_flush(surface);
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int channels = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_A8 ? 1 : 4;
  if (!data || w <= 0 || h <= 0) return;
  // Three box widths whose passes approximate a normal blur of this sigma.
  int wIdeal = int(std::sqrt(12 * sigma * sigma / 3 + 1));
  int wl = wIdeal % 2 == 0 ? wIdeal - 1 : wIdeal;
  int wu = wl + 2;
  double mIdeal = (12 * sigma * sigma - 3.0 * wl * wl - 4.0 * 3 * wl - 3.0 * 3) / (-4.0 * wl - 4);
  int m = int(std::lround(mIdeal));
  // Each pass reads one buffer and writes the other, with running sums over zero-padded edges;
  // the vertical passes slide a row of sums down the image, so every pass walks memory in rows.
  const size_t rowBytes = size_t(w) * size_t(channels);
  std::vector<unsigned char> scratch(size_t(stride) * size_t(h));
  unsigned char* src = data;
  unsigned char* dst = scratch.data();
  std::vector<uint32_t> sums(rowBytes);
  // A sum's rounded mean, (2a + d) / 2d: by table along rows; down columns as a multiply by
  // ceil(2^32 / 2d) and a shift, which vectorises (exact while 511 d < 2^32 / 2d, that is for
  // windows under 2,048 pixels; wider ones use the table there too).
  uint32_t d = 1;
  uint64_t mul = 0;
  std::vector<unsigned char> mean;
  auto means = [&](int radius) {
    d = uint32_t(2 * radius + 1);
    mul = ((uint64_t(1) << 32) + 2 * d - 1) / (2 * d);
    mean.resize(size_t(255) * d + 1);
    for (uint32_t a = 0; a < mean.size(); ++a) mean[a] = (unsigned char)((2 * a + d) / (2 * d));
  };
  auto horizontal = [&](int radius) {
    means(radius);
    for (int y = 0; y < h; ++y) {
      const unsigned char* in = src + size_t(y) * size_t(stride);
      unsigned char* out = dst + size_t(y) * size_t(stride);
      if (channels == 4) {
        // The four channels side by side: four independent running sums.
        uint32_t acc[4] = {0, 0, 0, 0};
        for (int i = 0; i <= radius && i < w; ++i) {
          for (int c = 0; c < 4; ++c) acc[c] += in[size_t(i) * 4 + size_t(c)];
        }
        // Pixel i's mean, then the window moves on: pixel i − r leaves (once i ≥ r), pixel
        // i + r + 1 enters (while it is inside).
        auto step = [&](int i, bool leaves, bool enters) {
          const unsigned char* l = leaves ? in + size_t(i - radius) * 4 : in;
          const unsigned char* e = enters ? in + size_t(i + radius + 1) * 4 : in;
          unsigned char* o = out + size_t(i) * 4;
          for (int c = 0; c < 4; ++c) {
            o[c] = mean[acc[c]];
            acc[c] += (enters ? e[c] : 0u) - (leaves ? l[c] : 0u);
          }
        };
        int i = 0;
        for (; i < w && i < radius && i + radius + 1 < w; ++i) step(i, false, true);
        for (; i + radius + 1 < w; ++i) step(i, true, true);
        for (; i < w; ++i) step(i, i >= radius, false);
        continue;
      }
      uint32_t acc = 0;
      for (int i = 0; i <= radius && i < w; ++i) acc += in[i];
      for (int i = 0; i < w; ++i) {
        out[i] = mean[acc];
        int leaving = i - radius, entering = i + radius + 1;
        if (leaving >= 0) acc -= in[leaving];
        if (entering < w) acc += in[entering];
      }
    }
  };
  auto vertical = [&](int radius) {
    means(radius);
    std::fill(sums.begin(), sums.end(), 0u);
    auto add = [&](int row, bool plus) {
      const unsigned char* in = src + size_t(row) * size_t(stride);
      if (plus) {
        addRow(sums.data(), in, rowBytes);
      } else {
        subtractRow(sums.data(), in, rowBytes);
      }
    };
    for (int i = 0; i <= radius && i < h; ++i) add(i, true);
    const uint32_t* sum = sums.data();
    for (int y = 0; y < h; ++y) {
      unsigned char* out = dst + size_t(y) * size_t(stride);
      if (d < 2048) {
        meanRow(out, sum, rowBytes, mul, d);
      } else {
        for (size_t x = 0; x < rowBytes; ++x) out[x] = mean[sum[x]];
      }
      int leaving = y - radius, entering = y + radius + 1;
      if (leaving >= 0) add(leaving, false);
      if (entering < h) add(entering, true);
    }
  };
  for (int k = 0; k < 3; ++k) {
    int radius = ((k < m ? wl : wu) - 1) / 2;
    if (radius <= 0) continue;
    horizontal(radius);
    std::swap(src, dst);
    vertical(radius);
    std::swap(src, dst);
  }
  if (src != data) {
    for (int y = 0; y < h; ++y) std::copy_n(src + size_t(y) * size_t(stride), rowBytes, data + size_t(y) * size_t(stride));
  }
  cairo_surface_mark_dirty(surface);
}

namespace {
// A kept blurred mask: its blur at a fraction `f` of the resolution, scaled up to w x h device
// pixels each time it is drawn.
struct KeptMask {
  cairo_surface_t* small;
  int f, w, h;
};
// Blurred masks of simple shapes by their device geometry: a screen of equal cards blurs once.
struct MaskCache {
  std::map<std::string, KeptMask> masks;
  ~MaskCache() { clear(); }
  void clear() {
    for (auto& [k, m] : masks) cairo_surface_destroy(m.small);
    masks.clear();
  }
};
MaskCache& maskCache() {
  static MaskCache c;
  return c;
}
}  // namespace

namespace {
// Two widened rows mixed with one weight (of 256) and brought back to a level.
ZANDREL_WIDE_LOOPS void mixRows(unsigned char* o, const uint32_t* u, const uint32_t* l, int w, uint32_t wa, uint32_t wb) {
  for (int x = 0; x < w; ++x) o[x] = (unsigned char)((u[x] * wa + l[x] * wb + 32768) >> 16);
}

// Rows of a larger picture, each row y the mix of two widened rows of a smaller one (tapOf(y):
// rows lo and hi, the second weighing wt of 256). A small row is widened once, while the large
// rows that fall between it and its neighbour use it.
struct RowTap {
  int lo, hi;
  uint32_t wt;
};
// The two widened rows last used, kept from one band of large rows to the next.
struct WidenedRows {
  explicit WidenedRows(int width) : upper(static_cast<size_t>(width)), lower(static_cast<size_t>(width)) {}
  std::vector<uint32_t> upper, lower;
  int upperRow = INT32_MIN, lowerRow = INT32_MIN;
};
template <class TapOf, class Widen>
void mixRowPairs(unsigned char* out, int stride, int h, int width, TapOf tapOf, Widen widen, WidenedRows& rows) {
  auto& [upper, lower, upperRow, lowerRow] = rows;
  for (int y = 0; y < h; ++y) {
    const RowTap t = tapOf(y);
    if (upperRow != t.lo) {
      if (lowerRow == t.lo) {
        std::swap(upper, lower);
        std::swap(upperRow, lowerRow);
      } else {
        widen(t.lo, upper);
        upperRow = t.lo;
      }
    }
    if (lowerRow != t.hi) {
      widen(t.hi, lower);
      lowerRow = t.hi;
    }
    mixRows(out + size_t(y) * size_t(stride), upper.data(), lower.data(), width, 256 - t.wt, t.wt);
  }
}
template <class TapOf, class Widen>
void mixRowPairs(unsigned char* out, int stride, int h, int width, TapOf tapOf, Widen widen) {
  WidenedRows rows(width);
  mixRowPairs(out, stride, h, width, tapOf, widen, rows);
}

// How many rows of an A8 mask of that stride make a band of 128 KB (at least one, at most the
// mask's height): a large mask made and composited a band at a time needs only that much
// memory, kept between uses, rather than fresh pages for the whole of it.
int bandRows(int stride, int height) {
  constexpr size_t kBandBytes = size_t(128) << 10;
  return std::clamp(int(kBandBytes / size_t(std::max(stride, 1))), 1, std::max(height, 1));
}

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
  // Rows [y1, y2) into `band`, whose row 0 is row y1.
  void rows(int y1, int y2, cairo_surface_t* band) {
    cairo_surface_flush(band);
    const int sw = cairo_image_surface_get_width(small_), sh = cairo_image_surface_get_height(small_);
    const int ss = cairo_image_surface_get_stride(small_);
    const unsigned char* in = cairo_image_surface_get_data(small_);
    // Each small row widened once (its mixes at 256 times the level), then each large row mixes
    // two widened rows with one weight, a loop that vectorises.
    auto widen = [&](int row, std::vector<uint32_t>& out) {
      if (row < 0 || row >= sh) {
        std::fill(out.begin(), out.end(), 0u);
        return;
      }
      const unsigned char* r = in + size_t(row) * size_t(ss);
      for (int x = 0; x < w_; ++x) {
        const Tap t = xs_[size_t(x)];
        const uint32_t a = t.lo >= 0 && t.lo < sw ? r[t.lo] : 0u, b = t.lo + 1 >= 0 && t.lo + 1 < sw ? r[t.lo + 1] : 0u;
        out[size_t(x)] = a * (256 - t.wt) + b * t.wt;
      }
    };
    auto rowTap = [&](int y) {
      const Tap t = ys_[size_t(y + y1)];
      return RowTap{t.lo, t.lo + 1, t.wt};
    };
    mixRowPairs(cairo_image_surface_get_data(band), cairo_image_surface_get_stride(band), y2 - y1, w_, rowTap, widen,
                widened_);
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
}  // namespace

namespace {
// Off in tests that compare a shortcut with the general drawing it stands for.
std::atomic<bool> shortcuts{true};
bool fastPaths() { return shortcuts.load(std::memory_order_relaxed); }
}  // namespace

// A row of `d` under a plain colour (premultiplied) through coverage `mask`, srcOver: each
// channel s·m + d·(255 − sa·m), each product rounded as pixman does (x·y + 128, then the high
// byte added, then shifted). Where the mask is 0 it leaves d as it was.
void overSolidRowScalar(uint32_t* d, const unsigned char* mask, size_t n, uint32_t src) {
  auto mul = [](uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 0x80;
    return ((t >> 8) + t) >> 8;
  };
  const uint32_t s0 = src & 0xff, s1 = (src >> 8) & 0xff, s2 = (src >> 16) & 0xff, s3 = src >> 24;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t m = mask[i], px = d[i];
    const uint32_t a = mul(s3, m), ia = 255 - a;
    const uint32_t c0 = std::min(255u, mul(s0, m) + mul(px & 0xff, ia));
    const uint32_t c1 = std::min(255u, mul(s1, m) + mul((px >> 8) & 0xff, ia));
    const uint32_t c2 = std::min(255u, mul(s2, m) + mul((px >> 16) & 0xff, ia));
    const uint32_t c3 = std::min(255u, a + mul(px >> 24, ia));
    d[i] = c0 | (c1 << 8) | (c2 << 16) | (c3 << 24);
  }
}

#if defined(__x86_64__) && defined(__ELF__) && defined(__clang__)
// Eight pixels at a time in 16-bit lanes (x·y + 128 with its high byte added stays under 65,536),
// the same arithmetic.
__attribute__((target("avx2"))) inline __m256i mulWide(__m256i a, __m256i b) {
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(0x80));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}
// Four pixels' channels in 16 bits: s·m + d·(255 − the alpha of s·m).
__attribute__((target("avx2"))) inline __m256i overWide(__m256i s, __m256i pixels, __m256i masks) {
  const __m256i sm = mulWide(s, masks);
  const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sm, 0xFF), 0xFF);
  return _mm256_add_epi16(sm, mulWide(pixels, _mm256_sub_epi16(_mm256_set1_epi16(0xFF), alpha)));
}
__attribute__((target("avx2"))) void overSolidRowWide(uint32_t* d, const unsigned char* mask, size_t n,
                                                      uint32_t src) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i s = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(src)), zero);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m128i m8 = _mm_setzero_si128();
    std::memcpy(&m8, mask + i, 8);
    const __m256i m = _mm256_mullo_epi32(_mm256_cvtepu8_epi32(m8), _mm256_set1_epi32(0x01010101));
    const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i lo = overWide(s, _mm256_unpacklo_epi8(px, zero), _mm256_unpacklo_epi8(m, zero));
    const __m256i hi = overWide(s, _mm256_unpackhi_epi8(px, zero), _mm256_unpackhi_epi8(m, zero));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(lo, hi));
  }
  overSolidRowScalar(d + i, mask + i, n - i, src);
}
#endif

void overSolidRow(uint32_t* d, const unsigned char* mask, size_t n, uint32_t src) {
#if defined(__x86_64__) && defined(__ELF__) && defined(__clang__)
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide) return overSolidRowWide(d, mask, n, src);
#endif
  overSolidRowScalar(d, mask, n, src);
}

namespace {
// Composites an A8 mask at device pixel (x0, y0) under `cr`'s plain source, srcOver, as
// cairo_mask_surface does, when the target is an ARGB picture or layer and every clip is a
// rectangle of whole pixels: pixman's path for it works pixel by pixel. False when it does not
// apply.
bool overSolidMask(cairo_t* cr, cairo_surface_t* mask, int x0, int y0) {
  cairo_pattern_t* source = cairo_get_source(cr);
  double r = 0, g = 0, b = 0, a = 0;
  if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER ||
      cairo_pattern_get_type(source) != CAIRO_PATTERN_TYPE_SOLID ||
      cairo_pattern_get_rgba(source, &r, &g, &b, &a) != CAIRO_STATUS_SUCCESS) {
    return false;
  }
  cairo_surface_t* target = cairo_get_group_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32 ||
      cairo_image_surface_get_format(mask) != CAIRO_FORMAT_A8) {
    return false;
  }
  double ox = 0, oy = 0;
  cairo_surface_get_device_offset(target, &ox, &oy);
  if (ox != std::round(ox) || oy != std::round(oy)) return false;
  // The clip's rectangles, in device space.
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
  cairo_restore(cr);
  const bool rectangles = list->status == CAIRO_STATUS_SUCCESS;
  std::vector<std::array<int, 4>> boxes;
  for (int i = 0; rectangles && i < list->num_rectangles; ++i) {
    const auto& c = list->rectangles[i];
    const int bx1 = int(std::lround(c.x)), by1 = int(std::lround(c.y));
    const int bx2 = int(std::lround(c.x + c.width)), by2 = int(std::lround(c.y + c.height));
    if (bx1 != c.x || by1 != c.y || bx2 != c.x + c.width || by2 != c.y + c.height) {
      boxes.clear();
      cairo_rectangle_list_destroy(list);
      return false;
    }
    boxes.push_back({bx1, by1, bx2, by2});
  }
  cairo_rectangle_list_destroy(list);
  if (!rectangles) return false;
  // The source's pixel as Cairo converts it.
  uint32_t src = 0;
  cairo_surface_t* one = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(&src),
                                                             CAIRO_FORMAT_ARGB32, 1, 1, 4);
  cairo_t* c = cairo_create(one);
  cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
  cairo_set_source(c, source);
  cairo_paint(c);
  const bool converted = cairo_status(c) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(c);
  cairo_surface_flush(one);
  cairo_surface_destroy(one);
  if (!converted) return false;
  cairo_surface_flush(target);
  cairo_surface_flush(mask);
  unsigned char* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  const int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
  const unsigned char* bits = cairo_image_surface_get_data(mask);
  const int ms = cairo_image_surface_get_stride(mask);
  const int mw = cairo_image_surface_get_width(mask), mh = cairo_image_surface_get_height(mask);
  if (!data || !bits) return false;
  const int dx = int(ox), dy = int(oy);
  for (const auto& box : boxes) {
    // In the target's pixels: the box, the mask and the target itself.
    const int x1 = std::max({box[0] + dx, x0 + dx, 0}), y1 = std::max({box[1] + dy, y0 + dy, 0});
    const int x2 = std::min({box[2] + dx, x0 + dx + mw, tw}), y2 = std::min({box[3] + dy, y0 + dy + mh, th});
    for (int y = y1; y < y2; ++y) {
      overSolidRow(reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride) + x1,
                   bits + ptrdiff_t(y - y0 - dy) * ms + (x1 - x0 - dx), size_t(std::max(0, x2 - x1)), src);
    }
  }
  cairo_surface_mark_dirty(target);
  return true;
}
}  // namespace

namespace {
// Composites a kept mask under `cr`'s source with its top left at device pixel (x0, y0), as
// cairo_mask_surface would the mask scaled up whole. Under srcOver a band of rows at a time,
// scaled up into memory kept between uses: the whole mask at full resolution would be fresh
// memory on a first frame, a page fault per 4 KB (megabytes for a wide glow at 3x).
void maskKept(cairo_t* cr, const KeptMask& kept, int x0, int y0) {
  auto composite = [cr, x0](cairo_surface_t* mask, int y) {
    if (fastPaths() && overSolidMask(cr, mask, x0, y)) return;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_mask_surface(cr, mask, x0, y);
    cairo_restore(cr);
  };
  if (kept.f == 1) {  // the blur is at full resolution already
    composite(kept.small, y0);
    return;
  }
  if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) {
    // An unbounded operator acts beyond the mask's rows: the mask is scaled up whole.
    cairo_surface_t* full = cairo_image_surface_create(CAIRO_FORMAT_A8, kept.w, kept.h);
    MaskUpscaler(kept.small, kept.f, kept.w, kept.h).rows(0, kept.h, full);
    composite(full, y0);
    cairo_surface_destroy(full);
    return;
  }
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, kept.w);
  if (stride <= 0) return;
  const int rows = bandRows(stride, kept.h);
  thread_local std::unique_ptr<unsigned char[]> band;
  thread_local size_t bandBytes = 0;
  const size_t need = size_t(stride) * size_t(rows);
  if (bandBytes < need) {
    band.reset(new unsigned char[need]);
    bandBytes = need;
  }
  MaskUpscaler upscaler(kept.small, kept.f, kept.w, kept.h);
  for (int y = 0; y < kept.h; y += rows) {
    const int n = std::min(rows, kept.h - y);
    cairo_surface_t* part = cairo_image_surface_create_for_data(band.get(), CAIRO_FORMAT_A8, kept.w, n, stride);
    upscaler.rows(y, y + n, part);
    composite(part, y0 + y);
    cairo_surface_finish(part);
    cairo_surface_destroy(part);
  }
}
}  // namespace

void drawBlurred(cairo_t* cr, double sigma, const Rect& userBounds, const std::function<void(cairo_t*)>& path,
                 const std::string& shapeKey) {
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
  std::string key;
  if (!shapeKey.empty() && whole) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "|%.4f,%.4f,%.4f,%.4f|%d,%d|%.2f,%.2f|%.3f", ctm.xx, ctm.yx, ctm.xy, ctm.yy, w, h,
                  std::round((fullLeft - x0) * 4) / 4, std::round((fullTop - y0) * 4) / 4, devSigma);
    key = shapeKey + buf;
    auto& cache = maskCache();
    auto it = cache.masks.find(key);
    if (it != cache.masks.end()) {
      maskKept(cr, it->second, x0, y0);
      return;
    }
  }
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
  if (!key.empty()) {
    auto& cache = maskCache();
    if (cache.masks.size() >= 64) cache.clear();
    const KeptMask& kept = cache.masks[key] = KeptMask{mask, f, w, h};
    maskKept(cr, kept, x0, y0);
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

namespace {

// Layer surfaces kept between pictures, by size: a frame that composites the same layers as
// the last one reuses their memory instead of asking the system for fresh pages each time.
class LayerSurfacePool {
 public:
  ~LayerSurfacePool() {
    for (auto& [size, list] : free_)
      for (auto* s : list) cairo_surface_destroy(s);
  }
  // A transparent ARGB surface of the size.
  cairo_surface_t* take(int w, int h) {
    auto it = free_.find({w, h});
    if (it == free_.end() || it->second.empty()) return fresh(w, h);
    cairo_surface_t* s = it->second.back();
    it->second.pop_back();
    bytes_ -= bytesOf(s);
    cairo_surface_flush(s);
    std::memset(cairo_image_surface_get_data(s), 0, size_t(cairo_image_surface_get_stride(s)) * size_t(h));
    cairo_surface_mark_dirty(s);
    cairo_surface_set_device_offset(s, 0, 0);
    return s;
  }
  void give(cairo_surface_t* s) {
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || cairo_surface_get_reference_count(s) != 1 ||
        bytesOf(s) > kMaxBytes / 2) {
      cairo_surface_destroy(s);
      return;
    }
    while (bytes_ + bytesOf(s) > kMaxBytes && dropOne()) {
    }
    bytes_ += bytesOf(s);
    free_[{cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)}].push_back(s);
  }

 private:
  static constexpr size_t kMaxBytes = size_t(96) << 20;
  // From here up a new layer's memory is the pictures' (fresh from the system: zero already,
  // and in huge pages from 4 MB, so a screen-sized layer's first drawing takes a few page
  // faults rather than one per 4 KB page); smaller ones are Cairo's own.
  static constexpr size_t kPictureMemoryFrom = size_t(1) << 20;
  static cairo_surface_t* fresh(int w, int h) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
    const size_t bytes = stride > 0 && h > 0 ? size_t(stride) * size_t(h) : 0;
    if (bytes < kPictureMemoryFrom) return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    void* block = takePixelMemory(bytes);
    // Fresh or not, the block is cleared through Cairo below.
    takeFreshPixelMemory(block);
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(block), CAIRO_FORMAT_ARGB32, w, h, stride);
    // Given back when Cairo lets the surface go.
    struct Block {
      void* block;
      size_t bytes;
    };
    static const cairo_user_data_key_t kBlock{};
    auto* owned = new Block{block, bytes};
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(s, &kBlock, owned, [](void* p) {
          auto* b = static_cast<Block*>(p);
          givePixelMemory(b->block, b->bytes);
          delete b;
        }) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(s);
      givePixelMemory(block, bytes);
      delete owned;
      return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    }
    // Cairo takes a surface over given memory as drawn on; cleared by it, it knows the surface
    // is clear, and draws the layer's first shapes without blending them.
    cairo_t* c = cairo_create(s);
    cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
    cairo_paint(c);
    cairo_destroy(c);
    return s;
  }
  static size_t bytesOf(cairo_surface_t* s) {
    return size_t(cairo_image_surface_get_stride(s)) * size_t(cairo_image_surface_get_height(s));
  }
  bool dropOne() {
    for (auto& [size, list] : free_) {
      if (list.empty()) continue;
      bytes_ -= bytesOf(list.front());
      cairo_surface_destroy(list.front());
      list.erase(list.begin());
      return true;
    }
    return false;
  }
  std::map<std::pair<int, int>, std::vector<cairo_surface_t*>> free_;
  size_t bytes_ = 0;
};

LayerSurfacePool& layerSurfacePool() {
  thread_local LayerSurfacePool pool;
  return pool;
}

}  // namespace

void CairoCanvas::setShortcuts(bool on) { shortcuts.store(on, std::memory_order_relaxed); }

struct CairoCanvas::Impl {
  RasterImage& target;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;  // the context drawn on: the picture's, or the innermost layer's
  struct Entry {
    bool layer = false;
    double alpha = 1;
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    bool hidden = false;  // a singular transform: nothing below shows
    std::optional<ColorFilter> filter;  // a layer's colour filter, applied when it is composited
    size_t clips = 0;                   // how many clips were in force when it was pushed
    cairo_t* parent = nullptr;          // a layer: the context it is composited onto
    cairo_surface_t* group = nullptr;   // a layer: its surface
  };
  std::vector<Entry> stack{Entry{}};
  std::set<std::string> missing;
  // Every clip in force, in device space, so a layer's own context can be clipped alike.
  struct Clip {
    cairo_path_t* path;
    cairo_fill_rule_t rule;
    bool rectangle = false;  // one axis-aligned rectangle
    // Not a rectangle but one convex shape (a rounded box, a circle): a convex polygon inside
    // it, its corners on its outline, running so that its area is positive. Empty otherwise.
    std::vector<std::pair<double, double>> inside = {};
    std::array<double, 4> bounds = {};  // of its points: it lies within
  };
  std::vector<Clip> clips;
  // Clips another context (one that shares this one's device space) as `clip` does this one.
  static void applyClip(cairo_t* c, const Clip& clip) {
    cairo_new_path(c);
    cairo_append_path(c, clip.path);
    cairo_set_fill_rule(c, clip.rule);
    cairo_clip(c);
  }

  // Every pixel of the target is still to be set to `pendingPixel` (0 while they are undefined):
  // done before the first drawing, except the pixels that drawing sets whatever they held. A
  // plain fill of the whole target changes the pending pixel instead of every pixel.
  bool pendingClear = false;
  uint32_t pendingPixel = 0;

  explicit Impl(RasterImage& t) : target(t) {}
  ~Impl() { dropClips(0); }
  bool hidden() const { return stack.back().hidden; }

  // A box of whole device pixels: [x1, x2) × [y1, y2).
  struct PixelBox {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  };

  // Sets the target's pending pixels but for `kept`.
  void settle(std::optional<PixelBox> kept = std::nullopt) {
    if (!pendingClear) return;
    pendingClear = false;
    const size_t w = size_t(target.width);
    uint32_t* px = target.pixels.data();
    const uint32_t value = pendingPixel;
    auto set = [value](uint32_t* at, size_t n) {
      if (value == 0) {
        std::memset(at, 0, n * sizeof(uint32_t));
      } else {
        std::fill_n(at, n, value);
      }
    };
    if (!kept) {
      set(px, target.pixels.size());
    } else {
      set(px, size_t(kept->y1) * w);
      for (int y = kept->y1; y < kept->y2; ++y) {
        uint32_t* row = px + size_t(y) * w;
        set(row, size_t(kept->x1));
        set(row + kept->x2, w - size_t(kept->x2));
      }
      set(px + size_t(kept->y2) * w, size_t(target.height - kept->y2) * w);
    }
    cairo_surface_mark_dirty(surface);
  }

  // A plain fill (`r` in user space; nullopt: the whole clip) that leaves every pixel of the
  // target alike (it covers them all, and sets them whatever they held or they are all the
  // pending pixel): the pending pixel becomes the one Cairo would composite, and nothing is
  // drawn. False when it does not apply.
  bool fillWholeTarget(const std::optional<Rect>& r, const Paint& paint) {
    if (!fastPaths() || !plain(paint)) return false;
    const bool sets = paint.color.alpha() == 255 || paint.blendMode == BlendMode::src;
    if (!sets && !pendingClear) return false;
    const auto box = coveredBox(r, paint, false);
    if (!box || box->x1 != 0 || box->y1 != 0 || box->x2 != target.width || box->y2 != target.height)
      return false;
    uint32_t px = pendingClear ? pendingPixel : 0;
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
    pendingPixel = px;
    pendingClear = true;
    return true;
  }

  static bool plain(const Paint& paint) { return !paint.shader || paint.shader->colors.empty(); }
  // Whether a linear gradient's every colour is opaque, the area past its ends included.
  static bool opaqueGradient(const Paint& paint) {
    const Shader& s = *paint.shader;
    return s.kind == Shader::Kind::linear && s.tileMode != TileMode::decal && paint.color.alpha() == 255 &&
           std::all_of(s.colors.begin(), s.colors.end(), [](Color c) { return c.alpha() == 255; });
  }

  // The whole pixels that filling `r` (user space; nullopt: the whole clip) with `paint` sets
  // to the paint's own colours, whatever they held: an opaque plain fill or opaque linear
  // gradient, axis-aligned, on the picture itself (saved states are fine, layers are not),
  // inside one clip rectangle. Nothing when it cannot tell.
  std::optional<PixelBox> opaquelyCovered(const std::optional<Rect>& r, const Paint& paint) const {
    if (plain(paint) ? paint.color.alpha() != 255 : !opaqueGradient(paint)) return std::nullopt;
    return coveredBox(r, paint, true);
  }

  // The whole pixels a plain fill (or, with `shaders`, a gradient's) of `r` covers, as
  // `opaquelyCovered` asks, whatever its colour.
  std::optional<PixelBox> coveredBox(const std::optional<Rect>& r, const Paint& paint, bool shaders) const {
    if (hidden() || std::any_of(stack.begin(), stack.end(), [](const Entry& e) { return e.layer; })) return std::nullopt;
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

  // Clips with the path just built on `cr`, keeping a copy of it.
  void clipToPath() {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    Clip clip{cairo_copy_path(cr), cairo_get_fill_rule(cr)};
    clip.rectangle = rectangleOf(clip.path).has_value();
    if (!clip.rectangle) clip.inside = convexInside(clip.path);
    clip.bounds = pointBounds(clip.path);
    clips.push_back(clip);
    cairo_set_matrix(cr, &m);
    cairo_clip(cr);
  }

  // The device box of a path's points (a rectangle's own box).
  static std::array<double, 4> pointBounds(const cairo_path_t* path) {
    std::array<double, 4> b{1e300, 1e300, -1e300, -1e300};
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
      for (int k = 1; k < path->data[i].header.length; ++k) {
        const auto& p = path->data[i + k].point;
        b = {std::min(b[0], p.x), std::min(b[1], p.y), std::max(b[2], p.x), std::max(b[3], p.y)};
      }
    }
    return b;
  }

  // A convex polygon inside a path that is one closed convex shape: its points, the curves'
  // taken at even steps, lie on the outline, so each side lies inside (a convex curve bulges
  // out past its chords). Empty when the path is anything else.
  static std::vector<std::pair<double, double>> convexInside(const cairo_path_t* path) {
    std::vector<std::pair<double, double>> pts;
    bool closed = false;
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
      const cairo_path_data_t& d = path->data[i];
      const auto* p = &path->data[i + 1];
      switch (d.header.type) {
        case CAIRO_PATH_MOVE_TO:
          if (!pts.empty() && !closed) return {};  // a second shape, or an open one
          if (closed && i + d.header.length < path->num_data) return {};
          if (pts.empty()) pts.emplace_back(p[0].point.x, p[0].point.y);
          break;
        case CAIRO_PATH_LINE_TO:
          if (closed) return {};
          pts.emplace_back(p[0].point.x, p[0].point.y);
          break;
        case CAIRO_PATH_CURVE_TO: {
          if (closed || pts.empty()) return {};
          const auto [x0, y0] = pts.back();
          constexpr int kSteps = 16;
          for (int k = 1; k <= kSteps; ++k) {
            const double t = double(k) / kSteps, u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
            pts.emplace_back(a * x0 + b * p[0].point.x + c * p[1].point.x + e * p[2].point.x,
                             a * y0 + b * p[0].point.y + c * p[1].point.y + e * p[2].point.y);
          }
          break;
        }
        case CAIRO_PATH_CLOSE_PATH: closed = true; break;
      }
    }
    // Repeated points (a corner of no radius, the closing point) say nothing of the turn.
    std::vector<std::pair<double, double>> out;
    for (const auto& q : pts) {
      if (out.empty() || std::hypot(q.first - out.back().first, q.second - out.back().second) > 1e-9) out.push_back(q);
    }
    while (out.size() > 1 && std::hypot(out.front().first - out.back().first, out.front().second - out.back().second) <= 1e-9) {
      out.pop_back();
    }
    if (out.size() < 3) return {};
    // Convex: every turn one way, and once round.
    double sign = 0, area = 0, turned = 0;
    const size_t n = out.size();
    for (size_t k = 0; k < n; ++k) {
      const auto& a = out[k];
      const auto& b = out[(k + 1) % n];
      const auto& c = out[(k + 2) % n];
      const double ux = b.first - a.first, uy = b.second - a.second, vx = c.first - b.first, vy = c.second - b.second;
      const double turn = ux * vy - uy * vx;
      area += a.first * b.second - b.first * a.second;
      turned += std::atan2(turn, ux * vx + uy * vy);
      if (std::abs(turn) < 1e-12) continue;
      if (sign == 0) sign = turn;
      if ((turn > 0) != (sign > 0)) return {};
    }
    if (sign == 0 || std::abs(std::abs(turned) - 2 * kPi) > 1e-6) return {};
    if (area < 0) std::reverse(out.begin(), out.end());
    return out;
  }

  // Whether every point of the device box lies inside `poly` (convex, as `convexInside` gives
  // it) by `margin` or more: its four corners do. Inside lies to the left of each side as
  // the points run (a positive area).
  static bool holds(const std::vector<std::pair<double, double>>& poly, double x1, double y1, double x2, double y2,
                    double margin) {
    const size_t n = poly.size();
    for (size_t k = 0; k < n; ++k) {
      const auto& [ax, ay] = poly[k];
      const auto& [bx, by] = poly[(k + 1) % n];
      const double len = std::hypot(bx - ax, by - ay);
      for (auto [x, y] : {std::pair{x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}}) {
        if (((bx - ax) * (y - ay) - (by - ay) * (x - ax)) < margin * len) return false;
      }
    }
    return true;
  }

  bool anyRoundedClip() const {
    return fastPaths() && std::any_of(clips.begin(), clips.end(), [](const Clip& c) { return !c.rectangle; });
  }

  // Narrows the clip, until the caller's cairo_restore, for a drawing that touches only pixels
  // within `box` (user space). A clip that is not a rectangle costs: Cairo draws under it
  // through a coverage mask of the clip (text glyph by glyph into one mask first), a rounded
  // card's content at twice the cost. So such a clip that covers every pixel the drawing
  // touches is dropped: it changes none of them. And when the drawing fills `box` wholly
  // (`fills`: a rectangle, axis-aligned) and covers such a clip, what shows is that clip's
  // shape filled: that clip is given back, dropped too, for the caller to fill instead. Only
  // for drawing that its clip bounds. Glyphs and images (`composited`) only where the clip's
  // rectangles leave each pixel they touch whole or out: under the rectangles alone Cairo
  // composites them whole across a rectangle's edge between pixels, which it cuts through the
  // clip's mask.
  const Clip* narrowClips(const Rect& box, bool fills = false, bool composited = false) {
    if (!anyRoundedClip() || !finiteRect(box)) return nullptr;
    double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
    for (auto [x, y] : {std::pair{box.left, box.top}, {box.right, box.top}, {box.left, box.bottom}, {box.right, box.bottom}}) {
      cairo_user_to_device(cr, &x, &y);
      x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    }
    if (composited) {
      // An edge between pixels cuts the pixel it lies in; the drawing touches [floor, ceil).
      auto cuts = [](double edge, double lo, double hi) {
        constexpr double kEdge = 1e-6;
        return std::abs(edge - std::round(edge)) > kEdge && std::floor(edge) >= std::floor(lo) && std::floor(edge) < std::ceil(hi);
      };
      for (const Clip& c : clips) {
        if (c.rectangle && (cuts(c.bounds[0], x1, x2) || cuts(c.bounds[2], x1, x2) || cuts(c.bounds[1], y1, y2) ||
                            cuts(c.bounds[3], y1, y2))) {
          return nullptr;
        }
      }
    }
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    fills = fills && m.xy == 0 && m.yx == 0;
    // The drawing touches only the whole pixels its box reaches into (anti-aliasing spreads no
    // further). Cairo follows a curve to a tenth of a pixel (its tolerance here) inside it, and
    // `inside` lies inside it too: those pixels lie wholly inside the clip as Cairo draws it
    // when they lie inside `inside` by a little more.
    constexpr double kMargin = 0.11;
    std::vector<bool> dropped(clips.size(), false);
    const Clip* outline = nullptr;
    bool any = false;
    for (size_t k = 0; k < clips.size(); ++k) {
      const Clip& c = clips[k];
      if (c.rectangle) continue;
      if (!c.inside.empty() && holds(c.inside, std::floor(x1), std::floor(y1), std::ceil(x2), std::ceil(y2), kMargin)) {
        dropped[k] = any = true;
      } else if (fills && !outline && c.bounds[0] - 1 >= x1 && c.bounds[1] - 1 >= y1 && c.bounds[2] + 1 <= x2 &&
                 c.bounds[3] + 1 <= y2) {
        // Every pixel the clip reaches lies wholly inside the fill.
        outline = &c;
        dropped[k] = any = true;
      }
    }
    if (!any) return nullptr;
    const cairo_fill_rule_t rule = cairo_get_fill_rule(cr);
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    for (size_t k = 0; k < clips.size(); ++k) {
      if (!dropped[k]) applyClip(cr, clips[k]);
    }
    cairo_set_matrix(cr, &m);
    cairo_set_fill_rule(cr, rule);
    cairo_new_path(cr);
    return outline;
  }

  // A plain or gradient fill of a rectangle that covers a rounded clip: that clip's shape filled
  // under the other clips, as `narrowClips` finds it. False when it does not apply.
  bool fillRectAsClip(const Rect& r, const Paint& paint) {
    if (!anyRoundedClip() || hidden() || !finiteRect(r) || paint.style != PaintingStyle::fill ||
        paint.maskBlurSigma > 0 || !paint.isAntiAlias) {
      return false;
    }
    const cairo_operator_t op = operatorOf(paint.blendMode);
    if (unbounded(op)) return false;
    cairo_save(cr);
    const Clip* outline = narrowClips(r, true);
    if (!outline) {
      cairo_restore(cr);
      return false;
    }
    cairo_set_operator(cr, op);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    setSource(cr, paint);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, outline->path);
    cairo_set_fill_rule(cr, outline->rule);
    cairo_fill(cr);
    cairo_restore(cr);
    return true;
  }

  void dropClips(size_t keep) {
    while (clips.size() > keep) {
      cairo_path_destroy(clips.back().path);
      clips.pop_back();
    }
  }

  // The device rectangle a clip path is, when it is one axis-aligned rectangle.
  static std::optional<std::array<double, 4>> rectangleOf(const cairo_path_t* path) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
      const cairo_path_data_t& d = path->data[i];
      switch (d.header.type) {
        case CAIRO_PATH_MOVE_TO:
          if (!pts.empty() && i + d.header.length < path->num_data) return std::nullopt;  // a second shape
          if (pts.empty()) pts.emplace_back(path->data[i + 1].point.x, path->data[i + 1].point.y);
          break;
        case CAIRO_PATH_LINE_TO: pts.emplace_back(path->data[i + 1].point.x, path->data[i + 1].point.y); break;
        case CAIRO_PATH_CURVE_TO: return std::nullopt;
        case CAIRO_PATH_CLOSE_PATH: break;
      }
    }
    if (pts.size() == 5 && pts[4] == pts[0]) pts.pop_back();
    if (pts.size() != 4) return std::nullopt;
    const bool alongX = pts[0].second == pts[1].second && pts[1].first == pts[2].first &&
                        pts[2].second == pts[3].second && pts[3].first == pts[0].first;
    const bool alongY = pts[0].first == pts[1].first && pts[1].second == pts[2].second &&
                        pts[2].first == pts[3].first && pts[3].second == pts[0].second;
    if (!alongX && !alongY) return std::nullopt;
    return std::array<double, 4>{std::min(pts[0].first, pts[2].first), std::min(pts[0].second, pts[2].second),
                                 std::max(pts[0].first, pts[2].first), std::max(pts[0].second, pts[2].second)};
  }

  // The general drawing of a dstIn rectangle (as `shape` does it) on another surface that
  // shares the layer's device space: the same clips, transform and source; `rows` (device
  // rows, given with the first and last the drawing spans) keeps it to those rows.
  void dstInRect(cairo_surface_t* surface, const cairo_matrix_t& m, const Rect& r, const Paint& paint,
                 const std::vector<std::pair<int, int>>& rows = {}) const {
    cairo_t* c = cairo_create(surface);
    cairo_set_tolerance(c, cairo_get_tolerance(cr));
    for (const auto& clip : clips) applyClip(c, clip);
    if (!rows.empty()) {
      double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
      cairo_clip_extents(c, &cx1, &cy1, &cx2, &cy2);
      cairo_new_path(c);
      for (const auto& [y1, y2] : rows) cairo_rectangle(c, std::floor(cx1) - 1, y1, std::ceil(cx2) - std::floor(cx1) + 2, y2 - y1);
      cairo_clip(c);
    }
    cairo_set_fill_rule(c, cairo_get_fill_rule(cr));
    cairo_set_matrix(c, &m);
    cairo_set_operator(c, CAIRO_OPERATOR_DEST_IN);
    cairo_set_antialias(c, CAIRO_ANTIALIAS_DEFAULT);
    setSource(c, paint);
    cairo_new_path(c);
    cairo_rectangle(c, r.left, r.top, r.width(), r.height());
    cairo_clip(c);
    cairo_paint(c);
    cairo_destroy(c);
  }

  // A linear gradient's ends one above the other (its colours change along the columns only).
  static bool alongColumns(const Shader& s) {
    return s.from.dx == s.to.dx && s.from.dy != s.to.dy && std::isfinite(s.from.dx) && std::isfinite(s.from.dy) &&
           std::isfinite(s.to.dy);
  }
  // The current space's matrix `m`; true when it only scales and moves onto the device (no
  // rotation, no skew, no collapse).
  bool scaledOnly(cairo_matrix_t& m) const {
    cairo_get_matrix(cr, &m);
    return m.xy == 0 && m.yx == 0 && m.xx != 0 && m.yy != 0;
  }
  // What is drawn on, when it is an ARGB32 image whose pixels can be written directly.
  cairo_surface_t* argbTarget() const {
    cairo_surface_t* surface = cairo_get_group_target(cr);
    const bool argb = cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
                      cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    return argb ? surface : nullptr;
  }

  // A mask that fades its layer along the rows: dstIn with a vertical linear gradient, as a
  // list under a pinned header has. Such a gradient does the same to every wholly covered
  // column of a row, and Cairo places it by the rows the drawing spans (not by its columns),
  // so Cairo itself draws it on stand-ins that span the same rows: one white column tells the
  // rows it leaves alone (skipped) and the rows it clears (cleared); for the fading rows and
  // the rows the box cuts, a strip of 64 columns holding 0..255 (four to a pixel) gives each
  // row's table from a channel's old value to its new one. Columns the clip cuts are drawn by
  // Cairo on the layer's own pixels, one column at a time. False when it does not apply.
  bool fadeMaskRect(const Rect& r, const Paint& paint) {
    if (!fastPaths() || hidden() || !finiteRect(r) || r.isEmpty()) return false;
    if (paint.blendMode != BlendMode::dstIn || paint.style != PaintingStyle::fill || paint.maskBlurSigma > 0 ||
        !paint.isAntiAlias || !paint.shader || paint.shader->colors.empty()) {
      return false;
    }
    const Shader& s = *paint.shader;
    cairo_matrix_t m;
    if (s.kind != Shader::Kind::linear || !alongColumns(s) || !scaledOnly(m)) return false;
    cairo_surface_t* surface = argbTarget();
    if (!surface) return false;
    // The box: the rectangle within every clip, each an axis-aligned rectangle.
    double x1 = r.left, y1 = r.top, x2 = r.right, y2 = r.bottom;
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &x2, &y2);
    double left = std::min(x1, x2), right = std::max(x1, x2), top = std::min(y1, y2), bottom = std::max(y1, y2);
    for (const auto& clip : clips) {
      if (!clip.rectangle) return false;
      const auto& box = clip.bounds;
      left = std::max(left, box[0]), right = std::min(right, box[2]);
      top = std::max(top, box[1]), bottom = std::min(bottom, box[3]);
    }
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(surface, &ox, &oy);
    const int sw = cairo_image_surface_get_width(surface), sh = cairo_image_surface_get_height(surface);
    constexpr double kEdge = 1e-6;
    const int cut1 = std::clamp(int(std::floor(left + ox + kEdge)), 0, sw), full1 = std::clamp(int(std::ceil(left + ox - kEdge)), 0, sw);
    const int full2 = std::clamp(int(std::floor(right + ox + kEdge)), 0, sw), cut2 = std::clamp(int(std::ceil(right + ox - kEdge)), 0, sw);
    // The strip's pixels hold the 256 values four to a pixel: dstIn scales each channel by the
    // source's alpha alone, so a channel's new value does not depend on the others. Cairo's
    // drawing on the strip costs by the strip's area, however few rows its clip keeps.
    constexpr int kStrip = 64, kMinWidth = 256;
    if (full2 - full1 < kMinWidth || std::abs(ox - std::round(ox)) > kEdge || std::abs(oy - std::round(oy)) > kEdge) return false;
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!data || sh <= 0) return false;
    const int dy0 = int(std::lround(oy));  // device row 0 is pixel row dy0
    // Each row's factor at a wholly covered column: one column of opaque white drawn over
    // the layer's rows. A row the box cuts is never taken as left alone or cleared.
    thread_local std::vector<uint32_t> column;
    column.assign(size_t(sh), 0xFFFFFFFFu);
    cairo_surface_t* probe =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(column.data()), CAIRO_FORMAT_ARGB32, 1, sh, 4);
    cairo_surface_set_device_offset(probe, ox - full1, oy);
    dstInRect(probe, m, r, paint);
    cairo_surface_flush(probe);
    bool drawn = cairo_surface_status(probe) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(probe);
    if (!drawn) return false;
    std::vector<signed char> kind(static_cast<size_t>(sh));  // 1 left alone, 0 cleared, -1 looked up
    std::vector<std::pair<int, int>> lookedUp;
    int spanFirst = -1, spanLast = -1;  // the rows the drawing spans
    for (int y = 0; y < sh; ++y) {
      const double d1 = y - oy, d2 = y + 1 - oy;
      const bool cut = (top > d1 - kEdge && top < d2 + kEdge) || (bottom > d1 - kEdge && bottom < d2 + kEdge);
      const bool inside = d2 > top - kEdge && d1 < bottom + kEdge;
      if (inside) {
        if (spanFirst < 0) spanFirst = y;
        spanLast = y;
      }
      const uint32_t a = column[size_t(y)];
      kind[size_t(y)] = !inside ? 1 : cut ? -1 : a == 0xFFFFFFFFu ? 1 : a == 0 ? 0 : -1;
      if (kind[size_t(y)] < 0) {
        if (!lookedUp.empty() && lookedUp.back().second == y - dy0) {
          lookedUp.back().second = y + 1 - dy0;
        } else {
          lookedUp.emplace_back(y - dy0, y + 1 - dy0);
        }
      }
    }
    // The looked-up rows' tables: a strip of 64 columns holding 0..255, drawn on those rows
    // only, with the first and last rows the drawing spans kept in its clip so that Cairo
    // places the gradient as it does for the whole rectangle.
    // Only the rows drawn on are written (and read): the rest stays untouched memory, so a first
    // frame does not clear and fault in a strip of the layer's whole height.
    thread_local std::unique_ptr<uint32_t[]> strip;
    thread_local size_t stripSize = 0;
    if (!lookedUp.empty()) {
      if (spanFirst < 0) return false;
      std::vector<std::pair<int, int>> rows = lookedUp;
      // (a row either side of each: the box's edge may round to either)
      rows.emplace_back(spanFirst - dy0, std::min(sh, spanFirst + 2) - dy0);
      rows.emplace_back(std::max(0, spanLast - 1) - dy0, spanLast + 1 - dy0);
      uint32_t ramp[kStrip];
      for (int v = 0; v < kStrip; ++v) ramp[v] = 0x03020100u + uint32_t(v) * 0x04040404u;
      if (stripSize < size_t(kStrip) * size_t(sh)) {
        stripSize = size_t(kStrip) * size_t(sh);
        strip.reset(new uint32_t[stripSize]);
      }
      for (const auto& [d1, d2] : rows) {
        for (int y = d1 + dy0; y < d2 + dy0; ++y) std::memcpy(strip.get() + size_t(y) * kStrip, ramp, sizeof ramp);
      }
      probe = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(strip.get()), CAIRO_FORMAT_ARGB32,
                                                  kStrip, sh, kStrip * 4);
      cairo_surface_set_device_offset(probe, ox - full1, oy);
      dstInRect(probe, m, r, paint, rows);
      cairo_surface_flush(probe);
      drawn = cairo_surface_status(probe) == CAIRO_STATUS_SUCCESS;
      cairo_surface_destroy(probe);
      if (!drawn) return false;
    }
    cairo_surface_flush(surface);
    for (int y = 0; y < sh; ++y) {
      const signed char k = kind[size_t(y)];
      if (k == 1) continue;
      auto* px = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
      if (k == 0) {
        std::memset(px + full1, 0, size_t(full2 - full1) * 4);
        continue;
      }
      const uint32_t* table = strip.get() + size_t(y) * kStrip;
      unsigned char lut[256];
      for (int v = 0; v < 256; ++v) lut[v] = (unsigned char)(table[v / 4] >> (8 * (v % 4)));
      for (int x = full1; x < full2; ++x) {
        const uint32_t p = px[x];
        px[x] = (uint32_t(lut[p >> 24]) << 24) | (uint32_t(lut[(p >> 16) & 0xff]) << 16) |
                (uint32_t(lut[(p >> 8) & 0xff]) << 8) | lut[p & 0xff];
      }
    }
    cairo_surface_mark_dirty(surface);
    // Columns the clip cuts: the general drawing on just that column of the layer.
    for (int x = cut1; x < cut2; ++x) {
      if (x >= full1 && x < full2) continue;
      cairo_surface_t* cutColumn =
          cairo_image_surface_create_for_data(data + ptrdiff_t(x) * 4, CAIRO_FORMAT_ARGB32, 1, sh, stride);
      cairo_surface_set_device_offset(cutColumn, ox - x, oy);
      dstInRect(cutColumn, m, r, paint);
      cairo_surface_flush(cutColumn);
      cairo_surface_destroy(cutColumn);
    }
    cairo_surface_mark_dirty(surface);
    return true;
  }

  // Whether a clip that is not a rectangle leaves each pixel of the device box
  // [x1, x2) × [y1, y2) whole or out: none of its pieces (within their points' bounds)
  // reaches into the box.
  static bool leavesWhole(const Clip& clip, double x1, double y1, double x2, double y2) {
    double px = 0, py = 0, sx = 0, sy = 0;
    for (int i = 0; i < clip.path->num_data; i += clip.path->data[i].header.length) {
      const cairo_path_data_t& d = clip.path->data[i];
      double loX = px, hiX = px, loY = py, hiY = py;
      auto take = [&](double x, double y) {
        loX = std::min(loX, x), hiX = std::max(hiX, x), loY = std::min(loY, y), hiY = std::max(hiY, y);
      };
      switch (d.header.type) {
        case CAIRO_PATH_MOVE_TO:
          px = sx = clip.path->data[i + 1].point.x, py = sy = clip.path->data[i + 1].point.y;
          continue;
        case CAIRO_PATH_LINE_TO: take(clip.path->data[i + 1].point.x, clip.path->data[i + 1].point.y); break;
        case CAIRO_PATH_CURVE_TO:
          for (int k = 1; k <= 3; ++k) take(clip.path->data[i + k].point.x, clip.path->data[i + k].point.y);
          break;
        case CAIRO_PATH_CLOSE_PATH: take(sx, sy); break;
      }
      if (hiX >= x1 - 1 && loX <= x2 + 1 && hiY >= y1 - 1 && loY <= y2 + 1) return false;
      if (d.header.type == CAIRO_PATH_CLOSE_PATH) {
        px = sx, py = sy;
      } else {
        px = clip.path->data[i + d.header.length - 1].point.x, py = clip.path->data[i + d.header.length - 1].point.y;
      }
    }
    return true;
  }

  // The device box inside which a clip that is not a rectangle covers every point: a single
  // closed shape whose only pieces that reach between two rows are two vertical lines (a
  // rounded box), the box between those lines over the rows they share. Nothing otherwise.
  static std::optional<std::array<double, 4>> interiorOf(const Clip& clip) {
    struct Piece {
      double x1, y1, x2, y2;  // its points' bounds
      bool vertical;
    };
    std::vector<Piece> pieces;
    double px = 0, py = 0, sx = 0, sy = 0;
    int shapes = 0;
    bool moved = false;  // a shape starts at its first piece (Cairo moves to a closed shape's start after it)
    for (int i = 0; i < clip.path->num_data; i += clip.path->data[i].header.length) {
      const cairo_path_data_t& d = clip.path->data[i];
      Piece piece{px, py, px, py, false};
      auto take = [&](double x, double y) {
        piece.x1 = std::min(piece.x1, x), piece.x2 = std::max(piece.x2, x);
        piece.y1 = std::min(piece.y1, y), piece.y2 = std::max(piece.y2, y);
      };
      if (d.header.type != CAIRO_PATH_MOVE_TO && moved) {
        moved = false;
        if (++shapes > 1) return std::nullopt;
      }
      switch (d.header.type) {
        case CAIRO_PATH_MOVE_TO:
          moved = true;
          px = sx = clip.path->data[i + 1].point.x, py = sy = clip.path->data[i + 1].point.y;
          continue;
        case CAIRO_PATH_LINE_TO:
          take(clip.path->data[i + 1].point.x, clip.path->data[i + 1].point.y);
          piece.vertical = clip.path->data[i + 1].point.x == px;
          px = clip.path->data[i + 1].point.x, py = clip.path->data[i + 1].point.y;
          break;
        case CAIRO_PATH_CURVE_TO:
          for (int k = 1; k <= 3; ++k) take(clip.path->data[i + k].point.x, clip.path->data[i + k].point.y);
          px = clip.path->data[i + 3].point.x, py = clip.path->data[i + 3].point.y;
          break;
        case CAIRO_PATH_CLOSE_PATH:
          take(sx, sy);
          piece.vertical = sx == px;
          px = sx, py = sy;
          break;
      }
      if (piece.y2 > piece.y1) pieces.push_back(piece);
    }
    std::vector<const Piece*> sides;
    for (const Piece& piece : pieces)
      if (piece.vertical) sides.push_back(&piece);
    if (sides.size() != 2) return std::nullopt;
    const double top = std::max(sides[0]->y1, sides[1]->y1), bottom = std::min(sides[0]->y2, sides[1]->y2);
    const double left = std::min(sides[0]->x1, sides[1]->x1), right = std::max(sides[0]->x1, sides[1]->x1);
    if (!(bottom > top) || !(right > left)) return std::nullopt;
    for (const Piece& piece : pieces) {
      if (!piece.vertical && piece.y2 > top && piece.y1 < bottom) return std::nullopt;
    }
    return std::array<double, 4>{left, top, right, bottom};
  }

  // An opaque gradient along the columns on a rectangle (a screen's background). Pixman works
  // out such a gradient's colour once a row, but through its general path, row by row; and
  // under a rounded clip Cairo fills span by span. Here Cairo itself draws one column of it on
  // a stand-in (each row's colour at a wholly covered pixel: an opaque colour replaces what lay
  // there) and the rows are filled with it where the rectangle and every clip cover whole
  // pixels; Cairo draws the rest (the edges, a rounded clip's corners) on the picture, kept
  // there by a clip of rectangles whose bounds are the drawing's, so that it places the
  // gradient as for the whole. False when it does not apply.
  bool columnGradientRect(const Rect& r, const Paint& paint) {
    if (!fastPaths() || hidden() || !finiteRect(r) || r.isEmpty()) return false;
    if (paint.style != PaintingStyle::fill ||
        (paint.blendMode != BlendMode::srcOver && paint.blendMode != BlendMode::src) ||
        paint.maskBlurSigma > 0 || paint.colorFilter || plain(paint) || !opaqueGradient(paint)) {
      return false;
    }
    cairo_matrix_t m;
    if (!alongColumns(*paint.shader) || !scaledOnly(m)) return false;
    cairo_surface_t* surface = argbTarget();
    if (!surface) return false;
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(surface, &ox, &oy);
    constexpr double kEdge = 1e-6;
    if (std::abs(ox - std::round(ox)) > kEdge || std::abs(oy - std::round(oy)) > kEdge) return false;
    const int sw = cairo_image_surface_get_width(surface), sh = cairo_image_surface_get_height(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!data || sw <= 0 || sh <= 0) return false;
    // In the surface's pixels: `outer` holds every pixel the drawing may touch, `inner` only
    // points every clip covers.
    double x1 = r.left, y1 = r.top, x2 = r.right, y2 = r.bottom;
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &x2, &y2);
    std::array<double, 4> outer{std::min(x1, x2) + ox, std::min(y1, y2) + oy, std::max(x1, x2) + ox,
                                std::max(y1, y2) + oy};
    std::array<double, 4> inner = outer;
    auto cut = [](std::array<double, 4>& a, const std::array<double, 4>& b, double dx, double dy) {
      a[0] = std::max(a[0], b[0] + dx), a[1] = std::max(a[1], b[1] + dy);
      a[2] = std::min(a[2], b[2] + dx), a[3] = std::min(a[3], b[3] + dy);
    };
    for (const auto& clip : clips) {
      if (clip.rectangle) {
        cut(outer, clip.bounds, ox, oy);
        cut(inner, clip.bounds, ox, oy);
        continue;
      }
      const auto whole = interiorOf(clip);
      if (!whole) return false;
      cut(inner, *whole, ox, oy);
    }
    // The drawing's whole pixels, and the filled ones strictly inside them.
    const int spanX1 = std::max(0, int(std::floor(outer[0]))),
              spanY1 = std::max(0, int(std::floor(outer[1])));
    const int spanX2 = std::min(sw, int(std::ceil(outer[2]))),
              spanY2 = std::min(sh, int(std::ceil(outer[3])));
    const int fillX1 = std::max(spanX1 + 1, int(std::ceil(inner[0] - kEdge)));
    const int fillY1 = std::max(spanY1 + 1, int(std::ceil(inner[1] - kEdge)));
    const int fillX2 = std::min(spanX2 - 1, int(std::floor(inner[2] + kEdge)));
    const int fillY2 = std::min(spanY2 - 1, int(std::floor(inner[3] + kEdge)));
    constexpr int kMinSide = 64;
    if (fillX2 - fillX1 < kMinSide || fillY2 - fillY1 < kMinSide) return false;
    // The general drawing, with `with`'s colours, on the pixels `at` (w x h, `step` bytes a row)
    // standing for those from column x and row y of the surface.
    auto drawOn = [&](unsigned char* at, int x, int y, int w, int h, int step, const Paint& with,
                      cairo_format_t format = CAIRO_FORMAT_ARGB32) {
      cairo_surface_t* probe = cairo_image_surface_create_for_data(at, format, w, h, step);
      cairo_surface_set_device_offset(probe, ox - x, oy - y);
      cairo_t* c = cairo_create(probe);
      cairo_set_tolerance(c, cairo_get_tolerance(cr));
      for (const auto& clip : clips) applyClip(c, clip);
      cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
      cairo_set_matrix(c, &m);
      cairo_set_operator(c, operatorOf(with.blendMode));
      cairo_set_antialias(c, with.isAntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
      setSource(c, with);
      cairo_new_path(c);
      cairo_rectangle(c, r.left, r.top, r.width(), r.height());
      cairo_fill(c);
      cairo_destroy(c);
      cairo_surface_flush(probe);
      const bool drawn = cairo_surface_status(probe) == CAIRO_STATUS_SUCCESS;
      cairo_surface_destroy(probe);
      return drawn;
    };
    // On stand-in pixels for column x, clear before.
    auto standIn = [&](int x, const Paint& with, std::vector<uint32_t>& out) {
      out.assign(size_t(sh), 0u);
      return drawOn(reinterpret_cast<unsigned char*>(out.data()), x, 0, 1, sh, 4, with);
    };
    // Each row's colour at a wholly covered pixel (the middle column's, covered on every row
    // but a partly covered first or last).
    thread_local std::vector<uint32_t> colour, coverage;
    if (!standIn((fillX1 + fillX2) / 2, paint, colour)) return false;
    for (int y = fillY1; y < fillY2; ++y) {
      if ((colour[size_t(y)] >> 24) != 0xFF) return false;
    }
    // Elsewhere (an edge of the rectangle or of a clip crosses the pixel) each pixel's coverage,
    // as opaque white drawn alike gives it, mixes the colour with what lay there as Cairo's
    // drawing of an opaque source does: d·(255 − c) + s·c, each product rounded as pixman does.
    constexpr int kMaxSide = 4;
    if (fillX1 - spanX1 > kMaxSide || spanX2 - fillX2 > kMaxSide) return false;
    Paint white = Paint::fill(Color(0xFFFFFFFFu));
    white.isAntiAlias = paint.isAntiAlias;
    std::vector<std::pair<int, std::vector<uint32_t>>> sides;
    for (int x = spanX1; x < spanX2; x = x + 1 == fillX1 ? fillX2 : x + 1) {
      if (x >= fillX1 && x < fillX2) continue;
      if (!standIn(x, white, coverage)) return false;
      sides.emplace_back(x, coverage);
    }
    // The bands' coverage in alpha only: a quarter of the fresh memory.
    const int bw = spanX2 - spanX1, bs = cairo_format_stride_for_width(CAIRO_FORMAT_A8, bw);
    auto bandCoverage = [&](int y1, int y2, std::vector<unsigned char>& out) {
      out.assign(size_t(bs) * size_t(std::max(0, y2 - y1)), 0);
      return y2 <= y1 || drawOn(out.data(), spanX1, y1, bw, y2 - y1, bs, white, CAIRO_FORMAT_A8);
    };
    std::vector<unsigned char> above, below;
    if (!bandCoverage(spanY1, fillY1, above) || !bandCoverage(fillY2, spanY2, below)) return false;
    auto mul = [](uint32_t a, uint32_t b) {
      const uint32_t t = a * b + 0x80;
      return ((t >> 8) + t) >> 8;
    };
    auto mix = [&](uint32_t d, uint32_t s, uint32_t c) {
      if (c == 0xFF) return s;
      if (c == 0) return d;
      uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        out |= std::min(255u, mul((d >> shift) & 0xff, 255 - c) + mul((s >> shift) & 0xff, c)) << shift;
      }
      return out;
    };
    cairo_surface_flush(surface);
    // A band's row whose colour is not known (the middle column partly covered): Cairo's own
    // drawing on just that row.
    auto band = [&](int y1, int y2, const std::vector<unsigned char>& cov) {
      for (int y = y1; y < y2; ++y) {
        unsigned char* at = data + ptrdiff_t(y) * stride;
        if ((colour[size_t(y)] >> 24) != 0xFF) {
          if (!drawOn(at, 0, y, sw, 1, stride, paint)) return false;
          continue;
        }
        auto* row = reinterpret_cast<uint32_t*>(at);
        const unsigned char* c = cov.data() + size_t(y - y1) * size_t(bs);
        for (int x = spanX1; x < spanX2; ++x) row[x] = mix(row[x], colour[size_t(y)], c[x - spanX1]);
      }
      return true;
    };
    // (Cairo failing on a row leaves it as Cairo left it, as the general drawing would.)
    band(spanY1, fillY1, above);
    band(fillY2, spanY2, below);
    for (int y = fillY1; y < fillY2; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
      const uint32_t s = colour[size_t(y)];
      std::fill(row + fillX1, row + fillX2, s);
      for (const auto& [x, cov] : sides) row[x] = mix(row[x], s, cov[size_t(y)] >> 24);
    }
    cairo_surface_mark_dirty(surface);
    return true;
  }

  // A gradient along the rows on a rounded box (a card's background). Cairo fills a curved
  // path span by span, working the gradient out again for every row; through a coverage mask
  // of the box it is one composite, and pixman works a gradient along the rows out once for
  // all of them. The mask is the path's whole-pixel extents within the clip, as Cairo rounds
  // them, so the gradient is placed as for the fill (Cairo fits it to the area drawn). Cairo
  // cuts a fill by its clip rectangles but multiplies a mask's coverage by the clip's: the
  // rectangles clip the mask's own drawing instead, and any other clip must leave the box's
  // pixels whole or out. False when it does not apply.
  bool rowGradientRRect(const RRect& rr, const Paint& paint) {
    if (!fastPaths() || hidden() || !finiteRect(rr.rect) || rr.rect.isEmpty()) return false;
    if (paint.style != PaintingStyle::fill || paint.blendMode != BlendMode::srcOver || paint.maskBlurSigma > 0 ||
        paint.colorFilter || !paint.isAntiAlias || !paint.shader || paint.shader->colors.empty()) {
      return false;
    }
    const Shader& s = *paint.shader;
    cairo_matrix_t m;
    if (s.kind != Shader::Kind::linear || s.from.dy != s.to.dy || !scaledOnly(m)) return false;
    double x1 = rr.rect.left, y1 = rr.rect.top, x2 = rr.rect.right, y2 = rr.rect.bottom;
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &x2, &y2);
    // The whole pixels Cairo's fill would touch: the path's bounds in its 24.8 coordinates,
    // rounded out, within the clip's whole-pixel extents.
    auto fixed = [](double v) { return std::round(v * 256) / 256; };
    double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
    cairo_restore(cr);
    const double left = std::max(std::floor(fixed(std::min(x1, x2))), std::floor(cx1));
    const double top = std::max(std::floor(fixed(std::min(y1, y2))), std::floor(cy1));
    const double right = std::min(std::ceil(fixed(std::max(x1, x2))), std::ceil(cx2));
    const double bottom = std::min(std::ceil(fixed(std::max(y1, y2))), std::ceil(cy2));
    constexpr double kMinWidth = 64, kMinHeight = 16, kMaxSide = 16384;
    if (!(right - left >= kMinWidth && bottom - top >= kMinHeight && right - left <= kMaxSide && bottom - top <= kMaxSide)) {
      return false;
    }
    std::vector<const Clip*> rectangles, others;
    for (const auto& clip : clips) {
      if (clip.rectangle) {
        rectangles.push_back(&clip);
      } else if (leavesWhole(clip, left, top, right, bottom)) {
        others.push_back(&clip);
      } else {
        return false;
      }
    }
    cairo_surface_t* target = cairo_get_group_target(cr);
    // The mask is made and composited a band of rows at a time, in memory kept between cards:
    // fresh pages for each, or for a whole large card's mask, would cost more than the composite.
    const int mw = int(right - left), mh = int(bottom - top), stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, mw);
    const int rows = bandRows(stride, mh);
    thread_local std::vector<unsigned char> coverage;
    if (coverage.size() < size_t(stride) * size_t(rows)) coverage.resize(size_t(stride) * size_t(rows));
    cairo_t* c = cairo_create(target);
    cairo_set_tolerance(c, cairo_get_tolerance(cr));
    for (const Clip* clip : others) applyClip(c, *clip);
    cairo_set_matrix(c, &m);
    setSource(c, paint);
    cairo_identity_matrix(c);
    for (int y = 0; y < mh; y += rows) {
      const int n = std::min(rows, mh - y);
      std::memset(coverage.data(), 0, size_t(stride) * size_t(n));
      cairo_surface_t* mask = cairo_image_surface_create_for_data(coverage.data(), CAIRO_FORMAT_A8, mw, n, stride);
      cairo_t* mc = cairo_create(mask);
      cairo_set_tolerance(mc, cairo_get_tolerance(cr));
      cairo_translate(mc, -left, -(top + y));
      for (const Clip* clip : rectangles) applyClip(mc, *clip);
      cairo_set_fill_rule(mc, CAIRO_FILL_RULE_WINDING);
      cairo_transform(mc, &m);
      rrectPath(mc, rr);
      cairo_fill(mc);
      cairo_destroy(mc);
      cairo_mask_surface(c, mask, left, top + y);
      cairo_surface_finish(mask);
      cairo_surface_destroy(mask);
    }
    cairo_destroy(c);
    return true;
  }

  // Draws a shape with a paint; `path` adds the shape to the current path.
  void shape(const Paint& paint, const Rect& bounds, const std::function<void(cairo_t*)>& path, bool forceStroke = false,
             const std::string& blurKey = {}) {
    if (hidden() || !finiteRect(bounds)) return;
    bool stroke = forceStroke || paint.style == PaintingStyle::stroke;
    cairo_save(cr);
    cairo_operator_t op = operatorOf(paint.blendMode);
    cairo_set_operator(cr, op);
    cairo_set_antialias(cr, paint.isAntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    if (stroke) {
      double width = paint.strokeWidth;
      if (width <= 0) {
        double dx = 1, dy = 0;
        cairo_device_to_user_distance(cr, &dx, &dy);
        width = std::hypot(dx, dy);
      }
      cairo_set_line_width(cr, width);
      cairo_set_line_cap(cr, paint.strokeCap == StrokeCap::round    ? CAIRO_LINE_CAP_ROUND
                             : paint.strokeCap == StrokeCap::square ? CAIRO_LINE_CAP_SQUARE
                                                                    : CAIRO_LINE_CAP_BUTT);
      cairo_set_line_join(cr, paint.strokeJoin == StrokeJoin::round   ? CAIRO_LINE_JOIN_ROUND
                              : paint.strokeJoin == StrokeJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                      : CAIRO_LINE_JOIN_MITER);
    }
    setSource(cr, paint);
    cairo_new_path(cr);
    if (paint.maskBlurSigma <= 0 && !unbounded(op) && anyRoundedClip()) {
      // The path's points bound a fill (a curve lies within its control points); a stroke
      // reaches half its width past them, a miter join further.
      path(cr);
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      cairo_path_extents(cr, &x1, &y1, &x2, &y2);
      cairo_new_path(cr);
      double reach = 0;
      if (stroke) {
        const double joins = cairo_get_line_join(cr) == CAIRO_LINE_JOIN_MITER ? cairo_get_miter_limit(cr) : 1.0;
        reach = cairo_get_line_width(cr) / 2 * std::max(joins, std::sqrt(2.0));
      }
      narrowClips(Rect::fromLTRB(x1 - reach, y1 - reach, x2 + reach, y2 + reach));
    }
    if (paint.maskBlurSigma > 0) {
      double grow = stroke ? cairo_get_line_width(cr) : 0;
      drawBlurred(cr, paint.maskBlurSigma, bounds.inflate(grow), [&](cairo_t* m) {
        path(m);
        if (stroke) cairo_stroke(m); else cairo_fill(m);
      }, stroke ? std::string() : blurKey);
    } else if (unbounded(op) && !stroke) {
      path(cr);
      cairo_clip(cr);
      cairo_paint(cr);
    } else {
      path(cr);
      if (stroke) cairo_stroke(cr); else cairo_fill(cr);
    }
    cairo_restore(cr);
  }
};

CairoCanvas::CairoCanvas(RasterImage& target, double dpr, bool targetUndefined) : impl_(std::make_unique<Impl>(target)) {
  impl_->pendingClear = targetUndefined;
  impl_->surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(target.pixels.data()),
                                                       CAIRO_FORMAT_ARGB32, target.width, target.height, target.width * 4);
  impl_->cr = cairo_create(impl_->surface);
  if (dpr > 0 && dpr != 1) cairo_scale(impl_->cr, dpr, dpr);
  cairo_set_tolerance(impl_->cr, 0.1);
}

CairoCanvas::~CairoCanvas() {
  flush();
  cairo_destroy(impl_->cr);
  cairo_surface_destroy(impl_->surface);
}

void CairoCanvas::flush() {
  while (impl_->stack.size() > 1) restore();
  impl_->settle();
  cairo_surface_flush(impl_->surface);
  if (cairo_status(impl_->cr) != CAIRO_STATUS_SUCCESS) {
    platform::log(platform::LogLevel::error, "ui.raster",
                  std::string("drawing failed: ") + cairo_status_to_string(cairo_status(impl_->cr)));
  }
}

void CairoCanvas::save() {
  cairo_save(impl_->cr);
  Impl::Entry e;
  e.hidden = impl_->hidden();
  e.clips = impl_->clips.size();
  impl_->stack.push_back(e);
}

void CairoCanvas::saveLayer(std::optional<Rect> bounds, const Paint& paint) {
  impl_->settle();  // the layer is composited onto what lies below it
  cairo_t* cr = impl_->cr;
  Impl::Entry e;
  e.clips = impl_->clips.size();
  cairo_save(cr);
  if (bounds && finiteRect(*bounds)) {
    cairo_new_path(cr);
    cairo_rectangle(cr, bounds->left, bounds->top, bounds->width(), bounds->height());
    impl_->clipToPath();
  }
  // As a pushed group: a surface over the clip's device extents, clipped and transformed as
  // the context it is composited onto, but taken from the pool.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_identity_matrix(cr);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  const int gx = int(std::floor(x1)), gy = int(std::floor(y1));
  const int gw = std::max(1, int(std::ceil(x2)) - gx), gh = std::max(1, int(std::ceil(y2)) - gy);
  cairo_surface_t* group = layerSurfacePool().take(gw, gh);
  cairo_surface_set_device_offset(group, -gx, -gy);
  cairo_t* sub = cairo_create(group);
  cairo_set_tolerance(sub, cairo_get_tolerance(cr));
  cairo_set_antialias(sub, cairo_get_antialias(cr));
  for (const auto& c : impl_->clips) Impl::applyClip(sub, c);
  cairo_set_fill_rule(sub, cairo_get_fill_rule(cr));
  cairo_set_matrix(sub, &m);
  cairo_set_matrix(cr, &m);
  e.layer = true;
  e.alpha = paint.color.opacity();
  e.op = operatorOf(paint.blendMode);
  e.hidden = impl_->hidden();
  e.filter = paint.colorFilter;
  e.parent = cr;
  e.group = group;
  impl_->stack.push_back(e);
  impl_->cr = sub;
}

namespace {
// A per-pixel filter over a layer's pixels (premultiplied ARGB in, premultiplied out).
void filterPixels(cairo_surface_t* surface, const ColorFilter& filter) {
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return;
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data) return;
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const std::vector<double>& m = filter.matrix;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t px = row[x];
      if (filter.luminanceAlpha) {
        // Premultiplied channels: their luminance is the colour's luminance times its alpha.
        const double a = filter.color.opacity() *
                         (0.2126 * ((px >> 16) & 0xff) + 0.7152 * ((px >> 8) & 0xff) + 0.0722 * (px & 0xff)) / 255.0;
        auto ch = [&](int v) { return uint32_t(std::lround(v * a)); };
        row[x] = (uint32_t(std::lround(a * 255)) << 24) | (ch(filter.color.red()) << 16) |
                 (ch(filter.color.green()) << 8) | ch(filter.color.blue());
        continue;
      }
      const uint32_t a8 = px >> 24;
      double in[4] = {0, 0, 0, a8 / 255.0};
      if (a8 > 0) {
        in[0] = double((px >> 16) & 0xff) / a8;
        in[1] = double((px >> 8) & 0xff) / a8;
        in[2] = double(px & 0xff) / a8;
      }
      double out[4];
      for (int r = 0; r < 4; ++r) {
        const double* k = &m[size_t(r) * 5];
        out[r] = std::clamp(k[0] * in[0] + k[1] * in[1] + k[2] * in[2] + k[3] * in[3] + k[4], 0.0, 1.0);
      }
      const double a = out[3];
      auto ch = [&](double v) { return uint32_t(std::lround(v * a * 255)); };
      row[x] = (uint32_t(std::lround(a * 255)) << 24) | (ch(out[0]) << 16) | (ch(out[1]) << 8) | ch(out[2]);
    }
  }
  cairo_surface_mark_dirty(surface);
}
}  // namespace

void CairoCanvas::restore() {
  if (impl_->stack.size() <= 1) return;
  Impl::Entry e = impl_->stack.back();
  impl_->stack.pop_back();
  if (e.layer) {
    cairo_t* sub = impl_->cr;
    if (cairo_status(sub) != CAIRO_STATUS_SUCCESS) {
      platform::log(platform::LogLevel::error, "ui.raster", std::string("drawing a layer failed: ") +
                                                                cairo_status_to_string(cairo_status(sub)));
    }
    cairo_destroy(sub);
    impl_->cr = e.parent;
  }
  cairo_t* cr = impl_->cr;
  impl_->dropClips(e.clips);
  if (e.layer) {
    cairo_surface_flush(e.group);
    cairo_pattern_t* group = cairo_pattern_create_for_surface(e.group);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_pattern_set_matrix(group, &m);
    if (!e.hidden && e.filter && !e.filter->isPerPixel() && e.filter->blendMode == BlendMode::srcIn) {
      // A tint: the filter's colour wherever the layer has alpha.
      const Color c = e.filter->color;
      cairo_set_source_rgba(cr, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.opacity() * e.alpha);
      cairo_set_operator(cr, e.op);
      cairo_mask(cr, group);
    } else if (!e.hidden) {
      if (e.filter && e.filter->isPerPixel()) {
        cairo_surface_t* surface = nullptr;
        if (cairo_pattern_get_surface(group, &surface) == CAIRO_STATUS_SUCCESS) filterPixels(surface, *e.filter);
      }
      cairo_set_source(cr, group);
      cairo_set_operator(cr, e.op);
      cairo_paint_with_alpha(cr, e.alpha);
    }
    cairo_pattern_destroy(group);
  }
  cairo_restore(cr);
  if (e.layer) layerSurfacePool().give(e.group);
}

int CairoCanvas::getSaveCount() const { return int(impl_->stack.size()); }

void CairoCanvas::translate(double dx, double dy) {
  if (std::isfinite(dx) && std::isfinite(dy)) cairo_translate(impl_->cr, dx, dy);
}
void CairoCanvas::scale(double sx, double sy) { transform(Transform2D::scaling(sx, sy)); }
void CairoCanvas::rotate(double radians) { transform(Transform2D::rotation(radians)); }
void CairoCanvas::transform(const Transform2D& t) {
  double det = t.a * t.d - t.b * t.c;
  if (!std::isfinite(det) || std::abs(det) < 1e-12 || !std::isfinite(t.e) || !std::isfinite(t.f)) {
    // Cairo cannot invert it (a scale of zero); the kit draws nothing until the restore.
    impl_->stack.back().hidden = true;
    return;
  }
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.e, t.f);
  cairo_transform(impl_->cr, &m);
}

void CairoCanvas::clipRect(const Rect& r) {
  if (!finiteRect(r)) return;
  cairo_new_path(impl_->cr);
  cairo_rectangle(impl_->cr, r.left, r.top, r.width(), r.height());
  impl_->clipToPath();
}
void CairoCanvas::clipRRect(const RRect& r) {
  if (!finiteRect(r.rect)) return;
  cairo_new_path(impl_->cr);
  rrectPath(impl_->cr, r);
  impl_->clipToPath();
}
void CairoCanvas::clipPath(const Path& p) {
  cairo_new_path(impl_->cr);
  pathOf(impl_->cr, p);
  impl_->clipToPath();
  cairo_set_fill_rule(impl_->cr, CAIRO_FILL_RULE_WINDING);
}

void CairoCanvas::drawColor(Color c, BlendMode mode) {
  Paint p = Paint::fill(c);
  p.blendMode = mode;
  drawPaint(p);
}
void CairoCanvas::drawPaint(const Paint& p) {
  if (impl_->hidden()) return;
  if (impl_->fillWholeTarget(std::nullopt, p)) return;
  if (impl_->pendingClear) impl_->settle(impl_->opaquelyCovered(std::nullopt, p));
  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  cairo_set_operator(cr, operatorOf(p.blendMode));
  setSource(cr, p);
  cairo_paint(cr);
  cairo_restore(cr);
}
void CairoCanvas::drawLine(Offset a, Offset b, const Paint& paint) {
  impl_->settle();
  impl_->shape(paint, Rect::fromPoints(a, b), [&](cairo_t* cr) {
    cairo_move_to(cr, a.dx, a.dy);
    cairo_line_to(cr, b.dx, b.dy);
  }, true);
}
namespace {
std::string shapeKey(const char* kind, Size s, const BorderRadius& k = {}) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f", kind, s.width, s.height, k.topLeft.x,
                k.topLeft.y, k.topRight.x, k.topRight.y, k.bottomLeft.x, k.bottomLeft.y, k.bottomRight.x, k.bottomRight.y);
  return buf;
}
}  // namespace

void CairoCanvas::drawRect(const Rect& r, const Paint& paint) {
  if (impl_->fillWholeTarget(r, paint)) return;
  if (impl_->pendingClear) impl_->settle(impl_->opaquelyCovered(r, paint));
  if (impl_->fadeMaskRect(r, paint)) return;
  if (impl_->columnGradientRect(r, paint)) return;
  if (impl_->fillRectAsClip(r, paint)) return;
  impl_->shape(paint, r, [&](cairo_t* cr) { cairo_rectangle(cr, r.left, r.top, r.width(), r.height()); }, false,
               paint.maskBlurSigma > 0 ? shapeKey("r", r.size()) : std::string());
}
void CairoCanvas::drawRRect(const RRect& r, const Paint& paint) {
  if (impl_->pendingClear) {
    // What the corners leave whole: the rows between them or the columns between them.
    const BorderRadius k = fittedRadii(r);
    const Rect rows = Rect::fromLTRB(r.rect.left, r.rect.top + std::max(k.topLeft.y, k.topRight.y), r.rect.right,
                                     r.rect.bottom - std::max(k.bottomLeft.y, k.bottomRight.y));
    const Rect columns = Rect::fromLTRB(r.rect.left + std::max(k.topLeft.x, k.bottomLeft.x), r.rect.top,
                                        r.rect.right - std::max(k.topRight.x, k.bottomRight.x), r.rect.bottom);
    auto area = [](const Rect& a) { return a.isEmpty() ? 0.0 : a.width() * a.height(); };
    impl_->settle(impl_->opaquelyCovered(area(rows) >= area(columns) ? rows : columns, paint));
  }
  if (impl_->rowGradientRRect(r, paint)) return;
  impl_->shape(paint, r.rect, [&](cairo_t* cr) { rrectPath(cr, r); }, false,
               paint.maskBlurSigma > 0 ? shapeKey("rr", r.rect.size(), r.radii) : std::string());
}
void CairoCanvas::drawDRRect(const RRect& outer, const RRect& inner, const Paint& paint) {
  impl_->settle();
  impl_->shape(paint, outer.rect, [&](cairo_t* cr) {
    rrectPath(cr, outer);
    rrectPath(cr, inner);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  });
}
void CairoCanvas::drawOval(const Rect& r, const Paint& paint) {
  impl_->settle();
  impl_->shape(paint, r, [&](cairo_t* cr) {
    cairo_new_sub_path(cr);
    ovalArc(cr, r, 0, 2 * kPi);
    cairo_close_path(cr);
  });
}
void CairoCanvas::drawCircle(Offset c, double radius, const Paint& paint) {
  impl_->settle();
  if (radius <= 0) return;
  impl_->shape(paint, Rect::fromCircle(c, radius), [&](cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.dx, c.dy, radius, 0, 2 * kPi);
    cairo_close_path(cr);
  });
}
void CairoCanvas::drawArc(const Rect& oval, double start, double sweep, bool useCenter, const Paint& paint) {
  impl_->settle();
  impl_->shape(paint, oval, [&](cairo_t* cr) {
    if (useCenter) {
      cairo_move_to(cr, oval.center().dx, oval.center().dy);
    } else {
      cairo_new_sub_path(cr);
    }
    ovalArc(cr, oval, start, sweep);
    if (useCenter) cairo_close_path(cr);
  });
}
void CairoCanvas::drawPath(const Path& path, const Paint& paint) {
  impl_->settle();
  if (path.isEmpty()) return;
  impl_->shape(paint, path.getBounds(), [&](cairo_t* cr) { pathOf(cr, path); });
}

void CairoCanvas::drawParagraph(const std::shared_ptr<const Paragraph>& paragraph, Offset offset) {
  impl_->settle();
  if (!paragraph || impl_->hidden()) return;
  if (auto* p = dynamic_cast<const PangoParagraph*>(paragraph.get())) {
    // (A paragraph cut to its height clips itself at an edge between pixels, as `narrowClips`
    // would have to know.)
    const auto ink = impl_->anyRoundedClip() && !p->clipToHeight ? p->inkBox(offset) : std::nullopt;
    if (!ink) {
      p->draw(impl_->cr, offset);
      return;
    }
    cairo_save(impl_->cr);
    impl_->narrowClips(*ink, false, true);
    p->draw(impl_->cr, offset);
    cairo_restore(impl_->cr);
    return;
  }
  // Laid out by another engine: lay the same runs out again at its width.
  auto again = pangoLayout(paragraph->runs, paragraph->style, {}, paragraph->width);
  static_cast<const PangoParagraph&>(*again).draw(impl_->cr, offset);
}

void CairoCanvas::drawImageRect(const ImageRef& image, std::optional<Rect> src, const Rect& dst, const Paint& paint) {
  impl_->settle();
  if (impl_->hidden() || !finiteRect(dst) || dst.isEmpty()) return;
  const DecodedImage* img = decodedImage(image.asset);
  if (!img) {
    if (impl_->missing.insert(image.asset).second) {
      platform::log(platform::LogLevel::warning, "ui.raster", "image asset not found or unreadable: " + image.asset);
    }
    return;
  }
  if (!impl_->anyRoundedClip()) {
    drawImage(impl_->cr, *img, src, dst, paint);
    return;
  }
  // It draws within `dst` only.
  cairo_save(impl_->cr);
  impl_->narrowClips(dst, false, true);
  drawImage(impl_->cr, *img, src, dst, paint);
  cairo_restore(impl_->cr);
}

void CairoCanvas::drawShadow(const Path& path, Color color, double elevation, bool) {
  impl_->settle();
  if (impl_->hidden() || elevation <= 0 || path.isEmpty()) return;
  // One soft key shadow below the shape: offset and blur grow with the elevation.
  Paint p = Paint::fill(color.withAlpha(int(color.alpha() * 0.35)));
  p.maskBlurSigma = elevation * 0.6;
  Path shifted = path.shift({0, elevation * 0.5});
  impl_->shape(p, shifted.getBounds(), [&](cairo_t* cr) { pathOf(cr, shifted); });
}

namespace {

// A backdrop's copy is blurred at a half, a quarter or an eighth of the picture's resolution once
// its blur is wide enough to hide the difference (4 pixels of sigma or more a step): the passes
// cost the copy's area, so a glass card's blur at 3x costs a sixty-fourth. Past the picture's edges the copy repeats the edge pixels (as the
// screen's backdrop filter clamps), so a pane at the screen's edge does not fade there.
int backdropScale(double devSigma) { return devSigma >= 32 ? 8 : devSigma >= 12 ? 4 : devSigma >= 4 ? 2 : 1; }

// A row of bytes started as sums, or added to them.
ZANDREL_WIDE_LOOPS void startRowSum(uint16_t* sum, const unsigned char* in, size_t n) {
  for (size_t b = 0; b < n; ++b) sum[b] = in[b];
}
ZANDREL_WIDE_LOOPS void addToRowSum(uint16_t* sum, const unsigned char* in, size_t n) {
  for (size_t b = 0; b < n; ++b) sum[b] = uint16_t(sum[b] + in[b]);
}

// The device box [left, left + f·w) × [top, top + f·h) of `target` brought down by `f`: each
// pixel the mean of its f × f block, premultiplied channels averaged apart. Each output row first
// adds its f input rows byte by byte (a loop that vectorises), then each block's f columns.
void downscaleBackdrop(cairo_surface_t* target, int left, int top, int f, int w, int h, uint32_t* out) {
  const int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
  const int stride = cairo_image_surface_get_stride(target);
  const unsigned char* data = cairo_image_surface_get_data(target);
  // The picture's columns the box covers; those past its edges repeat the edge ones.
  const int c0 = std::clamp(left, 0, tw - 1), c1 = std::clamp(left + w * f, c0 + 1, tw);
  const size_t bytes = size_t(c1 - c0) * 4;
  std::vector<uint16_t> rows(bytes);
  std::vector<int> column(size_t(w) * size_t(f));
  for (size_t i = 0; i < column.size(); ++i) column[i] = (std::clamp(left + int(i), c0, c1 - 1) - c0) * 4;
  // f is 1, 2, 4 or 8: the block's f² pixels divide by a shift; 8 rows of 255 fit 16 bits.
  const int shift = f == 8 ? 6 : f == 4 ? 4 : f == 2 ? 2 : 0;
  const uint32_t half = (1u << shift) >> 1;
  for (int y = 0; y < h; ++y) {
    for (int k = 0; k < f; ++k) {
      const int row = std::clamp(top + y * f + k, 0, th - 1);
      const unsigned char* in = data + size_t(row) * size_t(stride) + size_t(c0) * 4;
      if (k == 0) {
        startRowSum(rows.data(), in, bytes);
      } else {
        addToRowSum(rows.data(), in, bytes);
      }
    }
    uint32_t* o = out + size_t(y) * size_t(w);
    const int* col = column.data();
    for (int x = 0; x < w; ++x) {
      uint32_t c[4] = {0, 0, 0, 0};
      for (int j = 0; j < f; ++j, ++col) {
        const uint16_t* p = rows.data() + *col;
        c[0] += p[0], c[1] += p[1], c[2] += p[2], c[3] += p[3];
      }
      // Byte order as in memory: the word's bytes from the lowest.
      unsigned char px[4];
      for (int i = 0; i < 4; ++i) px[i] = (unsigned char)((c[i] + half) >> shift);
      std::memcpy(&o[x], px, 4);
    }
  }
}

// The blurred copy (ARGB32, `sw` x `sh`, `f` times smaller) brought back over the pane's box:
// pane pixel (x, y) samples the copy bilinearly at ((x + dx + ½) / f − ½, (y + dy + ½) / f − ½),
// edge pixels repeated past the copy's edges, as Cairo draws the copy scaled, but by rows of
// weights that repeat every f pixels: Cairo's general scaled path costs three times as much.
void upscaleBackdrop(const uint32_t* copy, int sw, int sh, int f, int dx, int dy, cairo_surface_t* pane) {
  cairo_surface_flush(pane);
  const int w = cairo_image_surface_get_width(pane), h = cairo_image_surface_get_height(pane);
  const int stride = cairo_image_surface_get_stride(pane);
  unsigned char* out = cairo_image_surface_get_data(pane);
  const auto* in = reinterpret_cast<const unsigned char*>(copy);
  // Pixel p samples copy pixels lo and hi (clamped), the second weighing wt of 256.
  struct Tap {
    int lo, hi;
    uint32_t wt;
  };
  auto taps = [f](int n, int offset, int size) {
    std::vector<Tap> t(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p) {
      const double at = (p + offset + 0.5) / f - 0.5;
      const int lo = int(std::floor(at));
      t[size_t(p)] = {std::clamp(lo, 0, size - 1), std::clamp(lo + 1, 0, size - 1), uint32_t(std::lround((at - lo) * 256))};
    }
    return t;
  };
  const std::vector<Tap> xs = taps(w, dx, sw), ys = taps(h, dy, sh);
  const size_t bytes = size_t(w) * 4;
  // Each copy row widened once (its channels' mixes at 256 times the level), then each pane row
  // mixes two widened rows with one weight.
  auto widen = [&](int row, std::vector<uint32_t>& wide) {
    const unsigned char* r = in + size_t(row) * size_t(sw) * 4;
    for (int x = 0; x < w; ++x) {
      const Tap t = xs[size_t(x)];
      const unsigned char* a = r + size_t(t.lo) * 4;
      const unsigned char* b = r + size_t(t.hi) * 4;
      uint32_t* o = wide.data() + size_t(x) * 4;
      for (int c = 0; c < 4; ++c) o[c] = a[c] * (256 - t.wt) + b[c] * t.wt;
    }
  };
  auto rowTap = [&](int y) { return RowTap{ys[size_t(y)].lo, ys[size_t(y)].hi, ys[size_t(y)].wt}; };
  mixRowPairs(out, stride, h, int(bytes), rowTap, widen);
  cairo_surface_mark_dirty(pane);
}

// A pane over content that stays still (a dialog whose own drawing animates) blurs the same
// pixels every frame: each pane's scaled copy and its blur, brought back to the picture's
// resolution over the pane's own box, are kept per thread by the boxes, scale and blur, and
// reused while the new copy is byte for byte the same. A few panes a frame each keep their own,
// 64 MB of blurs at most.
struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceFree>;

struct BackdropBox {
  int left = 0, top = 0, w = 0, h = 0, f = 1;  // the scaled copy: its box's corner, size and scale
  int px = 0, py = 0, pw = 0, ph = 0;          // the pane's box in the picture
  double sigma = 0;                            // at the copy's scale
  bool operator==(const BackdropBox&) const = default;
};

struct BackdropBlur {
  BackdropBox box;
  uint64_t used = 0;
  std::vector<uint32_t> input;
  SurfacePtr full;
};

size_t bytesOf(const BackdropBox& b) { return size_t(b.pw) * size_t(b.ph) * 4; }

// The blur of `input` over the pane's box, at the picture's resolution; the pointer is good until
// the next call on the thread.
cairo_surface_t* blurredBackdrop(std::vector<uint32_t>&& input, const BackdropBox& box) {
  thread_local std::vector<BackdropBlur> kept;
  thread_local uint64_t clock = 0;
  ++clock;
  auto slot = std::find_if(kept.begin(), kept.end(), [&](const BackdropBlur& b) { return b.box == box; });
  if (slot != kept.end() && slot->input == input) {
    slot->used = clock;
    return slot->full.get();
  }
  if (slot == kept.end()) {
    if (kept.size() >= 6) kept.erase(std::min_element(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.used < b.used; }));
    kept.emplace_back();
    slot = kept.end() - 1;
    slot->box = box;
  }
  std::vector<uint32_t> blurred = input;
  slot->input = std::move(input);
  slot->used = clock;
  cairo_surface_t* small = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(blurred.data()),
                                                               CAIRO_FORMAT_ARGB32, box.w, box.h, box.w * 4);
  blurSurface(small, box.sigma);
  cairo_surface_finish(small);
  cairo_surface_destroy(small);
  slot->full.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.pw, box.ph));
  if (box.f > 1) {
    // The pane's pixel p samples the copy at (p − box) / f: each copy pixel's centre lies at
    // its block's centre.
    upscaleBackdrop(blurred.data(), box.w, box.h, box.f, box.px - box.left, box.py - box.top, slot->full.get());
  } else {
    cairo_surface_t* copy = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(blurred.data()),
                                                                CAIRO_FORMAT_ARGB32, box.w, box.h, box.w * 4);
    cairo_t* c = cairo_create(slot->full.get());
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(copy);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, box.px - box.left, box.py - box.top);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(c, pattern);
    cairo_paint(c);
    cairo_destroy(c);
    cairo_pattern_destroy(pattern);
    cairo_surface_finish(copy);
    cairo_surface_destroy(copy);
  }
  // The oldest others make room.
  size_t total = 0;
  for (const auto& b : kept) total += bytesOf(b.box);
  while (total > (size_t(64) << 20) && kept.size() > 1) {
    auto oldest = kept.end();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
      if (it->box == box) continue;
      if (oldest == kept.end() || it->used < oldest->used) oldest = it;
    }
    total -= bytesOf(oldest->box);
    kept.erase(oldest);
  }
  auto mine = std::find_if(kept.begin(), kept.end(), [&](const BackdropBlur& b) { return b.box == box; });
  return mine->full.get();
}

}  // namespace

void CairoCanvas::blurBackdrop(const RRect& area, double sigma) {
  impl_->settle();
  if (impl_->hidden() || sigma <= 0 || !finiteRect(area.rect) || area.rect.isEmpty()) return;
  cairo_t* cr = impl_->cr;
  cairo_surface_t* target = cairo_get_group_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
    return;
  // The pane's device box, grown by the blur's reach so its edge blends with what lies around.
  double dx = 1, dy = 0;
  cairo_user_to_device_distance(cr, &dx, &dy);
  double devSigma = sigma * std::hypot(dx, dy);
  double xs[4] = {area.rect.left, area.rect.right, area.rect.left, area.rect.right};
  double ys[4] = {area.rect.top, area.rect.top, area.rect.bottom, area.rect.bottom};
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (int i = 0; i < 4; ++i) {
    cairo_user_to_device(cr, &xs[i], &ys[i]);
    x0 = std::min(x0, xs[i]), y0 = std::min(y0, ys[i]), x1 = std::max(x1, xs[i]), y1 = std::max(y1, ys[i]);
  }
  double ox = 0, oy = 0;
  cairo_surface_get_device_offset(target, &ox, &oy);
  const double reach = std::ceil(devSigma * 3);
  const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  BackdropBox box;
  // The pane's own pixels, inside the picture: all that is drawn.
  box.px = std::max(0, int(std::floor(x0 + ox))), box.py = std::max(0, int(std::floor(y0 + oy)));
  box.pw = std::min(w, int(std::ceil(x1 + ox))) - box.px, box.ph = std::min(h, int(std::ceil(y1 + oy))) - box.py;
  if (box.pw <= 0 || box.ph <= 0) return;
  const int f = backdropScale(devSigma);
  // The copy's box in the picture's pixels, on the scale's grid (a pane sliding over still
  // content then samples it alike at every step), no further than the reach past the edges.
  auto down = [f](double v) { return int(std::floor(v / f)) * f; };
  auto up = [f](double v) { return int(std::ceil(v / f)) * f; };
  box.f = f;
  box.left = down(std::max(-reach, std::floor(x0 - reach + ox)));
  box.top = down(std::max(-reach, std::floor(y0 - reach + oy)));
  box.w = (up(std::min(w + reach, std::ceil(x1 + reach + ox))) - box.left) / f;
  box.h = (up(std::min(h + reach, std::ceil(y1 + reach + oy))) - box.top) / f;
  if (box.w <= 0 || box.h <= 0 || box.w > 16384 || box.h > 16384) return;
  // The block means and the bilinear way back widen the blur by about f²/4 of variance.
  box.sigma = std::sqrt(std::max(devSigma * devSigma - f * f / 4.0, 0.0)) / f;
  cairo_surface_flush(target);
  std::vector<uint32_t> input(size_t(box.w) * size_t(box.h));
  downscaleBackdrop(target, box.left, box.top, f, box.w, box.h, input.data());
  cairo_surface_t* blurred = blurredBackdrop(std::move(input), box);
  cairo_save(cr);
  rrectPath(cr, area);
  cairo_clip(cr);
  cairo_identity_matrix(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, blurred, box.px - ox, box.py - oy);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace ui::raster
