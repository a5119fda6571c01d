/*
 * Checks which NavigationState a widget finds and what a request for the Hijri adjustment does to
 * it. A lookup returns the state provided above the widget, or the app's shared one if there is
 * none. The request sets a flag for the settings sheet and, if a pager is present, moves it to the
 * settings page.
 */
#include "tessarin/widgets/navigation_state.h"

#include <gtest/gtest.h>

#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// Reads the state its place in the tree is handed.
NavigationState* seen = nullptr;
ui::WidgetPtr reader() {
  return ui::Builder([](ui::BuildContext& c) -> ui::WidgetPtr {
    seen = &NavigationState::of(c);
    return ui::Text("tabs", {.textDirection = ui::TextDirection::ltr});
  });
}

TEST(NavigationState, AViewReadsTheStateHandedDownElseTheAppsOne) {
  ui::WidgetTester t;
  t.pumpWidget(reader());
  EXPECT_EQ(seen, &NavigationState::app());

  // A state of its own, so that comparing pointers can tell it from the app's.
  auto own = std::make_shared<NavigationState>();
  t.pumpWidget(ui::Provider<NavigationState>::value(own, reader()));
  EXPECT_EQ(seen, own.get());
  t.pumpWidget(NavigationState::provide(reader()));
  EXPECT_EQ(seen, &NavigationState::app());
}

TEST(NavigationState, TheHijriAdjustmentAsksForTheSheetAndShowsTheSettingsPage) {
  // Declared before the tester, so the tester is destroyed first and the pager never outlives the
  // controller this state owns.
  NavigationState state;
  state.openHijriDateAdjustment();  // no pager yet: only the request
  EXPECT_TRUE(state.openSettingsOtherBottomSheet.value());

  ui::WidgetTester t;
  state.mainPageController = std::make_shared<ui::PageController>(0);
  // The index comes from a callback, here 2, the last of the three pages below.
  state.settingsPage = [] { return 2; };
  // Cleared again, so that the later check proves the second request set it.
  state.openSettingsOtherBottomSheet.setValue(false);
  t.pumpWidget(ui::PageView({.controller = state.mainPageController.get(),
                             .children = {ui::Text("0", {.textDirection = ui::TextDirection::ltr}),
                                          ui::Text("1", {.textDirection = ui::TextDirection::ltr}),
                                          ui::Text("2", {.textDirection = ui::TextDirection::ltr})}}));
  state.openHijriDateAdjustment();
  t.pump();
  EXPECT_TRUE(state.openSettingsOtherBottomSheet.value());
  EXPECT_EQ(state.mainPageController->page(), 2.0);
}

}  // namespace
}  // namespace tessarin
