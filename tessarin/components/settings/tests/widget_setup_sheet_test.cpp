// The widget set-up sheets: the tab walk from neither flag (Home, then Lock, then closed, one
// event each), a confirmed tab showing its "set up" line, and the streak sheet setting both flags
// so that the two-tab sheet opens with Lock Screen confirmed.

#include <memory>

#include "tessarin/components/settings/tests/feature_sheet_test_support.h"
#include "tessarin/components/settings/widget_setup_bottom_sheet.h"

namespace tessarin {
namespace {

using Status = PremiumFeaturesSetupStatusNotifier;

class WidgetSetupSheetTest : public feature_sheet_testing::FeatureSheetTest {
 protected:
  bool flag(const char* key) { return prefs().getBool(key).value_or(false); }
};

TEST_F(WidgetSetupSheetTest, NeitherFlagWalksHomeThenLockThenCloses) {
  mount();
  bool closed = false;
  showWidgetSetupBottomSheet(*fixture->home).onComplete([&](auto&) { closed = true; });
  settle();
  EXPECT_TRUE(shows("Press and hold anywhere on your Home Screen"));
  tap("I've set up Home Screen widgets");
  EXPECT_TRUE(flag(Status::kHomeScreenWidgetSetup));
  EXPECT_TRUE(shows("Press and hold on your Lock Screen"));  // the Lock Screen tab now
  EXPECT_FALSE(closed);
  tap("I've set up Lock Screen widgets");
  EXPECT_TRUE(closed);
  EXPECT_TRUE(flag(Status::kLockScreenWidgetSetup));
  std::vector<std::string> types;
  for (const auto& p : captured("widget_setup_marked_complete"))
    types.push_back(p["widget_type"].get<std::string>());
  EXPECT_EQ(types, (std::vector<std::string>{"home_screen", "lock_screen"}));
}

TEST_F(WidgetSetupSheetTest, LockFirstThenHomeAndAConfirmedTabHasNoButton) {
  mount();
  // The sheet stays open to the end: it closes as the page is taken down, after this body.
  auto closed = std::make_shared<bool>(false);
  showWidgetSetupBottomSheet(*fixture->home).onComplete([closed](auto&) { *closed = true; });
  settle();
  tap("Lock Screen");
  tap("I've set up Lock Screen widgets");
  EXPECT_TRUE(shows("I've set up Home Screen widgets"));  // back on Home Screen
  tap("Lock Screen");
  EXPECT_TRUE(shows("Lock Screen widgets set up"));
  EXPECT_FALSE(shows("I've set up Lock Screen widgets"));
  EXPECT_FALSE(*closed);
}

TEST_F(WidgetSetupSheetTest, TheStreakSheetSetsBothFlagsAndCloses) {
  mount();
  bool closed = false;
  showStreakWidgetSetupBottomSheet(*fixture->home).onComplete([&](auto&) { closed = true; });
  settle();
  tap("I've set up the Lock Screen widget");
  EXPECT_TRUE(closed);
  EXPECT_TRUE(flag(Status::kStreakWidgetSetup));
  EXPECT_TRUE(flag(Status::kLockScreenWidgetSetup));
  auto events = captured("widget_setup_marked_complete");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["source"], "streak_widget_sheet");

  runtime::unawaited(showWidgetSetupBottomSheet(*fixture->home), "sheet");
  settle();
  EXPECT_TRUE(shows("I've set up Home Screen widgets"));  // opens on Home Screen, not confirmed
  tap("Lock Screen");
  EXPECT_TRUE(shows("Lock Screen widgets set up"));
}

}  // namespace
}  // namespace tessarin
