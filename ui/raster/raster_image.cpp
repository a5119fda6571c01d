#include "ui/raster/raster_image.h"

#include <png.h>
#include <zlib.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "platform/atomic_file.h"

namespace ui::raster {

namespace {

// Blocks from 1 MB up come straight from the system, whose fresh pages read as zero: a picture
// in one needs no clearing. Blocks from 4 MB (a phone screen at 3x is 12 MB) start on a huge
// page and ask for huge pages, so that the first drawing takes a few faults rather than one per
// 4 KB page; what lies past the last whole huge page stays in small pages, so that a block
// holds no more memory than its size. Pooled: at most four, 64 MB in all; a pooled block is no
// longer zero, unless it was prepared ahead.
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kHugeFrom = size_t(4) << 20;
constexpr size_t kPage = 4096;

size_t mappedLength(size_t bytes) { return bytes >= kHugeFrom ? (bytes + kPage - 1) / kPage * kPage : bytes; }

void* mapBlock(size_t bytes) {
  const size_t length = mappedLength(bytes);
  if (length < kHugeFrom) {
    void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
  }
  // Aligned to a huge page: map one more and give back the ends.
  void* raw = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) ::munmap(raw, aligned - start);
  const uintptr_t tail = aligned + length, end = start + length + kHugePage;
  if (end > tail) ::munmap(reinterpret_cast<void*>(tail), end - tail);
#ifdef MADV_HUGEPAGE
  ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
}

void unmapBlock(void* block, size_t bytes) noexcept { ::munmap(block, mappedLength(bytes)); }

class PixelMemoryPool {
 public:
  static constexpr size_t kMinBytes = size_t(1) << 20;
  static constexpr size_t kMaxBlocks = 4;
  static constexpr size_t kMaxBytes = size_t(64) << 20;

  void* take(size_t bytes) {
    {
      std::lock_guard lock(mutex_);
      for (size_t i = 0; i < free_.size(); ++i) {
        if (free_[i].bytes != bytes) continue;
        Block b = free_[i];
        held_ -= bytes;
        free_.erase(free_.begin() + std::ptrdiff_t(i));
        if (b.zero) fresh_.push_back(b.block);
        return b.block;
      }
    }
    void* block = mapBlock(bytes);
    std::lock_guard lock(mutex_);
    fresh_.push_back(block);
    return block;
  }
  bool takeFresh(const void* block) {
    std::lock_guard lock(mutex_);
    auto it = std::find(fresh_.begin(), fresh_.end(), block);
    if (it == fresh_.end()) return false;
    fresh_.erase(it);
    return true;
  }
  void give(void* block, size_t bytes, bool zero = false) noexcept {
    {
      std::lock_guard lock(mutex_);
      fresh_.erase(std::remove(fresh_.begin(), fresh_.end(), block), fresh_.end());
      if (bytes <= kMaxBytes) {
        // The oldest make room: the sizes in use now are the ones worth keeping.
        while (!free_.empty() && (free_.size() >= kMaxBlocks || held_ + bytes > kMaxBytes)) {
          held_ -= free_.front().bytes;
          unmapBlock(free_.front().block, free_.front().bytes);
          free_.erase(free_.begin());
        }
        try {
          free_.push_back({block, bytes, zero});
          held_ += bytes;
          return;
        } catch (...) {
          // No room to keep it: freed below.
        }
      }
    }
    unmapBlock(block, bytes);
  }
  // A pooled block of that size with every page in memory and every byte zero.
  void prepare(size_t bytes) {
    {
      std::lock_guard lock(mutex_);
      for (const Block& b : free_) {
        if (b.bytes == bytes) return;
      }
    }
    void* block = mapBlock(bytes);
    // One write a page brings it in; the system's pages are zero already.
    volatile unsigned char* p = static_cast<unsigned char*>(block);
    for (size_t at = 0; at < bytes; at += 4096) p[at] = 0;
    give(block, bytes, true);
  }

