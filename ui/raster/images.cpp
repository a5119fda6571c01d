// Decoding of the asset bundle's images: PNG through Cairo, WebP through libwebp (its size read
// from its header, its pixels at first draw), SVG through librsvg (kept as a drawing and rendered
// at the size it is drawn). Each asset is decoded once.
// librsvg is loaded only when a drawing is first drawn: it and the libraries it brings were a
// fifth of the start of a program that draws one widget.

#include <dlfcn.h>
#include <librsvg/rsvg.h>
#include <webp/decode.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/log.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/pixels/shortcuts.h"
#include "ui/raster/pixels/tint.h"
#include "ui/raster/raster_internal.h"

namespace ui::raster {

DecodedImage::~DecodedImage() {
  if (surface) cairo_surface_destroy(surface);
  if (svg) g_object_unref(static_cast<RsvgHandle*>(svg));
}

namespace {

// The few librsvg functions we call, from the library loaded at first use.
struct Rsvg {
  decltype(&rsvg_handle_new_from_data) newFromData = nullptr;
  decltype(&rsvg_handle_get_intrinsic_size_in_pixels) sizeInPixels = nullptr;
  decltype(&rsvg_handle_get_intrinsic_dimensions) dimensions = nullptr;
  decltype(&rsvg_handle_render_document) renderDocument = nullptr;
  bool loaded() const { return newFromData && sizeInPixels && dimensions && renderDocument; }
};

const Rsvg& rsvg() {
  static const Rsvg r = [] {
    Rsvg out;
    void* lib = dlopen("librsvg-2.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = dlerror();
      platform::log(platform::LogLevel::warning, "ui.raster",
                    std::string("cannot load librsvg; drawings are not drawn: ") + (why ? why : "unknown"));
      return out;
    }
    out.newFromData = reinterpret_cast<decltype(out.newFromData)>(dlsym(lib, "rsvg_handle_new_from_data"));
    out.sizeInPixels = reinterpret_cast<decltype(out.sizeInPixels)>(dlsym(lib, "rsvg_handle_get_intrinsic_size_in_pixels"));
    out.dimensions = reinterpret_cast<decltype(out.dimensions)>(dlsym(lib, "rsvg_handle_get_intrinsic_dimensions"));
    out.renderDocument = reinterpret_cast<decltype(out.renderDocument)>(dlsym(lib, "rsvg_handle_render_document"));
    if (!out.loaded()) {
      platform::log(platform::LogLevel::warning, "ui.raster", "librsvg lacks a function we call; drawings are not drawn");
    }
    return out;
  }();
  return r;
}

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

// A WebP's size from its header; its pixels are decoded when it is first drawn (or warmed), so
// a page that lays out a picture it does not show yet pays nothing for it.
// A WebP's size from its header, within what the decoder is given; false for none.
bool webpSize(const std::string& bytes, int& w, int& h) {
  return WebPGetInfo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &w, &h) && w > 0 &&
         h > 0 && w <= 16384 && h <= 16384;
}

std::unique_ptr<DecodedImage> readWebp(AssetBytes bytes) {
  int w = 0, h = 0;
  if (!webpSize(*bytes, w, h)) return nullptr;
  auto img = std::make_unique<DecodedImage>();
  img->webpSource = std::move(bytes);
  img->size = {double(w), double(h)};
  return img;
}

cairo_surface_t* decodeWebp(const std::string& bytes) {
  auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  int w = 0, h = 0;
  if (!webpSize(bytes, w, h)) return nullptr;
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
  return s;
}

// The image's pixels, a WebP's decoded now if they were not yet; null for a drawing or a WebP
// that does not decode.
cairo_surface_t* pixelsOf(const DecodedImage& img) {
  if (img.webpSource) {
    std::call_once(img.pixelsDecoded, [&img] {
      img.surface = decodeWebp(*img.webpSource);
      if (!img.surface) platform::log(platform::LogLevel::warning, "ui.raster", "cannot decode a WebP image");
    });
  }
  return img.surface;
}

// A parsed document; null when librsvg is missing or refuses it.
RsvgHandle* parseSvg(const std::string& bytes) {
  const Rsvg& r = rsvg();
  if (!r.loaded()) return nullptr;
  GError* error = nullptr;
  RsvgHandle* h = r.newFromData(reinterpret_cast<const guint8*>(bytes.data()), gsize(bytes.size()), &error);
  if (!h && error) g_error_free(error);
  return h;
}

std::unique_ptr<DecodedImage> decodeSvg(AssetBytes bytes) {
  auto img = std::make_unique<DecodedImage>();
  img->svgSource = bytes;
  if (auto size = svgDocumentSize(*bytes)) {
    img->size = *size;
    return img;
  }
  // A size in other units or none: librsvg's reading, the view box at last.
  RsvgHandle* h = parseSvg(*bytes);
  if (!h) return nullptr;
  const Rsvg& r = rsvg();
  double w = 0, hh = 0;
  if (!r.sizeInPixels(h, &w, &hh) || w <= 0 || hh <= 0) {
    gboolean hasW, hasH, hasViewBox;
    RsvgLength lw, lh;
    RsvgRectangle viewBox;
    r.dimensions(h, &hasW, &lw, &hasH, &lh, &hasViewBox, &viewBox);
    if (hasViewBox) {
      w = viewBox.width;
      hh = viewBox.height;
    }
  }
  if (w <= 0 || hh <= 0) {
    g_object_unref(h);
    return nullptr;
  }
  img->svg = h;
  std::call_once(img->svgParsed, [] {});
  img->size = {w, hh};
  return img;
}

// An attribute's value in a start tag: `name` after a blank, then =, then a quoted value.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
  for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
    size_t i = at + name.size();
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    const char quote = tag[i];
    const size_t end = tag.find(quote, i + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return tag.substr(i + 1, end - i - 1);
  }
  return std::nullopt;
}

