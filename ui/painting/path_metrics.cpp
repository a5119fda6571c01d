/*
 * Turns a path's verbs into measured contours and answers questions by distance along them. Each
 * contour becomes a list of lines and cubics; quadratics and arcs are converted to cubics on the
 * way in, so the later code handles two cases. A query first finds the segment that holds a
 * distance, then the curve parameter within it, through a table of cumulative chord lengths.
 * Extraction cuts the segments at those parameters, and trimming a whole path repeats this contour
 * by contour with a running offset.
 */
#include "ui/painting/path_metrics.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kPiRadians = 3.14159265358979323846;
// Samples per curve for the length table: the chord sum is within a few thousandths of a
// point of the true length for the curves views draw, and a table is cheap to build.
constexpr int kCurveSamples = 48;

using Segment = PathMetric::Segment;

Offset cubicAt(const Segment& s, double t) {
  double u = 1 - t;
  return s.p0 * (u * u * u) + s.c1 * (3 * u * u * t) + s.c2 * (3 * u * t * t) + s.p3 * (t * t * t);
}

// Gives direction as well as speed; it is zero at an end whose control point coincides with it,
// which getTangentForOffset has to handle.
Offset cubicDerivative(const Segment& s, double t) {
  double u = 1 - t;
  return (s.c1 - s.p0) * (3 * u * u) + (s.c2 - s.c1) * (6 * u * t) + (s.p3 - s.c2) * (3 * t * t);
}

Segment lineSegment(Offset a, Offset b) {
  Segment s;
  s.line = true;
  s.p0 = a;
  s.p3 = b;
  s.length = (b - a).distance();
  return s;
}

Segment cubicSegment(Offset p0, Offset c1, Offset c2, Offset p3) {
  Segment s;
  s.line = false;
  s.p0 = p0;
  s.c1 = c1;
  s.c2 = c2;
  s.p3 = p3;
  // One entry more than there are steps, so entry i belongs to t = i / 48 and the last entry is
  // the whole length.
  s.table.resize(kCurveSamples + 1);
  s.table[0] = 0;
  Offset prev = p0;
  for (int i = 1; i <= kCurveSamples; ++i) {
    Offset p = cubicAt(s, double(i) / kCurveSamples);
    s.table[i] = s.table[i - 1] + (p - prev).distance();
    prev = p;
  }
  s.length = s.table.back();
  return s;
}

Offset pointOnOval(const Rect& oval, double angle) {
  return {oval.center().dx + oval.width() / 2 * std::cos(angle), oval.center().dy + oval.height() / 2 * std::sin(angle)};
}

// An elliptical arc as cubics of at most a quarter turn each.
void appendArc(std::vector<Segment>& out, const Rect& oval, double start, double sweep) {
  if (sweep == 0) return;
  // The small subtraction absorbs rounding: a full turn divides to about 4, and a hair above that
  // would otherwise give 5 pieces.
  int pieces = std::max(1, int(std::ceil(std::abs(sweep) / (kPiRadians / 2) - 1e-9)));
  double step = sweep / pieces;
  double rx = oval.width() / 2, ry = oval.height() / 2;
  // The handle length that makes a cubic follow an arc, about 0.5523 of the radius for a quarter
  // turn. A negative sweep makes step and k negative, so the handles point the right way without a
  // special case.
  double k = 4.0 / 3.0 * std::tan(step / 4);
  for (int i = 0; i < pieces; ++i) {
    double a = start + step * i, b = a + step;
    Offset p0 = pointOnOval(oval, a), p3 = pointOnOval(oval, b);
    Offset c1 = p0 + Offset(-rx * std::sin(a), ry * std::cos(a)) * k;
    Offset c2 = p3 - Offset(-rx * std::sin(b), ry * std::cos(b)) * k;
    out.push_back(cubicSegment(p0, c1, c2, p3));
  }
}

