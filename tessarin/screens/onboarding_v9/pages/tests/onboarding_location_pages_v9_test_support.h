/*
 * Mounts a location page in a widget tester whose clock the tests drive. SetUp replaces
 * process-wide state (preferences, analytics, both location managers, the app's lifecycle) before
 * it builds the tester, the location host and the prayer manager. TearDown goes the other way and
 * lets pending work finish while the tester's loop still exists. Between the two, a test mounts
 * its page with showPage, moves time with pumpFor, and reads what happened from prefs() and the
 * prayer manager.
 */
#pragma once
// What the location pages' tests share: the host's location stand-in, a prayer-time manager on
// preferences in memory, the app resumed, and time pumped in steps (the globe idles for good, so
// nothing settles).

#include <gtest/gtest.h>

#include "platform/app_lifecycle.h"
#include "platform/channel_registry.h"
#include "platform/location_host.h"
#include "platform/location_manager.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_always_location_page_v9.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/utils/dimensions.h"
#include "ui/controls/app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"

namespace tessarin::testing {

class LocationPagesV9Test : public ::testing::Test {
 protected:
  platform::testing::ScopedDataDir dataDir;
  std::unique_ptr<ui::WidgetTester> tester;
  std::unique_ptr<platform::LocationHost> host;
  // The prayer manager's dependencies hold this notifier's address, so it is declared before the
  // manager and outlives it.
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> prayers;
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
    // A set wall clock keeps whatever depends on today's date or hour the same on each run.
    tester->loop().setWallClock(core::DateTime::local(2026, 3, 10, 9, 0));
    host = std::make_unique<platform::LocationHost>();
    LocationManagerHooks h;
    // The two hooks answer at once and do no work, so a location change in a test records no
    // country and forces no weather refresh.
    h.recordVisitedCountry = [](std::optional<std::string>, std::string) { return runtime::Future<void>::done(); };
    h.forceWeatherRefreshForLocationChange = [] { return false; };
    ZandrelLocationManager::setHooks(h);
    PrayerTimeManagerSettings s;
    s.inAppAutomaticLocationPermission = true;
    prayers = std::make_shared<PrayerTimeManager>(s, quietPrayerTimeDependencies(&revision));
    platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  }
  void TearDown() override {
    // The page is unmounted while the host, the loop and the manager it uses are still there.
    tester->pumpWidget(ui::SizedBox({}));
    host.reset();  // a request still waiting for a fix ends here, on the tester's loop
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

  void showPage(ui::WidgetPtr page, bool withManager = true) {
    ui::WidgetPtr app = ui::App({.home = ui::MediaQuery({.data = ui::MediaQueryData{.size = {393, 852}}, .child = page}),
                                 .locale = ui::Locale("en"),
                                 .localizationsDelegates = {appLocalizationsDelegate()},
                                 .debugShowCheckedModeBanner = false});
    // Passing false leaves the provider out, for a page that has to manage with no
    // PrayerTimeManager above it.
    if (withManager) app = ui::ChangeNotifierProvider<PrayerTimeManager>::value(prayers, app);
    tester->pumpWidget(app);
    pumpFor(core::Duration::milliseconds(100));
  }
  void pumpFor(core::Duration d) {
    // Whole steps of 50 ms, so a duration in between is rounded up: 120 ms steps at 0, 50 and 100
    // and moves time by 150 ms. Work queued on the loop runs before each frame, and zero pumps
    // nothing.
    for (core::Duration t; t < d; t = t + core::Duration::milliseconds(50)) {
      tester->loop().runUntilIdle();
      tester->pump(core::Duration::milliseconds(50));
    }
  }
};

}  // namespace tessarin::testing
