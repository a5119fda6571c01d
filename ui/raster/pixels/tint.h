#pragma once
// A tinted image (one colour wherever the image has alpha) composited by rows (tint.cpp,
// `tintRows`): Cairo masks the colour by the drawn group pixel by pixel on its general path
// (what that costs: docs/benchmarks.md "What each pixel path saves").

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/foundation/geometry.h"
#include "ui/raster/pixels/clips.h"

namespace ui::raster::pixels {

// The device box a drawing clipped to `dst` (user space) lies in under `clips` (the canvas's):
// where `cr`'s matrix keeps rectangles upright and every clip is a rectangle or covers each
// pixel the drawing reaches wholly. None otherwise.
struct TintBox {
  double x1, y1, x2, y2;
};
std::optional<TintBox> tintBoxOf(cairo_t* cr, const std::vector<Clip>& clips, const Rect& dst);

// Composites `group` (the image drawn in a group under the clip of `box`, popped) tinted by
// the colour (r, g, b, a) onto `cr`'s target, srcOver, as cairo_mask does: the colour times
// the group's alpha, each product rounded as pixman rounds it. Only where every pixel the
// group drew lies wholly inside the box (a pixel the box cuts is masked by its coverage twice,
// in the group and again by the mask); false, with nothing drawn, otherwise.
bool compositeTint(cairo_t* cr, cairo_surface_t* group, const TintBox& box, double r, double g, double b, double a);

// How many tints were composited by rows in this process.
size_t tintsByRows();

// The premultiplied pixel Cairo composites for the colour (r, g, b, a) in [0, 1].
uint32_t solidPixel(double r, double g, double b, double a);

}  // namespace ui::raster::pixels
