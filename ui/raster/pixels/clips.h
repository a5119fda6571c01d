#pragma once
// The clips in force as the canvas keeps them, and the rounded-clip walk (clips.cpp).

#include <cairo.h>

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "ui/painting/canvas.h"

namespace ui::raster::pixels {

// A clip in force, in device space, so another context (a layer's) can be clipped alike.
struct Clip {
  cairo_path_t* path;  // owned by whoever keeps the clip
  cairo_fill_rule_t rule;
  bool rectangle = false;  // one axis-aligned rectangle
  // Not a rectangle but one convex shape (a rounded box, a circle): a convex polygon inside
  // it, its corners on its outline, running so that its area is positive. Empty otherwise.
  std::vector<std::pair<double, double>> inside = {};
  std::array<double, 4> bounds = {};  // of its points: it lies within

  // The clip of a device-space path, its kind and box read once.
  static Clip of(cairo_path_t* path, cairo_fill_rule_t rule);
};

// Clips another context (one that shares the device space) as `clip` does.
void applyClip(cairo_t* c, const Clip& clip);

// Whether a clip that is not a rectangle is in force (and the walk is on).
bool anyRoundedClip(const std::vector<Clip>& clips);

// Narrows `cr`'s clip, until the caller's cairo_restore, for a drawing that touches only pixels
// within `box` (user space): a clip that is not a rectangle and covers every pixel the drawing
// touches is dropped. With `fills` (the drawing fills `box` wholly, a rectangle, axis-aligned) a
// clip it covers is given back, dropped too, for the caller to fill instead. Glyphs and images
// (`composited`) only where the clip's rectangles leave each pixel they touch whole or out.
const Clip* narrowClips(cairo_t* cr, const std::vector<Clip>& clips, const Rect& box, bool fills = false,
                        bool composited = false);

// A plain or gradient fill of a rectangle that covers a rounded clip: that clip's shape filled
// under the other clips. False when it does not apply.
bool fillRectAsClip(cairo_t* cr, const std::vector<Clip>& clips, const Rect& r, const Paint& paint);

// Whether a clip that is not a rectangle leaves each pixel of the device box [x1, x2) × [y1, y2)
// whole or out.
bool leavesWhole(const Clip& clip, double x1, double y1, double x2, double y2);

// The device box inside which a clip that is not a rectangle (a rounded box) covers every point.
std::optional<std::array<double, 4>> interiorOf(const Clip& clip);

}  // namespace ui::raster::pixels
