#pragma once
// A layer's colour filter over its pixels (color_filter.cpp).

#include <cairo.h>

#include "ui/painting/canvas.h"

namespace ui::raster::pixels {

// A per-pixel filter over an image surface's pixels (premultiplied ARGB in, premultiplied out).
void filterPixels(cairo_surface_t* surface, const ColorFilter& filter);

}  // namespace ui::raster::pixels
