/*
 * Holds the out-of-line geometry: text forms, rounded-rectangle fitting and hit testing, and the
 * transform operations that need trigonometry, bounds or a determinant. Hit testing depends on the
 * fitting step, so a point is judged against the corners as drawn and not as requested. Nothing
 * here changes its object; each operation returns a new value.
 */
#include "ui/foundation/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

namespace {
std::string num(double v) {
  // Infinite values are ordinary here, as in unbounded constraints, so they get a fixed spelling
  // instead of printf's own.
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}
}  // namespace

double Offset::distance() const { return std::sqrt(distanceSquared()); }
double Offset::direction() const { return std::atan2(dy, dx); }
std::string Offset::toString() const { return "Offset(" + num(dx) + ", " + num(dy) + ")"; }
std::string Size::toString() const { return "Size(" + num(width) + ", " + num(height) + ")"; }
std::string Rect::toString() const {
  return "Rect.fromLTRB(" + num(left) + ", " + num(top) + ", " + num(right) + ", " + num(bottom) + ")";
}
std::string EdgeInsets::toString() const {
  return "EdgeInsets(" + num(left) + ", " + num(top) + ", " + num(right) + ", " + num(bottom) + ")";
}
std::string BoxConstraints::toString() const {
  return "BoxConstraints(" + num(minWidth) + "<=w<=" + num(maxWidth) + ", " + num(minHeight) + "<=h<=" +
         num(maxHeight) + ")";
}

BorderRadius RRect::fittedRadii() const {
  const Rect& r = rect;
  const BorderRadius& k = radii;
  // One factor serves all four corners, so their proportions survive. Each side may lower it: a
  // 100x40 box with circular radii of 30 fits across (60 of 100) but not down (60 of 40), giving
  // 40/60 and radii of 20.
  double scale = 1;
  auto fit = [&](double sum, double side) {
    if (sum > side && sum > 0) scale = std::min(scale, side / sum);
  };
  fit(k.topLeft.x + k.topRight.x, r.width());
  fit(k.bottomLeft.x + k.bottomRight.x, r.width());
  fit(k.topLeft.y + k.bottomLeft.y, r.height());
  fit(k.topRight.y + k.bottomRight.y, r.height());
  auto sc = [scale](Radius a) { return Radius::elliptical(a.x * scale, a.y * scale); };
  return {sc(k.topLeft), sc(k.topRight), sc(k.bottomLeft), sc(k.bottomRight)};
}

bool RRect::contains(Offset p) const {
  if (!rect.contains(p)) return false;
  // Inside the rectangle; outside a corner's ellipse only counts in that corner's box.
  auto outsideCorner = [&](Radius r, double cx, double cy) {
    // A square corner cuts nothing off, and returning here also avoids dividing by zero below.
    if (r.x <= 0 || r.y <= 0) return false;
    // Scales the ellipse to a unit circle: with radii 20 and 10, a point 10 left of and 5 above
    // the centre gives 0.25 + 0.25, which is inside.
    double nx = (p.dx - cx) / r.x, ny = (p.dy - cy) / r.y;
    return nx * nx + ny * ny > 1;
  };
  const Rect& q = rect;
  // The corners as drawn: radii too large for the box (a pill's) shrink together.
  const BorderRadius k = fittedRadii();
  if (p.dx < q.left + k.topLeft.x && p.dy < q.top + k.topLeft.y)
    return !outsideCorner(k.topLeft, q.left + k.topLeft.x, q.top + k.topLeft.y);
  if (p.dx > q.right - k.topRight.x && p.dy < q.top + k.topRight.y)
    return !outsideCorner(k.topRight, q.right - k.topRight.x, q.top + k.topRight.y);
  if (p.dx < q.left + k.bottomLeft.x && p.dy > q.bottom - k.bottomLeft.y)
    return !outsideCorner(k.bottomLeft, q.left + k.bottomLeft.x, q.bottom - k.bottomLeft.y);
  if (p.dx > q.right - k.bottomRight.x && p.dy > q.bottom - k.bottomRight.y)
    return !outsideCorner(k.bottomRight, q.right - k.bottomRight.x, q.bottom - k.bottomRight.y);
  return true;
}

Transform2D Transform2D::rotation(double radians) {
  double c = std::cos(radians), s = std::sin(radians);
  return {c, s, -s, c, 0, 0};
}

Rect Transform2D::apply(const Rect& r) const {
  Offset p1 = apply(r.topLeft()), p2 = apply(r.topRight()), p3 = apply(r.bottomLeft()), p4 = apply(r.bottomRight());
  // A rotated rectangle is no longer axis-aligned and any corner may become the extreme one, so
  // all four are compared on both axes.
  return Rect::fromLTRB(std::min({p1.dx, p2.dx, p3.dx, p4.dx}), std::min({p1.dy, p2.dy, p3.dy, p4.dy}),
                        std::max({p1.dx, p2.dx, p3.dx, p4.dx}), std::max({p1.dy, p2.dy, p3.dy, p4.dy}));
}

std::optional<Transform2D> Transform2D::inverted() const {
  double det = a * d - b * c;
  // A zero determinant means the transform flattens the plane to a line or point, which cannot be
  // undone.
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  // The translation is carried back through the inverted matrix: scaling by 2 then moving by 10
  // inverts to scaling by 0.5 then moving by -5.
  return Transform2D{ia, ib, ic, id, -(ia * e + ic * f), -(ib * e + id * f)};
}

}  // namespace ui
