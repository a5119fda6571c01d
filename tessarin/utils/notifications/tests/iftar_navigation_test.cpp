// The Iftar navigation on the view kit: a Maghrib tap in the window replaces the stack with the
// main tabs at index 2, whose start opens the Iftar sheet.

#include "tessarin/utils/notifications/iftar_navigation.h"

#include <gtest/gtest.h>

#include "core/time_zone.h"
#include "platform/shared_preferences.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/backend/managers/notifications/notification_tap_handler.h"
#include "ui/controls/app.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// Builds a small app around a home page and connects the tap targets to its navigator. The device
// zone, the preferences and the tap targets are process-wide, so TearDown has to undo all three or
// they would leak into later tests.
class IftarNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = &core::TimeZone::device();
    // Payload times without a zone are read in the device zone; fixing it makes 18:04 the same
    // moment on every machine.
    core::TimeZone::setDevice(core::TimeZone::get("Asia/Riyadh"));
    prefs = platform::SharedPreferences::inMemory(
        {{"onboardingComplete", true}, {"latitude", 21.4}, {"longitude", 39.8}});
    platform::SharedPrefs::setInstance(prefs);
    auto& t = NotificationTapTargets::current();
    // Answers true for this one flag, so every other feature reads as off.
    t.isFeatureEnabled = [](FeatureFlag f) { return f == FeatureFlag::iftarModalNotification2026; };
    // Reads the fixture's list at each request, so a test can change pending between two taps.
    t.pendingRequests = [this] { return runtime::Future<std::vector<platform::PendingNotificationRequest>>::value(pending); };
    // Gives false while no navigator is mounted; otherwise it runs the real navigation with a
    // plain text as the sheet, showing the source it was opened with.
    t.openIftarOverMainTabs = [this](int index) {
      ui::NavigatorState* nav = navigator.currentState();
      if (!nav) return false;
      openIftarOverMainTabs(*nav, index, {}, [](std::string source) -> ui::WidgetPtr { return ui::Text("sheet " + source); });
      return true;
    };
    tester.pumpWidget(ui::App({.home = ui::Text("Home page"),
                               .navigatorKey = navigator,
                               .localizationsDelegates = {ArabicDigitLocalizations::delegate()}}));
  }
  void TearDown() override {
    NotificationTapTargets::current() = {};
    platform::SharedPrefs::reset();
    core::TimeZone::setDevice(*saved_);
  }
  // Lets the tester settle before asking for the result, so the expectations after a tap see its
  // routes in place.
  void tap(const std::string& payload) {
    auto f = onDidReceiveNotificationResponse({1, std::nullopt, payload});
    tester.pumpAndSettle();
    f.get();
  }

  ui::WidgetTester tester;
  ui::GlobalKey<ui::NavigatorState> navigator;
  std::shared_ptr<platform::SharedPreferences> prefs;
  // The Isha of the same evening as the 18:04 Maghrib tap; the second test empties this list to
  // take that condition away.
  std::vector<platform::PendingNotificationRequest> pending{{12, "Isha at 19:34", "", "isha 2026-03-01T19:34:00.000"}};

 private:
  const core::TimeZone* saved_ = nullptr;
};

TEST_F(IftarNavigationTest, AMaghribTapInTheWindowOpensTheSheetOverTheMainTabsAtIndex2) {
  tap("maghrib 2026-03-01T18:04:00.000");
  auto routes = tester.routes();
  // The main tabs and the sheet make two; a home page left underneath would make it three.
  ASSERT_EQ(routes.size(), 2u);
  EXPECT_EQ(routes[0].kind, "page");
  EXPECT_EQ(routes[1].kind, "sheet");
  EXPECT_FALSE(tester.any(ui::find::text("Home page", false))) << "the stack is replaced";
  EXPECT_EQ(tester.widget<MainScaffoldStandIn>(ui::find::byKey(MainScaffoldStandIn::kKey, false)).initialIndex, 2);
  EXPECT_TRUE(tester.any(ui::find::text("sheet notification")));
  const auto* route = dynamic_cast<const ui::ModalBottomSheetRoute*>(routes[1].route);
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(route->args().backgroundColor, ui::Color(0x00000000));
  EXPECT_EQ(route->args().elevation, 0.0);
}

// The first tap keeps the pending list but is dated 20 March. The second goes back to the payload
// that opens the sheet in the test above, now with the list empty. The home page is still the only
// route after both, so neither tap opened anything.
TEST_F(IftarNavigationTest, NothingOpensOutsideTheWindowOrWithoutIshaPending) {
  tap("maghrib 2026-03-20T18:00:00.000");
  pending.clear();
  tap("maghrib 2026-03-01T18:04:00.000");
  EXPECT_TRUE(tester.any(ui::find::text("Home page")));
  EXPECT_EQ(tester.routes().size(), 1u);
}

}  // namespace
}  // namespace tessarin
