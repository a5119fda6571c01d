// The v9 always-location page over the host's location stand-in: moving on with "always", the
// autopilot set-up 1,200 ms later and once per process, the settings hint when no system alert
// appears, and the return from the settings.

#include <gtest/gtest.h>

#include "platform/app_lifecycle.h"
#include "platform/channel_registry.h"
#include "platform/location_host.h"
#include "platform/location_manager.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_always_location_page_v9.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/utils/dimensions.h"
#include "ui/controls/app.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using core::Duration;
using platform::LocationAuthorization;

// Runs the always-location page in a full app tree, with LocationHost supplying the system's side
// of the permission request. A test sets the authorization and the host's behaviour, calls show(),
// taps Next and steps time with pumpFor. It then reads the outcome from continued, the stored
// preferences and the host's count of settings visits. Preferences, analytics, location managers,
// the lifecycle and the once-only autopilot flag are process-wide, so both SetUp and TearDown deal
// with them to keep one test from leaking into the next.
class AlwaysLocationPageV9 : public ::testing::Test {
 protected:
  platform::testing::ScopedDataDir dataDir;
  std::unique_ptr<ui::WidgetTester> tester;
  std::unique_ptr<platform::LocationHost> host;
  // The manager's dependencies hold this notifier's address, so it is declared before prayers and
  // is destroyed after it.
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> prayers;
  // Counts calls of the page's callback over the whole test. show() doesn't reset it, so a test
  // that shows the page twice expects 2.
  int continued = 0;

  void SetUp() override {
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    AnalyticsService::resetForTesting();
    Dimensions::resetForTesting();
    platform::LocationManager::resetForTesting();
    ZandrelLocationManager::resetForTesting();
    onboarding_v9::resetAutopilotSetupForTesting();
    tester = std::make_unique<ui::WidgetTester>();
    tester->setSurfaceSize({393, 852});
    host = std::make_unique<platform::LocationHost>();
    PrayerTimeManagerSettings s;
    s.inAppAutomaticLocationPermission = true;
    prayers = std::make_shared<PrayerTimeManager>(s, testing::quietPrayerTimeDependencies(&revision));
    platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  }
  void TearDown() override {
    // An empty tree unmounts the page while the host, the loop and the manager still exist. The
    // loop then runs what is left before the tester that owns it goes.
    tester->pumpWidget(ui::SizedBox({}));
    host.reset();
    tester->loop().runUntilIdle();
    tester.reset();
    prayers.reset();
    onboarding_v9::resetAutopilotSetupForTesting();
    ZandrelLocationManager::resetForTesting();
    platform::LocationManager::resetForTesting();
    platform::AppLifecycle::instance().reset();
    platform::ChannelRegistry::instance().reset();
    AnalyticsService::resetForTesting();
    platform::SharedPrefs::reset();
  }

  platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }
  void show() {
    tester->pumpWidget(ui::ChangeNotifierProvider<PrayerTimeManager>::value(
        prayers, ui::App({.home = ui::MediaQuery({.data = ui::MediaQueryData{.size = {393, 852}},
                                                  .child = OnboardingAlwaysLocationPageV9([this] { ++continued; })}),
                          .locale = ui::Locale("en"),
                          .localizationsDelegates = {appLocalizationsDelegate()},
                          .debugShowCheckedModeBanner = false})));
    pumpFor(Duration::milliseconds(100));
  }
  // Advances in 50 ms steps and runs the loop's ready work before each one, so timers and the work
  // they queue take turns with frames. A duration between steps is rounded up: 120 ms pumps at 0,
  // 50 and 100 and so lasts 150 ms. Zero pumps nothing.
  void pumpFor(Duration d) {
    for (Duration t; t < d; t = t + Duration::milliseconds(50)) {
      tester->loop().runUntilIdle();
      tester->pump(Duration::milliseconds(50));
    }
  }
  // The 100 ms spent here count towards every delay measured from the tap, so add them to the
  // pumpFor calls that follow.
  void tapNext() {
    tester->tap(ui::find::text("Next").last());
    pumpFor(Duration::milliseconds(100));
  }
};

