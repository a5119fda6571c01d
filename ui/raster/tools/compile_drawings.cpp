// Compiles SVG documents into drawings (ui/raster/raster_internal.h) at build time:
// `zandrel_drawings OUT_DIR FILE.svg...` writes OUT_DIR/FILE.svg.drawing for each, the Cairo
// calls librsvg makes for the document, caught on their way to Cairo (an element's own matrix
// as a "matrix" relative to the transform the drawing is drawn under). A document is compiled
// only when librsvg draws it with the calls a drawing knows, the same calls under two
// transforms, and its drawing gives the very pixels librsvg gives under four; else its file is
// left empty and the document is drawn by librsvg.

#define _GNU_SOURCE 1
#include <cairo.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ui/raster/raster_internal.h"

namespace {

bool recording = false;
bool refused = false;  // a call a drawing cannot hold
std::string calls;
// The elements' matrices of the first drawing, under the identity, and the transform of the
// second.
bool firstDrawing = true;
std::vector<cairo_matrix_t> elementMatrices;
size_t matrixCalls = 0;
cairo_matrix_t drawnUnder;

void record(const char* name, std::initializer_list<double> values = {}) {
  if (!recording) return;
  calls += name;
  char buf[40];
  for (double v : values) {
    std::snprintf(buf, sizeof buf, " %a", v);
    calls += buf;
  }
  calls += '\n';
}

void refuse() {
  if (recording) refused = true;
}

template <class F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The calls a drawing holds, recorded and passed on.
#define PASS(name, ...) static const auto next = real<decltype(&name)>(#name); return next(__VA_ARGS__)
extern "C" {
void cairo_save(cairo_t* cr) { record("save"); PASS(cairo_save, cr); }
void cairo_restore(cairo_t* cr) { record("restore"); PASS(cairo_restore, cr); }
void cairo_transform(cairo_t* cr, const cairo_matrix_t* m) {
  record("transform", {m->xx, m->yx, m->xy, m->yy, m->x0, m->y0});
  PASS(cairo_transform, cr, m);
}
void cairo_set_matrix(cairo_t* cr, const cairo_matrix_t* m) {
  // librsvg sets the matrix it has just read back (a drawing has nothing to do), or an
  // element's transform times the one the document is drawn under. That transform is the
  // identity on the first drawing, so its matrices are the elements' own; on the second each
  // must be the very product a drawing's "matrix" makes.
  if (recording) {
    cairo_matrix_t now;
    cairo_get_matrix(cr, &now);
    if (std::memcmp(&now, m, sizeof now) != 0) {
      cairo_matrix_t own = *m;
      if (!firstDrawing) {
        cairo_matrix_t product;
        if (matrixCalls < elementMatrices.size()) {
          own = elementMatrices[matrixCalls];
          cairo_matrix_multiply(&product, &own, &drawnUnder);
        }
        if (matrixCalls >= elementMatrices.size() || std::memcmp(&product, m, sizeof product) != 0) refused = true;
      } else {
        elementMatrices.push_back(own);
      }
      ++matrixCalls;
      record("matrix", {own.xx, own.yx, own.xy, own.yy, own.x0, own.y0});
    }
  }
  PASS(cairo_set_matrix, cr, m);
}
void cairo_move_to(cairo_t* cr, double x, double y) { record("m", {x, y}); PASS(cairo_move_to, cr, x, y); }
void cairo_line_to(cairo_t* cr, double x, double y) { record("l", {x, y}); PASS(cairo_line_to, cr, x, y); }
void cairo_curve_to(cairo_t* cr, double a, double b, double c, double d, double e, double f) {
  record("c", {a, b, c, d, e, f});
  PASS(cairo_curve_to, cr, a, b, c, d, e, f);
}
void cairo_close_path(cairo_t* cr) { record("z"); PASS(cairo_close_path, cr); }
void cairo_new_path(cairo_t* cr) { record("n"); PASS(cairo_new_path, cr); }
void cairo_set_source_rgba(cairo_t* cr, double r, double g, double b, double a) {
  record("rgba", {r, g, b, a});
  PASS(cairo_set_source_rgba, cr, r, g, b, a);
}
void cairo_set_line_width(cairo_t* cr, double w) { record("width", {w}); PASS(cairo_set_line_width, cr, w); }
void cairo_set_line_cap(cairo_t* cr, cairo_line_cap_t v) { record("cap", {double(v)}); PASS(cairo_set_line_cap, cr, v); }
void cairo_set_line_join(cairo_t* cr, cairo_line_join_t v) { record("join", {double(v)}); PASS(cairo_set_line_join, cr, v); }
void cairo_set_miter_limit(cairo_t* cr, double v) { record("miter", {v}); PASS(cairo_set_miter_limit, cr, v); }
void cairo_set_dash(cairo_t* cr, const double* d, int n, double offset) {
  if (n == 0) {
    record("nodash");
  } else {
    refuse();
  }
  PASS(cairo_set_dash, cr, d, n, offset);
}
void cairo_set_fill_rule(cairo_t* cr, cairo_fill_rule_t v) { record("rule", {double(v)}); PASS(cairo_set_fill_rule, cr, v); }
void cairo_set_antialias(cairo_t* cr, cairo_antialias_t v) { record("antialias", {double(v)}); PASS(cairo_set_antialias, cr, v); }
void cairo_set_tolerance(cairo_t* cr, double v) { record("tolerance", {v}); PASS(cairo_set_tolerance, cr, v); }
void cairo_fill_preserve(cairo_t* cr) { record("fill"); PASS(cairo_fill_preserve, cr); }
void cairo_stroke_preserve(cairo_t* cr) { record("stroke"); PASS(cairo_stroke_preserve, cr); }

// Calls a drawing does not hold: the document stays librsvg's.
void cairo_fill(cairo_t* cr) { refuse(); PASS(cairo_fill, cr); }
void cairo_stroke(cairo_t* cr) { refuse(); PASS(cairo_stroke, cr); }
void cairo_paint(cairo_t* cr) { refuse(); PASS(cairo_paint, cr); }
void cairo_paint_with_alpha(cairo_t* cr, double a) { refuse(); PASS(cairo_paint_with_alpha, cr, a); }
void cairo_mask(cairo_t* cr, cairo_pattern_t* p) { refuse(); PASS(cairo_mask, cr, p); }
void cairo_mask_surface(cairo_t* cr, cairo_surface_t* s, double x, double y) { refuse(); PASS(cairo_mask_surface, cr, s, x, y); }
void cairo_clip(cairo_t* cr) { refuse(); PASS(cairo_clip, cr); }
void cairo_clip_preserve(cairo_t* cr) { refuse(); PASS(cairo_clip_preserve, cr); }
void cairo_set_source(cairo_t* cr, cairo_pattern_t* p) { refuse(); PASS(cairo_set_source, cr, p); }
void cairo_set_source_rgb(cairo_t* cr, double r, double g, double b) { refuse(); PASS(cairo_set_source_rgb, cr, r, g, b); }
void cairo_set_source_surface(cairo_t* cr, cairo_surface_t* s, double x, double y) {
  refuse();
  PASS(cairo_set_source_surface, cr, s, x, y);
}
void cairo_set_operator(cairo_t* cr, cairo_operator_t op) { refuse(); PASS(cairo_set_operator, cr, op); }
void cairo_push_group(cairo_t* cr) { refuse(); PASS(cairo_push_group, cr); }
void cairo_push_group_with_content(cairo_t* cr, cairo_content_t c) { refuse(); PASS(cairo_push_group_with_content, cr, c); }
void cairo_scale(cairo_t* cr, double x, double y) { refuse(); PASS(cairo_scale, cr, x, y); }
void cairo_translate(cairo_t* cr, double x, double y) { refuse(); PASS(cairo_translate, cr, x, y); }
void cairo_rotate(cairo_t* cr, double a) { refuse(); PASS(cairo_rotate, cr, a); }
void cairo_identity_matrix(cairo_t* cr) { refuse(); PASS(cairo_identity_matrix, cr); }
void cairo_rectangle(cairo_t* cr, double x, double y, double w, double h) { refuse(); PASS(cairo_rectangle, cr, x, y, w, h); }
void cairo_arc(cairo_t* cr, double x, double y, double r, double a, double b) { refuse(); PASS(cairo_arc, cr, x, y, r, a, b); }
void cairo_rel_move_to(cairo_t* cr, double x, double y) { refuse(); PASS(cairo_rel_move_to, cr, x, y); }
void cairo_rel_line_to(cairo_t* cr, double x, double y) { refuse(); PASS(cairo_rel_line_to, cr, x, y); }
void cairo_append_path(cairo_t* cr, const cairo_path_t* p) { refuse(); PASS(cairo_append_path, cr, p); }
void cairo_show_glyphs(cairo_t* cr, const cairo_glyph_t* g, int n) { refuse(); PASS(cairo_show_glyphs, cr, g, n); }
cairo_t* cairo_create(cairo_surface_t* s) { refuse(); PASS(cairo_create, s); }
}
#undef PASS

namespace {

struct Pixels {
  int width = 0, height = 0;
  std::vector<unsigned char> bytes;
  bool operator==(const Pixels&) const = default;
};

// Draws under `ctm` with librsvg (the calls caught when `catchCalls`) or with the drawing.
Pixels draw(RsvgHandle* svg, const ui::raster::Drawing* drawing, ui::Size size, const cairo_matrix_t& ctm,
            bool catchCalls) {
  Pixels out;
  out.width = int(std::ceil(size.width * ctm.xx + ctm.x0)) + 4;
  out.height = int(std::ceil(size.height * ctm.yy + ctm.y0)) + 4;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, out.width, out.height);
  cairo_t* cr = nullptr;
  {
    recording = false;
    cr = cairo_create(surface);
    cairo_set_matrix(cr, &ctm);
  }
  if (drawing) {
    ui::raster::replayDrawing(cr, *drawing);
  } else {
    RsvgRectangle viewport{0, 0, size.width, size.height};
    calls.clear();
    refused = false;
    recording = catchCalls;
    if (!rsvg_handle_render_document(svg, cr, &viewport, nullptr)) refused = true;
    recording = false;
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  out.bytes.assign(data, data + size_t(cairo_image_surface_get_stride(surface)) * size_t(out.height));
  cairo_surface_destroy(surface);
  return out;
}

// The drawing of a document, or nothing (and why) when it cannot be one.
std::string compile(const std::string& source, std::string& why) {
  const auto size = ui::raster::svgDocumentSize(source);
  why = "its size is not in pixels";
  if (!size) return {};
  RsvgHandle* svg =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(source.data()), gsize(source.size()), nullptr);
  why = "librsvg cannot read it";
  if (!svg) return {};
  char head[96];
  std::snprintf(head, sizeof head, "drawing %a %a\n", size->width, size->height);
  // Caught under the identity, then under a scale and offset; checked under all four.
  const cairo_matrix_t transforms[] = {
      {1, 0, 0, 1, 0, 0}, {3, 0, 0, 3, 5.25, 7.125}, {2, 0, 0, 2, 0.5, 0.5}, {2.37, 0, 0, 1.9, 3.3, 1.1}};
  std::string text;
  bool ok = true;
  elementMatrices.clear();
  for (int i = 0; i < 2 && ok; ++i) {
    firstDrawing = i == 0;
    matrixCalls = 0;
    drawnUnder = transforms[i];
    draw(svg, nullptr, *size, transforms[i], true);
    if (refused) why = "librsvg draws it with calls a drawing does not hold";
    if (!refused && i == 1 && head + calls != text) why = "librsvg's calls depend on the transform";
    if (refused || (i == 1 && head + calls != text)) ok = false;
    text = head + calls;
  }
  auto drawing = ok ? ui::raster::parseDrawing(text) : std::nullopt;
  for (const auto& ctm : transforms) {
    if (!drawing) break;
    if (draw(svg, nullptr, *size, ctm, false) != draw(nullptr, &*drawing, *size, ctm, false)) {
      why = "its drawing's pixels differ from librsvg's";
      drawing.reset();
    }
  }
  g_object_unref(svg);
  return drawing ? text : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zandrel_drawings OUT_DIR FILE.svg...\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  for (int i = 2; i < argc; ++i) {
    const std::filesystem::path file = argv[i];
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "zandrel_drawings: cannot read %s\n", argv[i]);
      return 1;
    }
    std::stringstream source;
    source << in.rdbuf();
    std::string why;
    const std::string drawing = compile(source.str(), why);
    if (drawing.empty()) {
      std::fprintf(stderr, "zandrel_drawings: %s stays librsvg's: %s\n", file.filename().c_str(), why.c_str());
    }
    std::ofstream(out / (file.filename().string() + ".drawing"), std::ios::binary) << drawing;
  }
  return 0;
}
