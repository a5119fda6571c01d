/*
 * Mounts a screen in a widget tester over process-wide singletons that SetUp replaces or resets
 * and TearDown resets again, so that one case's state does not reach the next. A test may first
 * store preferences with set, then calls show, which builds new managers and pumps the first
 * frames, and goes on with tap and shows. Queued work runs on the tester's loop, which set and
 * pumpFor drain, so the tester has to exist before they are called.
 */
#pragma once
// What the legacy flows' tests share: the host's location and notification stand-ins, a fresh
// prayer-time and notification manager under each screen shown, and the taps by label.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/app_lifecycle.h"
#include "platform/channel_registry.h"
#include "platform/local_notifications.h"
#include "platform/location_host.h"
#include "platform/location_manager.h"
#include "platform/notification_centre.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/utils/dimensions.h"
#include "ui/controls/app.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"

namespace tessarin::testing {

class LegacyOnboardingTest : public ::testing::Test {
 protected:
  // Declared first and so destroyed last: the notification centre's file lies in this directory.
  platform::testing::ScopedDataDir dataDir;
  std::unique_ptr<ui::WidgetTester> tester;
  std::unique_ptr<platform::LocationHost> host;
  std::optional<platform::NotificationCentre> centre;
  // Its address goes into the prayer manager's dependencies, so it is declared ahead of prayers
  // and outlives it.
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> prayers;
  std::shared_ptr<NotificationManager> notifications;
  // Read through `this` at the moment permission is requested, so a test can change the answer
  // after SetUp has run.
  std::optional<bool> permissionAnswer = true;

  void SetUp() override {
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    AnalyticsService::resetForTesting();
    Dimensions::resetForTesting();
    platform::LocationManager::resetForTesting();
    ZandrelLocationManager::resetForTesting();
    tester = std::make_unique<ui::WidgetTester>();
    tester->setSurfaceSize({393, 852});
    tester->loop().setWallClock(core::DateTime::local(2026, 3, 10, 9, 0));
    host = std::make_unique<platform::LocationHost>();
    platform::LocationManager::setAuthorization(platform::LocationAuthorization::authorizedWhenInUse);
    // Both hooks answer at once: the visited country is dropped and no weather refresh is forced.
    LocationManagerHooks h;
    h.recordVisitedCountry = [](std::optional<std::string>, std::string) {
      return runtime::Future<void>::done();
    };
    h.forceWeatherRefreshForLocationChange = [] { return false; };
    ZandrelLocationManager::setHooks(h);
    centre.emplace(dataDir.path() / "centre.json");
    centre->install();
    centre->setPermissionRequest([this] { return permissionAnswer; });
    platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  }
  void TearDown() override {
    // The empty box unmounts the screen while its managers and the host still exist. The host then
    // goes before the loop is drained, so that work queued by its end still runs, and the tester
    // goes after that because the loop is its own.
    tester->pumpWidget(ui::SizedBox({}));
    host.reset();
    tester->loop().runUntilIdle();
    tester.reset();
    prayers.reset();
    notifications.reset();
    centre.reset();
    platform::LocalNotifications::resetForTesting();
    ZandrelLocationManager::resetForTesting();
    platform::LocationManager::resetForTesting();
    platform::AppLifecycle::instance().reset();
    platform::ChannelRegistry::instance().reset();
    AnalyticsService::resetForTesting();
    platform::SharedPrefs::reset();
  }

  platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }
  void set(const std::string& key, platform::PrefValue v) {
    // The future is dropped, so the loop is run until idle to finish what the write has queued
    // before the test goes on.
    runtime::unawaited(prefs().set(key, std::move(v)));
    tester->loop().runUntilIdle();
  }

  void show(ui::WidgetPtr screen, PrayerTimeManagerSettings s = {}) {
    // The fixture keeps both pointers, so a test can inspect the managers under the screen; a
    // second show starts over with new ones.
    prayers = std::make_shared<PrayerTimeManager>(s, testing::quietPrayerTimeDependencies(&revision));
    notifications = std::make_shared<NotificationManager>();
    ui::WidgetPtr app =
        ui::App({.home = ui::MediaQuery({.data = ui::MediaQueryData{.size = {393, 852}}, .child = screen}),
                 .locale = ui::Locale("en"),
                 .localizationsDelegates = {appLocalizationsDelegate()},
                 .debugShowCheckedModeBanner = false});
    app = ui::ChangeNotifierProvider<NotificationManager>::value(notifications, app);
    tester->pumpWidget(ui::ChangeNotifierProvider<PrayerTimeManager>::value(prayers, app));
    pumpFor(core::Duration::milliseconds(100));
  }
  void pumpFor(core::Duration d) {
    // The loop is drained before each 20 ms frame. 100 ms makes five frames, 30 ms rounds up to
    // two, and zero makes none.
    for (core::Duration t; t < d; t = t + core::Duration::milliseconds(20)) {
      tester->loop().runUntilIdle();
      tester->pump(core::Duration::milliseconds(20));
    }
  }
  void tap(const std::string& label) {
    // The wait is a fixed 700 ms, 35 frames, and not a wait for the tree to settle.
    tester->tap(ui::find::bySemanticsLabel(label));
    pumpFor(core::Duration::milliseconds(700));
  }
  bool shows(const std::string& label) { return tester->any(ui::find::bySemanticsLabel(label)); }
};

}  // namespace tessarin::testing
