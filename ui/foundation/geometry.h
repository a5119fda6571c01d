/*
 * Defines small value types that feed one another during layout and hit testing. A parent's
 * BoxConstraints are deflated by insets or narrowed, then turn a wished-for size into an allowed
 * one; an alignment turns the space left over into an offset. Direction-dependent insets and
 * alignments must first be resolved with a TextDirection into absolute ones. Vertical coordinates
 * grow downwards, and operations return new values, apart from Offset's in-place addition.
 */
#pragma once
// Plane geometry in logical pixels: points, sizes, rectangles, rounded rectangles, insets,
// alignments, box constraints and 2D affine transforms. Plain values, all inline but the
// few that need <cmath> heavy lifting.

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

namespace ui {

// Means "no limit" as a maximum. Subtracting a finite inset leaves it infinite, so unbounded
// constraints stay unbounded when deflated.
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

enum class TextDirection { ltr, rtl };
enum class Axis { horizontal, vertical };
enum class AxisDirection { up, right, down, left };
enum class VerticalDirection { up, down };

inline Axis axisOf(AxisDirection d) {
  return (d == AxisDirection::up || d == AxisDirection::down) ? Axis::vertical : Axis::horizontal;
}
inline Axis flipAxis(Axis a) { return a == Axis::horizontal ? Axis::vertical : Axis::horizontal; }

struct Offset {
  double dx = 0, dy = 0;
  constexpr Offset() = default;
  constexpr Offset(double x, double y) : dx(x), dy(y) {}
  static constexpr Offset zero() { return {}; }
  double distance() const;
  // Avoids the square root, which is enough when distances are only compared with each other or
  // with a squared threshold.
  double distanceSquared() const { return dx * dx + dy * dy; }
  double direction() const;  // radians, atan2(dy, dx)
  constexpr Offset operator+(Offset o) const { return {dx + o.dx, dy + o.dy}; }
  constexpr Offset operator-(Offset o) const { return {dx - o.dx, dy - o.dy}; }
  constexpr Offset operator-() const { return {-dx, -dy}; }
  constexpr Offset operator*(double k) const { return {dx * k, dy * k}; }
  constexpr Offset operator/(double k) const { return {dx / k, dy / k}; }
  Offset& operator+=(Offset o) { dx += o.dx; dy += o.dy; return *this; }
  constexpr bool operator==(const Offset&) const = default;
  // `t` is not clamped, so values outside 0..1 extrapolate: from 0 to 10 at 1.5 gives 15. The
  // other lerp functions in this header behave the same way.
  static Offset lerp(Offset a, Offset b, double t) { return a + (b - a) * t; }
  std::string toString() const;
};

struct Size {
  double width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(double w, double h) : width(w), height(h) {}
  static constexpr Size zero() { return {}; }
  static constexpr Size square(double s) { return {s, s}; }
  static constexpr Size infinite() { return {kInfinity, kInfinity}; }
  // Negative sides count as empty too, and one such side is enough.
  bool isEmpty() const { return width <= 0 || height <= 0; }
  double shortestSide() const { return std::min(width, height); }
  double longestSide() const { return std::max(width, height); }
  // The far edges are excluded: a width of 10 holds 0 but not 10. Boxes laid side by side
  // therefore never both claim a point on their shared edge.
  bool contains(Offset p) const { return p.dx >= 0 && p.dx < width && p.dy >= 0 && p.dy < height; }
  Offset center(Offset origin = {}) const { return {origin.dx + width / 2, origin.dy + height / 2}; }
  constexpr Size operator*(double k) const { return {width * k, height * k}; }
  constexpr Size operator/(double k) const { return {width / k, height / k}; }
  constexpr bool operator==(const Size&) const = default;
  static Size lerp(Size a, Size b, double t) {
    return {a.width + (b.width - a.width) * t, a.height + (b.height - a.height) * t};
  }
  std::string toString() const;
};

// Stores the four edges, not an origin and a size. Nothing forces left <= right or top <= bottom;
// crossed edges are a valid state that isEmpty() reports, with a negative width() or height().
struct Rect {
  double left = 0, top = 0, right = 0, bottom = 0;
  constexpr Rect() = default;
  static constexpr Rect fromLTRB(double l, double t, double r, double b) { return Rect(l, t, r, b); }
  static constexpr Rect fromLTWH(double l, double t, double w, double h) { return Rect(l, t, l + w, t + h); }
  static Rect fromCircle(Offset c, double radius) {
    return fromLTRB(c.dx - radius, c.dy - radius, c.dx + radius, c.dy + radius);
  }
  static Rect fromCenter(Offset c, double w, double h) {
    return fromLTRB(c.dx - w / 2, c.dy - h / 2, c.dx + w / 2, c.dy + h / 2);
  }
  // Accepts the two corners in either order, so the edges never come out crossed.
  static Rect fromPoints(Offset a, Offset b) {
    return fromLTRB(std::min(a.dx, b.dx), std::min(a.dy, b.dy), std::max(a.dx, b.dx), std::max(a.dy, b.dy));
  }
  static Rect fromOffsetSize(Offset o, Size s) { return fromLTWH(o.dx, o.dy, s.width, s.height); }
  static constexpr Rect zero() { return {}; }
  double width() const { return right - left; }
  double height() const { return bottom - top; }
  Size size() const { return {width(), height()}; }
  Offset topLeft() const { return {left, top}; }
  Offset topRight() const { return {right, top}; }
  Offset bottomLeft() const { return {left, bottom}; }
  Offset bottomRight() const { return {right, bottom}; }
  Offset center() const { return {(left + right) / 2, (top + bottom) / 2}; }
  bool isEmpty() const { return left >= right || top >= bottom; }
  bool contains(Offset p) const { return p.dx >= left && p.dx < right && p.dy >= top && p.dy < bottom; }
  Rect shift(Offset o) const { return fromLTRB(left + o.dx, top + o.dy, right + o.dx, bottom + o.dy); }
  Rect inflate(double d) const { return fromLTRB(left - d, top - d, right + d, bottom + d); }
  // No clamp at the centre: a rectangle spanning 0 to 10 deflated by 6 gets left 6 and right 4,
  // and so is empty.
  Rect deflate(double d) const { return inflate(-d); }
  // Rectangles that lie apart give crossed edges, not zero(): 0..10 with 20..30 yields left 20 and
  // right 10. Check isEmpty() before using the result's size.
  Rect intersect(const Rect& o) const {
    return fromLTRB(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom));
  }
  // Empty rectangles are not skipped, so starting a union from zero() always pulls the origin into
  // the result.
  Rect expandToInclude(const Rect& o) const {
    return fromLTRB(std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom));
  }
  // Strict comparisons: rectangles that merely share an edge, such as 0..10 and 10..20, do not
  // overlap.
  bool overlaps(const Rect& o) const { return right > o.left && o.right > left && bottom > o.top && o.bottom > top; }
  constexpr bool operator==(const Rect&) const = default;
  std::string toString() const;

 private:
  // Private, so callers go through a named factory that tells whether the last two numbers are
  // edges or a width and height.
  constexpr Rect(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}
};