// The cubic between parameters t0 < t1, by two de Casteljau splits.
void splitCubic(const Segment& s, double t0, double t1, Offset& p0, Offset& c1, Offset& c2, Offset& p3) {
  // Repeated interpolation between neighbouring control points yields the exact control points of
  // the part, so the piece lies on the original curve.
  auto split = [](Offset a, Offset b, Offset c, Offset d, double t, Offset out[4]) {
    // The first part [0, t] of the cubic a b c d.
    Offset ab = Offset::lerp(a, b, t), bc = Offset::lerp(b, c, t), cd = Offset::lerp(c, d, t);
    Offset abc = Offset::lerp(ab, bc, t), bcd = Offset::lerp(bc, cd, t);
    out[0] = a;
    out[1] = ab;
    out[2] = abc;
    out[3] = Offset::lerp(abc, bcd, t);
  };
  auto splitSecond = [](Offset a, Offset b, Offset c, Offset d, double t, Offset out[4]) {
    // The second part [t, 1].
    Offset ab = Offset::lerp(a, b, t), bc = Offset::lerp(b, c, t), cd = Offset::lerp(c, d, t);
    Offset abc = Offset::lerp(ab, bc, t), bcd = Offset::lerp(bc, cd, t);
    out[0] = Offset::lerp(abc, bcd, t);
    out[1] = bcd;
    out[2] = cd;
    out[3] = d;
  };
  Offset first[4];
  split(s.p0, s.c1, s.c2, s.p3, t1, first);
  Offset piece[4];
  // After the cut at t1 the remaining curve has its own 0 to 1 range, so t0 must be rescaled. For
  // 0.25 to 0.75 the second cut is at 0.25 / 0.75 = 1/3.
  double local = t1 > 0 ? t0 / t1 : 0;
  splitSecond(first[0], first[1], first[2], first[3], local, piece);
  p0 = piece[0];
  c1 = piece[1];
  c2 = piece[2];
  p3 = piece[3];
}

// The curve parameter at a length along one segment.
double parameterAt(const Segment& s, double along) {
  if (s.length <= 0) return 0;
  if (s.line) return std::clamp(along / s.length, 0.0, 1.0);
  // Finds the first table entry not below the distance and interpolates from the one before. With
  // a table of 0, 2, 5 and a distance of 3, i is 2, f is 1/3, and the result is (1 + 1/3) / 2,
  // about 0.67.
  auto it = std::lower_bound(s.table.begin(), s.table.end(), along);
  if (it == s.table.begin()) return 0;
  if (it == s.table.end()) return 1;
  size_t i = size_t(it - s.table.begin());
  double lo = s.table[i - 1], hi = s.table[i];
  double f = hi > lo ? (along - lo) / (hi - lo) : 0;
  return (double(i - 1) + f) / double(s.table.size() - 1);
}

}  // namespace

std::vector<PathMetric> computePathMetrics(const Path& path) {
  std::vector<PathMetric> metrics;
  PathMetric current;
  Offset cur{}, start{};
  bool open = false;
  auto finish = [&] {
    if (open) {
      double total = 0;
      for (const auto& s : current.segments_) total += s.length;
      current.length_ = total;
      // Contours without length, such as a lone move, are dropped, so the index is taken from the
      // results kept so far.
      if (total > 0) {
        current.index_ = int(metrics.size());
        metrics.push_back(std::move(current));
      }
    }
    // The old contents may have been moved away, so the next contour needs a fresh object.
    current = PathMetric();
    open = false;
  };
  // Drawing can begin without a move, at the origin or after a close; the contour then starts at
  // the current point.
  auto ensure = [&] {
    if (!open) {
      open = true;
      start = cur;
    }
  };
  for (const auto& v : path.verbs()) {
    using K = Path::Verb::Kind;
    switch (v.kind) {
      case K::moveTo:
        finish();
        cur = start = v.p1;
        open = true;
        break;
      case K::lineTo:
        ensure();
        current.segments_.push_back(lineSegment(cur, v.p1));
        cur = v.p1;
        break;
      case K::quadTo: {
        ensure();
        // A quadratic is the cubic with control points two thirds of the way to its control.
        Offset c1 = cur + (v.p1 - cur) * (2.0 / 3.0);
        Offset c2 = v.p2 + (v.p1 - v.p2) * (2.0 / 3.0);
        current.segments_.push_back(cubicSegment(cur, c1, c2, v.p2));
        cur = v.p2;
        break;
      }
      case K::cubicTo:
        ensure();
        current.segments_.push_back(cubicSegment(cur, v.p1, v.p2, v.p3));
        cur = v.p3;
        break;
      case K::arcTo: {
        Offset s = pointOnOval(v.oval, v.start);
        if (v.forceMoveTo || !open) {
          // The path's arcTo already recorded the move; a lone arc opens its own contour.
          if (!open) {
            cur = start = s;
            open = true;
          }
        } else if (!(cur == s)) {
          // An arc that continues an open contour is joined to it by a straight line unless it
          // begins exactly at the current point.
          current.segments_.push_back(lineSegment(cur, s));
        }
        appendArc(current.segments_, v.oval, v.start, v.sweep);
        cur = pointOnOval(v.oval, v.start + v.sweep);
        break;
      }
      case K::close:
        if (open) {
          // The closing edge counts towards the length, and is left out when the contour already
          // ends at its start.
          if (!(cur == start)) current.segments_.push_back(lineSegment(cur, start));
          current.closed_ = true;
          cur = start;
          finish();
          // A verb after a close continues from the contour's start.
          cur = start;
        }
        break;
    }
  }
  finish();
  return metrics;
}

