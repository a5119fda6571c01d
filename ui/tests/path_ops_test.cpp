// Paths made and combined: continuous corners and the difference of two areas.

#include <gtest/gtest.h>

#include "core/errors.h"
#include "ui/painting/path_ops.h"

namespace ui {
namespace {

Path rect(double l, double t, double r, double b) {
  Path p;
  p.addRect(Rect::fromLTRB(l, t, r, b));
  return p;
}

Path circle(double cx, double cy, double radius) {
  Path p;
  p.addOval(Rect::fromCircle({cx, cy}, radius));
  return p;
}

// A ring: two circles, read by the even-odd rule.
Path ring(double cx, double cy, double outer, double inner) {
  Path p = circle(cx, cy, outer);
  p.addOval(Rect::fromCircle({cx, cy}, inner));
  p.fillType = PathFillType::evenOdd;
  return p;
}

TEST(PathOpsTest, ContinuousCornersEaseIntoTheSides) {
  const Rect box = Rect::fromLTWH(10, 20, 200, 100);
  Path p = continuousRoundedRect(box, 24);
  Rect bounds = p.getBounds();
  EXPECT_NEAR(bounds.left, 10, 1e-9);
  EXPECT_NEAR(bounds.top, 20, 1e-9);
  EXPECT_NEAR(bounds.right, 210, 1e-9);
  EXPECT_NEAR(bounds.bottom, 120, 1e-9);
  EXPECT_TRUE(p.contains({110, 70}));
  // The straight side begins 1.53 radii from the corner, not one radius as a circular corner's.
  EXPECT_TRUE(p.contains({10 + 24 * 1.53, 20.01}));
  EXPECT_FALSE(p.contains({10 + 24 * 1.2, 20.01}));
  // Too short for continuous corners: circular ones of at most half the side.
  Path small = continuousRoundedRect(Rect::fromLTWH(0, 0, 40, 30), 24);
  RRect expected = RRect::fromRectAndRadius(Rect::fromLTWH(0, 0, 40, 30), Radius::circular(15));
  Path rr;
  rr.addRRect(expected);
  EXPECT_EQ(small, rr);
}

TEST(PathOpsTest, DifferenceKeepsWhatTheSecondAreaDoesNotCover) {
  struct Case {
    const char* name;
    Path a, b;
    std::vector<Offset> in, out;
  };
  std::vector<Case> cases = {
      {"a hole in a square", rect(0, 0, 100, 100), circle(50, 50, 20), {{5, 5}, {50, 25}}, {{50, 50}, {60, 55}, {150, 50}}},
      {"a bite out of a circle", circle(50, 50, 40), rect(50, 0, 200, 200), {{20, 50}, {49, 50}}, {{51, 50}, {80, 50}}},
      {"a square minus a ring (the second area not convex)", rect(0, 0, 100, 100), ring(50, 50, 30, 10),
       {{50, 50}, {5, 5}}, {{50, 30}, {75, 50}}},
      {"a ring minus a square (the first area not convex)", ring(50, 50, 30, 10), rect(50, 0, 200, 200),
       {{25, 50}}, {{50, 50}, {75, 50}, {45, 50}}},
      {"disjoint areas", rect(0, 0, 10, 10), circle(50, 50, 5), {{5, 5}}, {{50, 50}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Path d = pathDifference(c.a, c.b);
    EXPECT_EQ(d.fillType, PathFillType::evenOdd);
    for (Offset p : c.in) EXPECT_TRUE(d.contains(p)) << p.dx << "," << p.dy;
    for (Offset p : c.out) EXPECT_FALSE(d.contains(p)) << p.dx << "," << p.dy;
  }
}

TEST(PathOpsTest, DifferencesChainAndRefuseTwoConcaveAreas) {
  // The stacked cards: the farther one less the face and less the nearer one.
  Path face = continuousRoundedRect(Rect::fromLTWH(0, 0, 300, 100), 24);
  Path nearer = continuousRoundedRect(Rect::fromLTWH(10, 16, 280, 100), 22);
  Path farther = continuousRoundedRect(Rect::fromLTWH(30, 40, 240, 86), 18);
  Path visible = pathDifference(pathDifference(farther, face), nearer);
  EXPECT_TRUE(visible.contains({150, 121}));   // below the nearer card
  EXPECT_FALSE(visible.contains({150, 110}));  // covered by the nearer card
  EXPECT_FALSE(visible.contains({150, 50}));   // covered by the face and the nearer card

  EXPECT_EQ(pathDifference(face, Path()), face);
  EXPECT_THROW(pathDifference(ring(50, 50, 30, 10), ring(60, 50, 30, 10)), core::ArgumentError);
}

TEST(PathOpsTest, ConvexContours) {
  Path star;
  star.addPolygon({{12, 2}, {14, 10}, {22, 12}, {14, 14}, {12, 22}, {10, 14}, {2, 12}, {10, 10}}, true);
  Path twoSquares = rect(0, 0, 10, 10);
  twoSquares.addRect(Rect::fromLTRB(20, 0, 30, 10));
  EXPECT_TRUE(isConvexContour(rect(0, 0, 10, 10)));
  EXPECT_TRUE(isConvexContour(circle(0, 0, 5)));
  EXPECT_TRUE(isConvexContour(continuousRoundedRect(Rect::fromLTWH(0, 0, 373, 120), 24)));
  EXPECT_FALSE(isConvexContour(star));
  EXPECT_FALSE(isConvexContour(twoSquares));
  EXPECT_FALSE(isConvexContour(Path()));
}

}  // namespace
}  // namespace ui
