/*
 * Turns colours, gradients and paths into plain data, and records drawing calls so they can be
 * inspected or replayed. Paths are lists of verbs; bounds, hit tests and point lists come from
 * flattening those verbs into polylines, so curves there are sampled rather than exact. The
 * recording canvas keeps a stack of frames (matrix, layer opacity, clip bounds) and stamps the top
 * frame on each command it stores. Playback goes the other way: it steers a target canvas to each
 * command's stored matrix and then makes the matching call, letting the replayed saves, layers and
 * clips rebuild opacity and clipping.
 */
#include "ui/painting/canvas.h"

#include <algorithm>
#include <cmath>

#include "ui/painting/text_layout.h"

namespace ui {

namespace {
constexpr double kPi = 3.14159265358979323846;
// The angle is the ellipse's parameter, not the direction seen from the centre: on a 200 by 100
// oval centred at the origin, pi/4 gives about (70.7, 35.4). With y growing downwards, positive
// angles turn clockwise from three o'clock.
Offset onOval(const Rect& oval, double angle) {
  return {oval.center().dx + oval.width() / 2 * std::cos(angle), oval.center().dy + oval.height() / 2 * std::sin(angle)};
}
}  // namespace

namespace {
// Rec. 709 luma weights, as the platform's luminance filters use them.
constexpr double kLumaR = 0.2126, kLumaG = 0.7152, kLumaB = 0.0722;
}  // namespace

// Blends the identity matrix (weight s) with a luma matrix (weight 1 - s). The luma weights add up
// to 1, so each colour row does too and greys keep their value for any s. At s = 0 pure red
// becomes 0.2126 * 255, about 54, in all three channels.
ColorFilter ColorFilter::saturation(double s) {
  const double t = 1 - s;
  return colorMatrix({kLumaR * t + s, kLumaG * t,     kLumaB * t,     0, 0,  //
                      kLumaR * t,     kLumaG * t + s, kLumaB * t,     0, 0,  //
                      kLumaR * t,     kLumaG * t,     kLumaB * t + s, 0, 0,  //
                      0,              0,              0,              1, 0});
}

// The modes are tried in a fixed order: luminance, then matrix, then tint. The first that applies
// decides the result.
Color ColorFilter::apply(Color c) const {
  if (luminanceAlpha) {
    // The weights act on the stored channel values directly, with no conversion to linear light.
    // Opaque white gives 1, so the filter colour keeps its full alpha; black gives 0 and vanishes.
    const double lum = (kLumaR * c.red() + kLumaG * c.green() + kLumaB * c.blue()) / 255.0;
    return color.withAlpha(int(std::lround(color.alpha() * lum * c.opacity())));
  }
  // Five values per row: four factors and an offset on the same 0..1 scale, so an offset of 0.5
  // adds half the channel's range.
  if (matrix.size() == 20) {
    const double in[4] = {c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.opacity()};
    int out[4];
    for (int row = 0; row < 4; ++row) {
      const double* m = &matrix[size_t(row) * 5];
      const double v = m[0] * in[0] + m[1] * in[1] + m[2] * in[2] + m[3] * in[3] + m[4];
      // Clamping comes before scaling because factors may be negative or above 1; it keeps the
      // rounded result within 0..255.
      out[row] = int(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    }
    // The rows are in R, G, B, A order while fromARGB takes alpha first, hence out[3] in front.
    return Color::fromARGB(out[3], out[0], out[1], out[2]);
  }
  // The tint replaces the colour and multiplies the alphas: 128 over 128 gives 128 * 128 / 255,
  // rounded to 64.
  if (blendMode == BlendMode::srcIn) return color.withAlpha(int(std::lround(color.alpha() * c.opacity())));
  // colorMatrix() sets the blend mode to dst, so a matrix without exactly 20 values ends here and
  // leaves the colour as it was.
  return c;
}

// Fields that belong to the other kinds stay at their defaults in these factories. Equality
// compares all fields, so two shaders built from the same arguments compare equal.
Shader Shader::linear(Offset from, Offset to, std::vector<Color> colors, std::vector<double> stops, TileMode tile) {
  Shader s;
  s.kind = Kind::linear;
  s.from = from;
  s.to = to;
  s.colors = std::move(colors);
  s.stops = std::move(stops);
  s.tileMode = tile;
  return s;
}
Shader Shader::radial(Offset center, double radius, std::vector<Color> colors, std::vector<double> stops, TileMode tile) {
  Shader s;
  s.kind = Kind::radial;
  s.center = center;
  s.radius = radius;
  s.colors = std::move(colors);
  s.stops = std::move(stops);
  s.tileMode = tile;
  return s;
}
Shader Shader::sweep(Offset center, std::vector<Color> colors, std::vector<double> stops, double startAngle, double endAngle) {
  Shader s;
  s.kind = Kind::sweep;
  s.center = center;
  s.colors = std::move(colors);
  s.stops = std::move(stops);
  s.startAngle = startAngle;
  s.endAngle = endAngle;
  return s;
}

Shader LinearGradient::createShader(const Rect& r) const {
  return Shader::linear(begin.withinRect(r), end.withinRect(r), colors, stops, tileMode);
}
Shader RadialGradient::createShader(const Rect& r) const {
  // The radius is a fraction of the shorter side: the default 0.5 in a 200 by 100 box gives 50.
  return Shader::radial(center.withinRect(r), radius * std::min(r.width(), r.height()), colors, stops, tileMode);
}
Shader SweepGradient::createShader(const Rect& r) const {
  return Shader::sweep(center.withinRect(r), colors, stops, startAngle, endAngle);
}
// The generic lambda compiles for each alternative of the variant, so a new gradient type needs a
// createShader(rect) of its own.
Shader createShader(const Gradient& g, const Rect& rect) {
  return std::visit([&](const auto& x) { return x.createShader(rect); }, g);
}

// Path

void Path::moveTo(double x, double y) {
  verbs_.push_back({Verb::Kind::moveTo, {x, y}, {}, {}, {}, 0, 0, false});
  // start_ remembers where the sub-path began, so that close() can bring current_ back to it.
  current_ = start_ = {x, y};
}
void Path::lineTo(double x, double y) {
  // A path must open with a move, so a first line, quad or cubic starts from the origin.
  if (verbs_.empty()) moveTo(0, 0);
  verbs_.push_back({Verb::Kind::lineTo, {x, y}, {}, {}, {}, 0, 0, false});
  current_ = {x, y};
}
// Measured from the end of the last verb, or from the sub-path's start after close().
void Path::relativeLineTo(double dx, double dy) { lineTo(current_.dx + dx, current_.dy + dy); }
void Path::quadraticBezierTo(double x1, double y1, double x2, double y2) {
  if (verbs_.empty()) moveTo(0, 0);
  verbs_.push_back({Verb::Kind::quadTo, {x1, y1}, {x2, y2}, {}, {}, 0, 0, false});
  current_ = {x2, y2};
}
void Path::cubicTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (verbs_.empty()) moveTo(0, 0);
  verbs_.push_back({Verb::Kind::cubicTo, {x1, y1}, {x2, y2}, {x3, y3}, {}, 0, 0, false});
  current_ = {x3, y3};
}
// Without a forced move the arc continues the current sub-path, and a gap between the current
// point and the arc's start is bridged by a straight line when flattened. On a circle in the box
// (0, 0, 100, 100), start 0 and sweep pi/2 run from (100, 50) to (50, 100).
void Path::arcTo(const Rect& oval, double startAngle, double sweepAngle, bool forceMoveTo) {
  Offset s = onOval(oval, startAngle);
  // The move is stored as a verb of its own, so code walking the verbs finds the sub-path's start
  // without looking at the arc's flag.
  if (forceMoveTo || verbs_.empty()) {
    verbs_.push_back({Verb::Kind::moveTo, s, {}, {}, {}, 0, 0, false});
    start_ = s;
  }
  verbs_.push_back({Verb::Kind::arcTo, {}, {}, {}, oval, startAngle, sweepAngle, forceMoveTo});
  current_ = onOval(oval, startAngle + sweepAngle);
}
void Path::addRect(const Rect& r) {
  moveTo(r.left, r.top);
  lineTo(r.right, r.top);
  lineTo(r.right, r.bottom);
  lineTo(r.left, r.bottom);
  close();
}
// Goes clockwise from the top edge. Each straight edge stops exactly where the next corner's arc
// begins, so the arcs join without a forced move. The radii are used as given, so the two on one
// side must fit its length.
void Path::addRRect(const RRect& rr) {
  const Rect& r = rr.rect;
  const BorderRadius& k = rr.radii;
  moveTo(r.left + k.topLeft.x, r.top);
  lineTo(r.right - k.topRight.x, r.top);
  // The arc lies on an oval twice the radii in size, tucked into the corner. For a 100 by 50 rect
  // at the origin with radius 10, that oval is (80, 0) sized 20 by 20, and the arc runs from (90,
  // 0) to (100, 10). A zero radius skips the arc and leaves a sharp corner.
  if (k.topRight.x > 0 && k.topRight.y > 0)
    arcTo(Rect::fromLTWH(r.right - 2 * k.topRight.x, r.top, 2 * k.topRight.x, 2 * k.topRight.y), -kPi / 2, kPi / 2, false);
  lineTo(r.right, r.bottom - k.bottomRight.y);
  if (k.bottomRight.x > 0 && k.bottomRight.y > 0)
    arcTo(Rect::fromLTWH(r.right - 2 * k.bottomRight.x, r.bottom - 2 * k.bottomRight.y, 2 * k.bottomRight.x, 2 * k.bottomRight.y), 0, kPi / 2, false);
  lineTo(r.left + k.bottomLeft.x, r.bottom);
  if (k.bottomLeft.x > 0 && k.bottomLeft.y > 0)
    arcTo(Rect::fromLTWH(r.left, r.bottom - 2 * k.bottomLeft.y, 2 * k.bottomLeft.x, 2 * k.bottomLeft.y), kPi / 2, kPi / 2, false);
  lineTo(r.left, r.top + k.topLeft.y);
  if (k.topLeft.x > 0 && k.topLeft.y > 0)
    arcTo(Rect::fromLTWH(r.left, r.top, 2 * k.topLeft.x, 2 * k.topLeft.y), kPi, kPi / 2, false);
  close();
}
void Path::addOval(const Rect& r) {
  // The forced move gives the oval its own sub-path, starting at three o'clock, instead of a line
  // from the previous point.
  arcTo(r, 0, 2 * kPi, true);
  close();
}
void Path::addArc(const Rect& oval, double startAngle, double sweepAngle) { arcTo(oval, startAngle, sweepAngle, true); }
// The flag is called closePath here because a parameter named close would hide the member function
// called below. An empty list adds nothing.
void Path::addPolygon(const std::vector<Offset>& points, bool closePath) {
  for (size_t i = 0; i < points.size(); ++i) {
    if (i == 0) moveTo(points[i].dx, points[i].dy);
    else lineTo(points[i].dx, points[i].dy);
  }
  if (closePath && !points.empty()) close();
}
void Path::addPath(const Path& other, Offset offset) {
  // Working from a shifted copy also lets a path be added to itself: the loop reads the copy while
  // verbs_ grows. This path keeps its own fillType.
  Path shifted = other.shift(offset);
  for (const auto& v : shifted.verbs_) verbs_.push_back(v);
  current_ = shifted.current_;
  start_ = shifted.start_;
}
void Path::close() {
  if (verbs_.empty()) return;
  verbs_.push_back({Verb::Kind::close, {}, {}, {}, {}, 0, 0, false});
  current_ = start_;
}

namespace {
// Whether the arc's oval is a circle and the transform a rotation with an even scale (no mirror).
bool circularArcKept(const Rect& oval, const Transform2D& t) {
  // A rotation with even scale has a == d and b == -c. Scaling by (2, 2) passes; (2, 1) would make
  // an ellipse, and the mirror (-1, 1) would reverse the sweep, so both fail. The last test
  // rejects a scale of zero.
  return std::abs(oval.width() - oval.height()) <= 1e-12 * std::max(1.0, oval.width()) && t.a == t.d && t.b == -t.c &&
         (t.a != 0 || t.b != 0);
}
}  // namespace

Path Path::transform(const Transform2D& t) const {
  Path out;
  out.fillType = fillType;
  // Arcs do not survive a general transform as arcs; flatten them unless it is a translation.
  bool translationOnly = t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1;
  for (const auto& v : verbs_) {
    Verb w = v;
    w.p1 = t.apply(v.p1);
    w.p2 = t.apply(v.p2);
    w.p3 = t.apply(v.p3);
    if (v.kind == Verb::Kind::arcTo) {
      if (translationOnly) {
        w.oval = v.oval.shift({t.e, t.f});
      } else if (circularArcKept(v.oval, t)) {
        // A turn with an even scale keeps a circle a circle: only its centre, radius and angles move.
        const double k = std::hypot(t.a, t.b);
        // hypot(a, b) is the scale and atan2(b, a) the turn. For a quarter turn at double size, a
        // = 0 and b = 2, so a circle 10 wide gets radius 10 and its start angle grows by pi/2. The
        // sweep stays because nothing is mirrored.
        w.oval = Rect::fromCircle(t.apply(v.oval.center()), v.oval.width() / 2 * k);
        w.start = v.start + std::atan2(t.b, t.a);
      } else {
        // Each arc becomes 16 chords, so a full oval has one for every 22.5 degrees. The points
        // are taken on the untransformed oval and then mapped, which also handles skew and uneven
        // scale.
        for (int i = 1; i <= 16; ++i) {
          Offset p = t.apply(onOval(v.oval, v.start + v.sweep * i / 16));
          out.verbs_.push_back({Verb::Kind::lineTo, p, {}, {}, {}, 0, 0, false});
        }
        // The chords stand in for the arc, so the verb itself must not be appended as well.
        continue;
      }
    }
    out.verbs_.push_back(w);
  }
  out.current_ = t.apply(current_);
  out.start_ = t.apply(start_);
  return out;
}

Path Path::shift(Offset o) const { return transform(Transform2D::translation(o)); }

// Yields one polyline per move. Curves add `segments` points after their start, which is already
// in the polyline, so the count must be at least 1 for a curve to appear.
std::vector<std::vector<Offset>> Path::flatten(int segments) const {
  std::vector<std::vector<Offset>> polys;
  Offset cur, start;
  auto ensure = [&] {
    // Gives drawing verbs a polyline to extend when no move came first; it begins at the current
    // point.
    if (polys.empty()) polys.push_back({cur});
  };
  for (const auto& v : verbs_) {
    switch (v.kind) {
      case Verb::Kind::moveTo:
        polys.push_back({v.p1});
        cur = start = v.p1;
        break;
      case Verb::Kind::lineTo:
        ensure();
        polys.back().push_back(v.p1);
        cur = v.p1;
        break;
      case Verb::Kind::quadTo:
        ensure();
        for (int i = 1; i <= segments; ++i) {
          double t = double(i) / segments, u = 1 - t;
          // Bernstein weights: halfway along they are 0.25, 0.5 and 0.25. `cur` must stay at the
          // curve's start until the loop is done.
          polys.back().push_back(cur * (u * u) + v.p1 * (2 * u * t) + v.p2 * (t * t));
        }
        cur = v.p2;
        break;
      case Verb::Kind::cubicTo:
        ensure();
        for (int i = 1; i <= segments; ++i) {
          double t = double(i) / segments, u = 1 - t;
          polys.back().push_back(cur * (u * u * u) + v.p1 * (3 * u * u * t) + v.p2 * (3 * u * t * t) + v.p3 * (t * t * t));
        }
        cur = v.p3;
        break;
      case Verb::Kind::arcTo: {
        ensure();
        Offset s = onOval(v.oval, v.start);
        // Adds the joining line to the arc's start, and skips it when the previous verb ended
        // exactly there.
        if (!(polys.back().back() == s)) polys.back().push_back(s);
        for (int i = 1; i <= segments; ++i) polys.back().push_back(onOval(v.oval, v.start + v.sweep * i / segments));
        cur = polys.back().back();
        break;
      }
      case Verb::Kind::close:
        // Repeats the start point to draw the closing edge. No new polyline is opened, so a line
        // after a close carries on from that start.
        if (!polys.empty()) polys.back().push_back(start);
        cur = start;
        break;
    }
  }
  return polys;
}

Rect Path::getBounds() const {
  // Eight samples are enough for a full oval to reach its four extremes, since they fall on
  // multiples of 45 degrees. Other curves are bounded by their samples.
  auto polys = flatten(8);
  bool any = false;
  Rect r;
  for (const auto& poly : polys) {
    for (const auto& p : poly) {
      // The first point sets the rect; otherwise the default rect would be merged into the bounds.
      // A path with no points returns that default.
      if (!any) {
        r = Rect::fromLTRB(p.dx, p.dy, p.dx, p.dy);
        any = true;
      } else {
        r = Rect::fromLTRB(std::min(r.left, p.dx), std::min(r.top, p.dy), std::max(r.right, p.dx), std::max(r.bottom, p.dy));
      }
    }
  }
  return r;
}

// Casts a ray from p towards larger x and counts the edges it crosses. Open polylines are treated
// as closed by the wrap-around index.
bool Path::contains(Offset p) const {
  int winding = 0, crossings = 0;
  for (const auto& poly : flatten(16)) {
    if (poly.size() < 2) continue;
    for (size_t i = 0; i < poly.size(); ++i) {
      Offset a = poly[i], b = poly[(i + 1) % poly.size()];
      // One end counts as above or level and the other as strictly below, so a vertex on the ray
      // is not counted twice. Horizontal edges never pass, which also keeps the division below
      // from dividing by zero.
      if ((a.dy <= p.dy) != (b.dy <= p.dy)) {
        double x = a.dx + (p.dy - a.dy) / (b.dy - a.dy) * (b.dx - a.dx);
        if (x > p.dx) {
          ++crossings;
          winding += (b.dy > a.dy) ? 1 : -1;
        }
      }
    }
  }
  // The rules differ on overlaps: inside two nested squares drawn in the same direction there are
  // 2 crossings and a winding of 2 or -2, so evenOdd says outside and nonZero says inside.
  return fillType == PathFillType::evenOdd ? (crossings % 2 == 1) : (winding != 0);
}

// Recording

const char* drawOpName(DrawOp op) {
  switch (op) {
    case DrawOp::color: return "drawColor";
    case DrawOp::paint: return "drawPaint";
    case DrawOp::line: return "drawLine";
    case DrawOp::rect: return "drawRect";
    case DrawOp::rrect: return "drawRRect";
    case DrawOp::drrect: return "drawDRRect";
    case DrawOp::oval: return "drawOval";
    case DrawOp::circle: return "drawCircle";
    case DrawOp::arc: return "drawArc";
    case DrawOp::path: return "drawPath";
    case DrawOp::paragraph: return "drawParagraph";
    case DrawOp::image: return "drawImageRect";
    case DrawOp::shadow: return "drawShadow";
    case DrawOp::backdropBlur: return "blurBackdrop";
    case DrawOp::save: return "save";
    case DrawOp::saveLayer: return "saveLayer";
    case DrawOp::restore: return "restore";
    case DrawOp::clipRect: return "clipRect";
    case DrawOp::clipRRect: return "clipRRect";
    case DrawOp::clipPath: return "clipPath";
  }
  return "?";
}

// The bottom frame must exist because the other methods read stack_.back() unchecked. It also
// makes getSaveCount() start at 1.
RecordingCanvas::RecordingCanvas() { stack_.push_back(Frame{}); }

DrawCommand RecordingCanvas::base(DrawOp op) const {
  DrawCommand c;
  c.op = op;
  c.matrix = stack_.back().matrix;
  c.opacity = stack_.back().opacity;
  c.clip = stack_.back().clip;
  return c;
}

void RecordingCanvas::save() {
  stack_.push_back(stack_.back());
  stack_.back().layer = false;
  record(base(DrawOp::save));
}
void RecordingCanvas::saveLayer(std::optional<Rect> bounds, const Paint& paint) {
  // The command is built before the new frame is pushed, so it carries the opacity outside the
  // layer. Drawings inside get the product: a layer at 0.5 within another at 0.5 gives 0.25.
  DrawCommand c = base(DrawOp::saveLayer);
  if (bounds) c.rect = *bounds;
  c.paint = paint;
  record(c);
  Frame f = stack_.back();
  f.opacity *= paint.color.opacity();
  f.layer = true;
  stack_.push_back(f);
}
void RecordingCanvas::restore() {
  // The bottom frame is never popped, and a surplus restore is not recorded, so a recording holds
  // no restore without its save.
  if (stack_.size() <= 1) return;
  stack_.pop_back();
  // Recorded after the pop, so the command shows the outer state that is in force again.
  record(base(DrawOp::restore));
}
void RecordingCanvas::translate(double dx, double dy) { transform(Transform2D::translation(dx, dy)); }
void RecordingCanvas::scale(double sx, double sy) { transform(Transform2D::scaling(sx, sy)); }
void RecordingCanvas::rotate(double radians) { transform(Transform2D::rotation(radians)); }
// Transforms are not recorded as commands; they show up in the matrix of whatever is recorded
// next. The new one is applied to coordinates first: after translate(10, 0) and scale(2, 2), x = 5
// lands at 20.
void RecordingCanvas::transform(const Transform2D& t) { stack_.back().matrix = stack_.back().matrix * t; }

// Tracks only a bounding rect, in canvas coordinates. Each clip can narrow it, and restore()
// brings the wider one back with its frame.
void RecordingCanvas::applyClip(const Rect& local) {
  Rect r = stack_.back().matrix.apply(local);
  stack_.back().clip = stack_.back().clip ? stack_.back().clip->intersect(r) : r;
}
// Like the other clips, this records first and narrows afterwards, so the command carries the clip
// that was in force before it.
void RecordingCanvas::clipRect(const Rect& r) {
  DrawCommand c = base(DrawOp::clipRect);
  c.rect = r;
  record(c);
  applyClip(r);
}
void RecordingCanvas::clipRRect(const RRect& r) {
  DrawCommand c = base(DrawOp::clipRRect);
  c.rrect = r;
  record(c);
  // The tracked bounds ignore the rounded corners; the exact shape is kept in the command for
  // playback.
  applyClip(r.rect);
}
void RecordingCanvas::clipPath(const Path& p) {
  DrawCommand c = base(DrawOp::clipPath);
  c.path = p;
  record(c);
  applyClip(p.getBounds());
}
void RecordingCanvas::drawColor(Color color, BlendMode mode) {
  DrawCommand c = base(DrawOp::color);
  c.paint.color = color;
  // The mode goes into the command's own blendMode, not the paint's, and playback reads it from
  // there.
  c.blendMode = mode;
  record(c);
}
void RecordingCanvas::drawPaint(const Paint& p) {
  DrawCommand c = base(DrawOp::paint);
  c.paint = p;
  record(c);
}
void RecordingCanvas::drawLine(Offset p1, Offset p2, const Paint& paint) {
  DrawCommand c = base(DrawOp::line);
  c.p1 = p1;
  c.p2 = p2;
  c.paint = paint;
  record(c);
}
void RecordingCanvas::drawRect(const Rect& r, const Paint& paint) {
  DrawCommand c = base(DrawOp::rect);
  c.rect = r;
  c.paint = paint;
  record(c);
}
void RecordingCanvas::drawRRect(const RRect& r, const Paint& paint) {
  DrawCommand c = base(DrawOp::rrect);
  c.rrect = r;
  c.rect = r.rect;
  c.paint = paint;
  record(c);
}
void RecordingCanvas::drawDRRect(const RRect& outer, const RRect& inner, const Paint& paint) {
  DrawCommand c = base(DrawOp::drrect);
  c.rrect = outer;
  c.inner = inner;
  c.rect = outer.rect;
  c.paint = paint;
  record(c);
}
void RecordingCanvas::drawOval(const Rect& r, const Paint& paint) {
  DrawCommand c = base(DrawOp::oval);
  c.rect = r;
  c.paint = paint;
  record(c);
}
void RecordingCanvas::drawCircle(Offset center, double radius, const Paint& paint) {
  DrawCommand c = base(DrawOp::circle);
  c.p1 = center;
  c.radius = radius;
  // The rect is there for code that reads the recording; playback uses the centre and radius.
  c.rect = Rect::fromCircle(center, radius);
  c.paint = paint;
  record(c);
}
void RecordingCanvas::drawArc(const Rect& oval, double startAngle, double sweepAngle, bool useCenter, const Paint& paint) {
  DrawCommand c = base(DrawOp::arc);
  c.rect = oval;
  c.startAngle = startAngle;
  c.sweepAngle = sweepAngle;
  c.useCenter = useCenter;
  c.paint = paint;
  record(c);
}
void RecordingCanvas::drawPath(const Path& path, const Paint& paint) {
  DrawCommand c = base(DrawOp::path);
  c.path = path;
  c.rect = path.getBounds();
  c.paint = paint;
  record(c);
}
void RecordingCanvas::drawParagraph(const std::shared_ptr<const Paragraph>& paragraph, Offset offset) {
  DrawCommand c = base(DrawOp::paragraph);
  c.paragraph = paragraph;
  c.p1 = offset;
  // A null paragraph is still recorded, with empty text and the default rect. The text, rect and
  // first run's colour are copied for readers of the recording; playback passes on just the
  // paragraph and offset.
  if (paragraph) {
    c.text = paragraph->plainText();
    c.rect = Rect::fromLTWH(offset.dx, offset.dy, paragraph->width, paragraph->height);
    if (!paragraph->runs.empty() && paragraph->runs.front().style.color) c.paint.color = *paragraph->runs.front().style.color;
  }
  record(c);
}
void RecordingCanvas::drawImageRect(const ImageRef& image, std::optional<Rect> src, const Rect& dst, const Paint& paint) {
  DrawCommand c = base(DrawOp::image);
  c.image = image;
  c.imageSrc = src;
  c.rect = dst;
  c.paint = paint;
  record(c);
}
void RecordingCanvas::drawShadow(const Path& path, Color color, double elevation, bool transparentOccluder) {
  DrawCommand c = base(DrawOp::shadow);
  c.path = path;
  c.shadowColor = color;
  c.elevation = elevation;
  // useCenter doubles as the transparent-occluder flag for shadows, and playback reads it back
  // that way.
  c.useCenter = transparentOccluder;
  record(c);
}

void RecordingCanvas::blurBackdrop(const RRect& area, double sigma) {
  DrawCommand c = base(DrawOp::backdropBlur);
  c.rrect = area;
  // The sigma travels in the radius field, so radius has to be read according to the op.
  c.radius = sigma;
  record(c);
}

std::vector<DrawCommand> RecordingCanvas::draws() const {
  std::vector<DrawCommand> out;
  for (const auto& c : commands_) {
    switch (c.op) {
      case DrawOp::save:
      case DrawOp::saveLayer:
      case DrawOp::restore:
      case DrawOp::clipRect:
      case DrawOp::clipRRect:
      case DrawOp::clipPath:
        break;
      // Anything not listed above counts as a drawing, so a new state-only op must be added to the
      // list.
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::vector<DrawCommand> RecordingCanvas::draws(DrawOp op) const {
  std::vector<DrawCommand> out;
  for (const auto& c : commands_) {
    if (c.op == op) out.push_back(c);
  }
  return out;
}

std::vector<std::string> RecordingCanvas::texts() const {
  std::vector<std::string> out;
  for (const auto& c : commands_) {
    if (c.op == DrawOp::paragraph) out.push_back(c.text);
  }
  return out;
}

// The moves are relative, so the recording lands in whatever space the target already has. The
// target keeps the last transform reached, so a caller that needs its own back should save before
// and restore after.
void Picture::playback(Canvas& canvas) const {
  // Commands carry their absolute transform; move the target canvas to it before each one.
  std::vector<Transform2D> stack{Transform2D{}};
  auto moveTo = [&](const Transform2D& m) {
    if (m == stack.back()) return;
    if (auto inv = stack.back().inverted()) {
      // The target multiplies this onto its current matrix, and current * inverse(current) * m
      // leaves m.
      canvas.transform(*inv * Transform2D{} * m);
      stack.back() = m;
    }
  };
  for (const auto& c : commands_) {
    // A restore brings the outer transform back by itself, so moving first would only change a
    // state about to be dropped.
    if (c.op != DrawOp::restore) moveTo(c.matrix);
    switch (c.op) {
      case DrawOp::save: canvas.save(); stack.push_back(stack.back()); break;
      case DrawOp::saveLayer:
        // A layer recorded without bounds keeps the default rect, so an empty rect is replayed as
        // no bounds.
        canvas.saveLayer(c.rect.isEmpty() ? std::nullopt : std::optional<Rect>(c.rect), c.paint);
        stack.push_back(stack.back());
        break;
      case DrawOp::restore:
        canvas.restore();
        if (stack.size() > 1) stack.pop_back();
        break;
      case DrawOp::clipRect: canvas.clipRect(c.rect); break;
      case DrawOp::clipRRect: canvas.clipRRect(c.rrect); break;
      case DrawOp::clipPath: canvas.clipPath(c.path); break;
      case DrawOp::color: canvas.drawColor(c.paint.color, c.blendMode); break;
      case DrawOp::paint: canvas.drawPaint(c.paint); break;
      case DrawOp::line: canvas.drawLine(c.p1, c.p2, c.paint); break;
      case DrawOp::rect: canvas.drawRect(c.rect, c.paint); break;
      case DrawOp::rrect: canvas.drawRRect(c.rrect, c.paint); break;
      case DrawOp::drrect: canvas.drawDRRect(c.rrect, c.inner, c.paint); break;
      case DrawOp::oval: canvas.drawOval(c.rect, c.paint); break;
      case DrawOp::circle: canvas.drawCircle(c.p1, c.radius, c.paint); break;
      case DrawOp::arc: canvas.drawArc(c.rect, c.startAngle, c.sweepAngle, c.useCenter, c.paint); break;
      case DrawOp::path: canvas.drawPath(c.path, c.paint); break;
      case DrawOp::paragraph: canvas.drawParagraph(c.paragraph, c.p1); break;
      case DrawOp::image: canvas.drawImageRect(c.image, c.imageSrc, c.rect, c.paint); break;
      case DrawOp::shadow: canvas.drawShadow(c.path, c.shadowColor, c.elevation, c.useCenter); break;
      case DrawOp::backdropBlur: canvas.blurBackdrop(c.rrect, c.radius); break;
    }
  }
}

}  // namespace ui
