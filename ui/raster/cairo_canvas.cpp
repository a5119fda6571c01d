// The kit's canvas drawn with Cairo: each call of the canvas becomes Cairo's (paths, sources,
// clips, layers as groups of the canvas's own). Where Cairo's way is slow for what screens draw,
// the pixel work in pixels/ takes it (each file there says what it does that Cairo would do
// slower, and what it saves); this file only decides where it applies.

#include "ui/raster/cairo_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/log.h"
#include "ui/raster/cairo_terms.h"
#include "ui/raster/pixels/blur.h"
#include "ui/raster/pixels/clips.h"
#include "ui/raster/pixels/color_filter.h"
#include "ui/raster/pixels/fills.h"
#include "ui/raster/pixels/layer_pool.h"
#include "ui/raster/pixels/masks.h"
#include "ui/raster/pixels/pending_clear.h"
#include "ui/raster/pixels/shortcuts.h"
#include "ui/raster/raster_internal.h"

namespace ui::raster {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

struct CairoCanvas::Impl {
  RasterImage& target;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;  // the context drawn on: the picture's, or the innermost layer's
  struct Entry {
    bool layer = false;
    double alpha = 1;
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    bool hidden = false;  // a singular transform: nothing below shows
    std::optional<ColorFilter> filter;  // a layer's colour filter, applied when it is composited
    size_t clips = 0;                   // how many clips were in force when it was pushed
    cairo_t* parent = nullptr;          // a layer: the context it is composited onto
    cairo_surface_t* group = nullptr;   // a layer: its surface
    std::shared_ptr<pixels::LayerInPlace> inPlace;  // a layer drawn in the picture's own pixels
    size_t compositeClips = 0;                      // a layer: the clips its composite is drawn under
  };
  std::vector<Entry> stack{Entry{}};
  std::set<std::string> missing;
  // Every clip in force, in device space, so a layer's own context can be clipped alike.
  std::vector<pixels::Clip> clips;
  pixels::PendingClear clear;
  // Between coverBegins and coverEnds: the device pixels a drawing after these sets whatever
  // they hold, and whether they were taken on the picture itself.
  std::vector<pixels::PixelBox> covered;
  bool coveredOnPicture = false;

  explicit Impl(RasterImage& t) : target(t) {}
  ~Impl() { dropClips(0); }
  bool hidden() const { return stack.back().hidden; }
  // Drawing goes onto the picture itself: nothing hidden, no layer open (saved states are fine).
  bool onPicture() const {
    return !hidden() && std::none_of(stack.begin(), stack.end(), [](const Entry& e) { return e.layer; });
  }
  void settle(std::optional<pixels::PixelBox> kept = std::nullopt) {
    if (!clear.pending) return;
    // Pixels set later whatever they hold need not be set now.
    auto area = [](const pixels::PixelBox& b) { return double(b.x2 - b.x1) * double(b.y2 - b.y1); };
    if (coveredOnPicture && onPicture() && pixels::on(pixels::Shortcut::coveredShadow)) {
      for (const pixels::PixelBox& c : covered) {
        const pixels::PixelBox b{std::max(c.x1, 0), std::max(c.y1, 0), std::min(c.x2, target.width),
                                 std::min(c.y2, target.height)};
        if (b.x1 < b.x2 && b.y1 < b.y2 && (!kept || area(b) > area(*kept))) kept = b;
      }
    }
    clear.settle(target, surface, kept);
  }
  // Settles only the picture's rows a drawing within `box` (user space) reaches.
  void settleRows(const Rect& box) {
    if (!clear.pending) return;
    if (!onPicture() || !finiteRect(box)) {
      settle();
      return;
    }
    double xs[4] = {box.left, box.right, box.left, box.right}, ys[4] = {box.top, box.top, box.bottom, box.bottom};
    for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
    const double y1 = *std::min_element(ys, ys + 4), y2 = *std::max_element(ys, ys + 4);
    if (!(y2 - y1 < 1e7)) {
      settle();
      return;
    }
    clear.settleRows(target, surface, int(std::floor(y1)) - 1, int(std::ceil(y2)) + 1);
  }
  // Settles the pending pixels but for those a fill of `r` with `paint` sets whatever they held.
  void settleAround(const std::optional<Rect>& r, const Paint& paint) {
    if (clear.pending) settle(pixels::opaquelyCovered(cr, target, onPicture(), r, paint));
  }

