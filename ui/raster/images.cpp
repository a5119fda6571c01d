// Decoding of the asset bundle's images: PNG through Cairo, WebP through libwebp, SVG through
// librsvg (kept as a drawing and rendered at the size it is drawn). Each asset is decoded once.

#include <librsvg/rsvg.h>
#include <webp/decode.h>

#include <cstring>
#include <map>
#include <mutex>

#include "platform/log.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/raster_internal.h"

namespace ui::raster {

DecodedImage::~DecodedImage() {
  if (surface) cairo_surface_destroy(surface);
  if (svg) g_object_unref(static_cast<RsvgHandle*>(svg));
}

namespace {

struct PngReader {
  const std::string* bytes;
  size_t pos = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<PngReader*>(closure);
  if (r->pos + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->bytes->data() + r->pos, length);
  r->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

std::unique_ptr<DecodedImage> decodePng(const std::string& bytes) {
  PngReader reader{&bytes};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readPng, &reader);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  auto img = std::make_unique<DecodedImage>();
  img->surface = s;
  img->size = {double(cairo_image_surface_get_width(s)), double(cairo_image_surface_get_height(s))};
  return img;
}

std::unique_ptr<DecodedImage> decodeWebp(const std::string& bytes) {
  auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  int w = 0, h = 0;
  if (!WebPGetInfo(data, bytes.size(), &w, &h) || w <= 0 || h <= 0 || w > 16384 || h > 16384) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_flush(s);
  WebPDecoderConfig config;
  WebPInitDecoderConfig(&config);
  // Cairo's ARGB32 is premultiplied and native-endian: B, G, R, A in memory here.
  config.output.colorspace = MODE_bgrA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = cairo_image_surface_get_data(s);
  config.output.u.RGBA.stride = cairo_image_surface_get_stride(s);
  config.output.u.RGBA.size = size_t(cairo_image_surface_get_stride(s)) * size_t(h);
  VP8StatusCode status = WebPDecode(data, bytes.size(), &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_mark_dirty(s);
  auto img = std::make_unique<DecodedImage>();
  img->surface = s;
  img->size = {double(w), double(h)};
  return img;
}

std::unique_ptr<DecodedImage> decodeSvg(const std::string& bytes) {
  GError* error = nullptr;
  RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()), gsize(bytes.size()), &error);
  if (!h) {
    if (error) g_error_free(error);
    return nullptr;
  }
  double w = 0, hh = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hh) || w <= 0 || hh <= 0) {
    gboolean hasW, hasH, hasViewBox;
    RsvgLength lw, lh;
    RsvgRectangle viewBox;
    rsvg_handle_get_intrinsic_dimensions(h, &hasW, &lw, &hasH, &lh, &hasViewBox, &viewBox);
    if (hasViewBox) {
      w = viewBox.width;
      hh = viewBox.height;
    }
  }
  if (w <= 0 || hh <= 0) {
    g_object_unref(h);
    return nullptr;
  }
  auto img = std::make_unique<DecodedImage>();
  img->svg = h;
  img->size = {w, hh};
  return img;
}

bool isSvg(const std::string& key, const std::string& bytes) {
  if (key.size() >= 4 && key.compare(key.size() - 4, 4, ".svg") == 0) return true;
  size_t i = bytes.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  return i != std::string::npos && bytes[i] == '<';
}

struct Cache {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<DecodedImage>> images;
};
Cache& cache() {
  static Cache c;
  return c;
}

}  // namespace

const DecodedImage* decodedImage(const std::string& asset) {
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (auto it = c.images.find(asset); it != c.images.end()) return it->second.get();
  AssetBytes bytes = loadAsset(asset);
  std::unique_ptr<DecodedImage> img;
  if (bytes) {
    const std::string& b = *bytes;
    if (b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0) {
      img = decodePng(b);
    } else if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WEBP", 4) == 0) {
      img = decodeWebp(b);
    } else if (isSvg(asset, b)) {
      img = decodeSvg(b);
    }
    if (!img) platform::log(platform::LogLevel::warning, "ui.raster", "cannot decode image asset " + asset);
  }
  // A failure is remembered too, so a missing asset costs one look-up.
  auto* raw = img.get();
  c.images[asset] = std::move(img);
  return raw;
}

void registerPicture(const std::string& key, const RasterImage& picture, Size size) {
  auto img = std::make_unique<DecodedImage>();
  img->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
  cairo_surface_flush(img->surface);
  unsigned char* data = cairo_image_surface_get_data(img->surface);
  int stride = cairo_image_surface_get_stride(img->surface);
  for (int y = 0; y < picture.height; ++y) {
    std::memcpy(data + size_t(y) * size_t(stride), picture.pixels.data() + size_t(y) * size_t(picture.width),
                size_t(picture.width) * 4);
  }
  cairo_surface_mark_dirty(img->surface);
  img->size = size;
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.images[key] = std::move(img);
}

void forgetImage(const std::string& key) {
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.images.erase(key);
}

void drawImage(cairo_t* cr, const DecodedImage& img, std::optional<Rect> src, const Rect& dst, const Paint& paint) {
  Rect s = src.value_or(Rect::fromOffsetSize({}, img.size));
  if (s.isEmpty() || img.size.isEmpty()) return;
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, dst.left, dst.top, dst.width(), dst.height());
  cairo_clip(cr);
  const bool tint = paint.colorFilter.has_value() && paint.colorFilter->blendMode != BlendMode::dst;
  if (tint) cairo_push_group(cr);
  cairo_translate(cr, dst.left, dst.top);
  cairo_scale(cr, dst.width() / s.width(), dst.height() / s.height());
  cairo_translate(cr, -s.left, -s.top);
  double alpha = tint ? 1.0 : paint.color.opacity();
  if (img.surface) {
    double pw = cairo_image_surface_get_width(img.surface), ph = cairo_image_surface_get_height(img.surface);
    cairo_scale(cr, img.size.width / pw, img.size.height / ph);
    cairo_set_source_surface(cr, img.surface, 0, 0);
    cairo_filter_t filter = CAIRO_FILTER_GOOD;
    switch (paint.filterQuality) {
      case FilterQuality::none: filter = CAIRO_FILTER_NEAREST; break;
      case FilterQuality::low: filter = CAIRO_FILTER_BILINEAR; break;
      case FilterQuality::medium: filter = CAIRO_FILTER_GOOD; break;
      case FilterQuality::high: filter = CAIRO_FILTER_BEST; break;
    }
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, alpha);
  } else if (img.svg) {
    RsvgRectangle viewport{0, 0, img.size.width, img.size.height};
    if (alpha < 1) cairo_push_group(cr);
    GError* error = nullptr;
    if (!rsvg_handle_render_document(static_cast<RsvgHandle*>(img.svg), cr, &viewport, &error) && error) g_error_free(error);
    if (alpha < 1) {
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, alpha);
    }
  }
  if (tint) {
    cairo_pattern_t* drawn = cairo_pop_group(cr);
    const ColorFilter& f = *paint.colorFilter;
    const Color& c = f.color;
    if (f.blendMode == BlendMode::modulate || f.blendMode == BlendMode::multiply) {
      cairo_set_source(cr, drawn);
      cairo_paint(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    }
    // The tint takes the drawing's coverage: every painted area in the one colour.
    cairo_set_source_rgba(cr, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha() / 255.0 * paint.color.opacity());
    cairo_mask(cr, drawn);
    cairo_pattern_destroy(drawn);
  }
  cairo_restore(cr);
}

}  // namespace ui::raster
