// Measuring paths along their length: contour lengths, tangents, and pieces between two
// distances that keep curves as curves.

#include <gtest/gtest.h>

#include <cmath>

#include "ui/painting/path_metrics.h"

namespace ui {
namespace {

// Measures small paths whose lengths can be worked out by hand and compares the results with those
// figures. Each contour that draws something gives one metric, and that metric answers for length,
// tangent and extracted piece. Extraction is checked against the tangents of the same metric, so
// the two have to agree on where a distance lies. Trimming is checked on a whole path, where
// distance runs on from one contour to the next. Straight lines are compared exactly or nearly so,
// curves with a tolerance of 0.01 to 0.05.
constexpr double kPathPi = 3.141592653589793;

// A cubic ends at p3; for the lines and moves met here the end is p1. The path must have at least
// one verb, as back() on an empty list is undefined.
Offset lastPoint(const Path& p) {
  const auto& v = p.verbs().back();
  return v.kind == Path::Verb::Kind::cubicTo ? v.p3 : v.p1;
}

TEST(PathMetricsTest, LengthsOfCommonShapes) {
  struct Case {
    const char* name;
    Path path;
    double length;
    bool closed;
  };
  Path line, rect, circle, quad, rrect, polyline;
  line.moveTo(0, 0);
  line.lineTo(3, 4);
  rect.addRect(Rect::fromLTWH(0, 0, 10, 20));
  circle.addOval(Rect::fromLTWH(0, 0, 20, 20));
  // A straight quadratic: its control on the chord makes the length the chord's.
  quad.moveTo(0, 0);
  quad.quadraticBezierTo(5, 0, 10, 0);
  // Each side of 20 loses a radius of 5 at both ends, leaving four straight runs of 10, and the
  // four quarter arcs add up to one full circle of radius 5.
  rrect.addRRect(RRect::fromRectAndRadius(Rect::fromLTWH(0, 0, 20, 20), Radius::circular(5)));
  // The false leaves the polygon open, so the diagonal back to the start is not counted: 10 + 10 =
  // 20.
  polyline.addPolygon({{0, 0}, {10, 0}, {10, 10}}, false);
  std::vector<Case> cases = {
      {"line", line, 5, false},
      {"rect", rect, 60, true},
      {"circle", circle, 2 * kPathPi * 10, true},
      {"quad", quad, 10, false},
      {"rounded rect", rrect, 4 * 10 + 2 * kPathPi * 5, true},
      {"polyline", polyline, 20, false},
  };
  for (const auto& c : cases) {
    auto metrics = computePathMetrics(c.path);
    ASSERT_EQ(metrics.size(), 1u) << c.name;
    EXPECT_NEAR(metrics[0].length(), c.length, 0.01) << c.name;
    EXPECT_EQ(metrics[0].isClosed(), c.closed) << c.name;
  }
}

TEST(PathMetricsTest, EmptyContoursAreSkippedAndIndexed) {
  Path p;
  p.moveTo(5, 5);            // nothing drawn from here
  p.moveTo(0, 0);
  p.lineTo(10, 0);
  p.moveTo(0, 10);
  p.lineTo(0, 10);           // zero length
  p.moveTo(0, 20);
  p.lineTo(5, 20);
  auto metrics = computePathMetrics(p);
  ASSERT_EQ(metrics.size(), 2u);
  EXPECT_DOUBLE_EQ(metrics[0].length(), 10);
  EXPECT_DOUBLE_EQ(metrics[1].length(), 5);
  // The index counts kept contours only: this one is the fourth moveTo in the path but the second
  // metric, so 1 and not 3.
  EXPECT_EQ(metrics[1].contourIndex(), 1);
  EXPECT_DOUBLE_EQ(pathLength(p), 15);
  EXPECT_TRUE(computePathMetrics(Path()).empty());
}

TEST(PathMetricsTest, TangentsFollowTheContour) {
  Path circle;
  circle.addOval(Rect::fromLTWH(-10, -10, 20, 20));
  auto m = computePathMetrics(circle).at(0);
  // A quarter of the way round from angle 0 (clockwise in screen coordinates) is the bottom.
  auto t = m.getTangentForOffset(m.length() / 4);
  ASSERT_TRUE(t);
  EXPECT_NEAR(t->position.dx, 0, 0.01);
  EXPECT_NEAR(t->position.dy, 10, 0.01);
  // At the bottom, clockwise travel on screen heads left, hence (-1, 0).
  EXPECT_NEAR(t->vector.dx, -1, 0.01);
  EXPECT_NEAR(t->vector.dy, 0, 0.01);
  // Distances outside the contour are clamped to its ends.
  Path line;
  line.moveTo(0, 0);
  line.lineTo(10, 0);
  auto lm = computePathMetrics(line).at(0);
  EXPECT_EQ(lm.getTangentForOffset(-5)->position, Offset(0, 0));
  EXPECT_EQ(lm.getTangentForOffset(50)->position, Offset(10, 0));
}

TEST(PathMetricsTest, ExtractedPiecesKeepCurvesAndTheirLengths) {
  Path wave;
  wave.moveTo(0, 50);
  wave.cubicTo(30, 0, 70, 100, 100, 50);
  wave.lineTo(200, 50);
  auto m = computePathMetrics(wave).at(0);
  double total = m.length();
  for (double a : {0.0, 0.1, 0.35}) {
    // Every start lies inside the cubic. An end at 0.4 also falls in the cubic, while 0.8 and 1.0
    // fall in the line, so pieces end in both kinds of verb.
    for (double b : {0.4, 0.8, 1.0}) {
      Path piece = m.extractPath(total * a, total * b);
      ASSERT_FALSE(piece.isEmpty());
      EXPECT_EQ(piece.verbs().front().kind, Path::Verb::Kind::moveTo);
      EXPECT_NEAR(pathLength(piece), total * (b - a), 0.05) << a << " " << b;
      auto from = m.getTangentForOffset(total * a)->position, to = m.getTangentForOffset(total * b)->position;
      EXPECT_NEAR((piece.verbs().front().p1 - from).distance(), 0, 0.01);
      EXPECT_NEAR((lastPoint(piece) - to).distance(), 0, 0.01);
    }
  }
  // The curve stays a curve in its piece.
  Path head = m.extractPath(0, 20);
  EXPECT_EQ(head.verbs().back().kind, Path::Verb::Kind::cubicTo);
  // Empty and reversed ranges give nothing.
  EXPECT_TRUE(m.extractPath(50, 50).isEmpty());
  EXPECT_TRUE(m.extractPath(80, 20).isEmpty());
}

TEST(PathMetricsTest, TrimmingRunsAcrossContours) {
  Path p;
  p.moveTo(0, 0);
  p.lineTo(10, 0);
  p.moveTo(0, 10);
  p.lineTo(10, 10);
  // Of 20 in all, 5 to 15 covers the second half of the first line and the first half of the
  // second. The jump between the contours has no length.
  Path trimmed = trimPathByLength(p, 5, 15);
  auto metrics = computePathMetrics(trimmed);
  ASSERT_EQ(metrics.size(), 2u);
  EXPECT_NEAR(metrics[0].length(), 5, 1e-9);
  EXPECT_NEAR(metrics[1].length(), 5, 1e-9);
  EXPECT_EQ(trimmed.verbs()[0].p1, Offset(5, 0));
  EXPECT_EQ(lastPoint(trimmed), Offset(5, 10));
  EXPECT_TRUE(trimPathByLength(p, 15, 5).isEmpty());
  // A range reaching past both ends is cut to the path, giving the full 20.
  EXPECT_NEAR(pathLength(trimPathByLength(p, -10, 100)), 20, 1e-9);
}

}  // namespace
}  // namespace ui
