#pragma once
// A picture in memory: premultiplied ARGB pixels, one 32-bit word each (the layout Cairo
// draws into), row after row without padding. Tests read single pixels back as colours.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/foundation/color.h"

namespace ui::raster {

// Picture memory. Large blocks (a phone screen at 3x is 12 MB) are kept for the next picture
// of the same size (a few, bounded, any thread): fresh pages from the system cost a fault each
// on first touch, which on a virtual machine outweighs the whole paint. New elements are left
// uninitialised unless a value is given.
void* takePixelMemory(size_t bytes);
void givePixelMemory(void* block, size_t bytes) noexcept;
// True once for a large block that came fresh from the system (every byte zero) and was not
// written yet: the picture over it is already cleared.
bool takeFreshPixelMemory(const void* block);
// Keeps a block of that size ready, in memory and zero (a first frame's picture, prepared while
// nothing waits: its pages' first touch is what costs on a virtual machine).
void preparePixelMemory(size_t bytes);

// One picture's pixels, in memory from the pool above; copies are deep. New elements are left
// uninitialised unless a value is given. The element loops live in raster_image.cpp, which is
// optimised in every build: a phone picture has millions of pixels, and an element at a time
// through a standard container's allocator hooks is what took seconds per picture at -O0 under
// the sanitizers.
class PixelBuffer {
 public:
  PixelBuffer() = default;
  explicit PixelBuffer(size_t n);
  PixelBuffer(size_t n, uint32_t value);
  PixelBuffer(const PixelBuffer& other);
  PixelBuffer& operator=(const PixelBuffer& other);
  PixelBuffer(PixelBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  PixelBuffer& operator=(PixelBuffer&& other) noexcept;
  ~PixelBuffer();

  uint32_t* data() noexcept { return data_; }
  const uint32_t* data() const noexcept { return data_; }
  size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  uint32_t* begin() noexcept { return data_; }
  uint32_t* end() noexcept { return data_ + size_; }
  const uint32_t* begin() const noexcept { return data_; }
  const uint32_t* end() const noexcept { return data_ + size_; }
  uint32_t& operator[](size_t i) noexcept { return data_[i]; }
  const uint32_t& operator[](size_t i) const noexcept { return data_[i]; }
  // Every element set to `value` (here, in the optimised file, rather than a loop at the caller).
  void fill(uint32_t value) noexcept;
  friend bool operator==(const PixelBuffer& a, const PixelBuffer& b) noexcept;

 private:
  uint32_t* data_ = nullptr;
  size_t size_ = 0;
};

struct RasterImage {
  int width = 0, height = 0;
  PixelBuffer pixels;  // premultiplied 0xAARRGGBB, width × height

  struct Undefined {};

  RasterImage() = default;
  RasterImage(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0) {}
  // Pixels left undefined, for a painter that sets every one (CairoCanvas with targetUndefined).
  RasterImage(int w, int h, Undefined) : width(w), height(h), pixels(size_t(w) * size_t(h)) {}
  bool empty() const { return width <= 0 || height <= 0; }
  // The colour at a pixel, unpremultiplied; transparent outside the picture.
  Color pixel(int x, int y) const;
  // PNG bytes (8-bit RGBA; fast compression, since pictures are made often and read once).
  std::string encodePng() const;
  // Writes the PNG as platform::writeOutputFile does (a regular file replaced whole, a device
  // or a pipe written in place, a directory refused); throws core::StateError on failure.
  void writePng(const std::string& path) const;
};

// Channel distance between two colours (the largest of the four differences).
int colorDistance(Color a, Color b);

}  // namespace ui::raster
