// The legacy flows over the host's location and notification stand-ins: v2's bar and back
// arrow, its location page's default on a failed place and its notification grant; v1's resume
// page, its calculation page while no method is named and its permission footer; both starts
// keep an analytics opt-out.

#include <gtest/gtest.h>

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
#include "tessarin/screens/onboarding/onboarding_v1.h"
#include "tessarin/screens/onboarding_v2/onboarding_v2_coordinator.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/utils/dimensions.h"
#include "ui/controls/app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using core::Duration;

class LegacyOnboardingTest : public ::testing::Test {
 protected:
  platform::testing::ScopedDataDir dataDir;
  std::unique_ptr<ui::WidgetTester> tester;
  std::unique_ptr<platform::LocationHost> host;
  std::optional<platform::NotificationCentre> centre;
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> prayers;
  std::shared_ptr<NotificationManager> notifications;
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
    LocationManagerHooks h;
    h.recordVisitedCountry = [](std::optional<std::string>, std::string) { return runtime::Future<void>::done(); };
    h.forceWeatherRefreshForLocationChange = [] { return false; };
    ZandrelLocationManager::setHooks(h);
    centre.emplace(dataDir.path() / "centre.json");
    centre->install();
    centre->setPermissionRequest([this] { return permissionAnswer; });
    platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  }
  void TearDown() override {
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
    runtime::unawaited(prefs().set(key, std::move(v)));
    tester->loop().runUntilIdle();
  }

  void show(ui::WidgetPtr screen, PrayerTimeManagerSettings s = {}) {
    prayers = std::make_shared<PrayerTimeManager>(s, testing::quietPrayerTimeDependencies(&revision));
    notifications = std::make_shared<NotificationManager>();
    ui::WidgetPtr app = ui::App({.home = ui::MediaQuery({.data = ui::MediaQueryData{.size = {393, 852}}, .child = screen}),
                                 .locale = ui::Locale("en"),
                                 .localizationsDelegates = {appLocalizationsDelegate()},
                                 .debugShowCheckedModeBanner = false});
    app = ui::ChangeNotifierProvider<NotificationManager>::value(notifications, app);
    tester->pumpWidget(ui::ChangeNotifierProvider<PrayerTimeManager>::value(prayers, app));
    pumpFor(Duration::milliseconds(100));
  }
  void pumpFor(Duration d) {
    for (Duration t; t < d; t = t + Duration::milliseconds(20)) {
      tester->loop().runUntilIdle();
      tester->pump(Duration::milliseconds(20));
    }
  }
  void tap(const std::string& label) {
    tester->tap(ui::find::bySemanticsLabel(label));
    pumpFor(Duration::milliseconds(700));
  }
  bool shows(const std::string& label) { return tester->any(ui::find::bySemanticsLabel(label)); }
  static OnboardingLegacyPagerReport v2() { return *currentOnboardingV2Pager(); }
  static OnboardingV1Report v1() { return *currentOnboardingV1(); }
};

TEST_F(LegacyOnboardingTest, V2WalksSixPagesUnderItsBarAndKeepsAnOptOut) {
  set("isAnalyticsEnabled", false);
  show(OnboardingV2Coordinator());
  EXPECT_EQ(prefs().getBool("onboardingComplete"), false);
  EXPECT_EQ(prefs().getBool("isAnalyticsEnabled"), false);
  EXPECT_EQ(v2().index, 0);
  EXPECT_EQ(v2().count, 6);
  EXPECT_FALSE(shows("Back"));
  tap("Next");
  EXPECT_EQ(v2().view, "features");
  EXPECT_TRUE(shows("Back"));
  tap("Back");
  EXPECT_EQ(v2().index, 0);
  v2().jumpToPage(5);
  pumpFor(Duration::milliseconds(100));
  EXPECT_EQ(v2().view, "final");
  // No stored place: "One more thing...", no Bismillah.
  EXPECT_TRUE(tester->any(ui::find::text("One more thing...")));
  EXPECT_FALSE(shows("Bismillah"));
  tap("Back");
  EXPECT_EQ(v2().view, "madhab");
}

