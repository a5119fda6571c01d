/*
 * Turns the kit's painting values into Cairo state: blend modes become operators, shapes become
 * segments on the context's current path, and paints become its source. The path functions append
 * without clearing, filling, stroking or clipping, so the caller surrounds them with those steps.
 * Angles are radians and grow from the x axis towards the y axis. The transform and clip must be
 * in place before a source is set, because gradient geometry is read in the user space of that
 * moment and a sweep is sized from the clip.
 */
#include "ui/raster/cairo_terms.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace ui::raster {

namespace {
constexpr double kPi = std::numbers::pi;
}  // namespace

cairo_operator_t operatorOf(BlendMode m) {
  switch (m) {
    case BlendMode::srcOver: return CAIRO_OPERATOR_OVER;
    case BlendMode::src: return CAIRO_OPERATOR_SOURCE;
    case BlendMode::dst: return CAIRO_OPERATOR_DEST;
    case BlendMode::srcIn: return CAIRO_OPERATOR_IN;
    case BlendMode::dstIn: return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::srcOut: return CAIRO_OPERATOR_OUT;
    case BlendMode::dstOut: return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::srcATop: return CAIRO_OPERATOR_ATOP;
    case BlendMode::clear: return CAIRO_OPERATOR_CLEAR;
    case BlendMode::modulate:
    case BlendMode::multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::plus: return CAIRO_OPERATOR_ADD;
  }
  // Reached only by a value that matches no enumerator, since the switch has no default.
  return CAIRO_OPERATOR_OVER;
}

// With these operators Cairo also changes pixels outside the drawn shape, within the clip: an
// empty source there still erases the destination. SOURCE and CLEAR stay within the shape, so they
// are not listed.
bool unbounded(cairo_operator_t op) {
  return op == CAIRO_OPERATOR_IN || op == CAIRO_OPERATOR_OUT || op == CAIRO_OPERATOR_DEST_IN ||
         op == CAIRO_OPERATOR_DEST_ATOP;
}

// One infinite or NaN edge is enough to make this false.
bool finiteRect(const Rect& r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

// Cairo only draws circular arcs, so a unit circle is stretched to the oval. If the path already
// has a current point, Cairo joins it to the arc's start with a straight line, which rrectPath
// relies on.
void ovalArc(cairo_t* cr, const Rect& oval, double start, double sweep) {
  double rx = oval.width() / 2, ry = oval.height() / 2;
  // Scaling by zero would leave a matrix that cannot be inverted and put the context into an error
  // state, so a flat oval shrinks to a line to its centre.
  if (rx <= 0 || ry <= 0) {
    Offset c = oval.center();
    cairo_line_to(cr, c.dx, c.dy);
    return;
  }
  cairo_matrix_t saved;
  cairo_get_matrix(cr, &saved);
  cairo_translate(cr, oval.center().dx, oval.center().dy);
  cairo_scale(cr, rx, ry);
  // cairo_arc raises an end angle below the start by full turns. A sweep of -π/2 from 0 would
  // become 3π/2 the long way round, hence the negative variant.
  if (sweep >= 0) {
    cairo_arc(cr, 0, 0, 1, start, start + sweep);
  } else {
    cairo_arc_negative(cr, 0, 0, 1, start, start + sweep);
  }
  // Points already added keep their place; restoring the matrix keeps a later stroke's pen from
  // being stretched with the oval.
  cairo_set_matrix(cr, &saved);
}

void rrectPath(cairo_t* cr, const RRect& rr) {
  const Rect& r = rr.rect;
  if (rr.radii.isZero()) {
    cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
    return;
  }
  const BorderRadius k = rr.fittedRadii();
  const Radius tl = k.topLeft, tr = k.topRight, bl = k.bottomLeft, br = k.bottomRight;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, r.left + tl.x, r.top);
  cairo_line_to(cr, r.right - tr.x, r.top);
  // Each corner is a quarter of an oval twice the radii in size. With right 100, top 0 and radii
  // 10, the oval spans 80 to 100 by 0 to 20, and the arc runs from (90, 0) to (100, 10).
  if (tr.x > 0 && tr.y > 0) ovalArc(cr, Rect::fromLTWH(r.right - 2 * tr.x, r.top, 2 * tr.x, 2 * tr.y), -kPi / 2, kPi / 2);
  cairo_line_to(cr, r.right, r.bottom - br.y);
  if (br.x > 0 && br.y > 0) ovalArc(cr, Rect::fromLTWH(r.right - 2 * br.x, r.bottom - 2 * br.y, 2 * br.x, 2 * br.y), 0, kPi / 2);
  cairo_line_to(cr, r.left + bl.x, r.bottom);
  if (bl.x > 0 && bl.y > 0) ovalArc(cr, Rect::fromLTWH(r.left, r.bottom - 2 * bl.y, 2 * bl.x, 2 * bl.y), kPi / 2, kPi / 2);
  cairo_line_to(cr, r.left, r.top + tl.y);
  if (tl.x > 0 && tl.y > 0) ovalArc(cr, Rect::fromLTWH(r.left, r.top, 2 * tl.x, 2 * tl.y), kPi, kPi / 2);
  cairo_close_path(cr);
}