  // Clips with the path just built on `cr`, keeping a copy of it.
  void clipToPath() {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    clips.push_back(pixels::Clip::of(cairo_copy_path(cr), cairo_get_fill_rule(cr)));
    cairo_set_matrix(cr, &m);
    cairo_clip(cr);
  }

  void dropClips(size_t keep) {
    while (clips.size() > keep) {
      cairo_path_destroy(clips.back().path);
      clips.pop_back();
    }
  }

  // Draws a shape with a paint; `path` adds the shape to the current path.
  void shape(const Paint& paint, const Rect& bounds, const std::function<void(cairo_t*)>& path, bool forceStroke = false,
             bool simpleBlur = false) {
    if (hidden() || !finiteRect(bounds)) return;
    bool stroke = forceStroke || paint.style == PaintingStyle::stroke;
    cairo_save(cr);
    cairo_operator_t op = operatorOf(paint.blendMode);
    cairo_set_operator(cr, op);
    cairo_set_antialias(cr, paint.isAntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    if (stroke) {
      double width = paint.strokeWidth;
      if (width <= 0) {
        double dx = 1, dy = 0;
        cairo_device_to_user_distance(cr, &dx, &dy);
        width = std::hypot(dx, dy);
      }
      cairo_set_line_width(cr, width);
      cairo_set_line_cap(cr, paint.strokeCap == StrokeCap::round    ? CAIRO_LINE_CAP_ROUND
                             : paint.strokeCap == StrokeCap::square ? CAIRO_LINE_CAP_SQUARE
                                                                    : CAIRO_LINE_CAP_BUTT);
      cairo_set_line_join(cr, paint.strokeJoin == StrokeJoin::round   ? CAIRO_LINE_JOIN_ROUND
                              : paint.strokeJoin == StrokeJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                      : CAIRO_LINE_JOIN_MITER);
    }
    setSource(cr, paint);
    cairo_new_path(cr);
    if (paint.maskBlurSigma <= 0 && !unbounded(op) && pixels::anyRoundedClip(clips)) {
      // The path's points bound a fill (a curve lies within its control points); a stroke
      // reaches half its width past them, a miter join further.
      path(cr);
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      cairo_path_extents(cr, &x1, &y1, &x2, &y2);
      cairo_new_path(cr);
      double reach = 0;
      if (stroke) {
        const double joins = cairo_get_line_join(cr) == CAIRO_LINE_JOIN_MITER ? cairo_get_miter_limit(cr) : 1.0;
        reach = cairo_get_line_width(cr) / 2 * std::max(joins, std::sqrt(2.0));
      }
      pixels::narrowClips(cr, clips, Rect::fromLTRB(x1 - reach, y1 - reach, x2 + reach, y2 + reach));
    }
    if (paint.maskBlurSigma > 0) {
      double grow = stroke ? cairo_get_line_width(cr) : 0;
      pixels::drawBlurred(cr, paint.maskBlurSigma, bounds.inflate(grow), [&](cairo_t* m) {
        path(m);
        if (stroke) cairo_stroke(m); else cairo_fill(m);
      }, !stroke && simpleBlur, covered);
    } else if (unbounded(op) && !stroke) {
      path(cr);
      cairo_clip(cr);
      cairo_paint(cr);
    } else {
      path(cr);
      if (stroke) cairo_stroke(cr); else cairo_fill(cr);
    }
    cairo_restore(cr);
  }
};

CairoCanvas::CairoCanvas(RasterImage& target, double dpr, bool targetUndefined) : impl_(std::make_unique<Impl>(target)) {
  impl_->clear.pending = targetUndefined;
  impl_->surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(target.pixels.data()),
                                                       CAIRO_FORMAT_ARGB32, target.width, target.height, target.width * 4);
  impl_->cr = cairo_create(impl_->surface);
  if (dpr > 0 && dpr != 1) cairo_scale(impl_->cr, dpr, dpr);
  cairo_set_tolerance(impl_->cr, 0.1);
  if (!pixels::on(pixels::Shortcut::deferredClear)) impl_->settle();
}

CairoCanvas::~CairoCanvas() {
  flush();
  cairo_destroy(impl_->cr);
  cairo_surface_destroy(impl_->surface);
}

void CairoCanvas::flush() {
  while (impl_->stack.size() > 1) restore();
  impl_->settle();
  cairo_surface_flush(impl_->surface);
  if (cairo_status(impl_->cr) != CAIRO_STATUS_SUCCESS) {
    platform::log(platform::LogLevel::error, "ui.raster",
                  std::string("drawing failed: ") + cairo_status_to_string(cairo_status(impl_->cr)));
  }
}

void CairoCanvas::save() {
  cairo_save(impl_->cr);
  Impl::Entry e;
  e.hidden = impl_->hidden();
  e.clips = impl_->clips.size();
  impl_->stack.push_back(e);
}

void CairoCanvas::saveLayer(std::optional<Rect> bounds, const Paint& paint) {
  // The layer is composited onto what lies below it: settled first (below, for a layer in the
  // picture's own pixels).
  const bool inPlace = pixels::on(pixels::Shortcut::layerInPlace) && impl_->onPicture();
  if (!inPlace) impl_->settle();
  cairo_t* cr = impl_->cr;
  Impl::Entry e;
  e.clips = impl_->clips.size();
  cairo_save(cr);
  if (bounds && finiteRect(*bounds)) {
    cairo_new_path(cr);
    cairo_rectangle(cr, bounds->left, bounds->top, bounds->width(), bounds->height());
    impl_->clipToPath();
  }
  // As a pushed group: a surface over the clip's device extents, clipped and transformed as
  // the context it is composited onto, but taken from the pool.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_identity_matrix(cr);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  const int gx = int(std::floor(x1)), gy = int(std::floor(y1));
  const int gw = std::max(1, int(std::ceil(x2)) - gx), gh = std::max(1, int(std::ceil(y2)) - gy);
  // A layer as large as a phone frame's, drawn in fresh memory, costs its first frame a page
  // fault every 4 KB (2 MB pages are zeroed whole): on the picture itself it takes the
  // picture's own pixels.
  // Still to be cleared to one pixel, the picture is that pixel under the layer, and the rest of
  // it is set now.
  cairo_surface_t* group = nullptr;
  constexpr size_t kInPlaceFrom = size_t(1) << 20;
  if (inPlace && size_t(gw) * size_t(gh) * 4 >= kInPlaceFrom) {
    auto layer = std::make_shared<pixels::LayerInPlace>();
    // (Rows a paragraph above it has set are read as any others.)
    const bool pending = impl_->clear.rowsPending(gy, gy + gh);
    if (!pending) impl_->settle();
    if (layer->begin(impl_->surface, gx, gy, gw, gh, pending ? std::optional(impl_->clear.pixel) : std::nullopt)) {
      if (pending) impl_->clear.settle(impl_->target, impl_->surface, pixels::PixelBox{gx, gy, gx + gw, gy + gh});
      group = cairo_surface_reference(layer->surface());
      e.inPlace = std::move(layer);
    }
  }
  if (inPlace) impl_->settle();
  if (!group) group = pixels::takeLayerSurface(gw, gh);
  cairo_surface_set_device_offset(group, -gx, -gy);
  e.compositeClips = impl_->clips.size();
  cairo_t* sub = cairo_create(group);
  cairo_set_tolerance(sub, cairo_get_tolerance(cr));
  cairo_set_antialias(sub, cairo_get_antialias(cr));
  for (const auto& c : impl_->clips) pixels::applyClip(sub, c);
  cairo_set_fill_rule(sub, cairo_get_fill_rule(cr));
  cairo_set_matrix(sub, &m);
  cairo_set_matrix(cr, &m);
  e.layer = true;
  e.alpha = paint.color.opacity();
  e.op = operatorOf(paint.blendMode);
  e.hidden = impl_->hidden();
  e.filter = paint.colorFilter;
  e.parent = cr;
  e.group = group;
  impl_->stack.push_back(e);
  impl_->cr = sub;
}

void CairoCanvas::restore() {
  if (impl_->stack.size() <= 1) return;
  Impl::Entry e = impl_->stack.back();
  impl_->stack.pop_back();
  if (e.layer) {
    cairo_t* sub = impl_->cr;
    if (cairo_status(sub) != CAIRO_STATUS_SUCCESS) {
      platform::log(platform::LogLevel::error, "ui.raster", std::string("drawing a layer failed: ") +
                                                                cairo_status_to_string(cairo_status(sub)));
    }
    cairo_destroy(sub);
    impl_->cr = e.parent;
  }
  cairo_t* cr = impl_->cr;
  if (e.layer) {
    cairo_surface_flush(e.group);
    cairo_pattern_t* group = cairo_pattern_create_for_surface(e.group);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_pattern_set_matrix(group, &m);
    const bool tint = e.filter && !e.filter->isPerPixel() && e.filter->blendMode == BlendMode::srcIn;
    if (!e.hidden && !tint && e.filter && e.filter->isPerPixel()) pixels::filterPixels(e.group, *e.filter);
    auto composite = [&](cairo_t* onto) {
      if (tint) {
        // A tint: the filter's colour wherever the layer has alpha.
        const Color c = e.filter->color;
        cairo_set_source_rgba(onto, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.opacity() * e.alpha);
        cairo_set_operator(onto, e.op);
        cairo_mask(onto, group);
      } else {
        cairo_set_source(onto, group);
        cairo_set_operator(onto, e.op);
        cairo_paint_with_alpha(onto, e.alpha);
      }
    };
    if (e.inPlace) {
      // Onto what lay under it, clipped and transformed as the picture's context is; plainly
      // composited where only clip rectangles lie and they leave the pixels whole.
      const size_t clips = std::min(e.compositeClips, impl_->clips.size());
      std::optional<pixels::PixelBox> over;
      if (e.op == CAIRO_OPERATOR_OVER && e.alpha == 1 && !e.filter &&
          std::all_of(impl_->clips.begin(), impl_->clips.begin() + std::ptrdiff_t(clips),
                      [](const pixels::Clip& c) { return c.rectangle; })) {
        double x1 = -1e9, y1 = -1e9, x2 = 1e9, y2 = 1e9;
        for (size_t i = 0; i < clips; ++i) {
          const auto& b = impl_->clips[i].bounds;
          x1 = std::max(x1, b[0]), y1 = std::max(y1, b[1]), x2 = std::min(x2, b[2]), y2 = std::min(y2, b[3]);
        }
        double ox = 0, oy = 0;
        cairo_surface_get_device_offset(impl_->surface, &ox, &oy);
        over = pixels::PixelBox{int(std::ceil(x1 + ox)), int(std::ceil(y1 + oy)), int(std::floor(x2 + ox)),
                                int(std::floor(y2 + oy))};
      }
      e.inPlace->end(
          [&](cairo_t* band) {
            cairo_set_tolerance(band, cairo_get_tolerance(cr));
            cairo_set_antialias(band, cairo_get_antialias(cr));
            for (size_t i = 0; i < clips; ++i) pixels::applyClip(band, impl_->clips[i]);
            cairo_set_fill_rule(band, cairo_get_fill_rule(cr));
            cairo_set_matrix(band, &m);
            composite(band);
          },
          over);
    } else if (!e.hidden) {
      composite(cr);
    }
    cairo_pattern_destroy(group);
  }
  impl_->dropClips(e.clips);
  cairo_restore(cr);
  if (e.layer) {
    if (e.inPlace) cairo_surface_destroy(e.group);
    else pixels::giveLayerSurface(e.group);
  }
}

void CairoCanvas::coverBegins(const std::vector<Rect>& rects) {
  Impl& d = *impl_;
  d.covered.clear();
  d.coveredOnPicture = d.onPicture();
  cairo_matrix_t m;
  cairo_get_matrix(d.cr, &m);
  if (d.hidden() || m.xy != 0 || m.yx != 0) return;
  // The whole pixels inside every clip too: a pixel a clip's edge crosses mixes the drawing
  // after with what lay there.
  double x1 = -1e9, y1 = -1e9, x2 = 1e9, y2 = 1e9;
  for (const auto& clip : d.clips) {
    std::array<double, 4> box = clip.bounds;
    if (!clip.rectangle) {
      const auto inner = pixels::interiorOf(clip);
      if (!inner) return;
      box = *inner;
    }
    x1 = std::max(x1, box[0]), y1 = std::max(y1, box[1]), x2 = std::min(x2, box[2]), y2 = std::min(y2, box[3]);
  }
  for (const Rect& r : rects) {
    if (!finiteRect(r)) continue;
    double ax = r.left, ay = r.top, bx = r.right, by = r.bottom;
    cairo_user_to_device(d.cr, &ax, &ay);
    cairo_user_to_device(d.cr, &bx, &by);
    const pixels::PixelBox box{int(std::ceil(std::max(std::min(ax, bx), x1))), int(std::ceil(std::max(std::min(ay, by), y1))),
                        int(std::floor(std::min(std::max(ax, bx), x2))), int(std::floor(std::min(std::max(ay, by), y2)))};
    if (box.x1 < box.x2 && box.y1 < box.y2) d.covered.push_back(box);
  }
}

void CairoCanvas::coverEnds() {
  impl_->covered.clear();
  impl_->coveredOnPicture = false;
}

int CairoCanvas::getSaveCount() const { return int(impl_->stack.size()); }

void CairoCanvas::translate(double dx, double dy) {
  if (std::isfinite(dx) && std::isfinite(dy)) cairo_translate(impl_->cr, dx, dy);
}
void CairoCanvas::scale(double sx, double sy) { transform(Transform2D::scaling(sx, sy)); }
void CairoCanvas::rotate(double radians) { transform(Transform2D::rotation(radians)); }
void CairoCanvas::transform(const Transform2D& t) {
  double det = t.a * t.d - t.b * t.c;
  if (!std::isfinite(det) || std::abs(det) < 1e-12 || !std::isfinite(t.e) || !std::isfinite(t.f)) {
    // Cairo cannot invert it (a scale of zero); the kit draws nothing until the restore.
    impl_->stack.back().hidden = true;
    return;
  }
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.e, t.f);
  cairo_transform(impl_->cr, &m);
}

