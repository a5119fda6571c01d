#pragma once
// Measuring a path along its length: each contour's length, the point and direction at a
// distance, and the piece between two distances as a path of its own (a progress line, a wave
// drawn up to "now"). Curves are kept as curves in the pieces (split, not flattened).

#include <optional>
#include <vector>

#include "ui/painting/canvas.h"

namespace ui {

// The point at a distance along a contour and the unit vector of the direction there.
struct Tangent {
  Offset position{};
  Offset vector{};
  double angle() const { return vector.direction(); }
};

// One contour of a path (from a move to the next move), measured.
class PathMetric {
 public:
  // A segment in a common form: a line (p1 unused) or a cubic from p0 through c1, c2 to p3.
  struct Segment {
    bool line = true;
    Offset p0{}, c1{}, c2{}, p3{};
    double length = 0;
    std::vector<double> table;  // cumulative length at t = i / (table.size() - 1)
  };

  double length() const { return length_; }
  bool isClosed() const { return closed_; }
  // The contour's position among the path's measured contours (empty ones skipped), from 0.
  int contourIndex() const { return index_; }

  // The piece from `start` to `end` (clamped to 0..length), beginning with a move to its first
  // point; empty when start >= end.
  Path extractPath(double start, double end) const;
  // Position and direction at `distance` (clamped); none for an empty contour.
  std::optional<Tangent> getTangentForOffset(double distance) const;

 private:
  friend std::vector<PathMetric> computePathMetrics(const Path& path);
  // The segment holding `distance` and the curve parameter there.
  std::pair<size_t, double> locate(double distance) const;

  std::vector<Segment> segments_;
  double length_ = 0;
  bool closed_ = false;
  int index_ = 0;
};

// Every contour of `path` with a length above zero, in order.
std::vector<PathMetric> computePathMetrics(const Path& path);

// The sum of the contours' lengths.
double pathLength(const Path& path);

// The piece of the whole path between two distances measured along all its contours in order
// (a trim of the path by length); each contour's part starts with a move.
Path trimPathByLength(const Path& path, double start, double end);

}  // namespace ui
