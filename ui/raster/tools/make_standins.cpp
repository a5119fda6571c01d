// Draws the stand-in assets from their SVG sources: `zandrel_standins SRC_DIR OUT_DIR`.
// A source "dir/name.png.svg" becomes "OUT_DIR/dir/name.png" (or .webp, or a copy for .svg),
// at the drawing's own size times the scale in its file name ("@3x" before the extension, if
// any; 1 otherwise). Run by hand after a source changes; the outputs are committed.

#include <librsvg/rsvg.h>
#include <webp/encode.h>

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ui/raster/fonts.h"
#include "ui/raster/raster_image.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zandrel_standins SRC_DIR OUT_DIR\n");
    return 2;
  }
  fs::path src = argv[1], out = argv[2];
  // The app's fonts made current before the first drawing, so texts draw in Poppins as the app's.
  (void)ui::raster::fontStatus();
  int written = 0;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    if (!e.is_regular_file() || e.path().extension() != ".svg") continue;
    fs::path rel = fs::relative(e.path(), src);
    // The asset test's own sources and references are no assets.
    if (!rel.empty() && *rel.begin() == "tests") continue;
    fs::path target = out / rel.parent_path() / rel.stem();  // drops the trailing ".svg"
    std::string ext = target.extension().string();
    fs::create_directories(target.parent_path());
    if (ext == ".svg") {
      fs::copy_file(e.path(), target, fs::copy_options::overwrite_existing);
      ++written;
      continue;
    }
    GError* err = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_file(e.path().c_str(), &err);
    if (!h) {
      std::fprintf(stderr, "%s: %s\n", e.path().c_str(), err ? err->message : "unreadable");
      return 1;
    }
    double w = 0, hh = 0;
    rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hh);
    int pw = int(std::lround(w)), ph = int(std::lround(hh));
    ui::raster::RasterImage img(pw, ph);
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(img.pixels.data()),
                                                             CAIRO_FORMAT_ARGB32, pw, ph, pw * 4);
    cairo_t* cr = cairo_create(s);
    RsvgRectangle viewport{0, 0, w, hh};
    rsvg_handle_render_document(h, cr, &viewport, nullptr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
    g_object_unref(h);
    std::string bytes;
    if (ext == ".png") {
      bytes = img.encodePng();
    } else if (ext == ".webp") {
      std::vector<uint8_t> rgba(size_t(pw) * size_t(ph) * 4);
      for (int i = 0; i < pw * ph; ++i) {
        ui::Color c = img.pixel(i % pw, i / pw);
        rgba[size_t(i) * 4] = uint8_t(c.red());
        rgba[size_t(i) * 4 + 1] = uint8_t(c.green());
        rgba[size_t(i) * 4 + 2] = uint8_t(c.blue());
        rgba[size_t(i) * 4 + 3] = uint8_t(c.alpha());
      }
      uint8_t* data = nullptr;
      size_t n = WebPEncodeRGBA(rgba.data(), pw, ph, pw * 4, 90, &data);
      bytes.assign(reinterpret_cast<char*>(data), n);
      WebPFree(data);
    } else {
      std::fprintf(stderr, "%s: unknown output type %s\n", e.path().c_str(), ext.c_str());
      return 1;
    }
    std::ofstream(target, std::ios::binary) << bytes;
    ++written;
  }
  std::printf("%d stand-ins written to %s\n", written, out.c_str());
  return 0;
}