void CairoCanvas::clipRect(const Rect& r) {
  if (!finiteRect(r)) return;
  cairo_new_path(impl_->cr);
  cairo_rectangle(impl_->cr, r.left, r.top, r.width(), r.height());
  impl_->clipToPath();
}
void CairoCanvas::clipRRect(const RRect& r) {
  if (!finiteRect(r.rect)) return;
  cairo_new_path(impl_->cr);
  rrectPath(impl_->cr, r);
  impl_->clipToPath();
}
void CairoCanvas::clipPath(const Path& p) {
  cairo_new_path(impl_->cr);
  pathOf(impl_->cr, p);
  impl_->clipToPath();
  cairo_set_fill_rule(impl_->cr, CAIRO_FILL_RULE_WINDING);
}

void CairoCanvas::drawColor(Color c, BlendMode mode) {
  Paint p = Paint::fill(c);
  p.blendMode = mode;
  drawPaint(p);
}
void CairoCanvas::drawPaint(const Paint& p) {
  if (impl_->hidden()) return;
  if (impl_->clear.fillWhole(impl_->cr, impl_->target, impl_->onPicture(), std::nullopt, p)) return;
  impl_->settleAround(std::nullopt, p);
  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  cairo_set_operator(cr, operatorOf(p.blendMode));
  setSource(cr, p);
  cairo_paint(cr);
  cairo_restore(cr);
}
void CairoCanvas::drawLine(Offset a, Offset b, const Paint& paint) {
  impl_->settle();
  impl_->shape(paint, Rect::fromPoints(a, b), [&](cairo_t* cr) {
    cairo_move_to(cr, a.dx, a.dy);
    cairo_line_to(cr, b.dx, b.dy);
  }, true);
}
void CairoCanvas::drawRect(const Rect& r, const Paint& paint) {
  Impl& d = *impl_;
  if (d.clear.fillWhole(d.cr, d.target, d.onPicture(), r, paint)) return;
  d.settleAround(r, paint);
  if (!d.hidden() && (pixels::fadeMaskRect(d.cr, d.clips, r, paint) || pixels::columnGradientRect(d.cr, d.clips, r, paint) ||
                      pixels::fillRectAsClip(d.cr, d.clips, r, paint) || pixels::rowGradientRect(d.cr, d.clips, r, paint))) {
    return;
  }
  impl_->shape(paint, r, [&](cairo_t* cr) { cairo_rectangle(cr, r.left, r.top, r.width(), r.height()); }, false,
               true);
}
void CairoCanvas::drawRRect(const RRect& r, const Paint& paint) {
  if (impl_->clear.pending) {
    // What the corners leave whole: the rows between them or the columns between them.
    const BorderRadius k = r.fittedRadii();
    const Rect rows = Rect::fromLTRB(r.rect.left, r.rect.top + std::max(k.topLeft.y, k.topRight.y), r.rect.right,
                                     r.rect.bottom - std::max(k.bottomLeft.y, k.bottomRight.y));
    const Rect columns = Rect::fromLTRB(r.rect.left + std::max(k.topLeft.x, k.bottomLeft.x), r.rect.top,
                                        r.rect.right - std::max(k.topRight.x, k.bottomRight.x), r.rect.bottom);
    auto area = [](const Rect& a) { return a.isEmpty() ? 0.0 : a.width() * a.height(); };
    impl_->settleAround(area(rows) >= area(columns) ? rows : columns, paint);
  }
  if (!impl_->hidden() && pixels::rowGradientRRect(impl_->cr, impl_->clips, r, paint)) return;
  impl_->shape(paint, r.rect, [&](cairo_t* cr) { rrectPath(cr, r); }, false,
               true);
}
void CairoCanvas::drawDRRect(const RRect& outer, const RRect& inner, const Paint& paint) {
  impl_->settle();
  impl_->shape(paint, outer.rect, [&](cairo_t* cr) {
    rrectPath(cr, outer);
    rrectPath(cr, inner);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  });
}
void CairoCanvas::drawOval(const Rect& r, const Paint& paint) {
  impl_->settle();
  impl_->shape(paint, r, [&](cairo_t* cr) {
    cairo_new_sub_path(cr);
    ovalArc(cr, r, 0, 2 * kPi);
    cairo_close_path(cr);
  });
}
void CairoCanvas::drawCircle(Offset c, double radius, const Paint& paint) {
  impl_->settle();
  if (radius <= 0) return;
  impl_->shape(paint, Rect::fromCircle(c, radius), [&](cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.dx, c.dy, radius, 0, 2 * kPi);
    cairo_close_path(cr);
  });
}
void CairoCanvas::drawArc(const Rect& oval, double start, double sweep, bool useCenter, const Paint& paint) {
  impl_->settle();
  impl_->shape(paint, oval, [&](cairo_t* cr) {
    if (useCenter) {
      cairo_move_to(cr, oval.center().dx, oval.center().dy);
    } else {
      cairo_new_sub_path(cr);
    }
    ovalArc(cr, oval, start, sweep);
    if (useCenter) cairo_close_path(cr);
  });
}
void CairoCanvas::drawPath(const Path& path, const Paint& paint) {
  impl_->settle();
  if (path.isEmpty()) return;
  impl_->shape(paint, path.getBounds(), [&](cairo_t* cr) { pathOf(cr, path); });
}

