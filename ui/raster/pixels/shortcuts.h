#pragma once
// The canvas's shortcuts past Cairo's general drawing (the files of this folder), each switchable
// alone: for the tests that compare one with the drawing it stands for, and for measuring what it
// saves (ZANDREL_RASTER_WITHOUT=name,name in a program's environment turns those off, read once).
// All are on otherwise.

namespace ui::raster::pixels {

enum class Shortcut {
  deferredClear,   // the picture's clear kept as one pending pixel (pending_clear.cpp)
  columnGradient,  // an opaque gradient along the columns on a rectangle (fills.cpp)
  fadeMask,        // a dstIn gradient along the rows over a layer (fills.cpp)
  gradientCard,    // a gradient along the rows on a rounded box, through a mask (fills.cpp)
  roundedClips,    // rounded clips left out where they cover the drawing (clips.cpp)
  solidMask,       // a kept mask under a plain colour composited by rows (masks.cpp)
  wideRows,        // those rows eight pixels at a time with AVX2 (row_kernels.cpp)
  maskBands,       // a kept mask scaled up a band of rows at a time (masks.cpp)
  backdropScale,   // a backdrop's blurred copy brought back up by rows (blur.cpp)
  layerPool,       // layer surfaces kept between pictures (layer_pool.cpp)
  coveredShadow,   // a shadow's kept mask left out where the box then covers it (masks.cpp)
  layerInPlace,    // a large layer on the picture drawn in the picture's own pixels (layer_pool.cpp)
  rowGradient,     // a gradient along the rows on a rectangle under a rounded clip, by rows (fills.cpp)
  tintRows,        // a tinted image's colour composited through its alpha by rows (tint.cpp)
};

bool on(Shortcut s);
void set(Shortcut s, bool on);
// The ones CairoCanvas::setShortcuts switches: those whose pictures the tests compare with
// Cairo's own drawing.
void setCompared(bool on);

}  // namespace ui::raster::pixels
