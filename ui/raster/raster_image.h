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

template <class T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <class U>
  PixelAllocator(const PixelAllocator<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(takePixelMemory(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { givePixelMemory(p, n * sizeof(T)); }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const PixelAllocator<U>&) const noexcept {
    return true;
  }
};

struct RasterImage {
  int width = 0, height = 0;
  std::vector<uint32_t, PixelAllocator<uint32_t>> pixels;  // premultiplied 0xAARRGGBB, width × height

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
  // Writes the PNG to a file through a temporary name; throws core::StateError on failure.
  void writePng(const std::string& path) const;
};

// Channel distance between two colours (the largest of the four differences).
int colorDistance(Color a, Color b);

}  // namespace ui::raster
