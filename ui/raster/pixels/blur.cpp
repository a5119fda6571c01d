// The blurs Cairo does not have: three box passes over an A8 or ARGB32 surface, close to a normal
// blur (a glow's and a shadow's mask, a paragraph's shadow), and a backdrop's blur (a glass
// pane's): the picture under the pane brought down by 2, 4 or 8 in block means, blurred there, and
// brought back up over the pane by rows of weights that repeat every f pixels, where Cairo's
// general scaled path works a pixel at a time (`backdropScale`). The blurs are the drawing itself;
// their passes' loops are the row kernels' (row_kernels.cpp). What the paths save:
// docs/benchmarks.md "What each pixel path saves".

#include "ui/raster/pixels/blur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "ui/raster/pixels/row_kernels.h"
#include "ui/raster/pixels/shortcuts.h"

namespace ui::raster::pixels {

void blurSurface(cairo_surface_t* surface, double sigma) {
  if (sigma < 0.3) return;
  cairo_surface_flush(surface);
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int channels = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_A8 ? 1 : 4;
  if (!data || w <= 0 || h <= 0) return;
  // Three box widths whose passes approximate a normal blur of this sigma.
  int wIdeal = int(std::sqrt(12 * sigma * sigma / 3 + 1));
  int wl = wIdeal % 2 == 0 ? wIdeal - 1 : wIdeal;
  int wu = wl + 2;
  double mIdeal = (12 * sigma * sigma - 3.0 * wl * wl - 4.0 * 3 * wl - 3.0 * 3) / (-4.0 * wl - 4);
  int m = int(std::lround(mIdeal));
  // Each pass reads one buffer and writes the other, every pass walking memory in rows (the
  // vertical ones slide a row of sums down the image).
  const size_t rowBytes = size_t(w) * size_t(channels);
  // Every pass writes each row's bytes before the next reads them.
  const std::unique_ptr<unsigned char[]> scratch(new unsigned char[size_t(stride) * size_t(h)]);
  unsigned char* src = data;
  unsigned char* dst = scratch.get();
  const Kernels& loops = kernels();
  for (int k = 0; k < 3; ++k) {
    int radius = ((k < m ? wl : wu) - 1) / 2;
    if (radius <= 0) continue;
    loops.boxAlongRows({src, dst, rowBytes, h, stride, channels}, radius);
    std::swap(src, dst);
    loops.boxDownColumns({src, dst, rowBytes, h, stride, channels}, radius);
    std::swap(src, dst);
  }
  if (src != data) {
    for (int y = 0; y < h; ++y) std::copy_n(src + size_t(y) * size_t(stride), rowBytes, data + size_t(y) * size_t(stride));
  }
  cairo_surface_mark_dirty(surface);
}

// The device box [left, left + f·w) × [top, top + f·h) of `target` brought down by `f`: each
// pixel the mean of its f × f block, premultiplied channels averaged apart. Each output row first
// adds its f input rows byte by byte (a loop that vectorises), then each block's f columns.
void downscaleBackdrop(cairo_surface_t* target, int left, int top, int f, int w, int h, uint32_t* out) {
  const int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
  const int stride = cairo_image_surface_get_stride(target);
  const unsigned char* data = cairo_image_surface_get_data(target);
  // The picture's columns the box covers; those past its edges repeat the edge ones.
  const int c0 = std::clamp(left, 0, tw - 1), c1 = std::clamp(left + w * f, c0 + 1, tw);
  const size_t bytes = size_t(c1 - c0) * 4;
  std::vector<uint16_t> rows(bytes);
  std::vector<int> column(size_t(w) * size_t(f));
  for (size_t i = 0; i < column.size(); ++i) column[i] = (std::clamp(left + int(i), c0, c1 - 1) - c0) * 4;
  // f is 1, 2, 4 or 8: the block's f² pixels divide by a shift; 8 rows of 255 fit 16 bits.
  const int shift = f == 8 ? 6 : f == 4 ? 4 : f == 2 ? 2 : 0;
  const uint32_t half = (1u << shift) >> 1;
  if (f == 1) {
    // Each pixel its own block: the rows copied, the edge columns repeated past the picture.
    const int inside1 = c0 - left, inside2 = c1 - left;  // the box's columns within the picture
    for (int y = 0; y < h; ++y) {
      const auto* in = reinterpret_cast<const uint32_t*>(data + size_t(std::clamp(top + y, 0, th - 1)) * size_t(stride));
      uint32_t* o = out + size_t(y) * size_t(w);
      const int a = std::clamp(inside1, 0, w), b = std::clamp(inside2, a, w);
      std::fill_n(o, a, in[c0]);
      std::memcpy(o + a, in + left + a, size_t(b - a) * 4);
      std::fill_n(o + b, w - b, in[c1 - 1]);
    }
    return;
  }
  for (int y = 0; y < h; ++y) {
    // (Taken a row at a time: held across the columns' loop below, it cost that loop a register.)
    const Kernels& loops = kernels();
    for (int k = 0; k < f; ++k) {
      const int row = std::clamp(top + y * f + k, 0, th - 1);
      const unsigned char* in = data + size_t(row) * size_t(stride) + size_t(c0) * 4;
      if (k == 0) {
        loops.startRowSum(rows.data(), in, bytes);
      } else {
        loops.addToRowSum(rows.data(), in, bytes);
      }
    }
    uint32_t* o = out + size_t(y) * size_t(w);
    const int* col = column.data();
    for (int x = 0; x < w; ++x) {
      uint32_t c[4] = {0, 0, 0, 0};
      for (int j = 0; j < f; ++j, ++col) {
        const uint16_t* p = rows.data() + *col;
        c[0] += p[0], c[1] += p[1], c[2] += p[2], c[3] += p[3];
      }
      // Byte order as in memory: the word's bytes from the lowest.
      unsigned char px[4];
      for (int i = 0; i < 4; ++i) px[i] = (unsigned char)((c[i] + half) >> shift);
      std::memcpy(&o[x], px, 4);
    }
  }
}

namespace {

// The blurred copy (ARGB32, `sw` x `sh`, `f` times smaller) brought back over the pane's box:
// pane pixel (x, y) samples the copy bilinearly at ((x + dx + ½) / f − ½, (y + dy + ½) / f − ½),
// edge pixels repeated past the copy's edges, as Cairo draws the copy scaled, but by rows of
// weights that repeat every f pixels: Cairo's general scaled path costs three times as much.
void upscaleBackdrop(const uint32_t* copy, int sw, int sh, int f, int dx, int dy, cairo_surface_t* pane) {
  cairo_surface_flush(pane);
  const int w = cairo_image_surface_get_width(pane), h = cairo_image_surface_get_height(pane);
  const int stride = cairo_image_surface_get_stride(pane);
  unsigned char* out = cairo_image_surface_get_data(pane);
  const auto* in = reinterpret_cast<const unsigned char*>(copy);
  // Pixel p samples copy pixels lo and hi (clamped), the second weighing wt of 256.
  struct Tap {
    int lo, hi;
    uint32_t wt;
  };
  auto taps = [f](int n, int offset, int size) {
    std::vector<Tap> t(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p) {
      const double at = (p + offset + 0.5) / f - 0.5;
      const int lo = int(std::floor(at));
      t[size_t(p)] = {std::clamp(lo, 0, size - 1), std::clamp(lo + 1, 0, size - 1), uint32_t(std::lround((at - lo) * 256))};
    }
    return t;
  };
  const std::vector<Tap> xs = taps(w, dx, sw), ys = taps(h, dy, sh);
  const size_t bytes = size_t(w) * 4;
  // Each copy row widened once (its channels' mixes at 256 times the level), then each pane row
  // mixes two widened rows with one weight.
  auto widen = [&](int row, std::vector<uint32_t>& wide) {
    const unsigned char* r = in + size_t(row) * size_t(sw) * 4;
    for (int x = 0; x < w; ++x) {
      const Tap t = xs[size_t(x)];
      const unsigned char* a = r + size_t(t.lo) * 4;
      const unsigned char* b = r + size_t(t.hi) * 4;
      uint32_t* o = wide.data() + size_t(x) * 4;
      for (int c = 0; c < 4; ++c) o[c] = a[c] * (256 - t.wt) + b[c] * t.wt;
    }
  };
  auto rowTap = [&](int y) { return RowTap{ys[size_t(y)].lo, ys[size_t(y)].hi, ys[size_t(y)].wt}; };
  mixRowPairs(out, stride, h, int(bytes), rowTap, widen);
  cairo_surface_mark_dirty(pane);
}

// Cairo's own drawing of the blurred copy scaled up over the pane, as upscaleBackdrop does it.
void drawCopyScaled(const uint32_t* copy, int sw, int sh, int f, int dx, int dy, cairo_surface_t* pane) {
  cairo_surface_t* small = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(copy)), CAIRO_FORMAT_ARGB32, sw, sh, sw * 4);
  cairo_t* c = cairo_create(pane);
  cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(small);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, 1.0 / f, 1.0 / f);
  cairo_matrix_translate(&m, dx, dy);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_set_source(c, pattern);
  cairo_paint(c);
  cairo_destroy(c);
  cairo_pattern_destroy(pattern);
  cairo_surface_finish(small);
  cairo_surface_destroy(small);
}

