/*
 * Builds the vector marks of an animated glyph from the glyph's name and a phase t, meant to run
 * from 0 to 1. glyphMarksV9 picks a builder, which makes paths with the small shape helpers, wraps
 * them as outlined or filled marks and moves them by transforms that depend on t. Nothing is kept
 * between calls, so equal arguments give equal marks. Resting shapes lie between 0 and 24 on both
 * axes, around (12, 12), with y pointing down. Many movements use sin(kPi * t) or a factor (1 -
 * t), which bring the shape back to rest at t = 1.
 */
#include "tessarin/screens/onboarding_kit/zandrel_glyph_v9.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/painting/path_ops.h"

namespace tessarin {

namespace {

using Marks = std::vector<GlyphMarkV9>;
constexpr double kPi = std::numbers::pi;

double rad(double degrees) { return degrees * kPi / 180; }

// An unfilled mark; the opacity serves parts that are drawn faint or that fade.
GlyphMarkV9 s(ui::Path path, double opacity = 1) { return {std::move(path), false, opacity}; }
GlyphMarkV9 fill(ui::Path path) { return {std::move(path), true, 1}; }

// x0, y0, x1, y1, …: a move to the first point and a line to each further one.
ui::Path line(std::initializer_list<double> xy, bool close = false) {
  ui::Path p;
  const auto* v = xy.begin();
  // Testing i + 1 drops a trailing x without a y, and an empty list gives an empty path.
  for (size_t i = 0; i + 1 < xy.size(); i += 2) {
    if (i == 0) p.moveTo(v[i], v[i + 1]);
    else p.lineTo(v[i], v[i + 1]);
  }
  if (close) p.close();
  return p;
}

ui::Path circle(double cx, double cy, double r) {
  ui::Path p;
  p.addOval(ui::Rect::fromCircle({cx, cy}, r));
  return p;
}

// Angles in degrees, clockwise on screen for a positive sweep.
ui::Path arc(double cx, double cy, double r, double start, double sweep) {
  ui::Path p;
  p.addArc(ui::Rect::fromCircle({cx, cy}, r), rad(start), rad(sweep));
  return p;
}

ui::Path rrect(double l, double t, double r, double b) {
  ui::Path p;
  // The arguments are the four edges, not a size; the corner radius is fixed at 3.
  p.addRRect(ui::RRect::fromRectAndRadius(ui::Rect::fromLTRB(l, t, r, b), ui::Radius::circular(3)));
  return p;
}

// The shorter clockwise arc of radius r from the path's current point `from` to (x, y).
void arcToPoint(ui::Path& p, ui::Offset from, double x, double y, double r) {
  // `from` has to repeat the path's current point, as it is not read from the path, and must
  // differ from (x, y), since the chord is divided by its length below.
  const ui::Offset to{x, y};
  const ui::Offset chord = to - from;
  const double length = std::hypot(chord.dx, chord.dy);
  const double half = length / 2;
  // Distance from the chord's midpoint to the centre, by Pythagoras. For a half circle it is 0,
  // and the max keeps a rounding error from putting a negative number under the root.
  const double d = std::sqrt(std::max(0.0, r * r - half * half));
  const ui::Offset mid = from + chord * 0.5;
  // The centre lies to the right of the direction of travel, which makes the short arc the
  // clockwise one. From (18, 4) to (21, 7) with r = 3 the midpoint is (19.5, 5.5), the offset
  // (-1.5, 1.5) and the centre (18, 7).
  const ui::Offset centre = mid + ui::Offset{-chord.dy / length, chord.dx / length} * d;
  const double start = std::atan2(from.dy - centre.dy, from.dx - centre.dx);
  // The difference of two atan2 results may be negative; adding a full turn makes the sweep
  // clockwise. From (6, 11) to (18, 11) with r = 6 it is 0 - pi, which becomes pi: the arch over
  // the top.
  double sweep = std::atan2(to.dy - centre.dy, to.dx - centre.dx) - start;
  while (sweep <= 0) sweep += 2 * kPi;
  p.arcTo(ui::Rect::fromCircle(centre, r), start, sweep, false);
}

GlyphMarkV9 dotAt(double x, double y, double scale = 1) { return fill(circle(x, y, 1.4 * scale)); }

// The progress of item i of n, in overlapping windows that together fill 0 to 1. Item i starts at
// i / (n + 2) and runs for 3 / (n + 2): with n = 3 the windows are 0 to 0.6, 0.2 to 0.8 and 0.4 to
// 1. The clamp holds an item at rest outside its window.
double stagger(double t, int i, int n) { return std::clamp((t * (n + 2) - i) / 3, 0.0, 1.0); }

Marks bouncingDots(std::initializer_list<double> xs, double t, double y) {
  Marks out;
  const int n = int(xs.size());
  int i = 0;
  // Subtracting from y lifts the dot, by 1.8 at the middle of its window.
  for (double x : xs) out.push_back(dotAt(x, y - 1.8 * std::sin(kPi * stagger(t, i++, n))));
  return out;
}

// Maps x to a*x + c*y + e and y to b*x + d*y + f, the order the three helpers below rely on.
ui::Transform2D affine(double a, double b, double c, double d, double e, double f) { return {a, b, c, d, e, f}; }
ui::Transform2D shift(double dx, double dy) { return affine(1, 0, 0, 1, dx, dy); }
// The translation cancels what scaling does to (cx, cy), so that point stays in place.
ui::Transform2D scaling(double sx, double sy, double cx, double cy) {
  return affine(sx, 0, 0, sy, cx - sx * cx, cy - sy * cy);
}
// About the point (12, cy).
ui::Transform2D rotation(double a, double cy) {
  // A positive angle in radians turns clockwise on screen, as y points down.
  const double c = std::cos(a), si = std::sin(a);
  return affine(c, si, -si, c, 12 - 12 * c + cy * si, cy - 12 * si - cy * c);
}

// Transforms the paths alone; fill and opacity carry over. The input is left as it was, so a shape
// can be reused.
Marks all(const Marks& marks, const ui::Transform2D& t) {
  Marks out;
  out.reserve(marks.size());
  for (const auto& m : marks) out.push_back({m.path.transform(t), m.filled, m.opacity});
  return out;
}
GlyphMarkV9 one(const GlyphMarkV9& m, const ui::Transform2D& t) { return {m.path.transform(t), m.filled, m.opacity}; }

void append(Marks& to, Marks more) {
  for (auto& m : more) to.push_back(std::move(m));
}

double easeOut(double x) { return 1 - std::pow(1 - x, 3); }
// Both halves meet at 0.5. It starts and ends slowly: 0.25 gives 0.0625 and 0.75 gives 0.9375.
double easeInOut(double x) { return x < 0.5 ? 4 * x * x * x : 1 - std::pow(2 - 2 * x, 3) / 2; }

ui::Path sparklePath(double cx, double cy, double r) {
  const ui::Offset c{cx, cy};
  // Top, right, bottom, left: the path starts at the first tip, and the modulo brings the fourth
  // curve back to it.
  const ui::Offset tips[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  ui::Path p;
  p.moveTo(cx, cy - r);
  for (int i = 0; i < 4; ++i) {
    const ui::Offset u = tips[i], v = tips[(i + 1) % 4];
    // Control points close to the centre pull the sides inwards. Halfway between two tips the
    // curve is about 0.32 r from the centre along each axis, where a straight edge would be at 0.5
    // r.
    const ui::Offset c1 = c + (u * 0.44 + v * 0.09) * r, c2 = c + (u * 0.09 + v * 0.44) * r, end = c + v * r;
    p.cubicTo(c1.dx, c1.dy, c2.dx, c2.dy, end.dx, end.dy);
  }
  p.close();
  return p;
}

// Cuts a disc of radius 8 from one of radius 9. (0.8, -0.6) has length 1, so k is the distance the
// cutter moves to the upper right, and the crescent is 1 + k thick at its widest. With k at 1 or
// less the cutter would stay inside and leave a ring.
ui::Path crescentPath(double k) {
  return ui::combinePaths(ui::PathOperation::difference, circle(12, 12, 9), circle(12 + 0.8 * k, 12 - 0.6 * k, 8));
}

ui::Path cloud() {
  ui::Path base;
  // Fills the gap between the two outer circles, whose lowest points are also at 20.5, so the
  // cloud gets a flat base. The unions leave one outline without inner lines.
  base.addRect(ui::Rect::fromLTRB(7.5, 17, 17.5, 20.5));
  ui::Path p = ui::combinePaths(ui::PathOperation::union_, circle(7.5, 17.5, 3), circle(13, 14, 4.5));
  p = ui::combinePaths(ui::PathOperation::union_, p, circle(17.5, 17, 3.5));
  return ui::combinePaths(ui::PathOperation::union_, p, base);
}

Marks bellShape(double a) {
  ui::Path body;
  body.moveTo(6, 17);
  body.lineTo(6, 11);
  arcToPoint(body, {6, 11}, 18, 11, 6);
  body.lineTo(18, 17);
  // The bell hangs from the top of its stem, (12, 3), and swings about that point.
  Marks bell = all({s(line({12, 3, 12, 5})), s(body), s(line({4, 17, 20, 17}))}, rotation(a, 3));
  // The clapper swings further than the bell.
  bell.push_back(one(s(arc(12, 19.25, 2, 0, 180)), rotation(1.7 * a, 3)));
  return bell;
}

Marks alarm(double t) {
  // Six swings about the centre of the dial, (12, 13), dying out as 1 - t falls.
  return all({s(circle(12, 13, 7.5)), s(line({12, 9.5, 12, 13, 14.5, 15})), s(line({3.5, 6.5, 6.5, 3.5})),
              s(line({17.5, 3.5, 20.5, 6.5})), s(line({6.7, 18.3, 5, 20.5})), s(line({17.3, 18.3, 19, 20.5}))},
             rotation(0.13 * std::sin(12 * kPi * t) * (1 - t), 13));
}

Marks bellPlus(double t) {
  // Shrinking towards (9.5, 21.5) frees the upper right corner for the plus sign, which does not
  // move.
  Marks out = all(bellShape(0.3 * std::sin(4 * kPi * t) * (1 - t)), scaling(0.85, 0.85, 9.5, 21.5));
  out.push_back(s(line({18.5, 2.5, 18.5, 8.5})));
  out.push_back(s(line({15.5, 5.5, 21.5, 5.5})));
  return out;
}

Marks chat(double t) {
  ui::Path b;
  b.moveTo(6, 4);
  b.lineTo(18, 4);
  arcToPoint(b, {18, 4}, 21, 7, 3);
  b.lineTo(21, 14);
  arcToPoint(b, {21, 14}, 18, 17, 3);
  b.lineTo(11.5, 17);
  b.lineTo(7, 21);
  b.lineTo(7, 17);
  b.lineTo(6, 17);
  arcToPoint(b, {6, 17}, 3, 14, 3);
  b.lineTo(3, 7);
  arcToPoint(b, {3, 7}, 6, 4, 3);
  b.close();
  Marks out{s(b)};
  // The dots bounce around y = 10.5, midway between the bubble's edges at 4 and 17.
  append(out, bouncingDots({8, 12, 16}, t, 10.5));
  return out;
}

Marks clock(double t) {
  // While the long hand makes a full turn, the short one moves a twelfth of it, 30 degrees, from
  // about four to five o'clock, so this glyph does not end as it began.
  const double e = easeInOut(t);
  return {s(circle(12, 12, 9)), one(s(line({12, 12, 12, 6.5})), rotation(2 * kPi * e, 12)),
          one(s(line({12, 12, 15.5, 14})), rotation(2 * kPi * e / 12, 12))};
}

Marks cloudSun(double t) {
  const ui::Path shifted = cloud().transform(shift(1.2 * std::sin(2 * kPi * t) * (1 - t), 0));
  // The sun is cut by the cloud where it is now, not at rest; otherwise the sway would open a gap
  // or let the outlines cross.
  Marks out{s(ui::combinePaths(ui::PathOperation::difference, circle(8.5, 8.5, 3.25), shifted))};
  for (double a : {180.0, 225.0, 270.0, 315.0}) {
    const double c = std::cos(rad(a)), si = std::sin(rad(a));
    out.push_back(s(line({8.5 + 5 * c, 8.5 + 5 * si, 8.5 + 6.5 * c, 8.5 + 6.5 * si})));
  }
  out.push_back(s(shifted));
  return out;
}

Marks compass(double t) {
  // The needle rests at 45 degrees; the squared factor makes its swing die out faster than a plain
  // 1 - t.
  const auto turn = rotation(kPi / 4 + 0.9 * std::sin(3 * kPi * t) * std::pow(1 - t, 2), 12);
  return {s(circle(12, 12, 9)), one(fill(line({12, 6, 14.5, 12, 9.5, 12}, true)), turn),
          one(s(line({9.5, 12, 12, 18, 14.5, 12})), turn)};
}

Marks drop(double t) {
  ui::Path d;
  d.moveTo(12, 3);
  d.cubicTo(9, 7, 5.5, 10.5, 5.5, 14.5);
  d.cubicTo(5.5, 18.1, 8.4, 21, 12, 21);
  d.cubicTo(15.6, 21, 18.5, 18.1, 18.5, 14.5);
  d.cubicTo(18.5, 10.5, 15, 7, 12, 3);
  d.close();
  // At t = 0.5 the drop is 7% wider and 10% lower. Scaling about its lowest point, (12, 21), keeps
  // the base in place while the tip sinks from 3 to 4.8.
  const double sq = std::sin(kPi * t);
  return all({s(d), s(arc(12, 14.5, 3.75, 100, 70))}, scaling(1 + 0.07 * sq, 1 - 0.1 * sq, 12, 21));
}

Marks flame(double t) {
  ui::Path outer;
  outer.moveTo(12, 2.5);
  outer.cubicTo(13.2, 6.5, 18.5, 9, 18.5, 14.5);
  outer.cubicTo(18.5, 18.4, 15.6, 21.5, 12, 21.5);
  outer.cubicTo(8.4, 21.5, 5.5, 18.4, 5.5, 14.5);
  outer.cubicTo(5.5, 11.8, 6.8, 9.9, 8.2, 8.6);
  outer.cubicTo(8.6, 10.6, 9.6, 11.8, 10.6, 12.2);
  outer.cubicTo(10.4, 8.6, 10.8, 5.2, 12, 2.5);
  outer.close();
  ui::Path inner;
  inner.moveTo(9.5, 18);
  inner.cubicTo(9.5, 16.3, 10.8, 15, 12, 13.5);
  inner.cubicTo(13.2, 15, 14.5, 16.3, 14.5, 18);
  // Positive values make the flame taller and narrower, negative ones lower and wider, with the
  // base fixed at 21.5.
  const double w = std::sin(4 * kPi * t) * (1 - t);
  return all({s(outer), s(inner)}, scaling(1 - 0.05 * w, 1 + 0.1 * w, 12, 21.5));
}

Marks fullMoon(double t) {
  Marks out{s(circle(12, 12, 9))};
  // The craters alone turn, since a turn of the round outline about its own centre would not show.
  append(out, all({s(circle(9, 13.5, 2.75)), s(circle(15, 8.5, 1.5))}, rotation(0.5 * std::sin(2 * kPi * t) * (1 - t), 12)));
  return out;
}

Marks heart(double t) {
  ui::Path h;
  h.moveTo(12, 20);
  h.cubicTo(5.5, 15.5, 3, 12, 3, 8.75);
  h.cubicTo(3, 6, 5.2, 4, 7.75, 4);
  h.cubicTo(9.6, 4, 11.1, 5, 12, 6.5);
  h.cubicTo(12.9, 5, 14.4, 4, 16.25, 4);
  h.cubicTo(18.8, 4, 21, 6, 21, 8.75);
  h.cubicTo(21, 12, 18.5, 15.5, 12, 20);
  h.close();
  // The absolute value turns the two sine periods into four beats, all of them outwards, each
  // weaker than the one before.
  const double k = 1 + 0.12 * std::abs(std::sin(4 * kPi * t)) * (1 - t);
  return {one(s(h), scaling(k, k, 12, 12))};
}

Marks hourglass(double t) {
  ui::Path left, right;
  left.moveTo(7.5, 3);
  left.cubicTo(7.5, 8, 12, 10, 12, 12);
  left.cubicTo(12, 14, 7.5, 16, 7.5, 21);
  right.moveTo(16.5, 3);
  right.cubicTo(16.5, 8, 12, 10, 12, 12);
  right.cubicTo(12, 14, 16.5, 16, 16.5, 21);
  // Half a turn maps the shape onto itself, so t = 1 looks like t = 0.
  return all({s(line({6, 3, 18, 3})), s(line({6, 21, 18, 21})), s(left), s(right)}, rotation(kPi * easeInOut(t), 12));
}

Marks liveActivity(double t) {
  // The bar grows over the faint track from 20% to 55% of its 11 units, so its end moves from x =
  // 8.7 to 12.55 and stays there.
  const double e = easeOut(t);
  return {s(rrect(2.5, 6, 21.5, 18)), dotAt(7, 10), s(line({10, 10, 15, 10})), s(line({6.5, 14.25, 17.5, 14.25}), 0.38),
          s(line({6.5, 14.25, 6.5 + 11 * (0.2 + 0.35 * e), 14.25}))};
}

Marks lock(double t) {
  ui::Path shackle;
  shackle.moveTo(8, 11);
  shackle.lineTo(8, 7.5);
  arcToPoint(shackle, {8, 7.5}, 16, 7.5, 4);
  shackle.lineTo(16, 11);
  // The shackle lifts by 2.4 at t = 0.5 and comes back down to the body's top edge at y = 11.
  return {s(rrect(5, 11, 19, 21)), one(s(shackle), shift(0, -2.4 * std::sin(kPi * t)))};
}

Marks mosque(double t) {
  ui::Path hall;
  hall.moveTo(3, 21);
  hall.lineTo(3, 14);
  hall.cubicTo(3, 10.5, 8, 10, 8, 6);
  hall.cubicTo(8, 10, 13, 10.5, 13, 14);
  hall.lineTo(13, 21);
  ui::Path door;
  door.moveTo(6.25, 21);
  door.lineTo(6.25, 18.25);
  arcToPoint(door, {6.25, 18.25}, 9.75, 18.25, 1.75);
  door.lineTo(9.75, 21);
  // The dot above the tower grows from radius 1.4 to 2.1; its lower edge then reaches 5.85, still
  // clear of the tip at 6.5.
  return {s(hall), s(line({8, 6, 8, 3.5})), s(door), s(line({17, 21, 17, 10, 19, 6.5, 21, 10, 21, 21})),
          dotAt(19, 3.75, 1 + 0.5 * std::sin(kPi * t)), s(line({2, 21, 22, 21}))};
}

Marks people(double t) {
  Marks out{s(circle(9, 8, 3.25)), s(arc(9, 20.5, 6.25, 180, 180))};
  // The second figure hops while the first stands still. Its shoulder is just the right-hand arc,
  // as the first figure takes the space on the left.
  append(out, all({s(circle(16.5, 9, 2.5)), s(arc(16.5, 20, 5, -80, 80))}, shift(0, -1.4 * std::sin(kPi * t))));
  return out;
}

Marks phone(double t) {
  // The two lines of text fade to 0.4 and back; the frame and the bars at top and bottom keep full
  // opacity.
  const double dim = 1 - 0.6 * std::sin(kPi * t);
  return {s(rrect(6, 2.5, 18, 21.5)), s(line({10.5, 5.5, 13.5, 5.5})), s(line({9.5, 10, 14.5, 10}), dim),
          s(line({10.5, 12.5, 13.5, 12.5}), dim), s(line({10, 18.5, 14, 18.5}))};
}

Marks play(double t) {
  const double k = 1 + 0.22 * std::sin(kPi * t);
  return {s(rrect(2.5, 5, 21.5, 19)), one(s(line({10, 9, 15.5, 12, 10, 15}, true)), scaling(k, k, 12.5, 12))};
}

Marks search(double t) {
  // The radius of the loop itself grows from 0 and shrinks back, so the circling starts and ends
  // at rest without a jump.
  const double r = 1.6 * std::sin(kPi * t);
  return all({s(circle(10.5, 10.5, 6.5)), s(line({15.25, 15.25, 20.5, 20.5}))},
             shift(r * std::cos(2 * kPi * t), r * std::sin(2 * kPi * t)));
}

Marks shield(double t) {
  ui::Path outline;
  outline.moveTo(12, 2.5);
  outline.lineTo(19.5, 5.5);
  outline.lineTo(19.5, 11);
  outline.cubicTo(19.5, 16, 16.5, 19.5, 12, 21.5);
  outline.cubicTo(7.5, 19.5, 4.5, 16, 4.5, 11);
  outline.lineTo(4.5, 5.5);
  outline.close();
  const double k = 1 + 0.15 * std::sin(kPi * t);
  return {s(outline), one(s(line({8.75, 12, 11, 14.25, 15.25, 10})), scaling(k, k, 12, 12))};
}

Marks speaker(double t) {
  Marks out{s(line({4, 9.5, 7.5, 9.5, 12, 5.5, 12, 18.5, 7.5, 14.5, 4, 14.5}, true))};
  for (int i = 0; i < 2; ++i) {
    // The inner wave runs from t = 0 to 0.75 and the outer from 0.25 to 1; each swells by 16%
    // while it fades to 0.4, which reads as sound moving outwards.
    const double sw = std::sin(kPi * stagger(t, i, 2));
    const double k = 1 + 0.16 * sw;
    out.push_back(one(s(arc(12, 12, i == 0 ? 4 : 8, -46, 92), 1 - 0.6 * sw), scaling(k, k, 12, 12)));
  }
  return out;
}

ui::Path ray(double cx, double cy, double angle, double from, double to) {
  const double c = std::cos(rad(angle)), si = std::sin(rad(angle));
  return line({cx + from * c, cy + from * si, cx + to * c, cy + to * si});
}

Marks sun(double t) {
  const double e = easeInOut(t);
  Marks out{s(circle(12, 12, 4.25))};
  // Over the run the rays turn by one spacing, 45 degrees, so each lands on its neighbour's place
  // and a repeat shows no seam.
  for (int i = 0; i < 8; ++i) out.push_back(s(ray(12, 12, 45 * (i + e), 7, 9.5)));
  return out;
}

Marks sunrise(double t) {
  const double e = easeOut(t);
  Marks out{s(line({2.5, 18.5, 21.5, 18.5})), s(arc(12, 18.5, 5, 180, 180))};
  // The rays start with no length at t = 0 and grow outwards to 2 units.
  for (double a : {-150.0, -115.0, -90.0, -65.0, -30.0}) out.push_back(s(ray(12, 18.5, a, 7.5, 7.5 + 2 * e)));
  out.push_back(s(line({8, 21.5, 16, 21.5})));
  return out;
}

Marks tasbih(double t) {
  Marks out;
  // Counts the beads drawn, not their places: staggering by k would make the pulse pause at the
  // empty place.
  int j = 0;
  // The lowest place (k = 5) stays empty: the knot hangs there.
  for (int k : {0, 1, 2, 3, 4, 6, 7, 8, 9}) {
    const double theta = rad(36.0 * k - 90);
    out.push_back(dotAt(12 + 6.5 * std::cos(theta), 9.5 + 6.5 * std::sin(theta), 1 + 0.45 * std::sin(kPi * stagger(t, j++, 9))));
  }
  out.push_back(s(circle(12, 17.25, 1.4)));
  out.push_back(s(line({10.25, 21.75, 12, 19.5, 13.75, 21.75})));
  return out;
}

Marks watch(double t) {
  return {s(rrect(6, 6, 18, 18)), s(line({8.5, 6, 9.25, 2.5, 14.75, 2.5, 15.5, 6})),
          s(line({8.5, 18, 9.25, 21.5, 14.75, 21.5, 15.5, 18})), s(line({12, 12, 12, 9})),
          one(s(line({12, 12, 14.25, 13.25})), rotation(2 * kPi * easeInOut(t), 12))};
}

Marks widgets(double t) {
  Marks out;
  const double corners[4][2] = {{3, 3}, {13.5, 3}, {3, 13.5}, {13.5, 13.5}};
  for (int i = 0; i < 4; ++i) {
    const double x = corners[i][0], y = corners[i][1];
    // At full swell a tile grows by 0.6 on each side, so neighbours, 3 units apart, do not touch.
    const double k = 1 + 0.16 * std::sin(kPi * stagger(t, i, 4));
    out.push_back(one(s(rrect(x, y, x + 7.5, y + 7.5)), scaling(k, k, x + 3.75, y + 3.75)));
  }
  return out;
}

}  // namespace

std::vector<GlyphMarkV9> glyphMarksV9(ZandrelGlyphV9 glyph, double t) {
  using G = ZandrelGlyphV9;
  // A value that matches no case falls out of the switch and gives an empty list.
  switch (glyph) {
    case G::check: {
      const double k = 1 + 0.14 * std::sin(kPi * t);
      return {one(s(line({5, 12.5, 10, 17.5, 19, 7})), scaling(k, k, 12, 12))};
    }
    case G::cross:
      return all({s(line({7, 7, 17, 17})), s(line({17, 7, 7, 17}))}, rotation(0.22 * std::sin(4 * kPi * t) * (1 - t), 12));
    case G::people: return people(t);
    case G::search: return search(t);
    case G::play: return play(t);
    case G::chat: return chat(t);
    case G::more: return bouncingDots({5.5, 12, 18.5}, t, 12);
    case G::bell: return bellShape(0.38 * std::sin(5 * kPi * t) * (1 - t));
    case G::bellPlus: return bellPlus(t);
    case G::speaker: return speaker(t);
    case G::alarm: return alarm(t);
    case G::clock: return clock(t);
    case G::compass: return compass(t);
    case G::widgets: return widgets(t);
    case G::lock: return lock(t);
    case G::watch: return watch(t);
    case G::phone: return phone(t);
    case G::liveActivity: return liveActivity(t);
    // k runs from 1.6 to 4.5, so the crescent fattens from 2.6 to 5.5 and ends in the shape
    // crescentStar uses.
    case G::crescent: return {s(crescentPath(1.6 + 2.9 * easeOut(t)))};
    case G::crescentStar: {
      return {one(s(crescentPath(4.5)), scaling(0.9, 0.9, 10, 13)),
              s(sparklePath(17.5, 7.5, 3.75 * (1 + 0.35 * std::sin(kPi * t))))};
    }
    case G::mosque: return mosque(t);
    case G::tasbih: return tasbih(t);
    case G::sparkle: return {s(sparklePath(10, 13, 8)), s(sparklePath(18.5, 5.5, 3 * (1 + 0.45 * std::sin(kPi * t))))};
    case G::sun: return sun(t);
    case G::sunrise: return sunrise(t);
    case G::cloudSun: return cloudSun(t);
    case G::fullMoon: return fullMoon(t);
    case G::flame: return flame(t);
    case G::drop: return drop(t);
    case G::hourglass: return hourglass(t);
    case G::heart: return heart(t);
    // Three flickers of opacity, the first the deepest; the shape itself stands still.
    case G::bolt:
      return {s(line({13.5, 2.5, 5, 13.5, 11.5, 13.5, 10.5, 21.5, 19, 10.5, 12.5, 10.5}, true),
                1 - 0.7 * std::abs(std::sin(3 * kPi * t)) * (1 - t))};
    case G::shield: return shield(t);
    case G::chevronBack: return {one(s(line({15, 5, 8, 12, 15, 19})), shift(-1.5 * std::sin(kPi * t), 0))};
  }
  return {};
}

// Casts 0 up to the count, so the enumerators have to run from 0 without gaps and the count has to
// match them.
std::array<ZandrelGlyphV9, kZandrelGlyphCountV9> allZandrelGlyphsV9() {
  std::array<ZandrelGlyphV9, kZandrelGlyphCountV9> out{};
  for (int i = 0; i < kZandrelGlyphCountV9; ++i) out[size_t(i)] = ZandrelGlyphV9(i);
  return out;
}

// The other glyphs answer false, play included, although its triangle points to the right.
bool glyphMirrorsV9(ZandrelGlyphV9 glyph) { return glyph == ZandrelGlyphV9::chevronBack; }

}  // namespace tessarin
