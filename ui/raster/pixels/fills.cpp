// Fills Cairo would draw the slow way, each giving the general drawing's pixels but the card's
// (what each saves: docs/benchmarks.md "What each pixel path saves"):
// - an opaque gradient along the columns on a rectangle (a screen's background, `columnGradient`):
//   pixman works its colour out once a row but through its general path, and under a rounded clip
//   Cairo fills span by span; here Cairo draws one column of it on a stand-in and the rows are
//   filled with those colours, the edges mixed by their coverage as pixman mixes them.
// - a dstIn gradient along the rows over a layer (a list fading under a pinned header,
//   `fadeMask`): Cairo works it out for every pixel; here Cairo draws it on stand-ins that give
//   each row's table.
// - a gradient along the rows on a rounded box (a card's background, `gradientCard`): through a
//   coverage mask of the box, composited a band at a time, where Cairo fills the curved path span
//   by span, working the gradient out again for every row. Within a level of Cairo's own pixels,
//   not the same: it stays whatever it saves.
// - a gradient along the rows on a rectangle under a rounded clip (a swipe glow, translucent,
//   `rowGradient`): Cairo composites it span by span, a row at a time; between the clip's corners
//   each row takes the same source row, which Cairo draws once and the row kernel composites.

#include "ui/raster/pixels/fills.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ui/raster/cairo_terms.h"
#include "ui/raster/pixels/masks.h"
#include "ui/raster/pixels/row_kernels.h"
#include "ui/raster/pixels/shortcuts.h"