// A pane over content that stays still (a dialog whose own drawing animates) blurs the same
// pixels every frame: each pane's scaled copy and its blur, brought back to the picture's
// resolution over the pane's own box, are kept per thread by the boxes, scale and blur, and
// reused while the new copy is byte for byte the same. A few panes a frame each keep their own,
// 64 MB of blurs at most.
struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceFree>;

struct BackdropBlur {
  BackdropBox box;
  uint64_t used = 0;
  std::vector<uint32_t> input;
  SurfacePtr full;
};

size_t bytesOf(const BackdropBox& b) { return size_t(b.pw) * size_t(b.ph) * 4; }

}  // namespace

cairo_surface_t* blurredBackdrop(std::vector<uint32_t>&& input, const BackdropBox& box) {
  thread_local std::vector<BackdropBlur> kept;
  thread_local uint64_t clock = 0;
  ++clock;
  auto slot = std::find_if(kept.begin(), kept.end(), [&](const BackdropBlur& b) { return b.box == box; });
  if (slot != kept.end() && slot->input == input) {
    slot->used = clock;
    return slot->full.get();
  }
  if (slot == kept.end()) {
    if (kept.size() >= 6) kept.erase(std::min_element(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.used < b.used; }));
    kept.emplace_back();
    slot = kept.end() - 1;
    slot->box = box;
  }
  std::vector<uint32_t> blurred = input;
  slot->input = std::move(input);
  slot->used = clock;
  cairo_surface_t* small = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(blurred.data()),
                                                               CAIRO_FORMAT_ARGB32, box.w, box.h, box.w * 4);
  blurSurface(small, box.sigma);
  cairo_surface_finish(small);
  cairo_surface_destroy(small);
  slot->full.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.pw, box.ph));
  if (box.f > 1) {
    // The pane's pixel p samples the copy at (p − box) / f: each copy pixel's centre lies at
    // its block's centre.
    if (on(Shortcut::backdropScale)) {
      upscaleBackdrop(blurred.data(), box.w, box.h, box.f, box.px - box.left, box.py - box.top, slot->full.get());
    } else {
      drawCopyScaled(blurred.data(), box.w, box.h, box.f, box.px - box.left, box.py - box.top, slot->full.get());
    }
  } else {
    cairo_surface_t* copy = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(blurred.data()),
                                                                CAIRO_FORMAT_ARGB32, box.w, box.h, box.w * 4);
    cairo_t* c = cairo_create(slot->full.get());
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(copy);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, box.px - box.left, box.py - box.top);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(c, pattern);
    cairo_paint(c);
    cairo_destroy(c);
    cairo_pattern_destroy(pattern);
    cairo_surface_finish(copy);
    cairo_surface_destroy(copy);
  }
  // The oldest others make room.
  size_t total = 0;
  for (const auto& b : kept) total += bytesOf(b.box);
  while (total > (size_t(64) << 20) && kept.size() > 1) {
    auto oldest = kept.end();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
      if (it->box == box) continue;
      if (oldest == kept.end() || it->used < oldest->used) oldest = it;
    }
    total -= bytesOf(oldest->box);
    kept.erase(oldest);
  }
  auto mine = std::find_if(kept.begin(), kept.end(), [&](const BackdropBlur& b) { return b.box == box; });
  return mine->full.get();
}

}  // namespace ui::raster::pixels