TEST_F(AlwaysLocationPageV9, AlwaysHeldMovesOnAndTheAutopilotFollowsOncePerProcess) {
  platform::LocationManager::setAuthorization(LocationAuthorization::authorizedAlways);
  show();
  tapNext();
  EXPECT_EQ(continued, 1);
  // With the 100 ms in tapNext this is 1,100 ms after the tap, just short of the set-up's delay.
  // The next 400 ms bring it to 1,500, past it.
  pumpFor(Duration::milliseconds(1000));
  EXPECT_FALSE(prefs().containsKey("autoPilot"));  // not before 1,200 ms
  pumpFor(Duration::milliseconds(400));
  EXPECT_EQ(prefs().getBool("autoPilot"), true);
  EXPECT_EQ(prefs().getBool("manualMode"), false);

  // Turns the stored value round so that a second set-up would show: it would write true again.
  runtime::unawaited(prefs().setBool("autoPilot", false));
  // Removing the page first makes the next show() build new page state instead of updating the old
  // one. The once-only flag is deliberately left alone between the two showings.
  tester->pumpWidget(ui::SizedBox({}));
  show();
  tapNext();
  pumpFor(Duration::seconds(2));
  EXPECT_EQ(continued, 2);
  EXPECT_EQ(prefs().getBool("autoPilot"), false);  // the set-up ran once
}

TEST_F(AlwaysLocationPageV9, KeepingWhileUsingMovesOnAndTurnsTheAutopilotOff) {
  platform::LocationManager::setAuthorization(LocationAuthorization::authorizedWhenInUse);
  // The answer equals the authorization already held, which is how the user declining the upgrade
  // looks to the page.
  host->setDialogAnswer(LocationAuthorization::authorizedWhenInUse);
  show();
  tapNext();
  pumpFor(Duration::seconds(1));
  EXPECT_EQ(continued, 1);
  pumpFor(Duration::seconds(2));
  EXPECT_EQ(prefs().getBool("autoPilot"), false);
}

TEST_F(AlwaysLocationPageV9, NoAlertShowsTheHintAndTheSettingsGrantMovesOn) {
  platform::LocationManager::setAuthorization(LocationAuthorization::authorizedWhenInUse);
  // The request now brings up no alert, so the page can tell only by waiting that the user saw
  // nothing.
  host->setAlwaysAlertShown(false);
  show();
  tapNext();
  // The two checks fall 1,400 and 1,800 ms after the tap, so the hint has to appear between them.
  pumpFor(Duration::milliseconds(1300));
  EXPECT_FALSE(tester->any(ui::find::text("In Settings, tap Location, then choose Always.")));
  pumpFor(Duration::milliseconds(400));
  EXPECT_TRUE(tester->any(ui::find::text("In Settings, tap Location, then choose Always.")));
  EXPECT_EQ(continued, 0);

  tester->tap(ui::find::byKey(ui::Key("onboarding_v9_always_location_dialog")));
  pumpFor(Duration::milliseconds(100));
  EXPECT_EQ(host->settingsOpened(), 1);
  // Back without "always": nothing; then with it: the page moves on by itself.
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::inactive);
  // Inactive followed by resumed plays the trip to the settings and back. This first return finds
  // the authorization unchanged and must not move on.
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  pumpFor(Duration::milliseconds(100));
  EXPECT_EQ(continued, 0);
  // Set before the lifecycle changes, so the new authorization is already in place when the page
  // hears of the return.
  platform::LocationManager::setAuthorization(LocationAuthorization::authorizedAlways);
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::inactive);
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  pumpFor(Duration::milliseconds(100));
  // Next was tapped once, before the hint, so this call comes from the return itself.
  EXPECT_EQ(continued, 1);
}

}  // namespace
}  // namespace tessarin
