#include "ui/painting/path_ops.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/errors.h"
#include "clipper.hpp"

namespace ui {

namespace {

// How far along each side a continuous corner reaches, in radii.
constexpr double kReach = 1.52866483;
// Points per curve when an area is turned into polygons: at the cards' radii the chord stays
// within a hundredth of a pixel of the curve.
constexpr int kSegments = 24;

using Polygon = std::vector<Offset>;

double cross(Offset o, Offset a, Offset b) { return (a.dx - o.dx) * (b.dy - o.dy) - (a.dy - o.dy) * (b.dx - o.dx); }

// The path's contours as polygons without repeated points (a closing point equal to the first
// is dropped: a polygon is closed by its fill).
std::vector<Polygon> polygonsOf(const Path& path) {
  std::vector<Polygon> out;
  for (auto& poly : path.flatten(kSegments)) {
    Polygon p;
    for (const Offset& q : poly)
      if (p.empty() || !(p.back() == q)) p.push_back(q);
    while (p.size() > 1 && p.back() == p.front()) p.pop_back();
    if (p.size() >= 3) out.push_back(std::move(p));
  }
  return out;
}

// +1 when the polygon turns clockwise on screen (y down), -1 when counter-clockwise, 0 when it
// does not turn one way throughout or does not go round exactly once.
int convexOrientation(const Polygon& p) {
  const size_t n = p.size();
  if (n < 3) return 0;
  Rect box = Rect::fromLTRB(p[0].dx, p[0].dy, p[0].dx, p[0].dy);
  for (const Offset& q : p)
    box = Rect::fromLTRB(std::min(box.left, q.dx), std::min(box.top, q.dy), std::max(box.right, q.dx), std::max(box.bottom, q.dy));
  const double eps = 1e-9 * std::max(1.0, box.width() * box.height());
  int sign = 0;
  double turning = 0;
  for (size_t i = 0; i < n; ++i) {
    const Offset& a = p[(i + n - 1) % n];
    const Offset& b = p[i];
    const Offset& c = p[(i + 1) % n];
    const double z = cross(a, b, c);
    if (std::abs(z) > eps) {
      const int s = z > 0 ? 1 : -1;
      if (sign != 0 && s != sign) return 0;
      sign = s;
    }
    const Offset u = b - a, v = c - b;
    turning += std::atan2(u.dx * v.dy - u.dy * v.dx, u.dx * v.dx + u.dy * v.dy);
  }
  // A star polygon turns one way but goes round more than once.
  if (std::abs(std::abs(turning) - 2 * std::numbers::pi) > 1e-3) return 0;
  return sign;
}

Offset intersection(Offset p, Offset q, Offset a, Offset b) {
  const double d = (q.dx - p.dx) * (b.dy - a.dy) - (q.dy - p.dy) * (b.dx - a.dx);
  if (d == 0) return q;
  const double t = ((a.dx - p.dx) * (b.dy - a.dy) - (a.dy - p.dy) * (b.dx - a.dx)) / d;
  return p + (q - p) * t;
}

// The part of `subject` inside the convex polygon `clip` (Sutherland-Hodgman). For a concave
// subject the result may run along the clip's edges twice; such edges enclose no area.
Polygon clipToConvex(const Polygon& subject, const Polygon& clip, int orientation) {
  Polygon out = subject, in;
  in.reserve(subject.size() + clip.size());
  const size_t n = clip.size();
  // An edge that has the polygon's whole box well inside leaves it as it is: most of a card's
  // edges, against a card behind it, cut nothing. The margin is far above the tests' rounding,
  // so that each point would pass its own test too.
  auto boxOf = [](const Polygon& p) {
    Rect box = Rect::fromLTRB(p[0].dx, p[0].dy, p[0].dx, p[0].dy);
    for (const Offset& q : p)
      box = Rect::fromLTRB(std::min(box.left, q.dx), std::min(box.top, q.dy), std::max(box.right, q.dx),
                           std::max(box.bottom, q.dy));
    return box;
  };
  Rect box = out.empty() ? Rect() : boxOf(out);
  for (size_t i = 0; i < n && !out.empty(); ++i) {
    const Offset a = clip[i], b = clip[(i + 1) % n];
    auto inside = [&](Offset p) { return cross(a, b, p) * orientation >= 0; };
    const double margin = 1e-9 * (std::abs(b.dx - a.dx) + std::abs(b.dy - a.dy) + 1) *
                          (box.width() + box.height() + std::abs(a.dx) + std::abs(a.dy) + 1);
    auto wellInside = [&](double x, double y) { return cross(a, b, Offset(x, y)) * orientation > margin; };
    if (wellInside(box.left, box.top) && wellInside(box.right, box.top) && wellInside(box.left, box.bottom) &&
        wellInside(box.right, box.bottom)) {
      continue;
    }
    // The two buffers take turns, so that neither grows again.
    in.swap(out);
    out.clear();
    for (size_t j = 0; j < in.size(); ++j) {
      const Offset cur = in[j], prev = in[(j + in.size() - 1) % in.size()];
      if (inside(cur)) {
        if (!inside(prev)) out.push_back(intersection(prev, cur, a, b));
        out.push_back(cur);
      } else if (inside(prev)) {
        out.push_back(intersection(prev, cur, a, b));
      }
    }
    if (!out.empty()) box = boxOf(out);
  }
  return out;
}

// The clipper works on whole numbers: coordinates are kept to a ten-thousandth.
constexpr double kClipScale = 1e4;

ClipperLib::Paths clipperPaths(const Path& path) {
  ClipperLib::Paths out;
  for (auto& poly : path.flatten(48)) {
    ClipperLib::Path p;
    p.reserve(poly.size());
    for (const Offset& q : poly)
      p.push_back({ClipperLib::cInt(std::llround(q.dx * kClipScale)), ClipperLib::cInt(std::llround(q.dy * kClipScale))});
    if (p.size() >= 3) out.push_back(std::move(p));
  }
  return out;
}

ClipperLib::PolyFillType clipperFill(const Path& path) {
  return path.fillType == PathFillType::evenOdd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
}

}  // namespace

Path combinePaths(PathOperation op, const Path& a, const Path& b) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(clipperPaths(a), ClipperLib::ptSubject, true);
  clipper.AddPaths(clipperPaths(b), ClipperLib::ptClip, true);
  const ClipperLib::ClipType type = op == PathOperation::union_       ? ClipperLib::ctUnion
                                    : op == PathOperation::difference ? ClipperLib::ctDifference
                                                                      : ClipperLib::ctIntersection;
  ClipperLib::Paths result;
  clipper.Execute(type, result, clipperFill(a), clipperFill(b));
  Path out;
  out.fillType = PathFillType::nonZero;
  for (const auto& poly : result) {
    if (poly.size() < 3) continue;
    for (size_t i = 0; i < poly.size(); ++i) {
      const double x = double(poly[i].X) / kClipScale, y = double(poly[i].Y) / kClipScale;
      if (i == 0) out.moveTo(x, y);
      else out.lineTo(x, y);
    }
    out.close();
  }
  return out;
}

