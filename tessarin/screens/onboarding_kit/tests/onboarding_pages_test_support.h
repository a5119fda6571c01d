#pragma once
// What the v4 page tests share: the host's location, permission and notification stand-ins, a
// prayer-time and a notification manager on preferences in memory, the answer store, analytics
// recorded, and a page shown in an app of the eight languages' catalogue.

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/app_lifecycle.h"
#include "platform/channel_registry.h"
#include "platform/haptics.h"
#include "platform/local_notifications.h"
#include "platform/location_host.h"
#include "platform/location_manager.h"
#include "platform/notification_centre.h"
#include "platform/permission_host.h"
#include "platform/shared_preferences.h"
#include "platform/testing/recording_vendors.h"
#include "platform/testing/test_home.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/testing/test_environment.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/notifications/notification_service.h"
#include "ui/controls/app.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"

namespace tessarin::testing {

class OnboardingV4PagesTest : public ::testing::Test {
 protected:
  platform::testing::ScopedDataDir dataDir;
  std::unique_ptr<ui::WidgetTester> tester;
  std::unique_ptr<platform::LocationHost> host;
  std::optional<platform::PermissionHost> permissions;
  std::optional<platform::NotificationCentre> centre;
  std::optional<TestEnvironment> env;
  std::shared_ptr<platform::testing::RecordingAnalyticsClient> analytics;
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> prayers;
  std::shared_ptr<NotificationManager> notifications;
  std::shared_ptr<OnboardingProviderV3> answers;
  int continued = 0;
  int positionReads = 0;  // the prayer-time manager's location refreshes

  void SetUp() override {
    env.emplace();
    analytics = env->analytics;
    // The notification service's shared set-up belongs to the test that ran it (another test's
    // centre would take this one's notifications).
    NotificationService::resetForTesting();
    platform::LocationManager::resetForTesting();
    ZandrelLocationManager::resetForTesting();
    tester = std::make_unique<ui::WidgetTester>();
    TestEnvironment::phone(*tester, core::DateTime::local(2026, 3, 10, 9, 0));
    host = std::make_unique<platform::LocationHost>();
    permissions.emplace(host.get());
    centre.emplace(dataDir.path() / "centre.json");
    centre->install();
    centre->setPermissionRequest([this] { return permissions->requestNotification(); });
    LocationManagerHooks h;
    h.recordVisitedCountry = [](std::optional<std::string>, std::string) {
      return runtime::Future<void>::done();
    };
    h.forceWeatherRefreshForLocationChange = [] { return false; };
    ZandrelLocationManager::setHooks(h);
    remakePrayerTimeManager();
    notifications = std::make_shared<NotificationManager>(NotificationManagerSettings{});

    answers = std::make_shared<OnboardingProviderV3>("v4", OnboardingServices::process());
    platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
    platform::Haptics::instance().clear();
    env->startAnalytics(tester->loop());
  }
  void TearDown() override {
    tester->pumpWidget(ui::SizedBox({}));
    permissions.reset();  // it hands the location permission back to the location host
    host.reset();         // a request still waiting for a fix ends here, on the tester's loop
    tester->loop().runUntilIdle();
    tester.reset();
    prayers.reset();
    notifications.reset();
    answers.reset();
    centre.reset();
    platform::LocalNotifications::resetForTesting();
    ZandrelLocationManager::resetForTesting();
    platform::LocationManager::resetForTesting();
    platform::AppLifecycle::instance().reset();
    platform::ChannelRegistry::instance().reset();
    env.reset();
  }

  // A manager on what is stored now, its location refreshes counted.
  void remakePrayerTimeManager() {
    PrayerTimeManagerSettings s;
    s.inAppAutomaticLocationPermission = true;
    auto deps = quietPrayerTimeDependencies(&revision);
    deps.location.permission = []() -> runtime::Future<LocationRefreshServices::Permission> {
      co_return LocationRefreshServices::Permission::granted;
    };
    deps.location.currentPosition = [this]() -> runtime::Future<std::optional<mirvex::Coordinates>> {
      ++positionReads;
      co_return std::nullopt;
    };
    prayers = std::make_shared<PrayerTimeManager>(s, deps);
  }

  platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }
  void set(const std::string& key, bool value) { runtime::unawaited(prefs().setBool(key, value)); }
  void set(const std::string& key, const std::string& value) {
    runtime::unawaited(prefs().setString(key, value));
  }

  void show(ui::WidgetPtr page, ui::Size size = {393, 852}, bool reduceMotion = false,
            const std::string& lang = "en") {
    tester->setSurfaceSize(size);
    Dimensions::setScreenHeight(size.height);  // design sizes from the first frame on
    ui::WidgetPtr app = ui::App(
        {.home = ui::MediaQuery(
             {.data = ui::MediaQueryData{.size = size, .disableAnimations = reduceMotion}, .child = page}),
         .locale = ui::Locale(lang),
         .supportedLocales = {ui::Locale("en"), ui::Locale("ar"), ui::Locale("de"), ui::Locale("es"), ui::Locale("fr"),
                              ui::Locale("it"), ui::Locale("nl"), ui::Locale("tr")},
         .localizationsDelegates = {appLocalizationsDelegate()},
         .debugShowCheckedModeBanner = false});
    app = ui::ChangeNotifierProvider<PrayerTimeManager>::value(prayers, app);
    app = ui::ChangeNotifierProvider<NotificationManager>::value(notifications, app);
    app = ui::ChangeNotifierProvider<OnboardingProviderV3>::value(answers, app);
    tester->pumpWidget(app);
    pumpFor(core::Duration::milliseconds(100));
  }
  void pumpFor(core::Duration d) {
    for (core::Duration t; t < d; t = t + core::Duration::milliseconds(50)) {
      tester->loop().runUntilIdle();
      tester->pump(core::Duration::milliseconds(50));
    }
  }
  void tapText(const std::string& text, core::Duration after = core::Duration::milliseconds(100)) {
    tester->tap(ui::find::text(text).last());
    pumpFor(after);
  }
  bool shows(const std::string& text) { return tester->any(ui::find::text(text)); }
  // Whether a view is drawn fully transparent (a preview kept in its place but hidden).
  bool previewHidden() {
    for (auto* e : tester->elements(ui::find::byType<ui::Opacity>())) {
      if (static_cast<const ui::Opacity&>(e->widget()).opacity == 0) return true;
    }
    return false;
  }
  // A lead time stored in the three reminder slots, in the lead times the scheduler reads and in
  // the manager's three switches.
  void expectRemindersStored(int minutes) {
    for (const char* i : {"1", "2", "3"}) {
      EXPECT_EQ(prefs().getString(std::string("minsOption") + i), std::to_string(minutes) + " mins");
      EXPECT_EQ(prefs().getBool(std::string("prayerReminderOn") + i), true);
    }
    for (const char* key : {"dhuhrReminderTimeOption", "asrReminderTimeOption", "maghribReminderTimeOption"})
      EXPECT_EQ(prefs().getInt(key), minutes) << key;
    EXPECT_TRUE(notifications->dhuhrReminder() && notifications->asrReminder() && notifications->maghribReminder());
  }
  // The notifications of that id the centre has delivered or holds.
  int examples(int64_t id) {
    int n = 0;
    for (const auto& r : centre->delivered()) n += r.id == id;
    for (const auto& r : centre->pending()) n += r.id == id;
    return n;
  }
  std::vector<core::Json> captured(const std::string& event) {
    runtime::unawaited(AnalyticsService::instance().flush());
    tester->loop().runUntilIdle();
    return env->captured(event);
  }
};

}  // namespace tessarin::testing