 private:
  struct Block {
    void* block;
    size_t bytes;
    bool zero;  // every byte 0: never handed out, or prepared
  };
  std::mutex mutex_;
  std::vector<Block> free_;
  std::vector<const void*> fresh_;  // handed out all zero and not yet asked about
  size_t held_ = 0;
};

// Never destroyed: a picture may outlive static destruction.
PixelMemoryPool& pixelMemoryPool() {
  static auto* pool = new PixelMemoryPool;
  return *pool;
}

}  // namespace

void* takePixelMemory(size_t bytes) {
  if (bytes < PixelMemoryPool::kMinBytes) return ::operator new(bytes);
  return pixelMemoryPool().take(bytes);
}

void givePixelMemory(void* block, size_t bytes) noexcept {
  if (!block) return;
  if (bytes < PixelMemoryPool::kMinBytes) {
    ::operator delete(block);
    return;
  }
  pixelMemoryPool().give(block, bytes);
}

bool takeFreshPixelMemory(const void* block) { return block && pixelMemoryPool().takeFresh(block); }

void preparePixelMemory(size_t bytes) {
  if (bytes >= PixelMemoryPool::kMinBytes) pixelMemoryPool().prepare(bytes);
}

Color RasterImage::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color(0);
  uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
  int a = int(p >> 24);
  if (a == 0) return Color(0);
  auto un = [a](int c) { return std::min(255, (c * 255 + a / 2) / a); };
  return Color::fromARGB(a, un(int((p >> 16) & 0xff)), un(int((p >> 8) & 0xff)), un(int(p & 0xff)));
}

int colorDistance(Color a, Color b) {
  return std::max({std::abs(a.alpha() - b.alpha()), std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                   std::abs(a.blue() - b.blue())});
}

namespace {
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}
void flushNothing(png_structp) {}
}  // namespace

PixelBuffer::PixelBuffer(size_t n) : size_(n) {
  if (n) data_ = static_cast<uint32_t*>(takePixelMemory(n * sizeof(uint32_t)));
}

PixelBuffer::PixelBuffer(size_t n, uint32_t value) : PixelBuffer(n) { fill(value); }

void PixelBuffer::fill(uint32_t value) noexcept { std::fill_n(data_, size_, value); }

PixelBuffer::PixelBuffer(const PixelBuffer& other) : PixelBuffer(other.size_) {
  if (size_) std::memcpy(data_, other.data_, size_ * sizeof(uint32_t));
}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
  if (this != &other) *this = PixelBuffer(other);
  return *this;
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
  if (this != &other) {
    if (data_) givePixelMemory(data_, size_ * sizeof(uint32_t));
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

PixelBuffer::~PixelBuffer() {
  if (data_) givePixelMemory(data_, size_ * sizeof(uint32_t));
}

bool operator==(const PixelBuffer& a, const PixelBuffer& b) noexcept {
  return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_ * sizeof(uint32_t)) == 0);
}

std::string RasterImage::encodePng() const {
  if (empty()) throw core::StateError("cannot encode an empty picture");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) throw core::StateError("libpng: out of memory");
  png_infop info = png_create_info_struct(png);
  std::string out;
  std::vector<unsigned char> row(size_t(width) * 4);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    throw core::StateError("libpng: could not encode the picture");
  }
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Runs only, with the "sub" filter: flat interface colours compress well at a fraction of
  // the default level's time (and about half of level 1's).
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_RLE);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint32_t* src = &pixels[size_t(y) * size_t(width)];
    unsigned char* d = row.data();
    for (int x = 0; x < width; ++x) {
      uint32_t p = src[x];
      unsigned a = p >> 24;
      unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      if (a != 0 && a != 255) {
        r = std::min(255u, (r * 255 + a / 2) / a);
        g = std::min(255u, (g * 255 + a / 2) / a);
        b = std::min(255u, (b * 255 + a / 2) / a);
      }
      d[0] = (unsigned char)r;
      d[1] = (unsigned char)g;
      d[2] = (unsigned char)b;
      d[3] = (unsigned char)a;
      d += 4;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

void RasterImage::writePng(const std::string& path) const {
  try {
    platform::writeOutputFile(path, encodePng());
  } catch (const std::system_error& e) {
    throw core::StateError("cannot write " + path + " (" + e.code().message() + ")");
  }
}

}  // namespace ui::raster