void CairoCanvas::drawParagraph(const std::shared_ptr<const Paragraph>& paragraph, Offset offset) {
  // On a picture still to be cleared, only the rows its ink reaches: the rest may stay pending
  // (a large layer below it then takes them as the pending pixel, not read back).
  const auto* pango = dynamic_cast<const PangoParagraph*>(paragraph.get());
  const std::optional<Rect> reach = impl_->clear.pending && pango ? pango->inkBox(offset) : std::nullopt;
  if (reach) {
    impl_->settleRows(*reach);
  } else {
    impl_->settle();
  }
  if (!paragraph || impl_->hidden()) return;
  if (const auto* p = pango) {
    // (A paragraph cut to its height clips itself at an edge between pixels, as `narrowClips`
    // would have to know.)
    const auto ink = pixels::anyRoundedClip(impl_->clips) && !p->clipToHeight ? p->inkBox(offset) : std::nullopt;
    if (!ink) {
      p->draw(impl_->cr, offset);
      return;
    }
    cairo_save(impl_->cr);
    pixels::narrowClips(impl_->cr, impl_->clips, *ink, false, true);
    p->draw(impl_->cr, offset);
    cairo_restore(impl_->cr);
    return;
  }
  // Laid out by another engine: lay the same runs out again at its width.
  auto again = pangoLayout(paragraph->runs, paragraph->style, {}, paragraph->width);
  static_cast<const PangoParagraph&>(*again).draw(impl_->cr, offset);
}

