// Paths made and combined: continuous corners, the difference of two areas, and outlines
// combined.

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
  // Asked again in the other order, past the few kept answers: each pair has its own.
  std::vector<Path> first;
  for (const auto& c : cases) first.push_back(pathDifference(c.a, c.b));
  for (size_t i = cases.size(); i-- > 0;) EXPECT_EQ(pathDifference(cases[i].a, cases[i].b), first[i]) << cases[i].name;
  EXPECT_NE(pathDifference(cases[0].a, circle(50, 50, 21)), first[0]) << "a wider hole";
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

TEST(PathOpsTest, CombinedOutlinesCanBeStroked) {
  struct Case {
    const char* name;
    PathOperation op;
    Path a, b;
    size_t contours;
    std::vector<Offset> in, out;
  };
  const Case cases[] = {
      {"crescent", PathOperation::difference, circle(12, 12, 9), circle(15.6, 9.3, 8), 1, {{4, 14}}, {{15, 10}, {30, 30}}},
      {"ring", PathOperation::difference, circle(0, 0, 10), circle(0, 0, 5), 2, {{7, 0}}, {{0, 0}, {11, 0}}},
      {"overlapping", PathOperation::union_, circle(0, 0, 5), circle(6, 0, 5), 1, {{-4, 0}, {10, 0}, {3, 0}}, {{3, 6}}},
      {"apart", PathOperation::union_, rect(0, 0, 1, 1), rect(5, 0, 6, 1), 2, {{0.5, 0.5}, {5.5, 0.5}}, {{3, 0.5}}},
      {"intersect", PathOperation::intersect, rect(0, 0, 4, 4), rect(2, 2, 6, 6), 1, {{3, 3}}, {{1, 1}, {5, 5}}},
      {"nothing left", PathOperation::difference, rect(1, 1, 2, 2), rect(0, 0, 4, 4), 0, {}, {{1.5, 1.5}}},
      {"empty operand", PathOperation::union_, rect(0, 0, 1, 1), Path(), 1, {{0.5, 0.5}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Path p = combinePaths(c.op, c.a, c.b);
    EXPECT_EQ(p.flatten().size(), c.contours);
    for (Offset q : c.in) EXPECT_TRUE(p.contains(q)) << q.dx << "," << q.dy;
    for (Offset q : c.out) EXPECT_FALSE(p.contains(q)) << q.dx << "," << q.dy;
    // Every contour is closed: stroking it draws the outline and nothing inside.
    int closes = 0;
    for (const auto& v : p.verbs()) closes += v.kind == Path::Verb::Kind::close;
    EXPECT_EQ(size_t(closes), c.contours);
  }
}

TEST(PathOpsTest, ACircleTurnedAndEvenlyScaledStaysAnArc) {
  const Path c = circle(2, 0, 1);
  const Path turned = c.transform(Transform2D{0, 2, -2, 0, 1, 1});  // a quarter turn, twice as large
  auto arcs = [](const Path& p) {
    std::vector<Path::Verb> out;
    for (const auto& v : p.verbs())
      if (v.kind == Path::Verb::Kind::arcTo) out.push_back(v);
    return out;
  };
  ASSERT_EQ(arcs(turned).size(), 1u);
  const auto arc = arcs(turned).front();
  EXPECT_NEAR(arc.oval.center().dx, 1, 1e-12);
  EXPECT_NEAR(arc.oval.center().dy, 5, 1e-12);
  EXPECT_NEAR(arc.oval.width(), 4, 1e-12);
  // Mirrored or stretched, it is flattened.
  EXPECT_TRUE(arcs(c.transform(Transform2D{-1, 0, 0, 1, 0, 0})).empty());
  EXPECT_TRUE(arcs(c.transform(Transform2D{2, 0, 0, 1, 0, 0})).empty());
}

}  // namespace
}  // namespace ui