// The horizontal and vertical radii of one corner's ellipse; equal values make a circular corner.
struct Radius {
  double x = 0, y = 0;
  constexpr Radius() = default;
  static constexpr Radius circular(double r) { return Radius(r, r); }
  static constexpr Radius elliptical(double x, double y) { return Radius(x, y); }
  static constexpr Radius zero() { return {}; }
  constexpr bool operator==(const Radius&) const = default;

 private:
  constexpr Radius(double rx, double ry) : x(rx), y(ry) {}
};

// Corner radii of a box, in the order the toolkit names them.
struct BorderRadius {
  // Factories and RRect::fittedRadii() fill these by position, so the order matters: row by row,
  // with bottomLeft before bottomRight, not clockwise.
  Radius topLeft{}, topRight{}, bottomLeft{}, bottomRight{};
  static BorderRadius all(Radius r) { return {r, r, r, r}; }
  static BorderRadius circular(double r) { return all(Radius::circular(r)); }
  static BorderRadius vertical(Radius top, Radius bottom) { return {top, top, bottom, bottom}; }
  static BorderRadius only(Radius tl = {}, Radius tr = {}, Radius bl = {}, Radius br = {}) { return {tl, tr, bl, br}; }
  static BorderRadius zero() { return {}; }
  bool isZero() const { return *this == BorderRadius{}; }
  constexpr bool operator==(const BorderRadius&) const = default;
};

