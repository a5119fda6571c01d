// Layer surfaces kept between pictures, by size, where Cairo's pushed group asks for fresh memory
// each time: a frame that composites the same layers as the last one reuses theirs, and a new
// screen-sized layer's memory is the pictures' own (zero already, in huge pages from 4 MB), so its
// first drawing takes a few page faults rather than one per 4 KB page (`layerPool`): it saves page
// faults, not instructions. A large layer opened on the picture takes neither (LayerInPlace,
// `layerInPlace`): the picture's own pixels, kept aside by rows where the layer covers them, so
// its first frame faults in no layer memory at all and the process peaks lower. What each saves:
// docs/benchmarks.md "What each pixel path saves".

#include "ui/raster/pixels/layer_pool.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "ui/raster/pixels/row_kernels.h"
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

namespace {
thread_local size_t layersInPlace = 0;
}  // namespace

size_t LayerInPlace::drawn() { return layersInPlace; }

bool LayerInPlace::begin(cairo_surface_t* picture, int x, int y, int w, int h, std::optional<uint32_t> under) {
  if (cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(picture) != CAIRO_FORMAT_ARGB32 || w <= 0 || h <= 0 || x < 0 || y < 0 ||
      x + w > cairo_image_surface_get_width(picture) || y + h > cairo_image_surface_get_height(picture)) {
    return false;
  }
  cairo_surface_flush(picture);
  unsigned char* data = cairo_image_surface_get_data(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  if (!data) return false;
  // What lies there: mostly a screen's background, a row of one colour (or a few).
  const size_t most = size_t(w) * size_t(h) / 8;
  colour_.assign(size_t(h), 0);
  copied_.assign(size_t(h), false);
  kept_.clear();
  if (under) std::fill(colour_.begin(), colour_.end(), *under);
  for (int r = 0; r < h && !under; ++r) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + ptrdiff_t(y + r) * stride) + x;
    // Each pixel the one after it: all alike.
    if (std::memcmp(row, row + 1, size_t(w - 1) * 4) == 0) {
      colour_[size_t(r)] = row[0];
      continue;
    }
    if (kept_.size() + size_t(w) > most) return false;
    colour_[size_t(r)] = uint32_t(kept_.size());
    copied_[size_t(r)] = true;
    kept_.insert(kept_.end(), row, row + w);
  }
  layer_ = cairo_image_surface_create_for_data(data + ptrdiff_t(y) * stride + ptrdiff_t(x) * 4, CAIRO_FORMAT_ARGB32, w,
                                               h, stride);
  if (cairo_surface_status(layer_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(layer_);
    layer_ = nullptr;
    return false;
  }
  // Cleared by Cairo, which then knows it clear (as a fresh layer's surface).
  cairo_t* c = cairo_create(layer_);
  cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
  cairo_paint(c);
  cairo_destroy(c);
  picture_ = cairo_surface_reference(picture);
  x_ = x, y_ = y, w_ = w, h_ = h;
  ++layersInPlace;
  return true;
}

LayerInPlace::~LayerInPlace() {
  if (layer_) cairo_surface_destroy(layer_);
  if (picture_) cairo_surface_destroy(picture_);
}

void LayerInPlace::compositeBox(const PixelBox& box, const std::function<void(cairo_t* band)>& composite) {
  const int bw = box.x2 - box.x1, bh = box.y2 - box.y1;
  if (bw <= 0 || bh <= 0) return;
  unsigned char* data = cairo_image_surface_get_data(picture_);
  const int stride = cairo_image_surface_get_stride(picture_);
  // A band's pixels stay in the processor's cache between the copy, the composite and the write back.
  const int rows = std::clamp(int((size_t(128) << 10) / (size_t(bw) * 4)), 1, bh);
  thread_local std::vector<uint32_t> band;
  band.resize(size_t(bw) * size_t(rows));
  for (int y0 = box.y1; y0 < box.y2; y0 += rows) {
    const int n = std::min(rows, box.y2 - y0);
    for (int i = 0; i < n; ++i) {
      const size_t r = size_t(y0 + i - y_);
      uint32_t* to = band.data() + size_t(i) * size_t(bw);
      if (copied_[r]) std::memcpy(to, kept_.data() + colour_[r] + size_t(box.x1 - x_), size_t(bw) * 4);
      else std::fill_n(to, size_t(bw), colour_[r]);
    }
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(band.data()),
                                                             CAIRO_FORMAT_ARGB32, bw, n, bw * 4);
    cairo_surface_set_device_offset(s, -box.x1, -y0);
    cairo_t* c = cairo_create(s);
    composite(c);
    cairo_destroy(c);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
    for (int i = 0; i < n; ++i) {
      std::memcpy(data + ptrdiff_t(y0 + i) * stride + ptrdiff_t(box.x1) * 4, band.data() + size_t(i) * size_t(bw),
                  size_t(bw) * 4);
    }
  }
}

// Source over as pixman composites it: each channel the layer's plus what lay there times the
// layer's transparency (rounded as pixman rounds a product of two bytes), saturated.
void LayerInPlace::overBox(const PixelBox& box) {
  unsigned char* data = cairo_image_surface_get_data(picture_);
  const int stride = cairo_image_surface_get_stride(picture_);
  const Kernels& loops = kernels();
  for (int y = box.y1; y < box.y2; ++y) {
    auto* px = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride) + box.x1;
    const size_t r = size_t(y - y_);
    if (copied_[r]) loops.overRow(px, kept_.data() + colour_[r] + size_t(box.x1 - x_), size_t(box.x2 - box.x1));
    else loops.overPlainRow(px, colour_[r], size_t(box.x2 - box.x1));
  }
}

void LayerInPlace::end(const std::function<void(cairo_t* band)>& composite, std::optional<PixelBox> over) {
  if (!layer_) return;
  cairo_surface_flush(layer_);
  const PixelBox all{x_, y_, x_ + w_, y_ + h_};
  PixelBox in{};
  if (over) {
    in = {std::max(over->x1, all.x1), std::max(over->y1, all.y1), std::min(over->x2, all.x2), std::min(over->y2, all.y2)};
  }
  if (in.x1 >= in.x2 || in.y1 >= in.y2) {
    compositeBox(all, composite);
  } else {
    compositeBox({all.x1, all.y1, all.x2, in.y1}, composite);
    compositeBox({all.x1, in.y2, all.x2, all.y2}, composite);
    compositeBox({all.x1, in.y1, in.x1, in.y2}, composite);
    compositeBox({in.x2, in.y1, all.x2, in.y2}, composite);
    overBox(in);
  }
  cairo_surface_mark_dirty(picture_);
  cairo_surface_destroy(layer_);
  layer_ = nullptr;
}

void giveLayerSurface(cairo_surface_t* s) {
  if (!on(Shortcut::layerPool)) {
    cairo_surface_destroy(s);
    return;
  }
  layerSurfacePool().give(s);
}

}  // namespace ui::raster::pixels