Path continuousRoundedRect(const Rect& rect, double radius) {
  Path p;
  const double w = rect.width(), h = rect.height();
  const double k = std::max(0.0, radius);
  if (k * kReach > std::min(w, h) / 2) {
    p.addRRect(RRect::fromRectAndRadius(rect, Radius::circular(std::min(k, std::min(w, h) / 2))));
    return p;
  }
  const double L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
  p.moveTo(L + kReach * k, T);
  p.lineTo(R - kReach * k, T);
  p.cubicTo(R - 1.08849323 * k, T, R - 0.86840689 * k, T + 0.02250472 * k, R - 0.66993427 * k, T + 0.06549600 * k);
  p.cubicTo(R - 0.37631559 * k, T + 0.17065287 * k, R - 0.17065287 * k, T + 0.37631559 * k, R - 0.06549600 * k,
            T + 0.66993427 * k);
  p.cubicTo(R - 0.02250472 * k, T + 0.86840689 * k, R, T + 1.08849323 * k, R, T + kReach * k);
  p.lineTo(R, B - kReach * k);
  p.cubicTo(R, B - 1.08849323 * k, R - 0.02250472 * k, B - 0.86840689 * k, R - 0.06549600 * k, B - 0.66993427 * k);
  p.cubicTo(R - 0.17065287 * k, B - 0.37631559 * k, R - 0.37631559 * k, B - 0.17065287 * k, R - 0.66993427 * k,
            B - 0.06549600 * k);
  p.cubicTo(R - 0.86840689 * k, B - 0.02250472 * k, R - 1.08849323 * k, B, R - kReach * k, B);
  p.lineTo(L + kReach * k, B);
  p.cubicTo(L + 1.08849323 * k, B, L + 0.86840689 * k, B - 0.02250472 * k, L + 0.66993427 * k, B - 0.06549600 * k);
  p.cubicTo(L + 0.37631559 * k, B - 0.17065287 * k, L + 0.17065287 * k, B - 0.37631559 * k, L + 0.06549600 * k,
            B - 0.66993427 * k);
  p.cubicTo(L + 0.02250472 * k, B - 0.86840689 * k, L, B - 1.08849323 * k, L, B - kReach * k);
  p.lineTo(L, T + kReach * k);
  p.cubicTo(L, T + 1.08849323 * k, L + 0.02250472 * k, T + 0.86840689 * k, L + 0.06549600 * k, T + 0.66993427 * k);
  p.cubicTo(L + 0.17065287 * k, T + 0.37631559 * k, L + 0.37631559 * k, T + 0.17065287 * k, L + 0.66993427 * k,
            T + 0.06549600 * k);
  p.cubicTo(L + 0.86840689 * k, T + 0.02250472 * k, L + 1.08849323 * k, T, L + kReach * k, T);
  p.close();
  return p;
}

