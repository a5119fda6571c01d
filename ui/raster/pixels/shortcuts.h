#pragma once
// The canvas's shortcuts past Cairo's general drawing (the files of this folder), each switchable
// alone: for the tests that compare one with the drawing it stands for, and for measuring what it
// saves (ZANDREL_RASTER_WITHOUT=name,name in a program's environment turns those off, read once).
// All are on otherwise.

#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

namespace ui::raster::pixels {

enum class Shortcut {
  deferredClear,   // the picture's clear kept as one pending pixel (pending_clear.cpp)
  columnGradient,  // an opaque gradient along the columns on a rectangle (fills.cpp)
  fadeMask,        // a dstIn gradient along the rows over a layer (fills.cpp)
  gradientCard,    // a gradient along the rows on a rounded box, through a mask (fills.cpp)
  roundedClips,    // rounded clips left out where they cover the drawing (clips.cpp)
  solidMask,       // a kept mask under a plain colour composited by rows (masks.cpp)
  wideRows,        // the row loops' AVX2 builds (row_kernels.cpp's table)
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

// Those whose pictures the tests compare with Cairo's own drawing.
inline constexpr Shortcut kCompared[] = {Shortcut::deferredClear, Shortcut::columnGradient, Shortcut::fadeMask,
                                         Shortcut::gradientCard,  Shortcut::roundedClips,   Shortcut::solidMask,
                                         Shortcut::coveredShadow, Shortcut::layerInPlace,   Shortcut::rowGradient,
                                         Shortcut::tintRows};

// Shortcuts switched for a scope, each set back as it was at its end: a test that fails before
// then leaves the rest of the program its switches.
class Switched {
 public:
  Switched(std::span<const Shortcut> which, bool on);
  Switched(std::initializer_list<Shortcut> which, bool on) : Switched(std::span(which.begin(), which.size()), on) {}
  Switched(Shortcut which, bool on) : Switched(std::span(&which, 1), on) {}
  ~Switched();
  Switched(const Switched&) = delete;
  Switched& operator=(const Switched&) = delete;

 private:
  std::vector<std::pair<Shortcut, bool>> was_;
};

}  // namespace ui::raster::pixels