void CairoCanvas::drawImageRect(const ImageRef& image, std::optional<Rect> src, const Rect& dst, const Paint& paint) {
  impl_->settle();
  if (impl_->hidden() || !finiteRect(dst) || dst.isEmpty()) return;
  const DecodedImage* img = decodedImage(image.asset);
  if (!img) {
    if (impl_->missing.insert(image.asset).second) {
      platform::log(platform::LogLevel::warning, "ui.raster", "image asset not found or unreadable: " + image.asset);
    }
    return;
  }
  // A tint's box, read before a rounded clip is narrowed away.
  const auto tintBox = paint.colorFilter ? pixels::tintBoxOf(impl_->cr, impl_->clips, dst) : std::nullopt;
  if (!pixels::anyRoundedClip(impl_->clips)) {
    drawImage(impl_->cr, *img, src, dst, paint, tintBox);
    return;
  }
  // It draws within `dst` only.
  cairo_save(impl_->cr);
  pixels::narrowClips(impl_->cr, impl_->clips, dst, false, true);
  drawImage(impl_->cr, *img, src, dst, paint, tintBox);
  cairo_restore(impl_->cr);
}

void CairoCanvas::drawShadow(const Path& path, Color color, double elevation, bool) {
  impl_->settle();
  if (impl_->hidden() || elevation <= 0 || path.isEmpty()) return;
  // One soft key shadow below the shape: offset and blur grow with the elevation.
  Paint p = Paint::fill(color.withAlpha(int(color.alpha() * 0.35)));
  p.maskBlurSigma = elevation * 0.6;
  Path shifted = path.shift({0, elevation * 0.5});
  impl_->shape(p, shifted.getBounds(), [&](cairo_t* cr) { pathOf(cr, shifted); });
}

