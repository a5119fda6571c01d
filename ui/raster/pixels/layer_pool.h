#pragma once
// Layer surfaces kept between pictures (layer_pool.cpp).

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ui/raster/pixels/pending_clear.h"

namespace ui::raster::pixels {

// A transparent ARGB32 surface of the size, its device offset 0.
cairo_surface_t* takeLayerSurface(int w, int h);
// Back when its layer is composited: kept for the next of its size (the thread's, 96 MB at most).
void giveLayerSurface(cairo_surface_t* surface);

// A large layer opened on the picture itself, drawn in the picture's own pixels under it: what
// lay there is kept aside (a row of one colour as that colour), the pixels are cleared and
// become the layer, and at its end the layer is composited, a band of rows at a time, onto a
// copy of what lay there, which then replaces those rows. The picture's pixels are in memory
// already, where a layer's own surface of that size would be fresh memory.
class LayerInPlace {
 public:
  // Over the pixels [x, x + w) × [y, y + h) of `picture` (an ARGB32 image surface): keeps what
  // lies there (`under`: every one of them is that, whatever they hold now) and clears them.
  // False, changing nothing, when they lie outside the picture or what lies there cannot be
  // kept in a small part of their size.
  bool begin(cairo_surface_t* picture, int x, int y, int w, int h, std::optional<uint32_t> under = std::nullopt);
  ~LayerInPlace();
  // The layer: a surface over those pixels (device offset 0; Cairo knows it clear).
  cairo_surface_t* surface() const { return layer_; }
  // The end: `composite` draws the layer onto `band` (a context over a copy of what lay under a
  // band of its pixels, in the picture's device space, not yet clipped or transformed), and the
  // band's pixels replace those. `over`: whole pixels where the layer is composited plainly
  // (source over, at its full alpha, no clip's edge crossing them): those are composited here
  // as pixman does it, leaving alone the pixels the layer covers opaquely.
  void end(const std::function<void(cairo_t* band)>& composite, std::optional<PixelBox> over = std::nullopt);
  // How many layers this thread has drawn so (for the tests that compare them).
  static size_t drawn();

 private:
  void compositeBox(const PixelBox& box, const std::function<void(cairo_t* band)>& composite);
  void overBox(const PixelBox& box);

  cairo_surface_t* picture_ = nullptr;
  cairo_surface_t* layer_ = nullptr;
  int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
  std::vector<uint32_t> colour_;  // per row: its one colour, or the index of its copy in `kept_`
  std::vector<bool> copied_;
  std::vector<uint32_t> kept_;
};

}  // namespace ui::raster::pixels