// A length in pixels: a plain number or one in "px"; none for any other unit or a percentage.
std::optional<double> pixelLength(std::string_view value) {
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) value.remove_prefix(1);
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.remove_suffix(1);
  if (value.ends_with("px")) value.remove_suffix(2);
  if (value.empty() || value.size() > 40) return std::nullopt;
  const std::string text(value);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !(v > 0) || !std::isfinite(v)) return std::nullopt;
  return v;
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

std::optional<Size> svgDocumentSize(std::string_view svg) {
  // The root element: the first "<svg" start tag (after any declaration, comment or doctype).
  size_t at = 0;
  while ((at = svg.find('<', at)) != std::string_view::npos) {
    if (svg.substr(at, 4) == "<!--") {
      at = svg.find("-->", at + 4);
      if (at == std::string_view::npos) break;
      continue;
    }
    const size_t after = at + 4;
    if (svg.substr(at, 4) == "<svg" && after < svg.size() &&
        (std::isspace(static_cast<unsigned char>(svg[after])) || svg[after] == '>')) {
      break;
    }
    ++at;
  }
  if (at == std::string_view::npos) return std::nullopt;
  const size_t end = svg.find('>', at);
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view tag = svg.substr(at, end - at);
  const auto w = attribute(tag, "width"), h = attribute(tag, "height");
  if (!w || !h) return std::nullopt;
  const auto pw = pixelLength(*w), ph = pixelLength(*h);
  if (!pw || !ph) return std::nullopt;
  return Size{*pw, *ph};
}

namespace {

struct DrawingCall {
  const char* name;
  char code;
  int arguments;
};
// save, restore, transform, move, line, curve, close, new path, source colour, line width, cap,
// join, miter limit, no dash, fill rule, antialias, tolerance, fill and stroke (both keep the
// path, as librsvg calls them), and an element's matrix times the one the drawing is drawn under.
constexpr DrawingCall kDrawingCalls[] = {
    {"save", 's', 0},      {"restore", 'r', 0}, {"transform", 't', 6}, {"m", 'm', 2},     {"l", 'l', 2},
    {"c", 'c', 6},         {"z", 'z', 0},       {"n", 'n', 0},         {"rgba", 'k', 4},  {"width", 'w', 1},
    {"cap", 'p', 1},       {"join", 'j', 1},    {"miter", 'i', 1},     {"nodash", 'd', 0}, {"rule", 'u', 1},
    {"antialias", 'a', 1}, {"tolerance", 'o', 1}, {"fill", 'f', 0},    {"stroke", 'x', 0},
    {"matrix", 'M', 6},
};

}  // namespace

