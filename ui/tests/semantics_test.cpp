// Semantics: how annotations fold into nodes (merging, containers, explicit child nodes,
// exclusion, hidden and offstage parts), the flags and actions the screens rely on, and
// the finders built on them.

#include <gtest/gtest.h>

#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"

namespace ui {
namespace {

WidgetPtr ltr(WidgetPtr child) {
  return Directionality({.textDirection = TextDirection::ltr, .child = std::move(child)});
}

std::vector<std::string> labelsOf(const SemanticsNode& root) {
  std::vector<std::string> out;
  for (const SemanticsNode* n : root.findAll([](const SemanticsNode& x) { return !x.label.empty(); })) out.push_back(n->label);
  return out;
}

TEST(Semantics, AnAnnotatedParentAbsorbsItsTextsJoinedByNewlines) {
  WidgetTester t;
  t.pumpWidget(
      ltr(Semantics({.button = true, .child = Column({.children = {Text("Fajr"), Text("05:12")}})})));
  SemanticsNode tree = t.semantics();
  EXPECT_EQ(labelsOf(tree), (std::vector<std::string>{"Fajr\n05:12"}));
  const SemanticsNode* n = tree.findByLabel("Fajr\n05:12");
  ASSERT_NE(n, nullptr);
  EXPECT_TRUE(n->flags.isButton);
}

TEST(Semantics, ContainersAndExplicitChildNodesKeepChildrenApart) {
  WidgetTester t;
  t.pumpWidget(ltr(
      Column({.children = {
                  Semantics({.label = "Card",
                             .explicitChildNodes = true,
                             .child = Column({.children = {Text("one"), Text("two")}})}),
                  Semantics({.label = "Outer", .child = Semantics({.label = "Inner", .container = true})}),
              }})));
  SemanticsNode tree = t.semantics();
  const SemanticsNode* card = tree.findByLabel("Card");
  ASSERT_NE(card, nullptr);
  ASSERT_EQ(card->children.size(), 2u) << tree.dump();
  EXPECT_EQ(card->children[0].label, "one");
  EXPECT_EQ(card->children[1].label, "two");
  const SemanticsNode* outer = tree.findByLabel("Outer");
  ASSERT_NE(outer, nullptr);
  ASSERT_EQ(outer->children.size(), 1u);
  EXPECT_EQ(outer->children[0].label, "Inner");
}

TEST(Semantics, TwoButtonsSideBySideStayTwoNodesUnderAPlainParent) {
  WidgetTester t;
  t.pumpWidget(
      ltr(Semantics({.label = "Row",
                     .child = Row({.children = {
                                       Semantics({.label = "Prev",
                                                  .button = true,
                                                  .onTap = [] {},
                                                  .child = SizedBox({.width = 40.0, .height = 40.0})}),
                                       Semantics({.label = "Next",
                                                  .button = true,
                                                  .onTap = [] {},
                                                  .child = SizedBox({.width = 40.0, .height = 40.0})}),
                                   }})})));
  SemanticsNode tree = t.semantics();
  const SemanticsNode* row = tree.findByLabel("Row");
  ASSERT_NE(row, nullptr);
  // The two share the tap action and the button flag, so neither may merge into the row
  // (which could take only one of them): both become child nodes of it.
  ASSERT_EQ(row->children.size(), 2u) << tree.dump();
  EXPECT_EQ(row->children[0].label, "Prev");
  EXPECT_EQ(row->children[1].label, "Next");
  EXPECT_FALSE(row->hasAction(SemanticsAction::tap));
}

TEST(Semantics, MergeSemanticsReadsTheSubtreeAsOneNodeWithItsActions) {
  WidgetTester t;
  int taps = 0;
  t.pumpWidget(ltr(MergeSemantics(Row({.children = {
                                           Text("Notifications"),
                                           Semantics({.toggled = true,
                                                      .onTap = [&] { ++taps; },
                                                      .child = SizedBox({.width = 51.0, .height = 31.0})}),
                                       }}))));
  SemanticsNode tree = t.semantics();
  const SemanticsNode* n = tree.findByLabel("Notifications");
  ASSERT_NE(n, nullptr) << tree.dump();
  EXPECT_EQ(n->flags.isToggled, std::optional<bool>(true));
  EXPECT_TRUE(n->performAction(SemanticsAction::tap));
  EXPECT_EQ(taps, 1);
}

TEST(Semantics, ExcludedHiddenAndOffstagePartsAreNotRead) {
  WidgetTester t;
  t.pumpWidget(
      ltr(Column({.children = {
                      ExcludeSemantics({.child = Text("decoration")}),
                      Semantics({.label = "Star", .excludeSemantics = true, .child = Text("★")}),
                      Offstage({.child = Text("behind")}),
                      Opacity({.opacity = 0.0, .child = Text("transparent")}),
                      Opacity({.opacity = 0.0, .alwaysIncludeSemantics = true, .child = Text("kept")}),
                      Text("shown"),
                  }})));
  SemanticsNode tree = t.semantics();
  EXPECT_EQ(labelsOf(tree), (std::vector<std::string>{"Star", "kept", "shown"})) << tree.dump();
  EXPECT_FALSE(t.any(find::text("behind")));
  EXPECT_TRUE(t.any(find::text("behind").includingOffstage()));
}

TEST(Semantics, SelectionLiveRegionHeaderAndValueShowInTheDump) {
  WidgetTester t;
  t.pumpWidget(
      ltr(Column({.children = {
                      Semantics({.label = "Today", .selected = true, .header = true}),
                      Semantics({.label = "Countdown", .value = "12 minutes", .liveRegion = true}),
                      Semantics({.label = "Volume", .hint = "Double tap to change", .enabled = false}),
                  }})));
  std::string dump = t.dumpSemantics();
  EXPECT_NE(dump.find("label: \"Today\" flags: [header, selected]"), std::string::npos) << dump;
  EXPECT_NE(dump.find("label: \"Countdown\" value: \"12 minutes\" flags: [liveRegion]"), std::string::npos) << dump;
  EXPECT_NE(dump.find("hint: \"Double tap to change\" flags: [not enabled]"), std::string::npos) << dump;
}

TEST(Semantics, CustomActionsAndIncreaseDecreaseReachTheirHandlers) {
  WidgetTester t;
  std::vector<std::string> calls;
  t.pumpWidget(ltr(Semantics({.label = "Reminder",
                              .onIncrease = [&] { calls.push_back("increase"); },
                              .onDecrease = [&] { calls.push_back("decrease"); },
                              .customSemanticsActions = {{"Snooze", [&] { calls.push_back("snooze"); }}},
                              .child = SizedBox({.width = 100.0, .height = 40.0})})));
  SemanticsNode tree = t.semantics();
  const SemanticsNode* n = tree.findByLabel("Reminder");
  ASSERT_NE(n, nullptr);
  EXPECT_TRUE(n->performAction(SemanticsAction::increase));
  EXPECT_TRUE(n->performAction(SemanticsAction::decrease));
  EXPECT_TRUE(n->performCustomAction("Snooze"));
  EXPECT_FALSE(n->performCustomAction("Delete"));
  EXPECT_FALSE(n->performAction(SemanticsAction::longPress));
  EXPECT_EQ(calls, (std::vector<std::string>{"increase", "decrease", "snooze"}));
}

TEST(Semantics, ActionsOfANodeWhoseWidgetLeftDoNothing) {
  WidgetTester t;
  int taps = 0;
  t.pumpWidget(ltr(Semantics(
      {.label = "Go", .onTap = [&] { ++taps; }, .child = SizedBox({.width = 10.0, .height = 10.0})})));
  SemanticsNode tree = t.semantics();
  t.pumpWidget(ltr(SizedBox({.width = 10.0, .height = 10.0})));
  const SemanticsNode* n = tree.findByLabel("Go");
  ASSERT_NE(n, nullptr);
  EXPECT_FALSE(n->performAction(SemanticsAction::tap));
  EXPECT_EQ(taps, 0);
}

TEST(Semantics, GestureDetectorsOfferTheirGesturesAndRectsAreInViewCoordinates) {
  WidgetTester t;
  int taps = 0, longs = 0;
  t.pumpWidget(
      ltr(Align({.alignment = Alignment::topLeft(),
                 .child = Padding(
                     {.padding = EdgeInsets::only(10, 20, 0, 0),
                      .child = GestureDetector(
                          {.onTap = [&] { ++taps; },
                           .onLongPress = [&] { ++longs; },
                           .child = SizedBox({.width = 60.0, .height = 30.0, .child = Text("Qibla")})})})})));
  SemanticsNode tree = t.semantics();
  const SemanticsNode* n = tree.findByLabel("Qibla");
  ASSERT_NE(n, nullptr) << tree.dump();
  EXPECT_TRUE(n->hasAction(SemanticsAction::tap));
  EXPECT_TRUE(n->hasAction(SemanticsAction::longPress));
  EXPECT_EQ(n->rect, Rect::fromLTWH(10, 20, 60, 30));
  n->performAction(SemanticsAction::longPress);
  EXPECT_EQ(longs, 1);
  // The finder taps the centre of what the label covers.
  t.tap(find::bySemanticsLabel("Qibla"));
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(t.any(find::bySemanticsLabelContaining("Qib")));
}

}  // namespace
}  // namespace ui
