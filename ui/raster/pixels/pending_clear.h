#pragma once
// The picture's clear kept as one pending pixel (pending_clear.cpp).

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "ui/painting/canvas.h"
#include "ui/raster/raster_image.h"

namespace ui::raster::pixels {

// A box of whole device pixels: [x1, x2) × [y1, y2).
struct PixelBox {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Every pixel of the target is still to be set to `pixel` (0 while they are undefined): done
// before the first drawing, except the pixels that drawing sets whatever they held. A plain fill
// of the whole target changes the pending pixel instead of every pixel.
struct PendingClear {
  bool pending = false;
  uint32_t pixel = 0;
  // Rows already set while the others still wait (apart, in order): a drawing that stays within
  // some rows (a paragraph) sets only those.
  std::vector<std::pair<int, int>> setRows;

  // Sets the target's pending pixels but for `kept`.
  void settle(RasterImage& target, cairo_surface_t* surface, std::optional<PixelBox> kept = std::nullopt);
  // Sets the pending pixels of rows [y1, y2) only.
  void settleRows(RasterImage& target, cairo_surface_t* surface, int y1, int y2);
  // Whether every pixel of rows [y1, y2) is still pending.
  bool rowsPending(int y1, int y2) const;
  // A plain fill (`r` in user space; nullopt: the whole clip) that leaves every pixel of the
  // target alike: the pending pixel becomes the one Cairo would composite, and nothing is drawn.
  // `onPicture`: drawn on the picture itself (no layer open, nothing hidden). False when it does
  // not apply.
  bool fillWhole(cairo_t* cr, const RasterImage& target, bool onPicture, const std::optional<Rect>& r,
                 const Paint& paint);
};

// The whole pixels that filling `r` (user space; nullopt: the whole clip) with `paint` sets to the
// paint's own colours whatever they held, on the picture, inside one clip rectangle.
std::optional<PixelBox> opaquelyCovered(cairo_t* cr, const RasterImage& target, bool onPicture,
                                        const std::optional<Rect>& r, const Paint& paint);
// The whole pixels a plain fill (or, with `shaders`, a gradient's) of `r` covers, whatever its
// colour.
std::optional<PixelBox> coveredBox(cairo_t* cr, const RasterImage& target, bool onPicture, const std::optional<Rect>& r,
                                   const Paint& paint, bool shaders);

}  // namespace ui::raster::pixels