void pathOf(cairo_t* cr, const Path& path) {
  Offset cur;
  bool have = false;
  for (const auto& v : path.verbs()) {
    switch (v.kind) {
      case Path::Verb::Kind::moveTo:
        cairo_move_to(cr, v.p1.dx, v.p1.dy);
        cur = v.p1;
        have = true;
        break;
      case Path::Verb::Kind::lineTo:
        // A path that opens without a moveTo starts at the origin. Cairo would otherwise treat
        // this first lineTo as a move and lose the segment.
        if (!have) cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, v.p1.dx, v.p1.dy);
        cur = v.p1;
        have = true;
        break;
      case Path::Verb::Kind::quadTo: {
        if (!have) cairo_move_to(cr, 0, 0);
        // Cairo has only cubic curves, so both handles sit two thirds of the way to the
        // quadratic's control point. From (0, 0) through (3, 3) to (6, 0) they are (2, 2) and (4,
        // 2).
        Offset c1 = cur + (v.p1 - cur) * (2.0 / 3.0), c2 = v.p2 + (v.p1 - v.p2) * (2.0 / 3.0);
        cairo_curve_to(cr, c1.dx, c1.dy, c2.dx, c2.dy, v.p2.dx, v.p2.dy);
        cur = v.p2;
        have = true;
        break;
      }
      case Path::Verb::Kind::cubicTo:
        if (!have) cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, v.p1.dx, v.p1.dy, v.p2.dx, v.p2.dy, v.p3.dx, v.p3.dy);
        cur = v.p3;
        have = true;
        break;
      case Path::Verb::Kind::arcTo: {
        ovalArc(cr, v.oval, v.start, v.sweep);
        double x, y;
        // The verb holds angles, not an end point, so it is read back for a following quadTo to
        // start from.
        cairo_get_current_point(cr, &x, &y);
        cur = {x, y};
        have = true;
        break;
      }
      case Path::Verb::Kind::close:
        cairo_close_path(cr);
        break;
    }
  }
  cairo_set_fill_rule(cr, path.fillType == PathFillType::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
}