std::optional<Drawing> parseDrawing(std::string_view text) {
  Drawing d;
  bool first = true;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    const std::string line(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (line.empty()) continue;
    const char* p = line.c_str();
    const size_t space = line.find(' ');
    const std::string name = line.substr(0, space);
    p += name.size();
    auto number = [&p](double& out) {
      char* end = nullptr;
      out = std::strtod(p, &end);
      if (end == p || !std::isfinite(out)) return false;
      p = end;
      return true;
    };
    if (first) {
      if (name != "drawing" || !number(d.size.width) || !number(d.size.height) || !(d.size.width > 0) ||
          !(d.size.height > 0)) {
        return std::nullopt;
      }
      first = false;
      continue;
    }
    const DrawingCall* call = nullptr;
    for (const auto& c : kDrawingCalls) {
      if (name == c.name) call = &c;
    }
    if (!call) return std::nullopt;
    Drawing::Op op;
    op.code = call->code;
    for (int i = 0; i < call->arguments; ++i) {
      if (!number(op.v[i])) return std::nullopt;
    }
    while (*p == ' ') ++p;
    if (*p) return std::nullopt;
    d.ops.push_back(op);
  }
  if (first) return std::nullopt;
  return d;
}

void replayDrawing(cairo_t* cr, const Drawing& drawing) {
  cairo_save(cr);
  cairo_matrix_t drawnUnder;
  cairo_get_matrix(cr, &drawnUnder);
  for (const auto& op : drawing.ops) {
    const double* v = op.v;
    switch (op.code) {
      case 's': cairo_save(cr); break;
      case 'r': cairo_restore(cr); break;
      case 't': {
        cairo_matrix_t m{v[0], v[1], v[2], v[3], v[4], v[5]};
        cairo_transform(cr, &m);
        break;
      }
      case 'm': cairo_move_to(cr, v[0], v[1]); break;
      case 'l': cairo_line_to(cr, v[0], v[1]); break;
      case 'c': cairo_curve_to(cr, v[0], v[1], v[2], v[3], v[4], v[5]); break;
      case 'z': cairo_close_path(cr); break;
      case 'n': cairo_new_path(cr); break;
      case 'k': cairo_set_source_rgba(cr, v[0], v[1], v[2], v[3]); break;
      case 'w': cairo_set_line_width(cr, v[0]); break;
      case 'p': cairo_set_line_cap(cr, cairo_line_cap_t(int(v[0]))); break;
      case 'j': cairo_set_line_join(cr, cairo_line_join_t(int(v[0]))); break;
      case 'i': cairo_set_miter_limit(cr, v[0]); break;
      case 'd': cairo_set_dash(cr, nullptr, 0, 0); break;
      case 'u': cairo_set_fill_rule(cr, cairo_fill_rule_t(int(v[0]))); break;
      case 'a': cairo_set_antialias(cr, cairo_antialias_t(int(v[0]))); break;
      case 'o': cairo_set_tolerance(cr, v[0]); break;
      case 'f': cairo_fill_preserve(cr); break;
      case 'x': cairo_stroke_preserve(cr); break;
      case 'M': {
        // The product librsvg makes: the element's matrix, then the drawing's transform.
        const cairo_matrix_t own{v[0], v[1], v[2], v[3], v[4], v[5]};
        cairo_matrix_t m;
        cairo_matrix_multiply(&m, &own, &drawnUnder);
        cairo_set_matrix(cr, &m);
        break;
      }
    }
  }
  cairo_new_path(cr);
  cairo_restore(cr);
}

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
      img = readWebp(bytes);
    } else if (isSvg(asset, b)) {
      // Compiled at build time (an empty file: it could not be): drawn without librsvg.
      if (AssetBytes compiled = hasAsset(asset + ".drawing") ? loadAsset(asset + ".drawing") : nullptr;
          compiled && !compiled->empty()) {
        if (auto drawing = parseDrawing(*compiled)) {
          img = std::make_unique<DecodedImage>();
          img->size = drawing->size;
          img->drawing = std::move(drawing);
        }
      }
      if (!img) img = decodeSvg(bytes);
    }
    if (!img) platform::log(platform::LogLevel::warning, "ui.raster", "cannot decode image asset " + asset);
  }
  // A failure is remembered too, so a missing asset costs one look-up.
  auto* raw = img.get();
  c.images[asset] = std::move(img);
  return raw;
}

