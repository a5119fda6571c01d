#pragma once
// Layer surfaces kept between pictures (layer_pool.cpp).

#include <cairo.h>

namespace ui::raster::pixels {

// A transparent ARGB32 surface of the size, its device offset 0.
cairo_surface_t* takeLayerSurface(int w, int h);
// Back when its layer is composited: kept for the next of its size (the thread's, 96 MB at most).
void giveLayerSurface(cairo_surface_t* surface);

}  // namespace ui::raster::pixels
