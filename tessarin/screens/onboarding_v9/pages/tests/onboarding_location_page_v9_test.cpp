// The v9 location page over the host's location stand-in (permission dialog, fix, gazetteer):
// the London default on a refusal (with "manualMode") and on no fix while permitted (without),
// the found state's direction and distance, and a failed default that still ends the request.

#include <gtest/gtest.h>

#include "platform/channel_registry.h"
#include "platform/location_host.h"
#include "platform/location_manager.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_location_page_v9.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/utils/dimensions.h"
#include "ui/controls/app.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using core::Duration;
using platform::LocationAuthorization;

class LocationPageV9 : public ::testing::Test {
 protected:
  platform::testing::ScopedDataDir dataDir;
  std::unique_ptr<ui::WidgetTester> tester;
  std::unique_ptr<platform::LocationHost> host;
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> prayers;
  int continued = 0;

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
    LocationManagerHooks h;
    h.recordVisitedCountry = [](std::optional<std::string>, std::string) { return runtime::Future<void>::done(); };
    h.forceWeatherRefreshForLocationChange = [] { return false; };
    ZandrelLocationManager::setHooks(h);
    PrayerTimeManagerSettings s;
    prayers = std::make_shared<PrayerTimeManager>(s, testing::quietPrayerTimeDependencies(&revision));
  }
  void TearDown() override {
    tester->pumpWidget(ui::SizedBox({}));
    host.reset();  // a request still waiting for a fix ends here, on the tester's loop
    tester->loop().runUntilIdle();
    tester.reset();
    prayers.reset();
    ZandrelLocationManager::resetForTesting();
    platform::LocationManager::resetForTesting();
    platform::ChannelRegistry::instance().reset();
    AnalyticsService::resetForTesting();
    platform::SharedPrefs::reset();
  }

  platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }

  void show(bool withManager = true) {
    ui::WidgetPtr app = ui::App({.home = OnboardingLocationPageV9([this] { ++continued; }),
                                 .locale = ui::Locale("en"),
                                 .localizationsDelegates = {appLocalizationsDelegate()},
                                 .debugShowCheckedModeBanner = false});
    if (withManager) app = ui::ChangeNotifierProvider<PrayerTimeManager>::value(prayers, app);
    tester->pumpWidget(app);
    pumpFor(Duration::milliseconds(100));
  }
  // The globe idles for good: time is pumped, never settled.
  void pumpFor(Duration d) {
    for (Duration t; t < d; t = t + Duration::milliseconds(100)) {
      tester->loop().runUntilIdle();
      tester->pump(Duration::milliseconds(100));
    }
  }
  void allow() {
    tester->tap(ui::find::text("Allow Location"));
    pumpFor(Duration::seconds(60));
  }
  bool shows(const std::string& text) { return tester->any(ui::find::text(text)); }
};

TEST_F(LocationPageV9, ARefusalStoresLondonAsManualAndSaysLocationIsOff) {
  platform::LocationManager::setAuthorization(LocationAuthorization::notDetermined);
  host->setDialogAnswer(LocationAuthorization::denied);
  show();
  allow();
  EXPECT_EQ(prefs().getString("cityName"), "London - default");
  EXPECT_EQ(prefs().getString("countryName"), "United Kingdom");
  EXPECT_FALSE(prefs().containsKey("countryCode"));
  EXPECT_DOUBLE_EQ(*prefs().getDouble("latitude"), 51.509865);
  EXPECT_DOUBLE_EQ(*prefs().getDouble("longitude"), -0.118092);
  EXPECT_EQ(prefs().getBool("manualMode"), true);
  EXPECT_TRUE(shows("Using Default Location (London)"));
  EXPECT_TRUE(shows("Fix Later"));
  tester->tap(ui::find::text("Fix Later"));
  EXPECT_EQ(continued, 1);
}

TEST_F(LocationPageV9, PermittedWithoutAFixStoresLondonButNotManual) {
  platform::LocationManager::setAuthorization(LocationAuthorization::authorizedWhenInUse);
  host->setPosition(std::nullopt);
  show();
  allow();
  EXPECT_EQ(prefs().getString("cityName"), "London - default");
  EXPECT_NE(prefs().getBool("manualMode"), true);
  EXPECT_TRUE(shows("Continue"));
  EXPECT_FALSE(shows("Fix Later"));
}

TEST_F(LocationPageV9, AtLondonTheLineToMakkah) {
  platform::LocationManager::setAuthorization(LocationAuthorization::authorizedWhenInUse);
  host->setPosition(platform::Position{.latitude = 51.509865, .longitude = -0.118092, .accuracy = 5});
  show();
  allow();
  EXPECT_TRUE(tester->any(ui::find::textContaining("119° from north, about 4,790 km away.")));
  EXPECT_TRUE(shows("Continue"));
  EXPECT_NE(prefs().getString("cityName").value_or("").find("London"), std::string::npos);
  // Coming back: the found state at once.
  tester->pumpWidget(ui::SizedBox({}));
  show();
  EXPECT_TRUE(tester->any(ui::find::textContaining("119° from north")));
}

TEST_F(LocationPageV9, AFailedDefaultStillEndsTheRequest) {
  platform::LocationManager::setAuthorization(LocationAuthorization::notDetermined);
  host->setDialogAnswer(LocationAuthorization::denied);
  show(false);  // no prayer-time manager: nothing can be stored
  allow();
  EXPECT_FALSE(prefs().containsKey("cityName"));
  EXPECT_TRUE(shows("Allow Location"));  // the label is back: no longer loading
}

}  // namespace
}  // namespace tessarin