bool isConvexContour(const Path& path) {
  auto polys = polygonsOf(path);
  return polys.size() == 1 && convexOrientation(polys.front()) != 0;
}

namespace {
Path difference(const Path& a, const Path& b) {
  const auto polysA = polygonsOf(a), polysB = polygonsOf(b);
  if (polysB.empty()) return a;
  Path out = a;
  out.fillType = PathFillType::evenOdd;
  // With b convex: a's contours and their parts inside b, which count twice there (even: out).
  // With a convex: a and b's contours cut to a, so inside a a point is in the result unless b
  // covers it. Either way the result is read by the even-odd rule.
  const Polygon* clip = nullptr;
  const std::vector<Polygon>* cut = nullptr;
  int orientation = 0;
  if (polysB.size() == 1 && (orientation = convexOrientation(polysB.front())) != 0) {
    clip = &polysB.front();
    cut = &polysA;
  } else if (polysA.size() == 1 && (orientation = convexOrientation(polysA.front())) != 0) {
    clip = &polysA.front();
    cut = &polysB;
  } else {
    throw core::ArgumentError("pathDifference: neither area is one convex contour");
  }
  for (const Polygon& poly : *cut) {
    Polygon inside = clipToConvex(poly, *clip, orientation);
    if (inside.size() >= 3) out.addPolygon(inside, true);
  }
  return out;
}
}  // namespace

Path pathDifference(const Path& a, const Path& b) {
  // A painter asks the same difference again: for each of a stack of alike cards, and in each
  // frame while its size holds. The last few are kept (a card's is about 1.1 M instructions).
  struct Kept {
    Path a, b, difference;
  };
  constexpr size_t kKept = 4;
  thread_local std::vector<Kept> kept;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (kept[i].a == a && kept[i].b == b) {
      std::rotate(kept.begin(), kept.begin() + ptrdiff_t(i), kept.begin() + ptrdiff_t(i) + 1);
      return kept.front().difference;
    }
  }
  Path out = difference(a, b);
  if (kept.size() == kKept) kept.pop_back();
  kept.insert(kept.begin(), Kept{a, b, out});
  return out;
}

}  // namespace ui