namespace {

Color colorAt(const std::vector<Color>& colors, const std::vector<double>& stops, double t) {
  if (colors.empty()) return Color(0);
  if (colors.size() == 1) return colors.front();
  // Stops count only when there is one per colour; otherwise colours are spread evenly, three of
  // them at 0, 0.5 and 1. There, t = 0.75 gives an even mix of the last two.
  auto stopAt = [&](size_t i) { return stops.size() == colors.size() ? stops[i] : double(i) / double(colors.size() - 1); };
  if (t <= stopAt(0)) return colors.front();
  if (t >= stopAt(colors.size() - 1)) return colors.back();
  for (size_t i = 1; i < colors.size(); ++i) {
    double hi = stopAt(i);
    if (hi >= t) {
      double lo = stopAt(i - 1);
      double f = hi == lo ? 1 : (t - lo) / (hi - lo);
      return Color::lerp(colors[i - 1], colors[i], f);
    }
  }
  return colors.back();
}

void addStops(cairo_pattern_t* pat, const Shader& s, double alpha) {
  size_t n = s.colors.size();
  for (size_t i = 0; i < n; ++i) {
    double pos = s.stops.size() == n ? s.stops[i] : (n > 1 ? double(i) / double(n - 1) : 0);
    const Color& c = s.colors[i];
    cairo_pattern_add_color_stop_rgba(pat, std::clamp(pos, 0.0, 1.0), c.red() / 255.0, c.green() / 255.0,
                                      c.blue() / 255.0, c.alpha() / 255.0 * alpha);
  }
}

cairo_extend_t extendOf(TileMode m) {
  switch (m) {
    case TileMode::clamp: return CAIRO_EXTEND_PAD;
    case TileMode::repeated: return CAIRO_EXTEND_REPEAT;
    case TileMode::mirror: return CAIRO_EXTEND_REFLECT;
    case TileMode::decal: return CAIRO_EXTEND_NONE;
  }
  return CAIRO_EXTEND_PAD;
}

// A sweep gradient as a mesh of thin pie slices around the centre.
cairo_pattern_t* sweepPattern(cairo_t* cr, const Shader& s, double alpha) {
  double x1, y1, x2, y2;
  // The extents come back in user space, like the centre. The radius must pass the farthest
  // corner, because a mesh paints nothing beyond its patches.
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  double radius = 1;
  for (Offset corner : {Offset(x1, y1), Offset(x2, y1), Offset(x1, y2), Offset(x2, y2)}) {
    radius = std::max(radius, (corner - s.center).distance());
  }
  radius *= 1.5;
  cairo_pattern_t* mesh = cairo_pattern_create_mesh();
  const int segments = 96;
  double span = s.endAngle - s.startAngle;
  auto color = [&](double angle) {
    // The slices cover the full circle whatever the gradient's span. Angles outside it give t
    // below 0 or above 1, which colorAt turns into the first or last colour.
    double t = span != 0 ? (angle - s.startAngle) / span : 0;
    Color c = colorAt(s.colors, s.stops, t);
    return c;
  };
  auto point = [&](double a) { return Offset(s.center.dx + radius * std::cos(a), s.center.dy + radius * std::sin(a)); };
  for (int i = 0; i < segments; ++i) {
    double a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    // Handle length, as a share of the radius, for a cubic that follows an arc of this angle;
    // about 0.0218 for 1/96 of a turn.
    double k = 4.0 / 3.0 * std::tan((a1 - a0) / 4);
    Offset p0 = point(a0), p1 = point(a1);
    Offset c1(p0.dx - k * radius * std::sin(a0), p0.dy + k * radius * std::cos(a0));
    Offset c2(p1.dx + k * radius * std::sin(a1), p1.dy - k * radius * std::cos(a1));
    Color q0 = color(a0), q1 = color(a1);
    cairo_mesh_pattern_begin_patch(mesh);
    cairo_mesh_pattern_move_to(mesh, s.center.dx, s.center.dy);
    cairo_mesh_pattern_line_to(mesh, p0.dx, p0.dy);
    cairo_mesh_pattern_curve_to(mesh, c1.dx, c1.dy, c2.dx, c2.dy, p1.dx, p1.dy);
    cairo_mesh_pattern_line_to(mesh, s.center.dx, s.center.dy);
    // A patch has four corners, so the centre serves as both 0 and 3. Each takes the colour of its
    // own edge, which keeps the colour constant along a ray.
    auto set = [&](int corner, Color c) {
      cairo_mesh_pattern_set_corner_color_rgba(mesh, unsigned(corner), c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0,
                                               c.alpha() / 255.0 * alpha);
    };
    set(0, q0);
    set(1, q0);
    set(2, q1);
    set(3, q1);
    cairo_mesh_pattern_end_patch(mesh);
  }
  return mesh;
}

}  // namespace

void setSource(cairo_t* cr, const Paint& paint) {
  if (!paint.shader || paint.shader->colors.empty()) {
    const Color& c = paint.color;
    cairo_set_source_rgba(cr, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha() / 255.0);
    return;
  }
  const Shader& s = *paint.shader;
  // With a shader, the paint's colour contributes only its opacity, multiplied into each stop's
  // alpha.
  double alpha = paint.color.opacity();
  cairo_pattern_t* pat = nullptr;
  switch (s.kind) {
    case Shader::Kind::linear:
      pat = cairo_pattern_create_linear(s.from.dx, s.from.dy, s.to.dx, s.to.dy);
      addStops(pat, s, alpha);
      cairo_pattern_set_extend(pat, extendOf(s.tileMode));
      break;
    case Shader::Kind::radial:
      pat = cairo_pattern_create_radial(s.center.dx, s.center.dy, 0, s.center.dx, s.center.dy, std::max(1e-6, s.radius));
      addStops(pat, s, alpha);
      cairo_pattern_set_extend(pat, extendOf(s.tileMode));
      break;
    case Shader::Kind::sweep:
      pat = sweepPattern(cr, s, alpha);
      break;
  }
  cairo_set_source(cr, pat);
  // The context holds its own reference to the pattern, so this releases only the one made here.
  cairo_pattern_destroy(pat);
}

}  // namespace ui::raster
