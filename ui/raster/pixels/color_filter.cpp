// A layer's colour filter applied to its pixels: Cairo has no colour matrix, nor a luminance to
// alpha; each pixel is worked out here as the toolkit's filter defines it.

#include "ui/raster/pixels/color_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ui::raster::pixels {

// A per-pixel filter over a layer's pixels (premultiplied ARGB in, premultiplied out).
void filterPixels(cairo_surface_t* surface, const ColorFilter& filter) {
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return;
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data) return;
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const std::vector<double>& m = filter.matrix;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t px = row[x];
      if (filter.luminanceAlpha) {
        // Premultiplied channels: their luminance is the colour's luminance times its alpha.
        const double a = filter.color.opacity() *
                         (0.2126 * ((px >> 16) & 0xff) + 0.7152 * ((px >> 8) & 0xff) + 0.0722 * (px & 0xff)) / 255.0;
        auto ch = [&](int v) { return uint32_t(std::lround(v * a)); };
        row[x] = (uint32_t(std::lround(a * 255)) << 24) | (ch(filter.color.red()) << 16) |
                 (ch(filter.color.green()) << 8) | ch(filter.color.blue());
        continue;
      }
      const uint32_t a8 = px >> 24;
      double in[4] = {0, 0, 0, a8 / 255.0};
      if (a8 > 0) {
        in[0] = double((px >> 16) & 0xff) / a8;
        in[1] = double((px >> 8) & 0xff) / a8;
        in[2] = double(px & 0xff) / a8;
      }
      double out[4];
      for (int r = 0; r < 4; ++r) {
        const double* k = &m[size_t(r) * 5];
        out[r] = std::clamp(k[0] * in[0] + k[1] * in[1] + k[2] * in[2] + k[3] * in[3] + k[4], 0.0, 1.0);
      }
      const double a = out[3];
      auto ch = [&](double v) { return uint32_t(std::lround(v * a * 255)); };
      row[x] = (uint32_t(std::lround(a * 255)) << 24) | (ch(out[0]) << 16) | (ch(out[1]) << 8) | ch(out[2]);
    }
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace ui::raster::pixels
