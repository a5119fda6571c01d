/*
 * Lays out small widget trees and compares the sizes and places of keyed boxes with numbers worked
 * out by hand. Each test pumps a tree into a tester and then reads geometry back through finders;
 * a few also tap, run hit tests or read the semantics tree. Many expected values rest on the
 * tester's default view of 393 by 852 and on its fallback text metrics, so a change to either
 * shifts them together. The assertions before the tests are checked at compile time.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace ui {
namespace {

// The size is only a wish: tight constraints from the parent override it. Tests below use this on
// purpose, as when a 10-wide box is stretched to 393 or a 0 by 0 one fills a stack.
WidgetPtr box(double w, double h, Key key) {
  return SizedBox({.width = w, .height = h, .key = std::move(key)});
}

// One argument style: a widget with more than two options is built from its Args alone,
// so there is one way to write each (and a braced list can never pick between two).
static_assert(!std::is_constructible_v<Column, WidgetList>);
// Giving one of these widgets a positional constructor of the listed form stops this file from
// compiling, so none of its tests would run.
static_assert(!std::is_constructible_v<Row, WidgetList>);
static_assert(!std::is_constructible_v<Stack, WidgetList>);
static_assert(!std::is_constructible_v<SizedBox, double, double>);
static_assert(!std::is_constructible_v<Padding, EdgeInsets, WidgetPtr>);
static_assert(!std::is_constructible_v<Align, Alignment, WidgetPtr>);
static_assert(!std::is_constructible_v<Center, WidgetPtr>);
static_assert(!std::is_constructible_v<Expanded, WidgetPtr, int>);
static_assert(!std::is_constructible_v<Directionality, TextDirection, WidgetPtr>);
static_assert(!std::is_constructible_v<Opacity, double, WidgetPtr>);
static_assert(!std::is_constructible_v<SafeArea, WidgetPtr>);

TEST(Layout, WidgetsTakeTheirOptionsByName) {
  WidgetTester t;
  // The first child names no flex and counts as 1, so the row's 393 is split into four parts:
  // 98.25 for "one" and 294.75 for "three".
  WidgetList row = {Expanded({.child = SizedBox({.height = 10, .key = Key("one")})}),
                    Expanded({.flex = 3, .child = SizedBox({.height = 10, .key = Key("three")})})};
  t.pumpWidget(Directionality(
      {.textDirection = TextDirection::ltr,
       .child = Column({.children =
                            {
                                Row({.children = row}),
                                Center({.widthFactor = 2,
                                        .heightFactor = 3,
                                        .child = SizedBox({.width = 20, .height = 10, .key = Key("c")}),
                                        .key = Key("centre")}),
                                Opacity({.opacity = 0.5, .child = ColoredBox({.color = Colors::black})}),
                            },
                        .crossAxisAlignment = CrossAxisAlignment::start})}));
  EXPECT_DOUBLE_EQ(t.getSize(find::byKey(Key("one"))).width, 393 / 4.0);
  EXPECT_DOUBLE_EQ(t.getSize(find::byKey(Key("three"))).width, 393 * 3 / 4.0);
  // The factors multiply the child's size: 2 × 20 wide and 3 × 10 high.
  EXPECT_EQ(t.getSize(find::byKey(Key("centre"))), Size(40, 30));
  // The child is centred in that 40 by 30 box, 10 in from the left and 10 down. The row above is
  // 10 high, which makes the top 20. The left stays 10 because the column aligns its children to
  // the start.
  EXPECT_EQ(t.getRect(find::byKey(Key("c"))), Rect::fromLTWH(10, 20, 20, 10));
}

TEST(Layout, FlexDistributesSpaceAndHonoursAlignmentAndDirection) {
  struct Case {
    const char* name;
    MainAxisAlignment main;
    TextDirection dir;
    // Measured from the row's physical left edge, for right-to-left rows too.
    double aLeft, bLeft;
  };
  // A row 300 wide with a 50-wide box "a" and a flex-1 box "b" of at most 100.
  for (auto c : std::vector<Case>{{"start", MainAxisAlignment::start, TextDirection::ltr, 0, 50},
                                  {"end", MainAxisAlignment::end, TextDirection::ltr, 150, 200},
                                  {"center", MainAxisAlignment::center, TextDirection::ltr, 75, 125},
                                  {"spaceBetween", MainAxisAlignment::spaceBetween, TextDirection::ltr, 0, 200},
                                  {"rtl start", MainAxisAlignment::start, TextDirection::rtl, 250, 150}}) {
    WidgetTester t;
    t.pumpWidget(Directionality(
        {.textDirection = c.dir,
         .child = Center(
             {.child = SizedBox(
                  {.width = 300.0,
                   .height = 40.0,
                   .child = Row({.children = {box(50, 20, Key("a")),
                                              Flexible({.child = ConstrainedBox(
                                                            {.constraints = BoxConstraints{0, 100, 0, 20},
                                                             .child = box(500, 20, Key("b"))})})},
                                 .mainAxisAlignment = c.main})})})}));
    // The row is centred in the view, so its left edge lies at 46.5; taking this off gives
    // positions within the row.
    double originX = (393 - 300) / 2.0;
    EXPECT_DOUBLE_EQ(t.getRect(find::byKey(Key("a"))).left - originX, c.aLeft) << c.name;
    EXPECT_DOUBLE_EQ(t.getRect(find::byKey(Key("b"))).left - originX, c.bLeft) << c.name;
    // The box asks for 500, and the constraint around it holds it to 100 whatever the alignment.
    EXPECT_DOUBLE_EQ(t.getSize(find::byKey(Key("b"))).width, 100) << c.name;
  }
}

TEST(Layout, ExpandedTakesTheRestAndStretchFillsTheCrossAxis) {
  WidgetTester t;
  t.pumpWidget(
      Directionality({.textDirection = TextDirection::ltr,
                      .child = Column({.children = {box(10, 100, Key("top")),
                                                    Expanded({.flex = 2, .child = box(10, 10, Key("fill"))}),
                                                    Expanded({.child = box(10, 10, Key("half"))})},
                                       .crossAxisAlignment = CrossAxisAlignment::stretch})}));
  // The fixed box takes 100 of the 852, and the other 752 is shared 2 to 1, about 501.3 and 250.7.
  // The boxes' own 10 by 10 counts for nothing: Expanded sets the height and stretch the width.
  EXPECT_EQ(t.getRect(find::byKey(Key("fill"))), Rect::fromLTWH(0, 100, 393, (852 - 100) * 2 / 3.0));
  EXPECT_DOUBLE_EQ(t.getSize(find::byKey(Key("half"))).height, (852 - 100) / 3.0);
}

TEST(Layout, StackPlacesPositionedChildrenByTheirEdges) {
  WidgetTester t;
  t.pumpWidget(Directionality(
      {.textDirection = TextDirection::ltr,
       .child =
           Center({.child = SizedBox(
                       {.width = 200.0,
                        .height = 100.0,
                        .child = Stack(
                            {.children = {
                                 box(200, 100, Key("base")),
                                 Positioned({.right = 10, .bottom = 5, .child = box(30, 20, Key("corner"))}),
                                 Positioned({.left = 5,
                                             .top = 5,
                                             .right = 5,
                                             .bottom = 5,
                                             .child = box(0, 0, Key("fill"))})}})})})}));
  // The stack is centred in the view, so the expected places are taken relative to the base box,
  // which fills it.
  Offset o = t.getTopLeft(find::byKey(Key("base")));
  // Only the right and bottom edges are given, so the child keeps its own size and is placed back
  // from them: 200 - 10 - 30 = 160 across and 100 - 5 - 20 = 75 down.
  EXPECT_EQ(t.getRect(find::byKey(Key("corner"))), Rect::fromLTWH(o.dx + 160, o.dy + 75, 30, 20));
  // With opposite edges given, the size follows from them instead: 200 - 5 - 5 = 190 by 100 - 5 -
  // 5 = 90, although the box asks for 0 by 0.
  EXPECT_EQ(t.getRect(find::byKey(Key("fill"))), Rect::fromLTWH(o.dx + 5, o.dy + 5, 190, 90));
}

TEST(Layout, PaddingAlignAndSafeAreaUseTheViewPadding) {
  ViewConfiguration v;
  // The four values are left, top, right and bottom. The configuration is filled in before the
  // tester is built from it.
  v.padding = EdgeInsets::only(0, 47, 0, 34);
  WidgetTester t(v);
  t.pumpWidget(
      Directionality({.textDirection = TextDirection::ltr,
                      .child = MediaQuery::fromView(SafeArea(
                          {.child = Padding({.padding = EdgeInsets::all(8),
                                             .child = Align({.alignment = Alignment::bottomRight(),
                                                             .child = box(20, 20, Key("b"))})})}))}));
  // Counting back from the bottom right corner: 8 of padding and the box's 20 give a left of 365;
  // the bottom inset of 34 comes off as well, for a top of 790. The top inset has no part in this
  // result.
  EXPECT_EQ(t.getRect(find::byKey(Key("b"))), Rect::fromLTWH(393 - 8 - 20, 852 - 34 - 8 - 20, 20, 20));
}

TEST(Layout, TextMeasuresWithTheFallbackMetricsAndWraps) {
  WidgetTester t;
  TextStyle s;
  s.fontSize = 10;
  t.pumpWidget(Directionality(
      {.textDirection = TextDirection::ltr,
       .child =
           Center({.child = SizedBox(
                       {.child = Column(
                            {.children = {Text("abcd", {.style = s}),
                                          SizedBox({.width = 20.0, .child = Text("aa bb cc", {.style = s})})},
                             .mainAxisSize = MainAxisSize::min})})})}));
  // Each glyph is half an em, a line 1.2 em.
  EXPECT_EQ(t.getSize(find::text("abcd")), Size(20, 12));
  // "aa bb" would need 25 and only 20 is there, so each word gets its own line, 3 × 12 = 36 high.
  // The width is the 20 allowed, not the 10 that a word needs.
  EXPECT_EQ(t.getSize(find::text("aa bb cc")), Size(20, 36)) << "three lines of two glyphs";
}

// A wrapped text takes all its parent allows, or with the longest-line basis only its longest
// line: in a centred row an icon then stands at the lines, not at the row's far edge.
TEST(Layout, AWrappedTextIsAsWideAsItsParentAllowsOrAsItsLongestLine) {
  // The box forces the row to be 42 wide even though it asks for its minimum size. With the parent
  // basis the text takes all 32 beside the icon and nothing is left over. With the longest line it
  // takes 25, so 42 - 10 - 25 = 7 stays free and centring puts the icon at 3.5.
  for (TextWidthBasis basis : {TextWidthBasis::parent, TextWidthBasis::longestLine}) {
    WidgetTester t;
    t.pumpWidget(Directionality(
        {.textDirection = TextDirection::ltr,
         .child = Center({.child = SizedBox(
                              {.width = 42.0,
                               .child = Row({.children = {SizedBox({.width = 10.0, .height = 10.0, .key = Key("icon")}),
                                                          Flexible({.child = Text("ab cd efgh", {.style = TextStyle{.fontSize = 10},
                                                                                                  .textAlign = TextAlign::center,
                                                                                                  .textWidthBasis = basis})})},
                                             .mainAxisAlignment = MainAxisAlignment::center,
                                             .mainAxisSize = MainAxisSize::min}),
                               .key = Key("box")})})}));
    // Lines "ab cd" (25) and "efgh" (20) within the 32 left beside the icon.
    const bool longest = basis == TextWidthBasis::longestLine;
    EXPECT_EQ(t.getSize(find::text("ab cd efgh")), Size(longest ? 25 : 32, 24));
    EXPECT_DOUBLE_EQ(t.getRect(find::byKey(Key("icon"))).left - t.getRect(find::byKey(Key("box"))).left, longest ? 3.5 : 0);
  }
}

TEST(Layout, TextWithInlineWidgetsMeasuresThemForItsIntrinsicSize) {
  // An intrinsically sized column asks the paragraph its height before laying it out: the inline
  // box counts (a measuring layout without it read past its placeholders).
  WidgetTester t;
  TextStyle s;
  s.fontSize = 10;
  auto text = Text::rich(std::make_shared<TextSpan>(
                             "", s, std::vector<InlineSpanPtr>{textSpan("ab"), widgetSpan(SizedBox({.width = 30.0, .height = 40.0})),
                                                               textSpan("cd")}),
                         {.style = s});
  t.pumpWidget(Directionality({.textDirection = TextDirection::ltr,
                               .child = Center({.child = IntrinsicHeight(Column({.children = {text}}))})}));
  // The inline box is 40 high, and beside it stand two pairs of 5-wide glyphs: 10 + 30 + 10 = 50.
  // Both checks are lower bounds, so room that the line adds around the box does not fail them.
  EXPECT_GE(t.getSize(find::byType<Column>()).height, 40);
  EXPECT_GE(t.getSize(find::byType<Column>()).width, 50);
}

// An inline piece past the line limit has no place in the text: it is not painted, takes no
// tap and is not read (it used to sit at the text's top left corner).
TEST(Layout, AnInlinePieceTheTextDoesNotShowIsNeitherHitNorRead) {
  WidgetTester t;
  TextStyle s;
  s.fontSize = 10;
  int taps = 0;
  // The piece carries both a tap handler and a label, so one widget shows whether it can be hit
  // and whether it is read.
  auto piece = GestureDetector({.onTap = [&] { ++taps; },
                                .child = Semantics({.label = "moon", .child = SizedBox({.width = 10.0, .height = 10.0})})});
  auto text = [&](int lines) {
    return Text::rich(std::make_shared<TextSpan>("", s, std::vector<InlineSpanPtr>{textSpan("aaaa aaaa aaaa "), widgetSpan(piece)}),
                      {.style = s, .overflow = TextOverflow::ellipsis, .maxLines = lines});
  };
  // At 60 wide a line holds twelve glyphs, so the third word wraps and the piece follows it on the
  // second line. A limit of two lines shows it and a limit of one cuts it off. Both passes use the
  // same tester, so the second also checks that a piece shown before goes away on an update.
  for (int lines : {2, 1}) {
    SCOPED_TRACE(lines);
    t.pumpWidget(Directionality({.textDirection = TextDirection::ltr,
                                 .child = Align({.alignment = Alignment::topLeft(),
                                                 .child = SizedBox({.width = 60.0, .child = text(lines)})})}));
    const bool shown = lines == 2;
    const auto tree = t.semantics();
    // The label is searched for as a part, since a node's label may hold more text than the
    // piece's own.
    EXPECT_EQ(tree.find([](const SemanticsNode& n) { return n.label.find("moon") != std::string::npos; }) != nullptr, shown)
        << tree.dump();
    // This point is on the first line in both passes. With two lines the piece lies lower down;
    // with one it has no place at all, so neither pass may count a tap.
    t.tapAt({5, 5});
    EXPECT_EQ(taps, 0) << "the first line's letters lie there";
  }
}

TEST(Layout, LayoutBuilderBuildsForTheConstraintsItGets) {
  WidgetTester t;
  std::vector<double> widths;
  auto tree = [&](double w) {
    return Directionality(
        {.textDirection = TextDirection::ltr,
         .child = Center({.child = SizedBox({.width = w,
                                             .height = 50.0,
                                             .child = LayoutBuilder(
                                                 [&](BuildContext&, const BoxConstraints& c) -> WidgetPtr {
                                                   // Every run of the builder is recorded, so the
                                                   // comparison at the end also fails if a pump builds
                                                   // more than once or not at all.
                                                   widths.push_back(c.maxWidth);
                                                   return Text(c.maxWidth > 100 ? "wide" : "narrow");
                                                 })})})});
  };
  t.pumpWidget(tree(200));
  EXPECT_TRUE(t.any(find::text("wide")));
  // The same tree with another width: the builder has to run again for the new constraint, and 80
  // falls below the limit of 100 that picks the text.
  t.pumpWidget(tree(80));
  EXPECT_TRUE(t.any(find::text("narrow")));
  EXPECT_EQ(widths, (std::vector<double>{200, 80}));
}

TEST(Layout, HitTestingFollowsTransformsAndSkipsIgnoredSubtrees) {
  WidgetTester t;
  t.pumpWidget(Directionality(
      {.textDirection = TextDirection::ltr,
       .child = Stack({.children = {
                           Positioned({.left = 0,
                                       .top = 0,
                                       .child = FractionalTranslation(
                                           {.translation = Offset(1, 0),
                                            .child = SizedBox({.width = 50.0,
                                                               .height = 50.0,
                                                               .child = ColoredBox({.color = Colors::red}),
                                                               .key = Key("moved")})})}),
                           Positioned({.left = 200,
                                       .top = 0,
                                       .child = IgnorePointer(
                                           {.child = SizedBox({.width = 50.0,
                                                               .height = 50.0,
                                                               .child = ColoredBox({.color = Colors::red}),
                                                               .key = Key("ignored")})})}),
                       }})}));
  // The translation is a fraction of the child's own size, so 1 across moves the 50-wide box by
  // 50.
  EXPECT_EQ(t.getRect(find::byKey(Key("moved"))), Rect::fromLTWH(50, 0, 50, 50));
  auto hit = t.binding().hitTest(Offset(75, 25));
  EXPECT_TRUE(hit.contains(&t.renderObject(find::byKey(Key("moved")))));
  // This point lies where the box would be without the translation. Hit testing has to follow the
  // shift, so nothing of the box is found there.
  EXPECT_FALSE(t.binding().hitTest(Offset(25, 25)).contains(&t.renderObject(find::byKey(Key("moved")))));
  // The point is well inside the second box, which spans 200 to 250, so only IgnorePointer keeps
  // it out of the result.
  EXPECT_FALSE(t.binding().hitTest(Offset(225, 25)).contains(&t.renderObject(find::byKey(Key("ignored")))));
}

}  // namespace
}  // namespace ui