struct RRect {
  Rect rect{};
  // Kept as requested, even when too large for the box. Use fittedRadii() for the values that
  // really shape the corners.
  BorderRadius radii{};
  static RRect fromRectAndRadius(Rect r, Radius radius) { return {r, BorderRadius::all(radius)}; }
  static RRect fromRectAndCorners(Rect r, BorderRadius b) { return {r, b}; }
  // Whether `p` lies within the shape as drawn (its radii fitted).
  bool contains(Offset p) const;
  // The radii as drawn: radii too large for the box shrink together, as the toolkit scales them.
  BorderRadius fittedRadii() const;
  // Compares the requested radii, so shapes that draw alike can differ: in a 20x20 box, radii of
  // 40 and of 50 both fit down to 10, yet the two are unequal.
  constexpr bool operator==(const RRect&) const = default;
};

// Distances inward from each side of a box. Positional initialisers run left, top, right, bottom,
// and negative values are not rejected.
struct EdgeInsets {
  double left = 0, top = 0, right = 0, bottom = 0;
  static constexpr EdgeInsets all(double v) { return {v, v, v, v}; }
  static constexpr EdgeInsets symmetric(double horizontal = 0, double vertical = 0) {
    return {horizontal, vertical, horizontal, vertical};
  }
  static constexpr EdgeInsets only(double left = 0, double top = 0, double right = 0, double bottom = 0) {
    return {left, top, right, bottom};
  }
  static constexpr EdgeInsets fromLTRB(double l, double t, double r, double b) { return {l, t, r, b}; }
  static constexpr EdgeInsets zero() { return {}; }
  double horizontal() const { return left + right; }
  double vertical() const { return top + bottom; }
  // The space the insets alone take up, which is the size of a padded box with nothing in it.
  Size collapsedSize() const { return {horizontal(), vertical()}; }
  Rect inflateRect(const Rect& r) const { return Rect::fromLTRB(r.left - left, r.top - top, r.right + right, r.bottom + bottom); }
  // Edges may cross when the insets exceed the rectangle, whereas deflateSize() stops at zero: a
  // width of 10 less insets of 16 gives -6 here and 0 there.
  Rect deflateRect(const Rect& r) const { return Rect::fromLTRB(r.left + left, r.top + top, r.right - right, r.bottom - bottom); }
  Size deflateSize(Size s) const { return {std::max(0.0, s.width - horizontal()), std::max(0.0, s.height - vertical())}; }
  // An omitted side keeps its current value. Passing 0 is not the same as omitting it: it sets
  // that side to zero.
  EdgeInsets copyWith(std::optional<double> l = {}, std::optional<double> t = {}, std::optional<double> r = {},
                      std::optional<double> b = {}) const {
    return {l.value_or(left), t.value_or(top), r.value_or(right), b.value_or(bottom)};
  }
  constexpr EdgeInsets operator+(const EdgeInsets& o) const { return {left + o.left, top + o.top, right + o.right, bottom + o.bottom}; }
  // May go negative, which lerp() relies on: from 10 to 4 the difference is -6, and half of it
  // added to 10 gives 7.
  constexpr EdgeInsets operator-(const EdgeInsets& o) const { return {left - o.left, top - o.top, right - o.right, bottom - o.bottom}; }
  constexpr EdgeInsets operator*(double k) const { return {left * k, top * k, right * k, bottom * k}; }
  static EdgeInsets lerp(const EdgeInsets& a, const EdgeInsets& b, double t) { return a + (b - a) * t; }
  constexpr bool operator==(const EdgeInsets&) const = default;
  std::string toString() const;
};