namespace ui::raster::pixels {
namespace {

// The general drawing of a dstIn rectangle (as `shape` does it) on another surface that
// shares the layer's device space: the same clips, transform and source; `rows` (device
// rows, given with the first and last the drawing spans) keeps it to those rows.
void dstInRect(cairo_t* cr, const std::vector<Clip>& clips, cairo_surface_t* surface, const cairo_matrix_t& m,
               const Rect& r, const Paint& paint, const std::vector<std::pair<int, int>>& rows = {}) {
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
bool alongColumns(const Shader& s) {
  return s.from.dx == s.to.dx && s.from.dy != s.to.dy && std::isfinite(s.from.dx) && std::isfinite(s.from.dy) &&
         std::isfinite(s.to.dy);
}
// The current space's matrix `m`; true when it only scales and moves onto the device (no
// rotation, no skew, no collapse).
bool scaledOnly(cairo_t* cr, cairo_matrix_t& m) {
  cairo_get_matrix(cr, &m);
  return m.xy == 0 && m.yx == 0 && m.xx != 0 && m.yy != 0;
}

// A plain anti-aliased srcOver fill by a linear gradient along the rows, under a matrix that only
// scales (given in `m`): what both row-gradient fills take.
bool rowGradientFill(cairo_t* cr, const Paint& paint, cairo_matrix_t& m) {
  if (paint.style != PaintingStyle::fill || paint.blendMode != BlendMode::srcOver || paint.maskBlurSigma > 0 ||
      paint.colorFilter || !paint.isAntiAlias || !paint.shader || paint.shader->colors.empty()) {
    return false;
  }
  const Shader& s = *paint.shader;
  return s.kind == Shader::Kind::linear && s.from.dy == s.to.dy && scaledOnly(cr, m);
}

// What is drawn on, when it is an ARGB32 image whose pixels can be written directly.
cairo_surface_t* argbTarget(cairo_t* cr) {
  cairo_surface_t* surface = cairo_get_group_target(cr);
  const bool argb = cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
                    cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
  return argb ? surface : nullptr;
}

// The ARGB32 image drawn on, to be written directly at whole-pixel offsets, with the box of a
// rectangle in its pixels.
struct Pixels {
  cairo_surface_t* surface;
  double ox, oy;  // device offset: device x + ox is the pixel's column
  int width, height, stride;
  unsigned char* data;
};
std::optional<Pixels> pixelsOf(cairo_t* cr) {
  cairo_surface_t* surface = argbTarget(cr);
  if (!surface) return std::nullopt;
  Pixels p{surface, 0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
           cairo_image_surface_get_stride(surface), cairo_image_surface_get_data(surface)};
  cairo_surface_get_device_offset(surface, &p.ox, &p.oy);
  constexpr double kEdge = 1e-6;
  if (std::abs(p.ox - std::round(p.ox)) > kEdge || std::abs(p.oy - std::round(p.oy)) > kEdge) return std::nullopt;
  if (!p.data || p.width <= 0 || p.height <= 0) return std::nullopt;
  return p;
}
std::array<double, 4> pixelBox(cairo_t* cr, const Pixels& p, const Rect& r) {
  double x1 = r.left, y1 = r.top, x2 = r.right, y2 = r.bottom;
  cairo_user_to_device(cr, &x1, &y1);
  cairo_user_to_device(cr, &x2, &y2);
  return {std::min(x1, x2) + p.ox, std::min(y1, y2) + p.oy, std::max(x1, x2) + p.ox, std::max(y1, y2) + p.oy};
}

}  // namespace

// A mask that fades its layer along the rows: dstIn with a vertical linear gradient, as a
// list under a pinned header has. Such a gradient does the same to every wholly covered
// column of a row, and Cairo places it by the rows the drawing spans (not by its columns),
// so Cairo itself draws it on stand-ins that span the same rows: one white column tells the
// rows it leaves alone (skipped) and the rows it clears (cleared); for the fading rows and
// the rows the box cuts, a strip of 64 columns holding 0..255 (four to a pixel) gives each
// row's table from a channel's old value to its new one. Columns the clip cuts are drawn by
// Cairo on the layer's own pixels, one column at a time. False when it does not apply.
bool fadeMaskRect(cairo_t* cr, const std::vector<Clip>& clips, const Rect& r, const Paint& paint) {
  if (!on(Shortcut::fadeMask) || !finiteRect(r) || r.isEmpty()) return false;
  if (paint.blendMode != BlendMode::dstIn || paint.style != PaintingStyle::fill || paint.maskBlurSigma > 0 ||
      !paint.isAntiAlias || !paint.shader || paint.shader->colors.empty()) {
    return false;
  }
  const Shader& s = *paint.shader;
  cairo_matrix_t m;
  if (s.kind != Shader::Kind::linear || !alongColumns(s) || !scaledOnly(cr, m)) return false;
  cairo_surface_t* surface = argbTarget(cr);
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
  // the layer's rows. A row the box cuts is never taken as left alone or cleared. A column the
  // box's left edge cuts is drawn in the same stand-in (its pixels copied in and back): Cairo's
  // drawing costs by the rows, hardly by the columns.
  cairo_surface_flush(surface);
  const auto layerPixel = [&](int x, int y) -> uint32_t& {
    return reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride)[x];
  };
  const bool leftCut = cut1 < full1;
  const int probeWidth = leftCut ? 2 : 1;
  thread_local std::vector<uint32_t> column;
  column.assign(size_t(sh) * size_t(probeWidth), 0xFFFFFFFFu);
  if (leftCut) {
    for (int y = 0; y < sh; ++y) column[size_t(y) * 2] = layerPixel(cut1, y);
  }
  cairo_surface_t* probe = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(column.data()),
                                                               CAIRO_FORMAT_ARGB32, probeWidth, sh, probeWidth * 4);
  cairo_surface_set_device_offset(probe, ox - (leftCut ? cut1 : full1), oy);
  dstInRect(cr, clips, probe, m, r, paint);
  cairo_surface_flush(probe);
  bool drawn = cairo_surface_status(probe) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(probe);
  if (!drawn) return false;
  const auto probed = [&](int y) { return column[size_t(y) * size_t(probeWidth) + size_t(probeWidth - 1)]; };
  std::vector<signed char> kind(static_cast<size_t>(sh));  // 1 left alone, 0 cleared, -1 looked up
  std::vector<bool> whole(static_cast<size_t>(sh));       // left alone within the box
  std::vector<std::pair<int, int>> lookedUp;
  int spanFirst = -1, spanLast = -1;  // the rows the drawing spans
  auto addRows = [dy0](std::vector<std::pair<int, int>>& rows, int y) {
    if (!rows.empty() && rows.back().second == y - dy0) {
      rows.back().second = y + 1 - dy0;
    } else {
      rows.emplace_back(y - dy0, y + 1 - dy0);
    }
  };
  for (int y = 0; y < sh; ++y) {
    const double d1 = y - oy, d2 = y + 1 - oy;
    const bool cut = (top > d1 - kEdge && top < d2 + kEdge) || (bottom > d1 - kEdge && bottom < d2 + kEdge);
    const bool inside = d2 > top - kEdge && d1 < bottom + kEdge;
    if (inside) {
      if (spanFirst < 0) spanFirst = y;
      spanLast = y;
    }
    const uint32_t a = probed(y);
    kind[size_t(y)] = !inside ? 1 : cut ? -1 : a == 0xFFFFFFFFu ? 1 : a == 0 ? 0 : -1;
    whole[size_t(y)] = inside && !cut && a == 0xFFFFFFFFu;
    if (kind[size_t(y)] < 0) addRows(lookedUp, y);
  }
  if (leftCut) {
    for (int y = 0; y < sh; ++y) layerPixel(cut1, y) = column[size_t(y) * 2];
  }
  // The looked-up rows' tables: a strip of 64 columns holding 0..255, drawn on those rows
  // only, with the first and last rows the drawing spans kept in its clip so that Cairo
  // places the gradient as it does for the whole rectangle.
  // Only the rows drawn on are written (and read): the rest stays untouched memory, so a first
  // frame does not clear and fault in a strip of the layer's whole height.
  // A column the box's right edge cuts goes in the same strip, beside its 64 columns: on the
  // rows drawn, its own pixels; on 64 more rows left alone within the box, the values 0..255,
  // which give that column's table for every such row.
  constexpr int kRamp = kStrip;
  thread_local std::unique_ptr<uint32_t[]> strip;
  thread_local size_t stripSize = 0;
  bool rightCut = false;
  int stripWidth = kStrip, stripAt = full1;
  std::vector<int> rampRows;
  std::vector<bool> direct;  // the right cut column's rows drawn as they are
  if (!lookedUp.empty()) {
    if (spanFirst < 0) return false;
    std::vector<std::pair<int, int>> rows = lookedUp;
    // (a row either side of each: the box's edge may round to either)
    rows.emplace_back(spanFirst - dy0, std::min(sh, spanFirst + 2) - dy0);
    rows.emplace_back(std::max(0, spanLast - 1) - dy0, spanLast + 1 - dy0);
    if (full2 < cut2) {
      direct.assign(size_t(sh), false);
      for (const auto& [d1, d2] : rows) {
        for (int y = d1 + dy0; y < d2 + dy0; ++y) direct[size_t(y)] = true;
      }
      for (int y = spanFirst; y <= spanLast && int(rampRows.size()) < kRamp; ++y) {
        if (whole[size_t(y)] && !direct[size_t(y)]) rampRows.push_back(y);
      }
      rightCut = int(rampRows.size()) == kRamp;
    }
    if (rightCut) {
      stripWidth = kStrip + 1, stripAt = full2 - kStrip;
      std::vector<std::pair<int, int>> more;
      for (int y = spanFirst; y <= spanLast; ++y) {
        if (kind[size_t(y)] == 0 && !direct[size_t(y)]) direct[size_t(y)] = true, addRows(more, y);
      }
      for (const int y : rampRows) addRows(more, y);
      rows.insert(rows.end(), more.begin(), more.end());
    }
    uint32_t ramp[kStrip];
    for (int v = 0; v < kStrip; ++v) ramp[v] = 0x03020100u + uint32_t(v) * 0x04040404u;
    if (stripSize < size_t(stripWidth) * size_t(sh)) {
      stripSize = size_t(stripWidth) * size_t(sh);
      strip.reset(new uint32_t[stripSize]);
    }
    for (const auto& [d1, d2] : rows) {
      for (int y = d1 + dy0; y < d2 + dy0; ++y) {
        uint32_t* row = strip.get() + size_t(y) * size_t(stripWidth);
        std::memcpy(row, ramp, sizeof ramp);
        if (rightCut) row[kStrip] = layerPixel(full2, y);
      }
    }
    for (int k = 0; rightCut && k < kRamp; ++k) strip[size_t(rampRows[size_t(k)]) * size_t(stripWidth) + kStrip] = ramp[k];
    probe = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(strip.get()), CAIRO_FORMAT_ARGB32,
                                                stripWidth, sh, stripWidth * 4);
    cairo_surface_set_device_offset(probe, ox - stripAt, oy);
    dstInRect(cr, clips, probe, m, r, paint, rows);
    cairo_surface_flush(probe);
    drawn = cairo_surface_status(probe) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(probe);
    if (!drawn) return false;
  }
  auto lookUp = [](uint32_t p, const unsigned char* lut) {
    return (uint32_t(lut[p >> 24]) << 24) | (uint32_t(lut[(p >> 16) & 0xff]) << 16) |
           (uint32_t(lut[(p >> 8) & 0xff]) << 8) | lut[p & 0xff];
  };
  for (int y = 0; y < sh; ++y) {
    const signed char k = kind[size_t(y)];
    if (k == 1) continue;
    auto* px = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
    if (k == 0) {
      std::memset(px + full1, 0, size_t(full2 - full1) * 4);
      continue;
    }
    const uint32_t* table = strip.get() + size_t(y) * size_t(stripWidth);
    unsigned char lut[256];
    for (int v = 0; v < 256; ++v) lut[v] = (unsigned char)(table[v / 4] >> (8 * (v % 4)));
    // A layer's row is mostly runs of one pixel (a background, a card): each run looked up once.
    uint32_t was = px[full1], now = lookUp(was, lut);
    for (int x = full1; x < full2; ++x) {
      const uint32_t p = px[x];
      if (p != was) was = p, now = lookUp(p, lut);
      px[x] = now;
    }
  }
  if (rightCut) {
    unsigned char lut[256];
    for (int v = 0; v < 256; ++v) {
      lut[v] = (unsigned char)(strip[size_t(rampRows[size_t(v / 4)]) * size_t(stripWidth) + kStrip] >> (8 * (v % 4)));
    }
    for (int y = 0; y < sh; ++y) {
      if (direct[size_t(y)]) {
        layerPixel(full2, y) = strip[size_t(y) * size_t(stripWidth) + kStrip];
      } else if (whole[size_t(y)]) {
        layerPixel(full2, y) = lookUp(layerPixel(full2, y), lut);
      }
    }
  }
  cairo_surface_mark_dirty(surface);
  // Columns the clip cuts: the general drawing on just that column of the layer.
  for (int x = cut1; x < cut2; ++x) {
    if ((x >= full1 && x < full2) || (x == cut1 && leftCut) || (x == full2 && rightCut)) continue;
    cairo_surface_t* cutColumn =
        cairo_image_surface_create_for_data(data + ptrdiff_t(x) * 4, CAIRO_FORMAT_ARGB32, 1, sh, stride);
    cairo_surface_set_device_offset(cutColumn, ox - x, oy);
    dstInRect(cr, clips, cutColumn, m, r, paint);
    cairo_surface_flush(cutColumn);
    cairo_surface_destroy(cutColumn);
  }
  cairo_surface_mark_dirty(surface);
  return true;
}