bool precacheDecodedImage(const std::string& asset, bool vector) {
  const DecodedImage* img = decodedImage(asset);
  if (!img) return false;
  if (img->webpSource && !pixelsOf(*img)) return false;
  if (vector && img->svgSource) {
    std::call_once(img->svgParsed, [img] { img->svg = parseSvg(*img->svgSource); });
    if (!img->svg) return false;
  }
  return true;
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

void drawImage(cairo_t* cr, const DecodedImage& img, std::optional<Rect> src, const Rect& dst, const Paint& paint,
               std::optional<pixels::TintBox> tintBox) {
  Rect s = src.value_or(Rect::fromOffsetSize({}, img.size));
  if (s.isEmpty() || img.size.isEmpty()) return;
  cairo_save(cr);
  const bool tint = paint.colorFilter.has_value() && paint.colorFilter->blendMode != BlendMode::dst;
  const bool multiplies = tint && (paint.colorFilter->blendMode == BlendMode::modulate ||
                                   paint.colorFilter->blendMode == BlendMode::multiply);
  const std::optional<pixels::TintBox> rows = tint && !multiplies && pixels::on(pixels::Shortcut::tintRows) ? tintBox : std::nullopt;
  cairo_new_path(cr);
  cairo_rectangle(cr, dst.left, dst.top, dst.width(), dst.height());
  cairo_clip(cr);
  if (tint) cairo_push_group(cr);
  cairo_translate(cr, dst.left, dst.top);
  cairo_scale(cr, dst.width() / s.width(), dst.height() / s.height());
  cairo_translate(cr, -s.left, -s.top);
  double alpha = tint ? 1.0 : paint.color.opacity();
  if (cairo_surface_t* pixels = pixelsOf(img)) {
    double pw = cairo_image_surface_get_width(pixels), ph = cairo_image_surface_get_height(pixels);
    cairo_scale(cr, img.size.width / pw, img.size.height / ph);
    cairo_set_source_surface(cr, pixels, 0, 0);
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
  } else if (img.drawing) {
    if (alpha < 1) cairo_push_group(cr);
    replayDrawing(cr, *img.drawing);
    if (alpha < 1) {
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, alpha);
    }
  } else if (img.svgSource) {
    std::call_once(img.svgParsed, [&img] {
      img.svg = parseSvg(*img.svgSource);
      if (!img.svg) platform::log(platform::LogLevel::warning, "ui.raster", "cannot draw a drawing (librsvg refused it)");
    });
  }
  if (img.svg) {
    RsvgRectangle viewport{0, 0, img.size.width, img.size.height};
    if (alpha < 1) cairo_push_group(cr);
    GError* error = nullptr;
    if (!rsvg().renderDocument(static_cast<RsvgHandle*>(img.svg), cr, &viewport, &error) && error) g_error_free(error);
    if (alpha < 1) {
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, alpha);
    }
  }
  if (tint) {
    cairo_surface_t* group = rows ? cairo_surface_reference(cairo_get_group_target(cr)) : nullptr;
    cairo_pattern_t* drawn = cairo_pop_group(cr);
    const Color& c = paint.colorFilter->color;
    const double r = c.red() / 255.0, g = c.green() / 255.0, b = c.blue() / 255.0;
    const double a = c.alpha() / 255.0 * paint.color.opacity();
    if (!group || !pixels::compositeTint(cr, group, *rows, r, g, b, a)) {
      if (multiplies) {
        cairo_set_source(cr, drawn);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
      }
      // The tint takes the drawing's coverage: every painted area in the one colour.
      cairo_set_source_rgba(cr, r, g, b, a);
      cairo_mask(cr, drawn);
    }
    if (group) cairo_surface_destroy(group);
    cairo_pattern_destroy(drawn);
  }
  cairo_restore(cr);
}

}  // namespace ui::raster
