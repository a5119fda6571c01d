#pragma once
// A picture in memory: premultiplied ARGB pixels, one 32-bit word each (the layout Cairo
// draws into), row after row without padding. Tests read single pixels back as colours.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/foundation/color.h"

namespace ui::raster {

struct RasterImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // premultiplied 0xAARRGGBB, width × height

  RasterImage() = default;
  RasterImage(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0) {}
  bool empty() const { return width <= 0 || height <= 0; }
  // The colour at a pixel, unpremultiplied; transparent outside the picture.
  Color pixel(int x, int y) const;
  // PNG bytes (8-bit RGBA; fast compression, since pictures are made often and read once).
  std::string encodePng() const;
  // Writes the PNG to a file through a temporary name; throws core::StateError on failure.
  void writePng(const std::string& path) const;
};

// Channel distance between two colours (the largest of the four differences).
int colorDistance(Color a, Color b);

}  // namespace ui::raster