// Insets whose horizontal sides follow the text direction (start is left in ltr, right in rtl).
struct EdgeInsetsDirectional {
  double start = 0, top = 0, end = 0, bottom = 0;
  static constexpr EdgeInsetsDirectional only(double start = 0, double top = 0, double end = 0, double bottom = 0) {
    return {start, top, end, bottom};
  }
  static constexpr EdgeInsetsDirectional fromSTEB(double s, double t, double e, double b) { return {s, t, e, b}; }
  // Only the horizontal sides swap. With start 8 and end 2, ltr gives left 8 and right 2, while
  // rtl gives left 2 and right 8.
  EdgeInsets resolve(TextDirection d) const {
    return d == TextDirection::ltr ? EdgeInsets{start, top, end, bottom} : EdgeInsets{end, top, start, bottom};
  }
  constexpr bool operator==(const EdgeInsetsDirectional&) const = default;
};

// A point in a box: (-1, -1) is the top left corner, (0, 0) the centre, (1, 1) the bottom right.
struct Alignment {
  double x = 0, y = 0;
  static constexpr Alignment topLeft() { return {-1, -1}; }
  static constexpr Alignment topCenter() { return {0, -1}; }
  static constexpr Alignment topRight() { return {1, -1}; }
  static constexpr Alignment centerLeft() { return {-1, 0}; }
  static constexpr Alignment center() { return {0, 0}; }
  static constexpr Alignment centerRight() { return {1, 0}; }
  static constexpr Alignment bottomLeft() { return {-1, 1}; }
  static constexpr Alignment bottomCenter() { return {0, 1}; }
  static constexpr Alignment bottomRight() { return {1, 1}; }
  // Where a child of size `inner` sits in a box of size `outer`.
  Offset alongOffset(Size outer, Size inner) const {
    // Maps -1..1 onto the free space: with 100 outside and 40 inside, x of -1, 0 and 1 gives 0, 30
    // and 60. A child larger than its box gets a negative offset, so 140 centred in 100 starts at
    // -20.
    return {(outer.width - inner.width) / 2 * (1 + x), (outer.height - inner.height) / 2 * (1 + y)};
  }
  // The same mapping for a point with no size of its own, measured from the rectangle's corner: x
  // of 0.5 in a rectangle from 10 to 30 gives 25.
  Offset withinRect(const Rect& r) const {
    return {r.left + r.width() / 2 * (1 + x), r.top + r.height() / 2 * (1 + y)};
  }
  static Alignment lerp(Alignment a, Alignment b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
  constexpr bool operator==(const Alignment&) const = default;
};

// An alignment whose horizontal part follows the text direction (start, end).
struct AlignmentDirectional {
  double start = 0, y = 0;
  static constexpr AlignmentDirectional topStart() { return {-1, -1}; }
  static constexpr AlignmentDirectional topEnd() { return {1, -1}; }
  static constexpr AlignmentDirectional centerStart() { return {-1, 0}; }
  static constexpr AlignmentDirectional centerEnd() { return {1, 0}; }
  static constexpr AlignmentDirectional bottomStart() { return {-1, 1}; }
  static constexpr AlignmentDirectional bottomEnd() { return {1, 1}; }
  // Mirroring is a sign change because the centre is 0: a start of -1 is the left edge in ltr and
  // becomes x = 1, the right edge, in rtl. The vertical part is untouched.
  Alignment resolve(TextDirection d) const { return {d == TextDirection::ltr ? start : -start, y}; }
  constexpr bool operator==(const AlignmentDirectional&) const = default;
};

// The box layout protocol: a parent tells a child the range of sizes it may take.
struct BoxConstraints {
  // The defaults allow any size from zero up. Each minimum is meant not to exceed its maximum; an
  // axis where the two are equal is tight and leaves the child no choice.
  double minWidth = 0, maxWidth = kInfinity, minHeight = 0, maxHeight = kInfinity;

