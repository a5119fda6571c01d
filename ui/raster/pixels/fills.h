#pragma once
// Fills drawn past Cairo's general path (fills.cpp). Each is for the picture or layer `cr` draws
// on, under `clips` (the canvas's, in device space), when nothing is hidden; false when it does
// not apply, and Cairo draws it.

#include <cairo.h>

#include <algorithm>
#include <vector>

#include "ui/painting/canvas.h"
#include "ui/raster/pixels/clips.h"

namespace ui::raster::pixels {

// A paint of one colour (no shader, or one without colours).
inline bool plain(const Paint& paint) { return !paint.shader || paint.shader->colors.empty(); }
// Whether a linear gradient's every colour is opaque, the area past its ends included.
inline bool opaqueGradient(const Paint& paint) {
  const Shader& s = *paint.shader;
  return s.kind == Shader::Kind::linear && s.tileMode != TileMode::decal && paint.color.alpha() == 255 &&
         std::all_of(s.colors.begin(), s.colors.end(), [](Color c) { return c.alpha() == 255; });
}

// dstIn with a vertical linear gradient over a rectangle (a layer faded along its rows).
bool fadeMaskRect(cairo_t* cr, const std::vector<Clip>& clips, const Rect& r, const Paint& paint);
// An opaque gradient along the columns on a rectangle.
bool columnGradientRect(cairo_t* cr, const std::vector<Clip>& clips, const Rect& r, const Paint& paint);
// A gradient along the rows on a rectangle under a rounded clip.
bool rowGradientRect(cairo_t* cr, const std::vector<Clip>& clips, const Rect& r, const Paint& paint);
// A gradient along the rows on a rounded box.
bool rowGradientRRect(cairo_t* cr, const std::vector<Clip>& clips, const RRect& rr, const Paint& paint);

}  // namespace ui::raster::pixels
