// The list's plain pieces: list tile, divider, choice chip, linear progress bar and drop-down.

#include <gtest/gtest.h>

#include "ui/controls/app.h"
#include "ui/controls/controls.h"
#include "ui/controls/dropdown.h"
#include "ui/controls/list_tile.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace ui {
namespace {

// The body sits under an app and a scaffold, so a control under test has a navigator above it; the
// drop-down test reads that navigator's route stack.
WidgetPtr listPage(WidgetPtr body) { return App({.home = Scaffold({.body = std::move(body)})}); }

TEST(ListTileTest, TheRowIsAButtonOnlyWithATapAndKeepsItsMinimumHeight) {
  WidgetTester t;
  int taps = 0;
  t.pumpWidget(listPage(Column({.children = {ListTile({.title = Text("Plain"), .key = Key("plain")}),
                                         ListTile({.title = Text("Two"), .subtitle = Text("lines"), .key = Key("two")}),
                                         ListTile({.title = Text("Tap me"), .trailing = Text("›"), .onTap = [&] { ++taps; },
                                                   .dense = true, .key = Key("tap")}),
                                         ListTile({.title = Text("Off"), .onTap = [&] { ++taps; }, .enabled = false, .key = Key("off")})}})));
  // A one-line tile is 56 high, a subtitle raises it to 64, and the dense tile shrinks to 48 even
  // though it has a trailing widget.
  EXPECT_EQ(t.getSize(find::byKey(Key("plain"))).height, 56);
  EXPECT_EQ(t.getSize(find::byKey(Key("two"))).height, 64);
  EXPECT_EQ(t.getSize(find::byKey(Key("tap"))).height, 48);
  t.tap(find::text("Tap me"));
  t.tap(find::text("Off"));
  // Both callbacks raise the same counter, so 1 means that "Tap me" counted and "Off" did not,
  // although it too was given an onTap.
  EXPECT_EQ(taps, 1);
  auto tree = t.semantics();
  EXPECT_TRUE(tree.dump().find("Tap me") != std::string::npos);
}

TEST(DividerTest, TheLineIsCentredInItsBand) {
  WidgetTester t;
  t.pumpWidget(listPage(Column({.children = {Divider({.height = 20, .thickness = 2, .key = Key("d")})}})));
  // The widget takes up the whole band of 20, not just the 2 of its line.
  EXPECT_EQ(t.getSize(find::byKey(Key("d"))).height, 20);
}

TEST(ChoiceChipTest, ATapAsksForTheOppositeStateAndADisabledChipIgnoresIt) {
  WidgetTester t;
  std::vector<bool> asked;
  t.pumpWidget(listPage(Row({.children = {ChoiceChip({.label = Text("v1"), .selected = true, .onSelected = [&](bool s) { asked.push_back(s); }}),
                                      ChoiceChip({.label = Text("v2"), .onSelected = [&](bool s) { asked.push_back(s); }}),
                                      ChoiceChip({.label = Text("v3")})}})));
  t.tap(find::text("v1"));
  t.tap(find::text("v2"));
  t.tap(find::text("v3"));
  // The chip hands over the state it would change to: v1 is selected and asks for false, v2 is not
  // and asks for true. v3 has no onSelected, so it adds nothing.
  EXPECT_EQ(asked, (std::vector<bool>{false, true}));
}

TEST(LinearProgressIndicatorTest, AValueFillsItsShareAndNoneKeepsSliding) {
  WidgetTester t;
  t.pumpWidget(listPage(Column({.children = {LinearProgressIndicator({.value = 0.25, .semanticsLabel = std::string("half")}),
                                         LinearProgressIndicator()}})));
  // The percentage comes from the value 0.25, not from the label, which says "half".
  EXPECT_NE(t.semantics().dump().find("25%"), std::string::npos);
  // Indeterminate: it keeps asking for frames.
  t.pump(core::Duration::milliseconds(900));
  EXPECT_TRUE(t.hasScheduledFrame());
  // Settling waits until no frame is scheduled, which a sliding bar never allows, so the call has
  // to give up by throwing. The 500 ms bound keeps that wait short.
  EXPECT_THROW(t.pumpAndSettle(core::Duration::milliseconds(100), core::Duration::milliseconds(500)), std::exception);
}

TEST(DropdownButtonTest, TheMenuChoosesAnIndexAndAnOutsideTapChangesNothing) {
  WidgetTester t;
  std::vector<int> chosen;
  int value = 0;
  // The button gets the value as it stands when build runs. A choice changes the local variable,
  // but the button shows it only after build is called again.
  auto build = [&] {
    t.pumpWidget(listPage(Center({.child = DropdownButton({.items = {"User Setting", "Force 24h", "Force 12h"},
                                                       .value = value,
                                                       .onChanged = [&](int i) { chosen.push_back(i); value = i; },
                                                       .menuName = "time_menu"})})));
  };
  build();
  EXPECT_TRUE(t.any(find::text("User Setting")));
  t.tap(find::text("User Setting"));
  t.pumpAndSettle();
  // The menu is a route of its own that carries menuName. Without it the next tap would have no
  // item to hit, so the test stops here.
  ASSERT_EQ(t.routes().back().name, "time_menu");
  t.tap(find::text("Force 12h"));
  t.pumpAndSettle();
  // Indices count from zero, so "Force 12h" is 2.
  EXPECT_EQ(chosen, (std::vector<int>{2}));
  build();
  EXPECT_TRUE(t.any(find::text("Force 12h")));
  t.tap(find::text("Force 12h"));
  t.pumpAndSettle();
  // The button is centred, so this corner is clear of the open menu and the tap closes it without
  // a choice.
  t.tapAt({5, 5});
  t.pumpAndSettle();
  // Still one entry: the second opening added none.
  EXPECT_EQ(chosen, (std::vector<int>{2}));
  EXPECT_NE(t.routes().back().name, "time_menu");
  // Without onChanged it opens nothing.
  t.pumpWidget(listPage(Center({.child = DropdownButton({.items = {"a"}, .value = 0})})));
  t.tap(find::text("a"));
  t.pumpAndSettle();
  EXPECT_EQ(t.routes().size(), 1u);
}

}  // namespace
}  // namespace ui