// Walks the segments, taking each length off the distance. With lines of 10 and 20, distance 15
// leaves 5 in the second, so the result is {1, 0.25}. A distance exactly on a joint belongs to the
// end of the earlier segment, and the last segment takes whatever rounding leaves over.
std::pair<size_t, double> PathMetric::locate(double distance) const {
  double d = std::clamp(distance, 0.0, length_);
  for (size_t i = 0; i < segments_.size(); ++i) {
    const auto& s = segments_[i];
    if (d <= s.length || i + 1 == segments_.size()) return {i, parameterAt(s, d)};
    d -= s.length;
  }
  return {0, 0};
}

std::optional<Tangent> PathMetric::getTangentForOffset(double distance) const {
  if (segments_.empty()) return std::nullopt;
  auto [i, t] = locate(distance);
  const auto& s = segments_[i];
  Offset pos, dir;
  if (s.line) {
    pos = Offset::lerp(s.p0, s.p3, t);
    dir = s.p3 - s.p0;
  } else {
    pos = cubicAt(s, t);
    dir = cubicDerivative(s, t);
    // A control point on an end point leaves no derivative there: look a little inside.
    if (dir.distance() < 1e-12) dir = cubicAt(s, std::min(1.0, t + 1e-3)) - cubicAt(s, std::max(0.0, t - 1e-3));
  }
  double n = dir.distance();
  // The vector has length one; where no direction can be found it points along positive x.
  return Tangent{pos, n > 0 ? dir / n : Offset(1, 0)};
}

Path PathMetric::extractPath(double start, double end) const {
  Path out;
  start = std::clamp(start, 0.0, length_);
  end = std::clamp(end, 0.0, length_);
  if (start >= end || segments_.empty()) return out;
  auto [i0, t0] = locate(start);
  auto [i1, t1] = locate(end);
  bool first = true;
  for (size_t i = i0; i <= i1; ++i) {
    const auto& s = segments_[i];
    double a = i == i0 ? t0 : 0, b = i == i1 ? t1 : 1;
    // A start exactly on a joint is located at t = 1 of the earlier segment, which would add an
    // empty piece. Skipping it lets the move go to the next segment's first point.
    if (b <= a && !(i0 == i1)) continue;
    Offset p0, c1, c2, p3;
    if (s.line) {
      p0 = Offset::lerp(s.p0, s.p3, a);
      p3 = Offset::lerp(s.p0, s.p3, b);
    } else {
      splitCubic(s, a, b, p0, c1, c2, p3);
    }
    if (first) {
      out.moveTo(p0.dx, p0.dy);
      first = false;
    }
    if (s.line) out.lineTo(p3.dx, p3.dy);
    else out.cubicTo(c1.dx, c1.dy, c2.dx, c2.dy, p3.dx, p3.dy);
  }
  return out;
}

double pathLength(const Path& path) {
  double total = 0;
  for (const auto& m : computePathMetrics(path)) total += m.length();
  return total;
}

Path trimPathByLength(const Path& path, double start, double end) {
  Path out;
  out.fillType = path.fillType;
  // Written as a negation so that a NaN bound also gives an empty path.
  if (!(start < end)) return out;
  double offset = 0;
  for (const auto& m : computePathMetrics(path)) {
    // Shifts the global range into this contour's own distances. For contours of 10 and 20 trimmed
    // from 5 to 18, the first gives 5 to 10 and the second 0 to 8.
    double a = std::max(start - offset, 0.0), b = std::min(end - offset, m.length());
    if (a < b) out.addPath(m.extractPath(a, b), {});
    offset += m.length();
    if (offset >= end) break;
  }
  return out;
}

}  // namespace ui
