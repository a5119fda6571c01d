/*
 * Composites one flat colour through a drawn group's alpha by writing the target's pixels
 * directly, a row at a time. `tintBoxOf` first works out the device box the drawing is confined
 * to, or none where a clip may cut it in a way a box can't express. `compositeTint` then uses that
 * box to tell pixels the clip covers wholly from those it may cut, and asks Cairo for the clip's
 * coverage only when something was drawn in the latter. Its refusals all come before the first
 * write, so after false the target's pixels are as they were.
 */
#include "ui/raster/pixels/tint.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "ui/raster/pixels/row_kernels.h"

namespace ui::raster::pixels {
namespace {
// Relaxed order is enough, as the count is a tally that guards no other memory.
std::atomic<size_t> composited{0};
}  // namespace

size_t tintsByRows() { return composited.load(std::memory_order_relaxed); }

std::optional<TintBox> tintBoxOf(cairo_t* cr, const std::vector<Clip>& clips, const Rect& dst) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // A rotation or skew would turn `dst` into a shape that two corners can't describe. A flip is
  // still fine, since the min and max below put the corners back in order.
  if (m.xy != 0 || m.yx != 0) return std::nullopt;
  double x1 = dst.left, y1 = dst.top, x2 = dst.right, y2 = dst.bottom;
  cairo_user_to_device(cr, &x1, &y1);
  cairo_user_to_device(cr, &x2, &y2);
  TintBox box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  // The pixels the drawing reaches.
  const double px1 = std::floor(box.x1), py1 = std::floor(box.y1), px2 = std::ceil(box.x2), py2 = std::ceil(box.y2);
  for (const Clip& c : clips) {
    if (c.rectangle) {
      // A rectangle may cut the drawing anywhere, as the result is still a box. The pixel reach
      // computed above stays that of the whole `dst`, so the other clips are tested the same way
      // whatever their place in the list.
      box = {std::max(box.x1, c.bounds[0]), std::max(box.y1, c.bounds[1]), std::min(box.x2, c.bounds[2]),
             std::min(box.y2, c.bounds[3])};
      continue;
    }
    const auto inner = interiorOf(c);
    // The clip's interior must hold the reach rounded outwards: a drawing from 10.3 to 19.6 needs
    // an interior from 10 to 20.
    if (!inner || (*inner)[0] > px1 || (*inner)[1] > py1 || (*inner)[2] < px2 || (*inner)[3] < py2) return std::nullopt;
  }
  // Boxes that only touch count as empty, and the negated comparisons turn away NaN as well.
  if (!(box.x1 < box.x2) || !(box.y1 < box.y2)) return std::nullopt;
  return box;
}

uint32_t solidPixel(double r, double g, double b, double a) {
  // As Cairo keeps a colour (premultiplied, 16 bits a channel) and pixman brings it to 8.
  auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
  r = unit(r), g = unit(g), b = unit(b), a = unit(a);
  // The high byte is taken, not a rounded 8-bit value: 0.5 becomes 32768 in 16 bits, then 128.
  // Colours are multiplied by alpha before this step, so each is reduced only once.
  auto level = [](double v) { return uint32_t(uint16_t(v * 65535.0 + 0.5)) >> 8; };
  return level(a) << 24 | level(r * a) << 16 | level(g * a) << 8 | level(b * a);
}

