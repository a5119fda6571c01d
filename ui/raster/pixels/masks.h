#pragma once
// Blurred masks kept and composited (masks.cpp); drawBlurred (raster_internal.h) draws through
// them.

namespace ui::raster::pixels {

// How many rows of an A8 mask of that stride make a band of 128 KB (at least one, at most the
// mask's height): a large mask made and composited a band at a time needs only that much
// memory, kept between uses, rather than fresh pages for the whole of it.
int bandRows(int stride, int height);

}  // namespace ui::raster::pixels