// An opaque gradient along the columns on a rectangle (a screen's background). Pixman works
// out such a gradient's colour once a row, but through its general path, row by row; and
// under a rounded clip Cairo fills span by span. Here Cairo itself draws one column of it on
// a stand-in (each row's colour at a wholly covered pixel: an opaque colour replaces what lay
// there) and the rows are filled with it where the rectangle and every clip cover whole
// pixels; Cairo draws the rest (the edges, a rounded clip's corners) on the picture, kept
// there by a clip of rectangles whose bounds are the drawing's, so that it places the
// gradient as for the whole. False when it does not apply.
bool columnGradientRect(cairo_t* cr, const std::vector<Clip>& clips, const Rect& r, const Paint& paint) {
  if (!on(Shortcut::columnGradient) || !finiteRect(r) || r.isEmpty()) return false;
  if (paint.style != PaintingStyle::fill ||
      (paint.blendMode != BlendMode::srcOver && paint.blendMode != BlendMode::src) ||
      paint.maskBlurSigma > 0 || paint.colorFilter || plain(paint) || !opaqueGradient(paint)) {
    return false;
  }
  cairo_matrix_t m;
  if (!alongColumns(*paint.shader) || !scaledOnly(cr, m)) return false;
  const auto target = pixelsOf(cr);
  if (!target) return false;
  auto [surface, ox, oy, sw, sh, stride, data] = *target;
  constexpr double kEdge = 1e-6;
  // In the surface's pixels: `outer` holds every pixel the drawing may touch, `inner` only
  // points every clip covers.
  std::array<double, 4> outer = pixelBox(cr, *target, r);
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
  // On stand-in pixels for column x, clear before (rows [y1, y2) only, the rest left clear).
  auto standIn = [&](int x, const Paint& with, std::vector<uint32_t>& out, int y1 = 0, int y2 = -1) {
    if (y2 < 0) y2 = sh;
    out.assign(size_t(sh), 0u);
    return drawOn(reinterpret_cast<unsigned char*>(out.data() + y1), x, y1, 1, y2 - y1, 4, with);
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
  // Between the rows the edges and corners cross, only vertical edges cross a side's column: its
  // coverage is the same on every row, as its first and last such rows show it (else each row's).
  std::vector<std::pair<int, std::vector<uint32_t>>> sides;
  for (int x = spanX1; x < spanX2; x = x + 1 == fillX1 ? fillX2 : x + 1) {
    if (x >= fillX1 && x < fillX2) continue;
    if (!standIn(x, white, coverage, fillY1, fillY1 + 1)) return false;
    const uint32_t first = coverage[size_t(fillY1)];
    if (!standIn(x, white, coverage, fillY2 - 1, fillY2)) return false;
    if (coverage[size_t(fillY2 - 1)] == first) {
      std::fill(coverage.begin() + fillY1, coverage.begin() + fillY2, first);
    } else if (!standIn(x, white, coverage)) {
      return false;
    }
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
  const auto overSolidRow = kernels().overSolidRow;
  auto band = [&](int y1, int y2, const std::vector<unsigned char>& cov) {
    for (int y = y1; y < y2; ++y) {
      unsigned char* at = data + ptrdiff_t(y) * stride;
      if ((colour[size_t(y)] >> 24) != 0xFF) {
        if (!drawOn(at, 0, y, sw, 1, stride, paint)) return false;
        continue;
      }
      // (an opaque colour through coverage c: d·(255 − c) + s·c, as `mix` gives it)
      auto* row = reinterpret_cast<uint32_t*>(at);
      overSolidRow(row + spanX1, cov.data() + size_t(y - y1) * size_t(bs), size_t(spanX2 - spanX1), colour[size_t(y)]);
    }
    return true;
  };
  // (Cairo failing on a row leaves it as Cairo left it, as the general drawing would.)
  band(spanY1, fillY1, above);
  band(fillY2, spanY2, below);
  for (int y = fillY1; y < fillY2; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
    const uint32_t s = colour[size_t(y)];
    static_assert(sizeof(wchar_t) == sizeof(uint32_t), "the C library's wide fill sets four bytes a pixel");
    std::wmemset(reinterpret_cast<wchar_t*>(row + fillX1), wchar_t(s), size_t(fillX2 - fillX1));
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
bool rowGradientRRect(cairo_t* cr, const std::vector<Clip>& clips, const RRect& rr, const Paint& paint) {
  if (!on(Shortcut::gradientCard) || !finiteRect(rr.rect) || rr.rect.isEmpty()) return false;
  cairo_matrix_t m;
  if (!rowGradientFill(cr, paint, m)) return false;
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

// A gradient along the rows (its colours change across the columns only) on a rectangle under
// a rounded clip: a screen's swipe glow, translucent. Cairo fills it span by span, a composite a
// row, pixman working the gradient out again for each. On a row that only vertical edges cross
// (between the clip's corners, within the rectangle and the clip rectangles) the spans start and
// end at the same pixels with the same coverage on every row, and pixman, which steps the
// gradient along a span from its start, gives each the same source pixels. So Cairo draws the
// other rows and the first of those on its own pixels cleared, a band of rows at a time under one
// more clip rectangle (the columns it spans are the whole drawing's, and where a band lies changes
// nothing of a gradient along the rows): that row is then what Cairo composites on each of them,
// and the row kernel composites it, srcOver with pixman's rounding. Only while a rounded clip stays in force for the
// drawing: under rectangles alone Cairo composites the box whole. False when it does not apply.
bool rowGradientRect(cairo_t* cr, const std::vector<Clip>& clips, const Rect& r, const Paint& paint) {
  if (!on(Shortcut::rowGradient) || !finiteRect(r) || r.isEmpty() ||
      std::none_of(clips.begin(), clips.end(), [](const Clip& c) { return !c.rectangle; })) {
    return false;
  }
  cairo_matrix_t m;
  if (!rowGradientFill(cr, paint, m)) return false;
  const auto target = pixelsOf(cr);
  if (!target) return false;
  auto [surface, ox, oy, sw, sh, stride, data] = *target;
  // In the surface's pixels: `outer` holds every pixel the drawing may touch, and the rows
  // between `rowsTop` and `rowsBottom` within it only vertical edges cross.
  std::array<double, 4> outer = pixelBox(cr, *target, r);
  double rowsTop = -1e300, rowsBottom = 1e300;
  for (const auto& clip : clips) {
    const auto& b = clip.bounds;
    outer = {std::max(outer[0], b[0] + ox), std::max(outer[1], b[1] + oy), std::min(outer[2], b[2] + ox),
             std::min(outer[3], b[3] + oy)};
    if (clip.rectangle) continue;
    const auto sides = interiorOf(clip);
    if (!sides) return false;
    rowsTop = std::max(rowsTop, (*sides)[1] + oy), rowsBottom = std::min(rowsBottom, (*sides)[3] + oy);
  }
  rowsTop = std::max(rowsTop, outer[1]), rowsBottom = std::min(rowsBottom, outer[3]);
  const int spanX1 = std::max(0, int(std::floor(outer[0]))), spanY1 = std::max(0, int(std::floor(outer[1])));
  const int spanX2 = std::min(sw, int(std::ceil(outer[2]))), spanY2 = std::min(sh, int(std::ceil(outer[3])));
  // (a row's margin either side: where a corner's curve meets a side, Cairo's edges meet in
  // its own fixed-point numbers)
  const int fillY1 = std::max(spanY1 + 1, int(std::ceil(rowsTop)) + 1);
  const int fillY2 = std::min(spanY2 - 1, int(std::floor(rowsBottom)) - 1);
  constexpr int kMinRows = 16;
  if (spanX2 <= spanX1 || fillY2 - fillY1 < kMinRows) return false;
  // The general drawing's own state (as `shape` sets it), with the rows Cairo is to draw.
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  setSource(cr, paint);
  cairo_new_path(cr);
  cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
  double ex1 = 0, ey1 = 0, ex2 = 0, ey2 = 0;
  cairo_path_extents(cr, &ex1, &ey1, &ex2, &ey2);
  cairo_new_path(cr);
  narrowClips(cr, clips, Rect::fromLTRB(ex1, ey1, ex2, ey2));
  cairo_rectangle_list_t* left = cairo_copy_clip_rectangle_list(cr);
  const bool rounded = left->status == CAIRO_STATUS_CLIP_NOT_REPRESENTABLE;
  cairo_rectangle_list_destroy(left);
  if (!rounded) {
    cairo_restore(cr);
    return false;
  }
  // Each band of rows under one more clip rectangle: Cairo cuts a polygon by two rectangles
  // otherwise than by one.
  const double bx = spanX1 - 1 - ox, bw = spanX2 - spanX1 + 2;
  auto drawRows = [&](int from, int to) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, bx, from - oy, bw, to - from);
    cairo_clip(cr);
    cairo_set_matrix(cr, &m);
    cairo_new_path(cr);
    cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
    cairo_fill(cr);
    cairo_restore(cr);
  };
  const size_t n = size_t(spanX2 - spanX1);
  auto row = [&](int y) { return reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride) + spanX1; };
  thread_local std::vector<uint32_t> under, source;
  cairo_surface_flush(surface);
  under.assign(row(fillY1), row(fillY1) + n);
  std::fill(row(fillY1), row(fillY1) + n, 0u);
  cairo_surface_mark_dirty(surface);
  drawRows(spanY1, fillY1 + 1);
  drawRows(fillY2, spanY2);
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_restore(cr);
  cairo_surface_flush(surface);
  source.assign(row(fillY1), row(fillY1) + n);
  std::copy(under.begin(), under.end(), row(fillY1));
  if (drawn) kernels().overRowOntoRows(row(fillY1), size_t(stride) / 4, size_t(fillY2 - fillY1), source.data(), n);
  cairo_surface_mark_dirty(surface);
  return true;
}

}  // namespace ui::raster::pixels