bool compositeTint(cairo_t* cr, cairo_surface_t* group, const TintBox& box, double r, double g, double b, double a) {
  if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return false;
  cairo_surface_t* target = cairo_get_group_target(cr);
  for (cairo_surface_t* s : {target, group}) {
    if (cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE || cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
      return false;
    }
  }
  double tx = 0, ty = 0, gx = 0, gy = 0;
  cairo_surface_get_device_offset(target, &tx, &ty);
  cairo_surface_get_device_offset(group, &gx, &gy);
  // Rows are matched by whole-pixel shifts, so a fractional offset can't be followed here.
  if (tx != std::round(tx) || ty != std::round(ty) || gx != std::round(gx) || gy != std::round(gy)) return false;
  // Cairo must finish its pending drawing on both surfaces before their memory is read or written
  // directly.
  cairo_surface_flush(group);
  cairo_surface_flush(target);
  const unsigned char* bits = cairo_image_surface_get_data(group);
  unsigned char* data = cairo_image_surface_get_data(target);
  if (!bits || !data) return false;
  const int gs = cairo_image_surface_get_stride(group);
  const int gw = cairo_image_surface_get_width(group), gh = cairo_image_surface_get_height(group);
  // The pixels the box surely covers wholly, in the group's pixels (Cairo takes its edges to a
  // 256th of a pixel, a rectangle's far edges as its start plus its size).
  constexpr double kFixed = 1.0 / 128;
  // The margin drops a pixel even at a whole edge: with no offset, a box from 10 to 20 gives 11 to
  // 19, so pixels 10 and 19 count as possibly cut. That costs a coverage pass but can't miss a
  // partly covered pixel.
  const int x1 = int(std::ceil(box.x1 + kFixed)) + int(gx), x2 = int(std::floor(box.x2 - kFixed)) + int(gx);
  const int y1 = int(std::ceil(box.y1 + kFixed)) + int(gy), y2 = int(std::floor(box.y2 - kFixed)) + int(gy);
  auto clear = [](const uint32_t* px, int from, int to) {
    return std::all_of(px + from, px + std::max(from, to), [](uint32_t v) { return v == 0; });
  };
  bool cut = false;  // something drawn in a pixel the clip may cut
  for (int y = 0; y < gh && !cut; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(bits + ptrdiff_t(y) * gs);
    // In a row inside the box only the two ends must be empty; any other row must be empty
    // throughout.
    cut = y >= y1 && y < y2 ? !clear(row, 0, std::clamp(x1, 0, gw)) || !clear(row, std::clamp(x2, 0, gw), gw)
                            : !clear(row, 0, gw);
  }
  // There the mask weighs the clip's coverage in again: the coverage as Cairo paints it.
  cairo_surface_t* coverage = nullptr;
  double cx = 0, cy = 0;
  if (cut) {
    // Opaque black painted under the current clip leaves the clip's coverage in the alpha-only
    // group. Push and pop also save and restore the context's state, so the black source doesn't
    // leak out.
    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    // This reference keeps the surface alive once the popped pattern is destroyed, so each way out
    // from here must release it.
    coverage = cairo_surface_reference(cairo_get_group_target(cr));
    cairo_pattern_destroy(cairo_pop_group(cr));
    cairo_surface_flush(coverage);
    cairo_surface_get_device_offset(coverage, &cx, &cy);
    if (cairo_surface_get_type(coverage) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(coverage) != CAIRO_FORMAT_A8 || !cairo_image_surface_get_data(coverage) ||
        cx != std::round(cx) || cy != std::round(cy)) {
      cairo_surface_destroy(coverage);
      return false;
    }
  }
  const uint32_t src = solidPixel(r, g, b, a);
  const int ts = cairo_image_surface_get_stride(target);
  const int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
  // The group's pixel (x, y) lies on the target's (x + dx, y + dy); with coverage, on its (x + kx, y + ky).
  const int dx = int(tx) - int(gx), dy = int(ty) - int(gy), kx = int(cx) - int(gx), ky = int(cy) - int(gy);
  const int cs = coverage ? cairo_image_surface_get_stride(coverage) : 0;
  const int cw = coverage ? cairo_image_surface_get_width(coverage) : 0, ch = coverage ? cairo_image_surface_get_height(coverage) : 0;
  const unsigned char* covered = coverage ? cairo_image_surface_get_data(coverage) : nullptr;
  // Where nothing is cut, only the pixels covered wholly.
  const int fx1 = std::max(cut ? 0 : x1, -dx), fx2 = std::min({cut ? gw : x2, gw, tw - dx});
  // Besides the group's own bounds, the limits keep y + dy inside the target: with dy 40 and a
  // target 100 high, group rows stop at 60.
  const int fy1 = std::max({cut ? 0 : y1, 0, -dy}), fy2 = std::min({cut ? gh : y2, gh, th - dy});
  std::vector<unsigned char> mask(size_t(std::max(fx2 - std::max(fx1, 0), 0)));
  const int from = std::max(fx1, 0);
  const auto overSolidRow = kernels().overSolidRow;
  for (int y = fy1; y < fy2 && from < fx2; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(bits + ptrdiff_t(y) * gs) + from;
    const int n = fx2 - from;
    // The row's pixels are ORed together, so a wholly blank row is skipped before any compositing.
    uint32_t any = 0;
    for (int i = 0; i < n; ++i) {
      mask[size_t(i)] = static_cast<unsigned char>(in[i] >> 24);
      any |= in[i];
    }
    if (!any) continue;
    const int py = y + ky;
    if (covered && py >= 0 && py < ch) {
      // (x·c + 128, its high byte added, shifted: pixman's product.)
      const unsigned char* c = covered + ptrdiff_t(py) * cs;
      for (int i = 0; i < n; ++i) {
        const int px = from + i + kx;
        // Columns outside the coverage surface weigh as 0. For 128 times 128, t is 16512 and the
        // result 64; 255 times 255 stays 255.
        const uint32_t t = uint32_t(mask[size_t(i)]) * (px >= 0 && px < cw ? c[px] : 0u) + 0x80;
        mask[size_t(i)] = static_cast<unsigned char>(((t >> 8) + t) >> 8);
      }
    } else if (covered) {
      // A row outside the coverage surface has no coverage, so nothing of it is drawn.
      continue;
    }
    auto* out = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y + dy) * ts) + (from + dx);
    overSolidRow(out, mask.data(), size_t(n), src);
  }
  if (coverage) cairo_surface_destroy(coverage);
  // Cairo has to be told that the pixels changed behind its back, or it may go on using what it
  // had cached of them.
  cairo_surface_mark_dirty(target);
  composited.fetch_add(1, std::memory_order_relaxed);
  return true;
}

}  // namespace ui::raster::pixels
