#pragma once
// Blurred shapes (masks.cpp): their masks kept and composited.

#include <cairo.h>

#include <functional>
#include <vector>

#include "ui/foundation/geometry.h"
#include "ui/raster/pixels/pending_clear.h"

namespace ui::raster::pixels {

// Draws `path`'s shape blurred by `sigma` (user units) in the current source.
// A `simple` shape (a rectangle or a rounded box) drawn whole goes through a kept mask: scaled
// up by rows, composited by rows under a plain colour, but for the device pixels of `covered` (a
// drawing after it sets them whatever they hold).
void drawBlurred(cairo_t* cr, double sigma, const Rect& userBounds, const std::function<void(cairo_t*)>& path,
                 bool simple = false, const std::vector<PixelBox>& covered = {});

// How many rows of an A8 mask of that stride make a band of 128 KB (at least one, at most the
// mask's height): a large mask made and composited a band at a time needs only that much
// memory, kept between uses, rather than fresh pages for the whole of it.
int bandRows(int stride, int height);

}  // namespace ui::raster::pixels
