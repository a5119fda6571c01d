// The boxes the screens size and scale with: aspect ratio, fitted boxes, overflow and
// unconstrained boxes, intrinsic sizes, wraps and text that shrinks to fit.

#include <gtest/gtest.h>

#include <cmath>

#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/flow.h"
#include "ui/rendering/transform_box.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/layer_link.h"
#include "ui/widgets/text.h"

namespace ui {
namespace {

WidgetPtr keyedBox(double w, double h, Key key) {
  return SizedBox({.width = w, .height = h, .key = std::move(key)});
}
WidgetPtr boxTopLeft(WidgetPtr child) {
  return Directionality({.textDirection = TextDirection::ltr,
                         .child = Align({.alignment = Alignment::topLeft(), .child = std::move(child)})});
}

TEST(LayoutBoxes, AspectRatioTakesTheWidthItIsGiven) {
  WidgetTester t;
  t.pumpWidget(boxTopLeft(SizedBox(
      {.width = 300.0, .child = AspectRatio({.aspectRatio = 2.0, .child = keyedBox(10, 10, Key("c"))})})));
  EXPECT_EQ(t.getSize(find::byType<AspectRatio>()), Size(300, 150));
  EXPECT_EQ(t.getSize(find::byKey(Key("c"))), Size(300, 150));
  // Bounded by height only: the width follows from it.
  t.pumpWidget(boxTopLeft(SizedBox({.height = 50.0,
                                 .child = UnconstrainedBox({.constrainedAxis = Axis::vertical,
                                                            .child = AspectRatio({.aspectRatio = 2.0})})})));
  EXPECT_EQ(t.getSize(find::byType<AspectRatio>()), Size(100, 50));
}

TEST(LayoutBoxes, FittedBoxesScaleTheChildAsTheirFitSays) {
  struct Case {
    const char* name;
    BoxFit fit;
    Size child;
    Rect drawn;  // the child's rectangle on screen, in a 100 × 100 box at the top left
  };
  for (auto c : std::vector<Case>{{"contain shrinks, centred", BoxFit::contain, {200, 100}, Rect::fromLTWH(0, 25, 100, 50)},
                                  {"contain grows", BoxFit::contain, {50, 25}, Rect::fromLTWH(0, 25, 100, 50)},
                                  {"scaleDown never grows", BoxFit::scaleDown, {50, 20}, Rect::fromLTWH(25, 40, 50, 20)},
                                  {"scaleDown shrinks", BoxFit::scaleDown, {400, 100}, Rect::fromLTWH(0, 37.5, 100, 25)},
                                  {"cover crops", BoxFit::cover, {200, 100}, Rect::fromLTWH(-50, 0, 200, 100)},
                                  {"fill stretches", BoxFit::fill, {200, 100}, Rect::fromLTWH(0, 0, 100, 100)}}) {
    WidgetTester t;
    t.pumpWidget(boxTopLeft(SizedBox(
        {.width = 100.0,
         .height = 100.0,
         .child = FittedBox({.fit = c.fit, .child = keyedBox(c.child.width, c.child.height, Key("c"))})})));
    Rect r = t.getRect(find::byKey(Key("c")));
    EXPECT_NEAR(r.left, c.drawn.left, 1e-9) << c.name;
    EXPECT_NEAR(r.top, c.drawn.top, 1e-9) << c.name;
    EXPECT_NEAR(r.width(), c.drawn.width(), 1e-9) << c.name;
    EXPECT_NEAR(r.height(), c.drawn.height(), 1e-9) << c.name;
  }
  // A fitted box sized by its child when it may be: the design width scaled to what is there.
  WidgetTester t;
  t.pumpWidget(boxTopLeft(SizedBox({.width = 180.0, .child = FittedBox({.child = keyedBox(360, 100, Key("c"))})})));
  EXPECT_EQ(t.getSize(find::byType<FittedBox>()), Size(180, 50));
  // Taps reach the child where it is drawn.
  int taps = 0;
  t.pumpWidget(boxTopLeft(
      SizedBox({.width = 100.0,
                .height = 100.0,
                .child = FittedBox({.child = Listener({.onPointerDown = [&](const PointerEvent&) { ++taps; },
                                                       .behavior = HitTestBehavior::opaque,
                                                       .child = keyedBox(200, 100, Key("c"))})})})));
  t.tapAt({50, 50});
  t.tapAt({50, 10});  // above the scaled child
  EXPECT_EQ(taps, 1);
}


// An image is drawn by one scale both ways whatever its fit: what does not fit the box is cut
// off the part of the image drawn (cover drew all of a wide image squeezed into a square).
TEST(LayoutBoxes, AnImageIsDrawnByOneScaleWhateverItsFit) {
  registerAssetSize("test/wide-200x100.png", {200, 100});
  struct Case {
    BoxFit fit;
    Rect drawn;                 // in the 100 x 100 box
    std::optional<Rect> part;   // of the image's 200 x 100; none: all of it
  } cases[] = {
      {BoxFit::contain, Rect::fromLTWH(0, 25, 100, 50), std::nullopt},
      {BoxFit::scaleDown, Rect::fromLTWH(0, 25, 100, 50), std::nullopt},
      {BoxFit::fitWidth, Rect::fromLTWH(0, 25, 100, 50), std::nullopt},
      {BoxFit::cover, Rect::fromLTWH(0, 0, 100, 100), Rect::fromLTWH(50, 0, 100, 100)},
      {BoxFit::fitHeight, Rect::fromLTWH(0, 0, 100, 100), Rect::fromLTWH(50, 0, 100, 100)},
      {BoxFit::none, Rect::fromLTWH(0, 0, 100, 100), Rect::fromLTWH(50, 0, 100, 100)},
      {BoxFit::fill, Rect::fromLTWH(0, 0, 100, 100), std::nullopt},  // the one fit that stretches
  };
  for (const auto& c : cases) {
    WidgetTester t;
    t.pumpWidget(boxTopLeft(SizedBox({.width = 100.0, .height = 100.0,
                                      .child = Image("test/wide-200x100.png", {.fit = c.fit, .excludeFromSemantics = true})})));
    const auto draws = t.paint().draws(DrawOp::image);
    ASSERT_EQ(draws.size(), 1u) << int(c.fit);
    EXPECT_EQ(draws[0].rect, c.drawn) << int(c.fit);
    EXPECT_EQ(draws[0].imageSrc, c.part) << int(c.fit);
  }
}
TEST(LayoutBoxes, UnconstrainedAndOverflowBoxesLetTheChildOverflow) {
  WidgetTester t;
  t.pumpWidget(boxTopLeft(SizedBox(
      {.width = 100.0, .height = 100.0, .child = UnconstrainedBox({.child = keyedBox(153, 153, Key("disc"))})})));
  EXPECT_EQ(t.getSize(find::byKey(Key("disc"))), Size(153, 153));
  EXPECT_EQ(t.getSize(find::byType<UnconstrainedBox>()), Size(100, 100));
  EXPECT_EQ(t.getRect(find::byKey(Key("disc"))).left, -26.5) << "centred over the box";

  t.pumpWidget(boxTopLeft(SizedBox({.width = 100.0,
                                 .height = 100.0,
                                 .child = OverflowBox({.alignment = Alignment::topRight(),
                                                       .maxWidth = 300.0,
                                                       .minHeight = 0.0,
                                                       .child = keyedBox(300, 20, Key("wide"))})})));
  EXPECT_EQ(t.getRect(find::byKey(Key("wide"))), Rect::fromLTWH(-200, 0, 300, 20));
}

TEST(LayoutBoxes, IntrinsicSizesMeasureWithoutLayingOut) {
  WidgetTester t;
  // Two buttons of different natural widths made as wide as the wider one.
  t.pumpWidget(boxTopLeft(IntrinsicWidth(Column(
      {.children = {ConstrainedBox({.constraints = BoxConstraints{80, kInfinity, 30, 30}, .key = Key("a")}),
                    ConstrainedBox({.constraints = BoxConstraints{120, kInfinity, 30, 30}, .key = Key("b")})},
       .crossAxisAlignment = CrossAxisAlignment::stretch}))));
  EXPECT_EQ(t.getSize(find::byKey(Key("a"))).width, 120);
  EXPECT_EQ(t.getSize(find::byKey(Key("b"))).width, 120);

  // Text: 10-point glyphs of the approximate engine are 5 wide; padding adds its sides.
  t.pumpWidget(boxTopLeft(IntrinsicWidth(Padding(
      {.padding = EdgeInsets::all(4), .child = Text("ab cdef", {.style = TextStyle{.fontSize = 10.0}})}))));
  EXPECT_EQ(t.getSize(find::byType<IntrinsicWidth>()).width, 35 + 8);
  RenderObject& padding = t.renderObject(find::byType<Padding>());
  EXPECT_EQ(padding.getMinIntrinsicWidth(kInfinity), 20 + 8) << "the widest word";
  EXPECT_EQ(padding.getMaxIntrinsicHeight(28), 24 + 8) << "two lines of 12 at that width";

  // A row adds its children; a flexible child counts at the share the widest one needs.
  t.pumpWidget(boxTopLeft(
      Row({.children = {keyedBox(30, 10, Key("x")), Expanded({.child = SizedBox({.width = 50.0, .height = 10.0})}),
                        Expanded({.child = SizedBox({.width = 20.0, .height = 10.0})})},
           .spacing = 5})));
  EXPECT_EQ(t.renderObject(find::byType<Row>()).getMaxIntrinsicWidth(kInfinity), 30 + 10 + 100);
  EXPECT_EQ(t.renderObject(find::byType<Row>()).getMaxIntrinsicHeight(kInfinity), 10);
}

TEST(LayoutBoxes, WrapsBreakIntoRunsAlongTheMainAxis) {
  struct Case {
    const char* name;
    TextDirection dir;
    WrapAlignment alignment;
    std::vector<Offset> want;  // top left of each child in the 150-wide wrap
  };
  for (auto c : std::vector<Case>{
           {"start", TextDirection::ltr, WrapAlignment::start, {{0, 0}, {50, 0}, {100, 0}, {0, 25}, {50, 25}}},
           {"center", TextDirection::ltr, WrapAlignment::center, {{5, 0}, {55, 0}, {105, 0}, {30, 25}, {80, 25}}},
           {"rtl", TextDirection::rtl, WrapAlignment::start, {{110, 0}, {60, 0}, {10, 0}, {110, 25}, {60, 25}}}}) {
    WidgetTester t;
    WidgetList kids;
    for (int i = 0; i < 5; ++i) kids.push_back(keyedBox(40, 20, Key("k" + std::to_string(i))));
    t.pumpWidget(Directionality(
        {.textDirection = c.dir,
         .child = Align(
             {.alignment = Alignment::topLeft(),
              .child = SizedBox(
                  {.width = 150.0,
                   .child = Wrap(
                       {.children = kids, .alignment = c.alignment, .spacing = 10, .runSpacing = 5})})})}));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t.getTopLeft(find::byKey(Key("k" + std::to_string(i)))), c.want[size_t(i)]) << c.name << " " << i;
    EXPECT_EQ(t.getSize(find::byType<Wrap>()), Size(150, 45)) << c.name;
  }
}

TEST(LayoutBoxes, ARotatedBoxSwapsItsSidesAndHitsWhereItDraws) {
  WidgetTester t;
  int taps = 0;
  auto tree = [&](int turns) {
    return boxTopLeft(RotatedBox(turns, GestureDetector({.onTap = [&] { ++taps; }, .behavior = HitTestBehavior::opaque,
                                                      .child = keyedBox(100, 20, Key("c"))})));
  };
  t.pumpWidget(tree(1));
  EXPECT_EQ(t.getSize(find::byType<RotatedBox>()), Size(20, 100));
  // The child's far end (x = 90 of 100) lies low on screen after a clockwise quarter turn.
  t.tapAt({10, 90});
  EXPECT_EQ(taps, 1);
  t.tapAt({50, 10});  // right of the turned box: nothing there
  EXPECT_EQ(taps, 1);
  t.pumpWidget(tree(2));
  EXPECT_EQ(t.getSize(find::byType<RotatedBox>()), Size(100, 20));
  t.pumpWidget(boxTopLeft(IntrinsicWidth(RotatedBox(3, keyedBox(100, 20, Key("c"))))));
  EXPECT_EQ(t.getSize(find::byType<IntrinsicWidth>()).width, 20);
}

// Text shrinks until it fits its room down as well as across, also where its parent lets the
// lines run past the bottom (a column lays its children out unbounded).
TEST(LayoutBoxes, MinimumScaleFactorShrinksTextToTheHeightItIsGiven) {
  const TextStyle style{.fontSize = 20};
  WidgetTester t;
  t.pumpWidget(boxTopLeft(Text("Fajr", {.style = style})));
  const double line = t.getSize(find::byType<RichText>()).height;
  ASSERT_GT(line, 10);
  struct Case {
    double lines;  // the room, in lines, for two lines of text
    double lo, hi;  // the scale expected
  } cases[] = {{3, 1, 1}, {1.5, 0.7, 0.75}, {0.5, 0.5, 0.5}};
  for (const auto& c : cases) {
    t.pumpWidget(boxTopLeft(SizedBox(
        {.width = 300.0, .height = c.lines * line,
         .child = MinimumScaleFactor(0.5, Column({.children = {Text("Fajr", {.style = style}),
                                                               Text("05:12", {.style = style})},
                                                  .crossAxisAlignment = CrossAxisAlignment::start}))})));
    const double scale = static_cast<RenderMinimumScaleFactor&>(t.renderObject(find::byType<MinimumScaleFactor>())).scale();
    EXPECT_GE(scale, c.lo - 0.01) << c.lines;
    EXPECT_LE(scale, c.hi + 0.01) << c.lines;
  }
}

TEST(LayoutBoxes, AFollowerIsDrawnAndHitAtItsTargetAndHiddenWithoutOne) {
  WidgetTester t;
  auto link = std::make_shared<LayerLink>();
  int taps = 0;
  auto tree = [&](bool withTarget) {
    WidgetList children;
    if (withTarget)
      children.push_back(Positioned({.left = 100.0, .top = 200.0,
                                     .child = CompositedTransformTarget(link, keyedBox(80, 40, Key("target")))}));
    children.push_back(Positioned({.left = 0.0, .top = 0.0,
                                   .child = CompositedTransformFollower(
                                       {.link = link,
                                        .showWhenUnlinked = false,
                                        .targetAnchor = Alignment::bottomRight(),
                                        .followerAnchor = Alignment::topRight(),
                                        .offset = Offset(0, 4),
                                        .child = GestureDetector({.onTap = [&] { ++taps; }, .behavior = HitTestBehavior::opaque, .child = keyedBox(30, 10, Key("tag"))})})}));
    return boxTopLeft(SizedBox({.width = 400.0, .height = 400.0, .child = Stack({.children = std::move(children)})}));
  };
  t.pumpWidget(tree(true));
  // The tag's top-right corner 4 under the target's bottom-right one.
  EXPECT_EQ(t.getRect(find::byKey(Key("tag"))), Rect::fromLTWH(150, 244, 30, 10));
  t.tapAt({165, 249});
  EXPECT_EQ(taps, 1);
  t.tapAt({15, 5});  // where it would stand unlinked
  EXPECT_EQ(taps, 1);
  t.pumpWidget(tree(false));
  t.tapAt({15, 5});
  t.tapAt({165, 249});
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// Child i drawn shifted by (100·i, 0) and turned a quarter when `turn`; children past `count` unpainted.
class ShiftFlow final : public FlowDelegate {
 public:
  ShiftFlow(int count, bool turn) : count(count), turn(turn) {}
  int count;
  bool turn;
  void paintChildren(FlowPaintingContext& c) const override {
    for (int i = 0; i < c.childCount() && i < count; ++i) {
      auto t = Transform2D::translation(100.0 * i, 0);
      if (turn) t = t * Transform2D::rotation(M_PI / 2);
      c.paintChild(i, t);
    }
  }
  bool shouldRepaint(const FlowDelegate& old) const override {
    const auto& o = static_cast<const ShiftFlow&>(old);
    return o.count != count || o.turn != turn;
  }
};

TEST(LayoutBoxes, AFlowDrawsItsChildrenThroughTheDelegateAndHitsWhereTheyAreDrawn) {
  WidgetTester t;
  std::vector<int> taps;
  auto child = [&](int i) {
    return GestureDetector({.onTap = [&taps, i] { taps.push_back(i); }, .behavior = HitTestBehavior::opaque,
                            .child = keyedBox(40, 20, Key("c" + std::to_string(i)))});
  };
  auto show = [&](int count, bool turn) {
    t.pumpWidget(boxTopLeft(SizedBox({.width = 300.0, .height = 200.0,
                                   .child = Flow({.delegate = std::make_shared<ShiftFlow>(count, turn), .children = {child(0), child(1), child(2)}})})));
  };
  show(2, false);
  // Children keep their own sizes (loose constraints), placed by the transform.
  EXPECT_EQ(t.getRect(find::byKey(Key("c1"))), Rect::fromLTWH(100, 0, 40, 20));
  t.tapAt({110, 10});
  t.tapAt({210, 10});  // the third child is not painted: not hit
  EXPECT_EQ(taps, std::vector<int>{1});
  show(2, true);  // turned a quarter about its top-left: it now hangs below, to the left
  t.tapAt({95, 30});
  EXPECT_EQ(taps, (std::vector<int>{1, 1}));
}

}  // namespace
}  // namespace ui
