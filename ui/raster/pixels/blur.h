#pragma once
// The box blur and the backdrop's blur (blur.cpp).

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace ui::raster::pixels {

// Blurs an A8 or ARGB32 image surface in place (three box passes, close to a normal blur).
void blurSurface(cairo_surface_t* surface, double sigma);

// A backdrop's copy is blurred at a half, a quarter or an eighth of the picture's resolution once
// its blur is wide enough to hide the difference (4 pixels of sigma or more a step): the passes
// cost the copy's area, so a glass card's blur at 3x costs a sixty-fourth. Past the picture's
// edges the copy repeats the edge pixels (as the screen's backdrop filter clamps), so a pane at
// the screen's edge does not fade there.
inline int backdropScale(double devSigma) { return devSigma >= 32 ? 8 : devSigma >= 12 ? 4 : devSigma >= 4 ? 2 : 1; }

// A backdrop blur's boxes: the copy's and the pane's, and the blur at the copy's scale.
struct BackdropBox {
  int left = 0, top = 0, w = 0, h = 0, f = 1;  // the scaled copy: its box's corner, size and scale
  int px = 0, py = 0, pw = 0, ph = 0;          // the pane's box in the picture
  double sigma = 0;                            // at the copy's scale
  bool operator==(const BackdropBox&) const = default;
};

// The device box [left, left + f·w) × [top, top + f·h) of `target` brought down by `f` into
// `out` (w x h ARGB32): each pixel the mean of its f × f block.
void downscaleBackdrop(cairo_surface_t* target, int left, int top, int f, int w, int h, uint32_t* out);

// The blur of `input` (the copy downscaleBackdrop made) over the pane's box, at the picture's
// resolution; the pointer is good until the next call on the thread.
cairo_surface_t* blurredBackdrop(std::vector<uint32_t>&& input, const BackdropBox& box);

}  // namespace ui::raster::pixels
