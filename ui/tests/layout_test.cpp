#include <gtest/gtest.h>

#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace ui {
namespace {

WidgetPtr box(double w, double h, Key key) { return SizedBox(w, h, nullptr, std::move(key)); }

TEST(Layout, FlexDistributesSpaceAndHonoursAlignmentAndDirection) {
  struct Case {
    const char* name;
    MainAxisAlignment main;
    TextDirection dir;
    double aLeft, bLeft;
  };
  // A row 300 wide with a 50-wide box "a" and a flex-1 box "b" of at most 100.
  for (auto c : std::vector<Case>{{"start", MainAxisAlignment::start, TextDirection::ltr, 0, 50},
                                  {"end", MainAxisAlignment::end, TextDirection::ltr, 150, 200},
                                  {"center", MainAxisAlignment::center, TextDirection::ltr, 75, 125},
                                  {"spaceBetween", MainAxisAlignment::spaceBetween, TextDirection::ltr, 0, 200},
                                  {"rtl start", MainAxisAlignment::start, TextDirection::rtl, 250, 150}}) {
    WidgetTester t;
    t.pumpWidget(Directionality(c.dir, Center(SizedBox(300.0, 40.0,
        Row(Flex::Args{.children = {box(50, 20, Key("a")),
                                    Flexible({.child = ConstrainedBox(BoxConstraints{0, 100, 0, 20}, box(500, 20, Key("b")))})},
                       .mainAxisAlignment = c.main})))));
    double originX = (393 - 300) / 2.0;
    EXPECT_DOUBLE_EQ(t.getRect(find::byKey(Key("a"))).left - originX, c.aLeft) << c.name;
    EXPECT_DOUBLE_EQ(t.getRect(find::byKey(Key("b"))).left - originX, c.bLeft) << c.name;
    EXPECT_DOUBLE_EQ(t.getSize(find::byKey(Key("b"))).width, 100) << c.name;
  }
}

TEST(Layout, ExpandedTakesTheRestAndStretchFillsTheCrossAxis) {
  WidgetTester t;
  t.pumpWidget(Directionality(TextDirection::ltr,
      Column(Flex::Args{.children = {box(10, 100, Key("top")), Expanded(box(10, 10, Key("fill")), 2), Expanded(box(10, 10, Key("half")))},
                        .crossAxisAlignment = CrossAxisAlignment::stretch})));
  EXPECT_EQ(t.getRect(find::byKey(Key("fill"))), Rect::fromLTWH(0, 100, 393, (852 - 100) * 2 / 3.0));
  EXPECT_DOUBLE_EQ(t.getSize(find::byKey(Key("half"))).height, (852 - 100) / 3.0);
}

TEST(Layout, StackPlacesPositionedChildrenByTheirEdges) {
  WidgetTester t;
  t.pumpWidget(Directionality(TextDirection::ltr, Center(SizedBox(200.0, 100.0,
      Stack({box(200, 100, Key("base")),
             Positioned({.right = 10, .bottom = 5, .child = box(30, 20, Key("corner"))}),
             Positioned::fill(box(0, 0, Key("fill")), 5, 5, 5, 5)})))));
  Offset o = t.getTopLeft(find::byKey(Key("base")));
  EXPECT_EQ(t.getRect(find::byKey(Key("corner"))), Rect::fromLTWH(o.dx + 160, o.dy + 75, 30, 20));
  EXPECT_EQ(t.getRect(find::byKey(Key("fill"))), Rect::fromLTWH(o.dx + 5, o.dy + 5, 190, 90));
}

TEST(Layout, PaddingAlignAndSafeAreaUseTheViewPadding) {
  ViewConfiguration v;
  v.padding = EdgeInsets::only(0, 47, 0, 34);
  WidgetTester t(v);
  t.pumpWidget(Directionality(TextDirection::ltr, MediaQuery::fromView(SafeArea(
      Padding(EdgeInsets::all(8), Align(Alignment::bottomRight(), box(20, 20, Key("b"))))))));
  EXPECT_EQ(t.getRect(find::byKey(Key("b"))), Rect::fromLTWH(393 - 8 - 20, 852 - 34 - 8 - 20, 20, 20));
}

TEST(Layout, TextMeasuresWithTheFallbackMetricsAndWraps) {
  WidgetTester t;
  TextStyle s;
  s.fontSize = 10;
  t.pumpWidget(Directionality(TextDirection::ltr, Center(SizedBox(std::nullopt, std::nullopt,
      Column(Flex::Args{.children = {Text("abcd", {.style = s}), SizedBox(20.0, std::nullopt, Text("aa bb cc", {.style = s}))},
                        .mainAxisSize = MainAxisSize::min})))));
  // Each glyph is half an em, a line 1.2 em.
  EXPECT_EQ(t.getSize(find::text("abcd")), Size(20, 12));
  EXPECT_EQ(t.getSize(find::text("aa bb cc")), Size(20, 36)) << "three lines of two glyphs";
}

TEST(Layout, LayoutBuilderBuildsForTheConstraintsItGets) {
  WidgetTester t;
  std::vector<double> widths;
  auto tree = [&](double w) {
    return Directionality(TextDirection::ltr, Center(SizedBox(w, 50.0, LayoutBuilder([&](BuildContext&, const BoxConstraints& c) -> WidgetPtr {
      widths.push_back(c.maxWidth);
      return Text(c.maxWidth > 100 ? "wide" : "narrow");
    }))));
  };
  t.pumpWidget(tree(200));
  EXPECT_TRUE(t.any(find::text("wide")));
  t.pumpWidget(tree(80));
  EXPECT_TRUE(t.any(find::text("narrow")));
  EXPECT_EQ(widths, (std::vector<double>{200, 80}));
}

TEST(Layout, HitTestingFollowsTransformsAndSkipsIgnoredSubtrees) {
  WidgetTester t;
  t.pumpWidget(Directionality(TextDirection::ltr, Stack({
      Positioned({.left = 0, .top = 0, .child = FractionalTranslation(Offset(1, 0), SizedBox(50.0, 50.0, ColoredBox(Colors::red), Key("moved")))}),
      Positioned({.left = 200, .top = 0, .child = IgnorePointer(SizedBox(50.0, 50.0, ColoredBox(Colors::red), Key("ignored")))}),
  })));
  EXPECT_EQ(t.getRect(find::byKey(Key("moved"))), Rect::fromLTWH(50, 0, 50, 50));
  auto hit = t.binding().hitTest(Offset(75, 25));
  EXPECT_TRUE(hit.contains(&t.renderObject(find::byKey(Key("moved")))));
  EXPECT_FALSE(t.binding().hitTest(Offset(25, 25)).contains(&t.renderObject(find::byKey(Key("moved")))));
  EXPECT_FALSE(t.binding().hitTest(Offset(225, 25)).contains(&t.renderObject(find::byKey(Key("ignored")))));
}

}  // namespace
}  // namespace ui
