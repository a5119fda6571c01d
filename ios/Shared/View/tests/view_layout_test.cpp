// The view layer's layout: stacks (spacing, spacers, priority, flexibility, direction),
// frames, the style kit's equal-slot row and column.

#include <gtest/gtest.h>

#include "ios/Shared/Style/widget_style.h"
#include "ios/Shared/View/layout.h"
#include "ios/Shared/View/shapes.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace ios::view {
namespace {

ui::WidgetPtr box(const char* key, double w, double h) {
  return Frame({.width = w, .height = h, .child = ColorView(ui::Color(0xFFFF0000)), .key = ui::Key(key)});
}

// Pumps `content` at the top leading corner of a 393-point-wide screen.
void pump(ui::WidgetTester& t, ui::WidgetPtr content, bool rtl = false) {
  t.pumpWidget(ui::Directionality(
      {.textDirection = rtl ? ui::TextDirection::rtl : ui::TextDirection::ltr,
       .child = ui::Align({.alignment = ui::AlignmentDirectional::topStart(), .child = std::move(content)})}));
}

ui::Rect rectOf(ui::WidgetTester& t, const char* key) { return t.getRect(ui::find::byKey(ui::Key(key))); }

TEST(ViewLayout, StacksPutTheDefaultGapBetweenNeighboursAndNoneBesideASpacer) {
  ui::WidgetTester t;
  pump(t, HStack({.alignment = VerticalAlignment::top, .children = {box("a", 40, 20), box("b", 60, 10)}, .key = ui::Key("row")}));
  EXPECT_EQ(rectOf(t, "row").size(), ui::Size(108, 20));
  EXPECT_EQ(rectOf(t, "b").left, 48);
  EXPECT_EQ(rectOf(t, "b").top, 0) << "aligned to the top";

  pump(t, Frame({.width = 300,
                 .child = HStack({.children = {box("a", 40, 20), Spacer(), box("b", 60, 10)}}),
                 .key = ui::Key("frame")}));
  EXPECT_EQ(rectOf(t, "a").left, 0);
  EXPECT_EQ(rectOf(t, "b").right, 300);
  EXPECT_EQ(rectOf(t, "b").top, 5) << "centred in the row";

  pump(t, VStack({.spacing = 3, .children = {box("a", 40, 20), box("b", 60, 10)}, .key = ui::Key("column")}));
  EXPECT_EQ(rectOf(t, "column").size(), ui::Size(60, 33));
  EXPECT_EQ(rectOf(t, "a").left, 10) << "centred in the column";
  EXPECT_EQ(rectOf(t, "b").top, 23);
}

TEST(ViewLayout, RowsRunFromTheTrailingEdgeRightToLeft) {
  ui::WidgetTester t;
  pump(t, Frame({.width = 300, .child = HStack({.children = {box("a", 40, 20), Spacer(), box("b", 60, 10)}})}), true);
  EXPECT_EQ(rectOf(t, "a").right, 393) << "the first view at the right";
  EXPECT_EQ(rectOf(t, "b").left, 93);
}

TEST(ViewLayout, AHigherPriorityIsServedFirstThenTheLeastFlexibleView) {
  ui::WidgetTester t;
  auto flexible = [](const char* key, std::optional<double> maxWidth) {
    return FlexFrame({.maxWidth = maxWidth.value_or(kInfinity), .child = ColorView(ui::Color(0xFF00FF00)), .key = ui::Key(key)});
  };
  // Equal priority: the bounded view (the less flexible) takes its 100 first, the other the rest.
  pump(t, Frame({.width = 300, .height = 10, .child = HStack({.children = {flexible("wide", {}), flexible("narrow", 100)}})}));
  EXPECT_EQ(rectOf(t, "narrow").width(), 100);
  EXPECT_EQ(rectOf(t, "wide").width(), 192);
  // With a higher priority the unbounded view takes everything the others can give up.
  pump(t, Frame({.width = 300, .height = 10,
                 .child = HStack({.children = {LayoutPriority(1, flexible("wide", {})), flexible("narrow", 100)}})}));
  EXPECT_EQ(rectOf(t, "wide").width(), 292);
  EXPECT_EQ(rectOf(t, "narrow").width(), 0);
}

// A spacer takes only what the other views leave: a view that can grow to 150 beside it gets
// its 150 (a header's text is not cut while the spacer stands wide).
TEST(ViewLayout, ASpacerTakesWhatTheOthersLeave) {
  ui::WidgetTester t;
  auto upTo = [](const char* key, double maxWidth) {
    return FlexFrame({.maxWidth = maxWidth, .child = ColorView(ui::Color(0xFF00FF00)), .key = ui::Key(key)});
  };
  pump(t, Frame({.width = 300, .height = 10, .child = HStack({.children = {upTo("text", 150), Spacer(), box("city", 60, 10)}})}));
  EXPECT_EQ(rectOf(t, "text").width(), 150);
  EXPECT_EQ(rectOf(t, "city").right, 300);
  // Two of them share the space alike; the spacer keeps only its minimum length (8).
  pump(t, Frame({.width = 300, .height = 10,
                 .child = HStack({.spacing = 0, .children = {upTo("a", 200), Spacer(), upTo("b", 200)}})}));
  EXPECT_EQ(rectOf(t, "a").width(), 146);
  EXPECT_EQ(rectOf(t, "b").width(), 146);
}

TEST(ViewLayout, FramesFixOrBoundTheSizeAndAlignTheirContent) {
  ui::WidgetTester t;
  pump(t, Frame({.width = 100, .height = 50, .alignment = Alignment::bottomTrailing(), .child = box("a", 40, 20),
                 .key = ui::Key("frame")}));
  EXPECT_EQ(rectOf(t, "frame").size(), ui::Size(100, 50));
  EXPECT_EQ(rectOf(t, "a").topLeft(), ui::Offset(60, 30));
  pump(t, FlexFrame({.minWidth = 80, .maxHeight = 30, .alignment = Alignment::topLeading(), .child = box("a", 40, 20),
                     .key = ui::Key("flex")}));
  EXPECT_EQ(rectOf(t, "flex").size(), ui::Size(80, 30)) << "the minimum width, the proposal up to the maximum height";
  EXPECT_EQ(rectOf(t, "a").topLeft(), ui::Offset(0, 0));
}

TEST(StyleLayout, EqualSlotsAreAsWideAsTheWidestAndAsTallAsTheTallest) {
  ui::WidgetTester t;
  pump(t, EqualWidthHStack({box("a", 40, 20), box("b", 60, 10)}, ui::Key("row")));
  EXPECT_EQ(rectOf(t, "row").size(), ui::Size(128, 20));
  EXPECT_EQ(rectOf(t, "a").center().dx, 30);
  EXPECT_EQ(rectOf(t, "b").center().dx, 98);
  pump(t, EqualWidthHStack({box("a", 40, 20), box("b", 60, 10)}, ui::Key("row")), true);
  EXPECT_EQ(rectOf(t, "a").center().dx, 393 - 30.0) << "mirrored right to left";

  pump(t, EqualWidthVStack({box("a", 40, 20), box("b", 60, 10)}, ui::Key("column")));
  EXPECT_EQ(rectOf(t, "column").size(), ui::Size(60, 48));
  EXPECT_EQ(rectOf(t, "a").bottom, 20) << "each view on its slot's bottom edge";
  EXPECT_EQ(rectOf(t, "b").bottom, 48);
  EXPECT_EQ(rectOf(t, "a").center().dx, 30) << "centred";
}

}  // namespace
}  // namespace ios::view