TEST_F(LegacyOnboardingTest, V2LocationFallsBackToLondonWhenThePlaceIsNotFound) {
  struct Case {
    platform::Position at;
    std::string city;
    bool manual;
  } cases[] = {{{.latitude = 0, .longitude = -30, .accuracy = 5}, "London - default", true},  // open sea: no placemark
               {{.latitude = 51.5074, .longitude = -0.1278, .accuracy = 5}, "London", false}};
  for (const auto& c : cases) {
    runtime::unawaited(prefs().clear());
    host->setPosition(c.at);
    show(OnboardingV2Coordinator());
    v2().jumpToPage(2);
    pumpFor(Duration::milliseconds(100));
    tap("Select Location Permissions");
    pumpFor(Duration::seconds(2));
    EXPECT_NE(prefs().getString("cityName").value_or("").find(c.city), std::string::npos) << c.city;
    EXPECT_EQ(prefs().getBool("manualMode") == true, c.manual) << c.city;
    EXPECT_TRUE(tester->any(ui::find::textContaining("London")));
    tap("Next");
    EXPECT_EQ(v2().view, "notifications");
    tester->pumpWidget(ui::SizedBox({}));
  }
}

TEST_F(LegacyOnboardingTest, V2NotificationsGrantSetsTheSixSwitchesAndARefusalNothing) {
  for (bool grant : {true, false}) {
    runtime::unawaited(prefs().clear());
    permissionAnswer = grant;
    show(OnboardingV2Coordinator());
    v2().jumpToPage(3);
    pumpFor(Duration::milliseconds(100));
    tap("Select Permission");
    EXPECT_TRUE(shows("Next"));
    EXPECT_EQ(notifications->notifsAllowed(), grant);
    for (const char* key : {"fajrNotifications", "ishaNotifications", "allNotifications"}) {
      EXPECT_EQ(prefs().getBool(key), grant ? std::optional(true) : std::nullopt) << key;
    }
    EXPECT_FALSE(prefs().containsKey("hasNotificationsPermission"));
    tester->pumpWidget(ui::SizedBox({}));
  }
}

TEST_F(LegacyOnboardingTest, V1ReopensOnItsStoredPage) {
  set("currentOnBoardingPage", int64_t(5));
  set("latitude", 51.5);
  set("longitude", -0.12);
  show(Onboarding());
  EXPECT_EQ(v1().view, "final");
  EXPECT_EQ(v1().index, 5);
  EXPECT_EQ(v1().count, 6);
  EXPECT_TRUE(shows("Back"));
  EXPECT_TRUE(shows("Bismillah"));
  tap("Back");
  EXPECT_EQ(v1().view, "madhab");
  EXPECT_EQ(prefs().getInt("currentOnBoardingPage"), 4);
}

TEST_F(LegacyOnboardingTest, V1OpensOnItsFirstPageOverAStoredPageOfAnotherType) {
  set("currentOnBoardingPage", std::string("five"));
  show(Onboarding());
  EXPECT_EQ(v1().view, "welcome");
  EXPECT_EQ(v1().index, 0);
}

TEST_F(LegacyOnboardingTest, V1ShowsTheCalculationPageWhileNoMethodIsNamed) {
  EXPECT_EQ(onboardingV1Views(false), (std::vector<std::string>{"welcome", "features", "location", "calculation_method",
                                                                "notifications", "madhab", "final"}));
  EXPECT_EQ(onboardingV1Views(true).size(), 6u);
  // The prayer-time manager refuses a method it cannot name, so a named one is the rule: six.
  show(Onboarding());
  EXPECT_EQ(v1().count, 6);
  v1().jumpToPage(3);
  pumpFor(Duration::milliseconds(100));
  EXPECT_EQ(v1().view, "notifications");
}

TEST_F(LegacyOnboardingTest, V1PermissionFooterSwitchesTheSixPrayersOn) {
  show(Onboarding());
  v1().jumpToPage(3);
  pumpFor(Duration::milliseconds(100));
  ASSERT_EQ(v1().view, "notifications");
  tap("Select Permission");
  EXPECT_EQ(notifications->notifsAllowed(), true);
  for (const char* key : {"fajrNotifications", "sunriseNotifications", "dhuhrNotifications", "asrNotifications",
                          "maghribNotifications", "ishaNotifications", "allNotifications"}) {
    EXPECT_EQ(prefs().getBool(key), true) << key;
  }
  EXPECT_FALSE(shows("Select Permission"));
  tap("Next");
  EXPECT_EQ(v1().view, "madhab");
}

}  // namespace
}  // namespace tessarin