  static BoxConstraints tight(Size s) { return {s.width, s.width, s.height, s.height}; }
  // An omitted axis stays at 0 to infinity, so fixing only the width leaves the height free.
  static BoxConstraints tightFor(std::optional<double> width = {}, std::optional<double> height = {}) {
    BoxConstraints c;
    if (width) c.minWidth = c.maxWidth = *width;
    if (height) c.minHeight = c.maxHeight = *height;
    return c;
  }
  static BoxConstraints loose(Size s) { return {0, s.width, 0, s.height}; }
  // An omitted axis is tight at infinity, not free. Such constraints ask for everything and become
  // usable once enforced against bounded ones, where infinity clamps down to the other maximum.
  static BoxConstraints expand(std::optional<double> width = {}, std::optional<double> height = {}) {
    return tightFor(width.value_or(kInfinity), height.value_or(kInfinity));
  }

  bool hasBoundedWidth() const { return maxWidth < kInfinity; }
  bool hasBoundedHeight() const { return maxHeight < kInfinity; }
  // Uses >= so that a minimum above the maximum also counts as tight, in line with
  // constrainWidth(), which then returns the minimum.
  bool hasTightWidth() const { return minWidth >= maxWidth; }
  bool hasTightHeight() const { return minHeight >= maxHeight; }
  bool isTight() const { return hasTightWidth() && hasTightHeight(); }
  // Clamps infinity down to each maximum, so an unbounded axis comes back infinite. Check
  // hasBoundedWidth() and hasBoundedHeight() where a finite size is needed.
  Size biggest() const { return {constrainWidth(kInfinity), constrainHeight(kInfinity)}; }
  Size smallest() const { return {constrainWidth(0), constrainHeight(0)}; }

  // std::clamp needs its low bound no greater than its high one, so the upper bound is raised to
  // at least minWidth. The minimum thus wins a conflict: with 50 and 30, every finite width
  // becomes 50.
  double constrainWidth(double w) const { return std::clamp(w, minWidth, std::max(minWidth, maxWidth)); }
  double constrainHeight(double h) const { return std::clamp(h, minHeight, std::max(minHeight, maxHeight)); }
  Size constrain(Size s) const { return {constrainWidth(s.width), constrainHeight(s.height)}; }

