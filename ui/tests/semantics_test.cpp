// Semantics: how annotations fold into nodes (merging, containers, explicit child nodes,
// exclusion, hidden and offstage parts), the flags and actions the screens rely on, and
// the finders built on them.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/json.h"
#include "ui/rendering/semantics_review.h"
#include "ui/testing/screen_checks.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace ui {
namespace {

WidgetPtr semanticsLtr(WidgetPtr child) {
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
      semanticsLtr(Semantics({.button = true, .child = Column({.children = {Text("Fajr"), Text("05:12")}})})));
  SemanticsNode tree = t.semantics();
  EXPECT_EQ(labelsOf(tree), (std::vector<std::string>{"Fajr\n05:12"}));
  const SemanticsNode* n = tree.findByLabel("Fajr\n05:12");
  ASSERT_NE(n, nullptr);
  EXPECT_TRUE(n->flags.isButton);
}

TEST(Semantics, ContainersAndExplicitChildNodesKeepChildrenApart) {
  WidgetTester t;
  t.pumpWidget(semanticsLtr(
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
      semanticsLtr(Semantics({.label = "Row",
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
  t.pumpWidget(semanticsLtr(MergeSemantics(Row({.children = {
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
      semanticsLtr(Column({.children = {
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

// A label that costs to format is made when the semantics are read, each time, never by the
// build or the paint; a plain label set beside it wins.
TEST(Semantics, ALazyLabelIsMadeOnlyWhenTheSemanticsAreRead) {
  WidgetTester t;
  int made = 0;
  auto view = [&](std::string day) {
    return semanticsLtr(Column({.children = {
                           Semantics({.lazyLabel = [&made, day] { ++made; return day; }, .button = true,
                                      .excludeSemantics = true, .child = Text("18")}),
                           Semantics({.label = "plain", .lazyLabel = [&made] { ++made; return std::string("lazy"); },
                                      .child = SizedBox({.width = 10, .height = 10})}),
                       }}));
  };
  t.pumpWidget(view("Wednesday, February 18"));
  t.paint();
  EXPECT_EQ(made, 0);
  SemanticsNode tree = t.semantics();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(labelsOf(tree), (std::vector<std::string>{"Wednesday, February 18", "plain"})) << tree.dump();
  const SemanticsNode* day = tree.findByLabel("Wednesday, February 18");
  ASSERT_NE(day, nullptr);
  EXPECT_TRUE(day->flags.isButton);
  EXPECT_EQ(day->textDirection, std::optional<TextDirection>(TextDirection::ltr));
  // A rebuild brings its own label.
  t.pumpWidget(view("Thursday, February 19"));
  EXPECT_TRUE(t.any(find::bySemanticsLabel("Thursday, February 19")));
  EXPECT_FALSE(t.any(find::bySemanticsLabel("Wednesday, February 18")));
}

TEST(Semantics, SelectionLiveRegionHeaderAndValueShowInTheDump) {
  WidgetTester t;
  t.pumpWidget(
      semanticsLtr(Column({.children = {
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
  t.pumpWidget(semanticsLtr(Semantics({.label = "Reminder",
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
  t.pumpWidget(semanticsLtr(Semantics(
      {.label = "Go", .onTap = [&] { ++taps; }, .child = SizedBox({.width = 10.0, .height = 10.0})})));
  SemanticsNode tree = t.semantics();
  t.pumpWidget(semanticsLtr(SizedBox({.width = 10.0, .height = 10.0})));
  const SemanticsNode* n = tree.findByLabel("Go");
  ASSERT_NE(n, nullptr);
  EXPECT_FALSE(n->performAction(SemanticsAction::tap));
  EXPECT_EQ(taps, 0);
}

TEST(Semantics, GestureDetectorsOfferTheirGesturesAndRectsAreInViewCoordinates) {
  WidgetTester t;
  int taps = 0, longs = 0;
  t.pumpWidget(
      semanticsLtr(Align({.alignment = Alignment::topLeft(),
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

// Whatever gives a node its tap, it is announced as something to press; a role of its own (a
// switch, a checkbox, a text field, a link) stays, and a text without a tap stays a text.
TEST(Semantics, WhatCanBeTappedIsAButtonUnlessItHasARoleOfItsOwn) {
  WidgetTester t;
  t.pumpWidget(semanticsLtr(Column({.children = {
      GestureDetector({.onTap = [] {}, .child = Text("23 Rajab 1448")}),
      Semantics({.label = "LOCATION: London", .onTap = [] {}, .excludeSemantics = true, .child = Text("London")}),
      Semantics({.label = "Reminders", .toggled = false, .onTap = [] {}}),
      Semantics({.label = "Fajr prayed", .checked = true, .onTap = [] {}}),
      Semantics({.label = "Source", .link = true, .onTap = [] {}}),
      Text("Dhuhr 12:16"),
  }})));
  const SemanticsNode tree = t.semantics();
  struct Case {
    const char* label;
    const char* role;
  };
  for (const Case c : {Case{"23 Rajab 1448", "button"}, Case{"LOCATION: London", "button"}, Case{"Reminders", "switch"},
                       Case{"Fajr prayed", "checkbox"}, Case{"Source", "link"}, Case{"Dhuhr 12:16", "text"}}) {
    const SemanticsNode* n = tree.findByLabel(c.label);
    ASSERT_NE(n, nullptr) << c.label << "\n" << tree.dump();
    EXPECT_EQ(semanticsRole(*n), c.role) << c.label;
  }
  EXPECT_TRUE(tree.findByLabel("23 Rajab 1448")->flags.isButton);
  EXPECT_FALSE(tree.findByLabel("Reminders")->flags.isButton);
}

// The review a screen reader user would ask for: what each node reads as, and the faults.
std::vector<std::string> reasons(WidgetTester& t, TextDirection d = TextDirection::ltr) {
  std::vector<std::string> out;
  for (const auto& o : reviewSemantics(t.semantics(), d).offences) out.push_back(o.reason);
  return out;
}

TEST(SemanticsReview, DescribesEachNodeInReadingOrderWithRoleStatesAndActions) {
  WidgetTester t;
  t.pumpWidget(semanticsLtr(Column({.children = {Semantics({.header = true, .child = Text("Prayers")}),
                                        Semantics({.label = "Fajr", .value = "05:12", .button = true, .selected = true, .onTap = [] {}}),
                                        Semantics({.label = "Next", .button = true, .enabled = false})}})));
  const std::string text = describeSemantics(t.semantics());
  EXPECT_NE(text.find("2. header \"Prayers\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("3. button \"Fajr\" value \"05:12\" (selected) [tap]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("4. button \"Next\" (disabled)\n"), std::string::npos) << text;
  auto review = reviewSemantics(t.semantics(), TextDirection::ltr);
  EXPECT_EQ(review.controls, 1);
  EXPECT_TRUE(review.offences.empty());
  EXPECT_EQ(semanticsJson(t.semantics())["children"][1]["role"], "button");
}

TEST(SemanticsReview, FindsWhatAScreenReaderUserWouldMeetWrong) {
  struct Case {
    const char* name;
    WidgetPtr view;
    std::vector<std::string> reasons;
  };
  auto tap = [] {};
  std::vector<Case> cases = {
      {"an icon button", GestureDetector({.onTap = tap, .child = SizedBox({.width = 40.0, .height = 40.0})}), {"a control with no label"}},
      {"a label from its texts", GestureDetector({.onTap = tap, .child = Text("Qibla")}), {}},
      {"a tooltip read as its label", Semantics({.onTap = tap, .tooltip = "Close", .child = SizedBox({.width = 4.0, .height = 4.0})}), {}},
      {"a raw key", Semantics({.label = "prayer_fajr", .child = SizedBox({.width = 4.0, .height = 4.0})}), {"reads a raw key \"prayer_fajr\""}},
      {"an asset", Semantics({.label = "assets/moon.png", .image = true, .child = SizedBox({.width = 4.0, .height = 4.0})}),
       {"reads an asset name \"assets/moon.png\""}},
      {"a glyph code", Semantics({.label = "0xe80d", .child = SizedBox({.width = 4.0, .height = 4.0})}), {"reads a glyph code \"0xe80d\""}},
      {"an unlabelled image", Semantics({.image = true, .child = SizedBox({.width = 4.0, .height = 4.0})}),
       {"an image with no label (exclude it if it is decoration)"}},
      {"an inert button", Semantics({.label = "Save", .button = true, .child = SizedBox({.width = 4.0, .height = 4.0})}),
       {"a button without an action not announced as disabled"}},
      {"a choice without its state", Semantics({.label = "Hanafi", .inMutuallyExclusiveGroup = true, .onTap = tap,
                                                .child = SizedBox({.width = 4.0, .height = 4.0})}),
       {"a choice that does not announce whether it is chosen"}},
  };
  for (auto& c : cases) {
    WidgetTester t;
    t.pumpWidget(semanticsLtr(Center({.child = c.view})));
    EXPECT_EQ(reasons(t), c.reasons) << c.name;
  }
}

TEST(Semantics, AButtonThatSpeaksAloneStillDoesWhatATapOnItDoes) {
  int taps = 0;
  auto button = [&](std::optional<bool> enabled) {
    return semanticsLtr(Center({.child = Semantics({.label = "Save", .button = true, .enabled = enabled, .excludeSemantics = true,
                                           .child = GestureDetector({.onTap = [&] { ++taps; }, .child = Text("Save it now")})})}));
  };
  WidgetTester t;
  t.pumpWidget(button(std::nullopt));
  SemanticsNode tree = t.semantics();
  const SemanticsNode* n = tree.findByLabel("Save");
  ASSERT_NE(n, nullptr) << tree.dump();
  EXPECT_TRUE(n->performAction(SemanticsAction::tap));
  EXPECT_EQ(taps, 1);
  t.pumpWidget(button(false));
  tree = t.semantics();
  EXPECT_FALSE(tree.findByLabel("Save")->hasAction(SemanticsAction::tap)) << "a disabled button offers nothing";
  // One with nothing under it that answers reads as disabled.
  t.pumpWidget(semanticsLtr(Center({.child = Semantics({.label = "Locked", .button = true, .excludeSemantics = true, .child = Text("Locked row")})})));
  tree = t.semantics();
  EXPECT_EQ(tree.findByLabel("Locked")->flags.isEnabled, false);
}

TEST(SemanticsReview, RightToLeftRowsAreReadFromTheRightUnlessTheirTextsRunLeftToRight) {
  auto row = [](TextDirection cells, bool mirrored) {
    auto cell = [&](const char* label, double left) {
      return Positioned({.left = mirrored ? 300 - left : left, .top = 0.0, .child = Directionality({.textDirection = cells, .child = Text(label)})});
    };
    return Directionality({.textDirection = TextDirection::rtl,
                           .child = SizedBox({.width = 400.0, .height = 40.0, .child = Stack({.children = {cell("one", 0), cell("two", 200)}})})});
  };
  WidgetTester t;
  t.pumpWidget(row(TextDirection::rtl, true));
  EXPECT_TRUE(reasons(t, TextDirection::rtl).empty());
  t.pumpWidget(row(TextDirection::rtl, false));
  EXPECT_EQ(reasons(t, TextDirection::rtl),
            (std::vector<std::string>{"lies right of text \"one\" @(0,0) but is read after it"}));
  EXPECT_TRUE(reasons(t, TextDirection::ltr).empty()) << "left to right, the same order is right";
  t.pumpWidget(row(TextDirection::ltr, false));
  EXPECT_TRUE(reasons(t, TextDirection::rtl).empty()) << "a clock's digits keep their order";
}

// The screen checks name what a user would notice: a control cut by the screen's edge, one under
// a covering bar, two that overlap (a control inside another is not a fault), and texts that do
// not stand out from their background (their own opacity and a faded ancestor counted).
TEST(ScreenChecks, CutCoveredAndOverlappingControlsAndLowContrastTexts) {
  WidgetTester t;
  auto button = [](const char* label, double left, double top, double w, double h, WidgetPtr child = nullptr) {
    return Positioned({.left = left, .top = top, .width = w, .height = h,
                       .child = Semantics({.label = label, .button = true, .onTap = [] {},
                                           .child = child ? child : WidgetPtr(SizedBox::expand())})});
  };
  t.pumpWidget(semanticsLtr(Stack({.children = {
                              button("Whole", 10, 10, 100, 40),
                              button("Card", 10, 100, 200, 100,
                                     Stack({.children = {Positioned({.left = 10, .top = 10, .width = 50, .height = 30,
                                                                     .child = Semantics({.label = "Inner", .button = true,
                                                                                         .onTap = [] {}, .child = SizedBox::expand()})})}})),
                              button("Edge", 350, 300, 80, 40),
                              button("Below", 10, 820, 100, 60),
                              button("Pill", 150, 400, 100, 40),
                              button("Other pill", 200, 410, 100, 40),
                              button("Under bar", 10, 760, 100, 30),
                          }})));
  std::vector<std::string> faults =
      cutOrCoveredControls(t, {.covers = {Rect::fromLTWH(0, 770, 393, 82)}});
  auto mentions = [&](const std::string& what) {
    return std::count_if(faults.begin(), faults.end(), [&](const std::string& f) { return f.find(what) != std::string::npos; });
  };
  EXPECT_EQ(mentions("'Whole'"), 0) << ::testing::PrintToString(faults);
  EXPECT_EQ(mentions("'Inner'"), 0) << ::testing::PrintToString(faults);
  EXPECT_EQ(mentions("'Edge' (350.0, 300.0, 430.0, 340.0) is cut"), 1) << ::testing::PrintToString(faults);
  EXPECT_EQ(mentions("'Below' (10.0, 820.0, 110.0, 880.0) is cut"), 1) << ::testing::PrintToString(faults);
  EXPECT_EQ(mentions("'Below' (10.0, 820.0, 110.0, 880.0) is covered"), 1) << ::testing::PrintToString(faults);
  EXPECT_EQ(mentions("'Under bar' (10.0, 760.0, 110.0, 790.0) is covered"), 1) << ::testing::PrintToString(faults);
  EXPECT_EQ(mentions("and 'Other pill' (200.0, 410.0, 300.0, 450.0) overlap"), 1) << ::testing::PrintToString(faults);
  EXPECT_EQ(faults.size(), 5u) << ::testing::PrintToString(faults);

  // In a 100-high scroll view a control half under its lower edge or wholly below is scroll
  // content, a fault only when it must be seen.
  auto chip = [](const char* label) {
    return Semantics({.label = label, .button = true, .onTap = [] {}, .child = SizedBox({.width = 200.0, .height = 40.0})});
  };
  t.pumpWidget(semanticsLtr(Align({.alignment = Alignment::topLeft(),
                          .child = SizedBox({.width = 200.0, .height = 100.0,
                                             .child = SingleChildScrollView({.child = Column({.children = {
                                                                                 SizedBox({.height = 80.0}), chip("Half"),
                                                                                 SizedBox({.height = 30.0}), chip("Away")}})})})})));
  EXPECT_EQ(cutOrCoveredControls(t), std::vector<std::string>{});
  faults = cutOrCoveredControls(t, {.inView = {"Away", "Half"}});
  EXPECT_EQ(faults, (std::vector<std::string>{"'Half' (0.0, 80.0, 200.0, 120.0) is clipped to (0.0, 80.0, 200.0, 100.0)",
                                              "'Away' (0.0, 150.0, 200.0, 190.0) is out of view"}));

  struct Case {
    const char* text;
    Color color;
    double opacity;
    bool low;
  };
  const Case cases[] = {{"Navy", Color(0xFF00193E), 1, false},
                        {"Peach", Color(0xFFFBBC91), 1, true},
                        {"Grey", Color(0xFF8493A4), 1, true},
                        {"Faint navy", Color(0xFF00193E).withOpacity(0.3), 1, true},
                        {"Faded navy", Color(0xFF00193E), 0.35, true}};
  WidgetList texts;
  for (const Case& c : cases) {
    texts.push_back(Opacity({.opacity = c.opacity, .child = Text(c.text, {.style = TextStyle{.color = c.color}})}));
  }
  t.pumpWidget(semanticsLtr(Column({.children = texts})));
  std::vector<std::string> low = lowContrastTexts(t, Colors::white);
  for (const Case& c : cases) {
    bool named = std::any_of(low.begin(), low.end(), [&](const std::string& l) { return l.rfind("'" + std::string(c.text) + "'", 0) == 0; });
    EXPECT_EQ(named, c.low) << c.text << " " << ::testing::PrintToString(low);
  }
  EXPECT_NEAR(contrastRatio(Color(0xFFFBBC91), Colors::white), 1.65, 0.01);
  EXPECT_NEAR(contrastRatio(Colors::black, Colors::white), 21.0, 1e-9);
  EXPECT_EQ(lowContrastTexts(t, Colors::white, 4.5, {"Navy"}), std::vector<std::string>{});
}

// A line that ends inside a word and the next that goes on with it are named; breaks at blanks,
// hyphens and line feeds are not. The kit's engine: every glyph half an em wide.
TEST(ScreenChecks, WordsBrokenAcrossLines) {
  WidgetTester t;
  struct Case {
    const char* text;
    double width;
    bool broken;
  };
  const Case cases[] = {{"Einstellungen", 40, true},   {"Impostazioni", 200, false}, {"Teile den Lohn", 40, false},
                        {"Fajr\nDhuhr", 200, false},   {"Gebets-erinnerung", 50, true}, {"ab-cd", 15, false},
                        {"الإعدادات", 20, true}};
  WidgetList texts;
  for (const Case& c : cases) {
    texts.push_back(SizedBox({.width = c.width, .child = Text(c.text, {.style = TextStyle{.fontSize = 10}})}));
  }
  t.pumpWidget(semanticsLtr(Column({.children = texts, .crossAxisAlignment = CrossAxisAlignment::start})));
  std::vector<std::string> broken = wordsBrokenAcrossLines(t);
  for (const Case& c : cases) {
    bool named = std::any_of(broken.begin(), broken.end(),
                             [&](const std::string& l) { return l.rfind("'" + std::string(c.text) + "' breaks", 0) == 0; });
    EXPECT_EQ(named, c.broken) << c.text << " " << ::testing::PrintToString(broken);
  }
  EXPECT_EQ(wordsBrokenAcrossLines(t, {"Teile den Lohn"}), std::vector<std::string>{});
}


// What the every-view check finds, each planted: a text under a button or under the plate that
// holds one, where no scroll brings it clear; a text past the screen's edge; a word broken across
// two lines. A list that scrolls clear of its footer, a page behind a modal barrier and a row
// scrolled out of a clipping view are none. The kit's engine: every glyph half an em wide.
TEST(ScreenChecks, TextsUnderAControlOutOfViewOrBrokenAreOffences) {
  WidgetTester t;
  auto button = [](const char* label, Color color) {
    return Semantics({.button = true, .onTap = [] {},
                      .child = Container({.color = color, .height = 50.0,
                                          .child = Center({.child = Text(label, {.style = TextStyle{.fontSize = 16}})})})});
  };
  auto kinds = [&] {
    std::vector<std::string> out;
    for (const auto& o : screenOffences(t)) out.push_back(o.substr(0, o.find(':')) + " " + o.substr(o.find('"'), o.find('"', o.find('"') + 1) - o.find('"') + 1));
    return out;
  };
  // A text under the page's button; one beside it; one past the right edge; a word broken.
  t.pumpWidget(semanticsLtr(Stack({.children = {
      Positioned({.left = 20, .top = 790, .child = Text("Under the button", {.style = TextStyle{.fontSize = 16}})}),
      Positioned({.left = 20, .top = 700, .child = Text("Above the button", {.style = TextStyle{.fontSize = 16}})}),
      Positioned({.left = 300, .top = 100, .child = Text("Far beyond the edge", {.style = TextStyle{.fontSize = 16}, .softWrap = false})}),
      Positioned({.left = 20, .top = 200, .width = 40, .child = Text("Einstellungen", {.style = TextStyle{.fontSize = 10}})}),
      Positioned({.left = 0, .right = 0, .bottom = 20, .child = button("Next", Color(0xFFFF8F6E))})}})));
  EXPECT_EQ(kinds(), (std::vector<std::string>{"broken word \"Einstellungen\"", "under a control \"Under the button\"",
                                              "out of view \"Far beyond the edge\""}))
      << ::testing::PrintToString(screenOffences(t));

  // A list under a footer whose plate holds the button: with the footer's room reserved below
  // it every row scrolls clear; without it the last row stays under the plate.
  auto listUnderFooter = [&](double reserved) {
    WidgetList rows;
    for (int i = 0; i < 30; ++i) rows.push_back(SizedBox({.height = 40.0, .child = Text("Row " + std::to_string(i), {.style = TextStyle{.fontSize = 16}})}));
    return semanticsLtr(Stack({.children = {
        Positioned({.left = 0, .top = 0, .right = 0, .bottom = 0,
                    .child = SingleChildScrollView({.padding = EdgeInsets::only(0, 0, 0, reserved),
                                                    .child = Column({.children = std::move(rows)})})}),
        Positioned({.left = 0, .right = 0, .bottom = 0,
                    .child = ColoredBox({.color = Color(0xFF002449),
                                         .child = Padding({.padding = EdgeInsets::all(20), .child = button("Next", Color(0xFFFF8F6E))})})})}}));
  };
  t.pumpWidget(listUnderFooter(90));
  EXPECT_EQ(screenOffences(t), std::vector<std::string>{});
  t.pumpWidget(listUnderFooter(0));
  auto faults = screenOffences(t);
  ASSERT_EQ(faults.size(), 2u) << ::testing::PrintToString(faults);
  EXPECT_NE(faults[0].find("under a control: \"Row 28\""), std::string::npos) << faults[0];
  EXPECT_NE(faults[0].find("button 'Next'"), std::string::npos) << faults[0];
  EXPECT_NE(faults[1].find("under a control: \"Row 29\""), std::string::npos) << faults[1];

  // A sheet over its barrier: the page's text under the sheet's button is the page's; a row of a
  // clipping list out of its view is scrolled to.
  WidgetList chips;
  for (int i = 0; i < 12; ++i) chips.push_back(SizedBox({.width = 80.0, .child = Text("Chip " + std::to_string(i), {.style = TextStyle{.fontSize = 16}})}));
  t.pumpWidget(semanticsLtr(Stack({.children = {
      Positioned({.left = 20, .top = 790, .child = Text("Under the sheet", {.style = TextStyle{.fontSize = 16}})}),
      Positioned({.left = 0, .top = 100, .right = 0, .height = 30,
                  .child = ListView({.scrollDirection = Axis::horizontal, .children = std::move(chips)})}),
      Positioned({.left = 0, .top = 0, .right = 0, .bottom = 0,
                  .child = Semantics({.label = "Dismiss", .button = true, .onTap = [] {},
                                      .child = ColoredBox({.color = Color(0x80000000)})})}),
      Positioned({.left = 0, .right = 0, .bottom = 0, .height = 200,
                  .child = ColoredBox({.color = Color(0xFF062447),
                                       .child = Align({.alignment = Alignment::bottomCenter(), .child = button("Done", Color(0xFFFF8F6E))})})})}})));
  EXPECT_EQ(screenOffences(t), std::vector<std::string>{});
}

// A control past the screen's edge that no scroll brings whole into view is an offence (a row
// to tap below the foot of a sheet that does not scroll to it); the same row in a column that
// scrolls to it, one along a list that scrolls sideways, one behind a modal barrier, one a clip
// hides wholly, one turned (a wheel's label along its arc) and a tap area larger than the screen
// are not. The screen: 800 × 600.
TEST(ScreenChecks, AControlPastTheScreensEdgeWhereNoScrollBringsItIsAnOffence) {
  WidgetTester t;
  t.setSurfaceSize(Size(800, 600));
  enum Holder { fixed, scrolling, sideways, behindBarrier, clippedAway, turned, surface };
  struct Case {
    const char* what;
    Holder holder;
    double top;  // the row's top; it is 50 high
    bool offence;
  };
  const Case cases[] = {
      {"a row partly below the foot of a column that does not scroll", fixed, 570, true},
      {"a row wholly below it", fixed, 620, true},
      {"a row on the screen", fixed, 500, false},
      {"a row partly below the foot of a column that scrolls to it", scrolling, 570, false},
      {"a row at the end of a list that scrolls sideways", sideways, 0, false},
      {"a row partly below the foot, behind a modal barrier", behindBarrier, 570, false},
      {"a row partly below the foot, wholly outside its clip", clippedAway, 570, false},
      {"a row turned partly below the foot", turned, 570, false},
      {"a tap area taller than the screen", surface, 0, false},
  };
  for (const Case& c : cases) {
    auto row = [](const std::string& label, double width, double height) {
      return Semantics({.label = label, .button = true, .onTap = [] {},
                        .child = Container({.color = Color(0xFF00193E), .width = width, .height = height})});
    };
    WidgetPtr page;
    switch (c.holder) {
      case fixed:
      case behindBarrier:
        page = Stack({.children = {Positioned({.left = 20, .top = c.top, .child = row("Mark Isha", 300, 50)})}});
        break;
      case scrolling:
        page = SingleChildScrollView({.child = Column({.children = {SizedBox({.height = c.top}), row("Mark Isha", 300, 50)},
                                                       .crossAxisAlignment = CrossAxisAlignment::start})});
        break;
      case sideways: {
        WidgetList rows;
        for (int i = 0; i < 4; ++i) rows.push_back(Padding({.padding = EdgeInsets::all(10), .child = row("Card " + std::to_string(i), 300, 50)}));
        page = Positioned({.left = 0, .top = 100, .right = 0, .height = 70,
                           .child = ListView({.scrollDirection = Axis::horizontal, .children = std::move(rows)})});
        page = Stack({.children = {page}});
        break;
      }
      case turned:
        page = Stack({.children = {Positioned({.left = 20, .top = c.top, .child = Transform::rotate(0.3, row("Mark Isha", 300, 50))})}});
        break;
      case clippedAway:
        page = Stack({.children = {Positioned({.left = 0, .top = 0, .width = 800, .height = 400,
                                               .child = ClipRect({.child = Stack({.children = {
                                                   Positioned({.left = 20, .top = c.top, .child = row("Mark Isha", 300, 50)})}})})})}});
        break;
      case surface:
        page = Stack({.children = {Positioned({.left = 0, .top = 0, .child = row("Continue", 800, 900)})}});
        break;
    }
    if (c.holder == behindBarrier) {
      page = Stack({.children = {page, Positioned({.left = 0, .top = 0, .right = 0, .bottom = 0,
                                                   .child = Semantics({.label = "Dismiss", .button = true, .onTap = [] {},
                                                                       .child = ColoredBox({.color = Color(0x80000000)})})})}});
    }
    t.pumpWidget(semanticsLtr(page));
    const auto offences = screenOffences(t);
    const bool found = std::any_of(offences.begin(), offences.end(),
                                   [](const std::string& o) { return o.rfind("control off the screen:", 0) == 0; });
    EXPECT_EQ(found, c.offence) << c.what << " " << ::testing::PrintToString(offences);
  }
}

// A text whose lines the edge of a scroll view parts as it stands, one wholly in view and the
// next wholly past the edge where a button stands, reads as whole above the button though a
// scroll would bring the rest (a sheet's last line hidden at its footer). Not when the edge cuts
// through a line or through a card the text stands on (both show that the view goes on), nor
// when no control stands where the hidden line is. The kit's engine: glyphs half an em wide,
// lines of 1.2 em (at size 10 a line is 12 high, "Alpha beta gamma" fills 80 of the 100).
TEST(ScreenChecks, ALineHiddenAtTheEdgeOfItsViewAtAControlReadsAsWhole) {
  WidgetTester t;
  struct Case {
    const char* what;
    double top;       // where the text starts in its view, which ends at 300
    bool card;        // the text on a card as high as it
    double button;    // where the button's top stands
    bool offence;
  };
  const Case cases[] = {
      {"its second line wholly past the edge, at the button", 288, false, 300, true},
      {"the edge through its first line", 294, false, 300, false},
      {"on a card the edge cuts", 288, true, 300, false},
      {"no control where the line is hidden", 288, false, 330, false},
      {"wholly in view", 250, false, 300, false},
  };
  for (const Case& c : cases) {
    WidgetPtr text = SizedBox({.width = 100, .child = Text("Alpha beta gamma delta", {.style = TextStyle{.fontSize = 10}})});
    if (c.card) text = ColoredBox({.color = Color(0xFF0B2E55), .child = text});
    t.pumpWidget(semanticsLtr(Stack({.children = {
        Positioned({.left = 0, .top = 0, .width = 200, .height = 300,
                    .child = SingleChildScrollView({.child = Column({.children = {SizedBox({.height = c.top}), text, SizedBox({.height = 100})},
                                                                     .crossAxisAlignment = CrossAxisAlignment::start})})}),
        Positioned({.left = 0, .top = c.button, .width = 200, .height = 50,
                    .child = Semantics({.label = "Done", .button = true, .onTap = [] {},
                                        .child = ColoredBox({.color = Color(0xFFFF8F6E)})})})}})));
    const auto offences = screenOffences(t);
    const bool found = std::any_of(offences.begin(), offences.end(), [](const std::string& o) {
      return o.rfind("out of view: \"Alpha beta gamma delta\"", 0) == 0 && o.find("reads as whole") != std::string::npos;
    });
    EXPECT_EQ(found, c.offence) << c.what << " " << ::testing::PrintToString(offences);
  }
}

// A text that a rounded clip's corner cuts is out of view, as the phone frame's corner cuts the
// last tab's label: in the clip's own box or in one scaled to fit; the same text along the clip's
// straight edge, under a corner too small to reach its letters or under a square clip is seen.
// The kit's engine: every glyph half an em wide, lines of 1.2 em (78 by 14.4 at size 12).
TEST(ScreenChecks, ATextAtARoundedClipsCornerIsCutOutOfView) {
  WidgetTester t;
  enum Corners { rounded, slightlyRounded, square };
  struct Case {
    const char* what;
    Corners clip;
    bool inCorner;
    bool scaled;
    bool cut;
  };
  const Case cases[] = {
      {"in the corner of a rounded clip", rounded, true, false, true},
      {"in the corner of a rounded clip scaled to half its size", rounded, true, true, true},
      {"along the rounded clip's straight edge", rounded, false, false, false},
      {"in the corner of a clip rounded by 4", slightlyRounded, true, false, false},
      {"in the corner of a square clip", square, true, false, false},
  };
  for (const Case& c : cases) {
    WidgetPtr label = Text("Einstellungen", {.style = TextStyle{.fontSize = 12}, .softWrap = false});
    WidgetPtr content = SizedBox({.width = 200, .height = 100,
                                  .child = Stack({.children = {c.inCorner ? Positioned({.right = 0, .bottom = 4, .child = label})
                                                                          : Positioned({.left = 61, .bottom = 4, .child = label})}})});
    WidgetPtr clipped = c.clip == square ? WidgetPtr(ClipRect({.child = content}))
                                         : WidgetPtr(ClipRRect({.borderRadius = BorderRadius::circular(c.clip == rounded ? 40 : 4), .child = content}));
    if (c.scaled) clipped = SizedBox({.width = 100, .height = 50, .child = FittedBox({.child = clipped})});
    t.pumpWidget(semanticsLtr(Stack({.children = {Positioned({.left = 50, .top = 100, .child = clipped})}})));
    const auto offences = screenOffences(t);
    const bool cut = std::any_of(offences.begin(), offences.end(), [](const std::string& o) {
      return o.rfind("out of view: \"Einstellungen\"", 0) == 0 && o.find("rounded corner") != std::string::npos;
    });
    EXPECT_EQ(cut, c.cut) << c.what << " " << ::testing::PrintToString(offences);
  }
}

// A button's own label may not reach the edge of the plate the button draws under it (its fill,
// within its border): a fixed-size button with a label too long for it, wrapped or run to the
// sides, crowds it; the same label made smaller within a padding, a short label, and a text
// button with no plate do not. The kit's engine: every glyph half an em wide (8 at size 16).
TEST(ScreenChecks, ALabelAtItsOwnButtonsPlateEdgeCrowdsIt) {
  WidgetTester t;
  enum Plate { bordered, filled, none };
  struct Case {
    const char* what;
    const char* label;
    Plate plate;
    double width;
    bool fitted;
    bool crowds;
  };
  const Case cases[] = {
      {"a long label wrapped in a bordered button", "Auf automatisch stellen", bordered, 120, false, true},
      {"the same label made smaller within a padding", "Auf automatisch stellen", bordered, 120, true, false},
      {"a short label", "Next", bordered, 120, false, false},
      {"a label run to a filled button's sides", "Passer en auto", filled, 112, false, true},
      {"the same label with room to spare", "Passer en auto", filled, 140, false, false},
      {"a text button as wide as its label", "Passer en auto", none, 112, false, false},
  };
  for (const Case& c : cases) {
    WidgetPtr label = Text(c.label, {.style = TextStyle{.fontSize = 16}, .softWrap = !c.fitted, .maxLines = c.fitted ? 1 : 2});
    if (c.fitted) label = FittedBox({.fit = BoxFit::scaleDown, .child = std::move(label)});
    std::optional<BoxDecoration> plate;
    if (c.plate == bordered) plate = BoxDecoration{.color = Color(0xFF002449), .border = Border::all(Color(0xFFFF8F6E), 2)};
    if (c.plate == filled) plate = BoxDecoration{.color = Color(0xFFFF8F6E)};
    t.pumpWidget(semanticsLtr(Center({.child = Semantics({.button = true, .onTap = [] {},
                                                 .child = Container({.alignment = Alignment::center(),
                                                                     .padding = c.fitted ? std::optional<EdgeInsetsGeometry>(EdgeInsets::symmetric(12, 0)) : std::nullopt,
                                                                     .decoration = plate,
                                                                     .width = c.width,
                                                                     .height = 50.0,
                                                                     .child = std::move(label)})})})));
    const auto offences = screenOffences(t);
    const bool crowds = std::any_of(offences.begin(), offences.end(),
                                    [](const std::string& o) { return o.rfind("crowds its control:", 0) == 0; });
    EXPECT_EQ(crowds, c.crowds) << c.what << " " << ::testing::PrintToString(offences);
  }
}

}  // namespace
}  // namespace ui