void CairoCanvas::blurBackdrop(const RRect& area, double sigma) {
  impl_->settle();
  if (impl_->hidden() || sigma <= 0 || !finiteRect(area.rect) || area.rect.isEmpty()) return;
  cairo_t* cr = impl_->cr;
  cairo_surface_t* target = cairo_get_group_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
    return;
  // The pane's device box, grown by the blur's reach so its edge blends with what lies around.
  double dx = 1, dy = 0;
  cairo_user_to_device_distance(cr, &dx, &dy);
  double devSigma = sigma * std::hypot(dx, dy);
  double xs[4] = {area.rect.left, area.rect.right, area.rect.left, area.rect.right};
  double ys[4] = {area.rect.top, area.rect.top, area.rect.bottom, area.rect.bottom};
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (int i = 0; i < 4; ++i) {
    cairo_user_to_device(cr, &xs[i], &ys[i]);
    x0 = std::min(x0, xs[i]), y0 = std::min(y0, ys[i]), x1 = std::max(x1, xs[i]), y1 = std::max(y1, ys[i]);
  }
  double ox = 0, oy = 0;
  cairo_surface_get_device_offset(target, &ox, &oy);
  const double reach = std::ceil(devSigma * 3);
  const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  pixels::BackdropBox box;
  // The pane's own pixels, inside the picture: all that is drawn.
  box.px = std::max(0, int(std::floor(x0 + ox))), box.py = std::max(0, int(std::floor(y0 + oy)));
  box.pw = std::min(w, int(std::ceil(x1 + ox))) - box.px, box.ph = std::min(h, int(std::ceil(y1 + oy))) - box.py;
  if (box.pw <= 0 || box.ph <= 0) return;
  const int f = pixels::backdropScale(devSigma);
  // The copy's box in the picture's pixels, on the scale's grid (a pane sliding over still
  // content then samples it alike at every step), no further than the reach past the edges.
  auto down = [f](double v) { return int(std::floor(v / f)) * f; };
  auto up = [f](double v) { return int(std::ceil(v / f)) * f; };
  box.f = f;
  box.left = down(std::max(-reach, std::floor(x0 - reach + ox)));
  box.top = down(std::max(-reach, std::floor(y0 - reach + oy)));
  box.w = (up(std::min(w + reach, std::ceil(x1 + reach + ox))) - box.left) / f;
  box.h = (up(std::min(h + reach, std::ceil(y1 + reach + oy))) - box.top) / f;
  if (box.w <= 0 || box.h <= 0 || box.w > 16384 || box.h > 16384) return;
  // The block means and the bilinear way back widen the blur by about f²/4 of variance.
  box.sigma = std::sqrt(std::max(devSigma * devSigma - f * f / 4.0, 0.0)) / f;
  cairo_surface_flush(target);
  std::vector<uint32_t> input(size_t(box.w) * size_t(box.h));
  pixels::downscaleBackdrop(target, box.left, box.top, f, box.w, box.h, input.data());
  cairo_surface_t* blurred = pixels::blurredBackdrop(std::move(input), box);
  cairo_save(cr);
  rrectPath(cr, area);
  cairo_clip(cr);
  cairo_identity_matrix(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, blurred, box.px - ox, box.py - oy);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace ui::raster
