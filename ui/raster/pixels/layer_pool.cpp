// Layer surfaces kept between pictures, by size, where Cairo's pushed group asks for fresh memory
// each time: a frame that composites the same layers as the last one reuses theirs, and a new
// screen-sized layer's memory is the pictures' own (zero already, in huge pages from 4 MB), so its
// first drawing takes a few page faults rather than one per 4 KB page. Its instructions are Cairo's
// give or take 0.8 M, but without it mosque-radar-try's process took 7,040 page faults against
// 4,885 and its cold frame 30.4 processor ms against 21.7, tracker.old's 6,030 faults against
// 4,070 and 18.7 ms against 15.8 (docs/benchmarks.md "The raster's own pixel work").

#include "ui/raster/pixels/layer_pool.h"

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "ui/raster/pixels/shortcuts.h"
#include "ui/raster/raster_image.h"

namespace ui::raster::pixels {
namespace {

class LayerSurfacePool {
 public:
  ~LayerSurfacePool() {
    for (auto& [size, list] : free_)
      for (auto* s : list) cairo_surface_destroy(s);
  }
  // A transparent ARGB surface of the size.
  cairo_surface_t* take(int w, int h) {
    auto it = free_.find({w, h});
    if (it == free_.end() || it->second.empty()) return fresh(w, h);
    cairo_surface_t* s = it->second.back();
    it->second.pop_back();
    bytes_ -= bytesOf(s);
    cairo_surface_flush(s);
    std::memset(cairo_image_surface_get_data(s), 0, size_t(cairo_image_surface_get_stride(s)) * size_t(h));
    cairo_surface_mark_dirty(s);
    cairo_surface_set_device_offset(s, 0, 0);
    return s;
  }
  void give(cairo_surface_t* s) {
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || cairo_surface_get_reference_count(s) != 1 ||
        bytesOf(s) > kMaxBytes / 2) {
      cairo_surface_destroy(s);
      return;
    }
    while (bytes_ + bytesOf(s) > kMaxBytes && dropOne()) {
    }
    bytes_ += bytesOf(s);
    free_[{cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)}].push_back(s);
  }

 private:
  static constexpr size_t kMaxBytes = size_t(96) << 20;
  // From here up a new layer's memory is the pictures' (fresh from the system: zero already,
  // and in huge pages from 4 MB, so a screen-sized layer's first drawing takes a few page
  // faults rather than one per 4 KB page); smaller ones are Cairo's own.
  static constexpr size_t kPictureMemoryFrom = size_t(1) << 20;
  static cairo_surface_t* fresh(int w, int h) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
    const size_t bytes = stride > 0 && h > 0 ? size_t(stride) * size_t(h) : 0;
    if (bytes < kPictureMemoryFrom) return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    void* block = takePixelMemory(bytes);
    // Fresh or not, the block is cleared through Cairo below.
    takeFreshPixelMemory(block);
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(block), CAIRO_FORMAT_ARGB32, w, h, stride);
    // Given back when Cairo lets the surface go.
    struct Block {
      void* block;
      size_t bytes;
    };
    static const cairo_user_data_key_t kBlock{};
    auto* owned = new Block{block, bytes};
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(s, &kBlock, owned, [](void* p) {
          auto* b = static_cast<Block*>(p);
          givePixelMemory(b->block, b->bytes);
          delete b;
        }) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(s);
      givePixelMemory(block, bytes);
      delete owned;
      return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    }
    // Cairo takes a surface over given memory as drawn on; cleared by it, it knows the surface
    // is clear, and draws the layer's first shapes without blending them.
    cairo_t* c = cairo_create(s);
    cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
    cairo_paint(c);
    cairo_destroy(c);
    return s;
  }
  static size_t bytesOf(cairo_surface_t* s) {
    return size_t(cairo_image_surface_get_stride(s)) * size_t(cairo_image_surface_get_height(s));
  }
  bool dropOne() {
    for (auto& [size, list] : free_) {
      if (list.empty()) continue;
      bytes_ -= bytesOf(list.front());
      cairo_surface_destroy(list.front());
      list.erase(list.begin());
      return true;
    }
    return false;
  }
  std::map<std::pair<int, int>, std::vector<cairo_surface_t*>> free_;
  size_t bytes_ = 0;
};

LayerSurfacePool& layerSurfacePool() {
  thread_local LayerSurfacePool pool;
  return pool;
}


}  // namespace

cairo_surface_t* takeLayerSurface(int w, int h) {
  if (!on(Shortcut::layerPool)) return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  return layerSurfacePool().take(w, h);
}

void giveLayerSurface(cairo_surface_t* s) {
  if (!on(Shortcut::layerPool)) {
    cairo_surface_destroy(s);
    return;
  }
  layerSurfacePool().give(s);
}

}  // namespace ui::raster::pixels