  // Drops only the minimums: the child may be smaller than the parent demanded but still no larger
  // than it allowed.
  BoxConstraints loosen() const { return {0, maxWidth, 0, maxHeight}; }
  BoxConstraints deflate(const EdgeInsets& e) const {
    double h = e.horizontal(), v = e.vertical();
    // Stops at zero, and the maximums below never drop under these minimums. Widths of 100 to 200
    // less 120 of insets become 0 to 80; less 250 they become 0 to 0.
    double dMinW = std::max(0.0, minWidth - h), dMinH = std::max(0.0, minHeight - v);
    return {dMinW, std::max(dMinW, maxWidth - h), dMinH, std::max(dMinH, maxHeight - v)};
  }
  // These constraints narrowed to fit inside `other` as far as they can.
  BoxConstraints enforce(const BoxConstraints& o) const {
    // Both ends are clamped into the same range, which keeps their order: 50..80 enforced against
    // 100..300 becomes 100..100, and 0..500 becomes 100..300. `o` must have minimums no greater
    // than its maximums, as std::clamp requires.
    return {std::clamp(minWidth, o.minWidth, o.maxWidth), std::clamp(maxWidth, o.minWidth, o.maxWidth),
            std::clamp(minHeight, o.minHeight, o.maxHeight), std::clamp(maxHeight, o.minHeight, o.maxHeight)};
  }
  BoxConstraints tighten(std::optional<double> width = {}, std::optional<double> height = {}) const {
    BoxConstraints c = *this;
    // The wish is clamped into the present range first, so tightening 100..300 to 500 gives
    // 300..300 and never breaks the parent's limits.
    if (width) c.minWidth = c.maxWidth = std::clamp(*width, minWidth, maxWidth);
    if (height) c.minHeight = c.maxHeight = std::clamp(*height, minHeight, maxHeight);
    return c;
  }
  // Keeps the limits on one axis and frees the other entirely, its minimum included.
  BoxConstraints widthConstraints() const { return {minWidth, maxWidth, 0, kInfinity}; }
  BoxConstraints heightConstraints() const { return {0, kInfinity, minHeight, maxHeight}; }
  constexpr bool operator==(const BoxConstraints&) const = default;
  std::string toString() const;
};

// Insets or alignments given either absolutely or by text direction.
struct EdgeInsetsGeometry {
  EdgeInsets absolute{};
  // When set, this takes precedence and `absolute` is ignored.
  std::optional<EdgeInsetsDirectional> directional{};
  EdgeInsetsGeometry() = default;
  // Implicit, like the directional one below, so either kind of insets can be passed where this
  // type is expected.
  EdgeInsetsGeometry(const EdgeInsets& e) : absolute(e) {}
  EdgeInsetsGeometry(const EdgeInsetsDirectional& d) : directional(d) {}
  EdgeInsets resolve(TextDirection dir) const { return directional ? directional->resolve(dir) : absolute; }
  // Compares the stored form, not the resolved result: 8 on all sides given absolutely differs
  // from 8 on all sides given by direction.
  bool operator==(const EdgeInsetsGeometry&) const = default;
};

// Works like EdgeInsetsGeometry: the directional form, when present, decides and needs a text
// direction to resolve.
struct AlignmentGeometry {
  Alignment absolute{};
  std::optional<AlignmentDirectional> directional{};
  AlignmentGeometry() = default;
  AlignmentGeometry(const Alignment& a) : absolute(a) {}
  AlignmentGeometry(const AlignmentDirectional& d) : directional(d) {}
  Alignment resolve(TextDirection dir) const { return directional ? directional->resolve(dir) : absolute; }
  bool operator==(const AlignmentGeometry&) const = default;
};

// A 2D affine transform: x' = a·x + c·y + e, y' = b·x + d·y + f.
struct Transform2D {
  // The pairs (a, b) and (c, d) are where the unit x and y vectors land, and (e, f) is the
  // translation. The defaults form the identity.
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  static Transform2D identity() { return {}; }
  static Transform2D translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
  static Transform2D translation(Offset o) { return translation(o.dx, o.dy); }
  static Transform2D scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Transform2D rotation(double radians);
  // An exact comparison: a rotation there and back may miss it through rounding.
  bool isIdentity() const { return *this == Transform2D{}; }
  // this ∘ o: applies `o` first, then this.
  Transform2D operator*(const Transform2D& o) const {
    // Order matters: translation(10, 0) * scaling(2, 2) sends x = 3 to 16, because scaling comes
    // first; the reverse product sends it to 26.
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.e + c * o.f + e, b * o.e + d * o.f + f};
  }
  Offset apply(Offset p) const { return {a * p.dx + c * p.dy + e, b * p.dx + d * p.dy + f}; }
  Rect apply(const Rect& r) const;  // the bounding box of the transformed rectangle
  // Empty when the transform cannot be undone, such as a scale of 0 on one axis, so callers must
  // test the result before mapping points back.
  std::optional<Transform2D> inverted() const;
  constexpr bool operator==(const Transform2D&) const = default;
};

}  // namespace ui
