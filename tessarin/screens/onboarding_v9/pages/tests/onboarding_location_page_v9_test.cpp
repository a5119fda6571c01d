// The v9 location page over the host's location stand-in (permission dialog, fix, gazetteer):
// the London default on a refusal (with "manualMode") and on no fix while permitted (without),
// the found state's direction and distance, and a failed default that still ends the request.

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_v9/pages/tests/onboarding_location_pages_v9_test_support.h"

#include "core/errors.h"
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

// Sets up the host's permission, dialog answer and position, then lets show() and allow() run the
// page's location request to its end. The outcome is read in two places that have to agree: the
// stored preferences and the texts on screen. The continued counter tells whether the button at
// the end leads on. Host state has to be set before allow(), since the request reads it then.
class LocationPageV9 : public testing::LocationPagesV9Test {
 protected:
  void show(bool withManager = true) {
    showPage(OnboardingLocationPageV9([this] { ++continued; }), withManager);
  }
  // The minute of pumped time lets the request run out even when no fix ever comes, so the tests
  // look at its end state and not at the loading one.
  void allow() {
    tester->tap(ui::find::text("Allow Location"));
    pumpFor(Duration::seconds(60));
  }
  bool shows(const std::string& text) { return tester->any(ui::find::text(text)); }
};

TEST_F(LocationPageV9, ARefusalStoresLondonAsManualAndSaysLocationIsOff) {
  // Undecided, so the tap brings up the permission dialog, which the host answers with the refusal
  // set on the next line.
  platform::LocationManager::setAuthorization(LocationAuthorization::notDetermined);
  host->setDialogAnswer(LocationAuthorization::denied);
  show();
  allow();
  EXPECT_EQ(prefs().getString("cityName"), "London - default");
  EXPECT_EQ(prefs().getString("countryName"), "United Kingdom");
  // The default stores a country name but no code.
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
  // No position means that the permission holds but no fix arrives.
  host->setPosition(std::nullopt);
  show();
  allow();
  EXPECT_EQ(prefs().getString("cityName"), "London - default");
  // Passes when the key is missing as well as when it is false; only a stored true would be wrong.
  EXPECT_NE(prefs().getBool("manualMode"), true);
  EXPECT_TRUE(shows("Continue"));
  EXPECT_FALSE(shows("Fix Later"));
}

TEST_F(LocationPageV9, AtLondonTheLineToMakkah) {
  platform::LocationManager::setAuthorization(LocationAuthorization::authorizedWhenInUse);
  // The same coordinates as the London default, but here they come from a fix, so the page shows
  // the direction and distance.
  host->setPosition(platform::Position{.latitude = 51.509865, .longitude = -0.118092, .accuracy = 5});
  show();
  allow();
  EXPECT_TRUE(tester->any(ui::find::textContaining("119° from north, about 4,790 km away.")));
  EXPECT_TRUE(shows("Continue"));
  EXPECT_NE(prefs().getString("cityName").value_or("").find("London"), std::string::npos);
  // Coming back: the found state at once.
  tester->pumpWidget(ui::SizedBox({}));
  // No tap on "Allow Location" this time: the new page has to find the location from what was
  // stored.
  show();
  EXPECT_TRUE(tester->any(ui::find::textContaining("119° from north")));
}

// A failure after the coordinates were written (here the country change that follows them) keeps
// the fix: the found state, not London.
TEST_F(LocationPageV9, AFailureAfterTheFixWasStoredKeepsTheFix) {
  LocationManagerHooks h;
  h.recordVisitedCountry = [](std::optional<std::string>, std::string) { return runtime::Future<void>::done(); };
  // Throws in the middle of handling the new location, after the coordinates are stored, which is
  // the moment under test. The visited-country hook above simply succeeds, so this is the failure
  // that counts.
  h.forceWeatherRefreshForLocationChange = []() -> bool { throw core::StateError("weather store closed"); };
  ZandrelLocationManager::setHooks(h);
  // The stored country is the United Kingdom and the fix below is in Paris, so the country changes
  // and the failing hook is reached.
  runtime::unawaited(prefs().setString("countryCode", "gb"));
  runtime::unawaited(prefs().setString("countryName", "United Kingdom"));
  // Replaces the fixture's manager before show(), with automatic location permitted in its
  // settings.
  PrayerTimeManagerSettings s;
  s.inAppAutomaticLocationPermission = true;
  prayers = std::make_shared<PrayerTimeManager>(s, testing::quietPrayerTimeDependencies(&revision));
  platform::LocationManager::setAuthorization(LocationAuthorization::authorizedWhenInUse);
  host->setPosition(platform::Position{.latitude = 48.8566, .longitude = 2.3522, .accuracy = 5});
  show();
  allow();
  // A missing key reads as 0 and fails the comparison, where dereferencing an empty optional would
  // be undefined.
  EXPECT_DOUBLE_EQ(prefs().getDouble("latitude").value_or(0), 48.8566);
  EXPECT_DOUBLE_EQ(prefs().getDouble("longitude").value_or(0), 2.3522);
  // The default city is stored as "London - default", so the absence of the suffix shows that the
  // default did not overwrite the fix.
  EXPECT_EQ(prefs().getString("cityName").value_or("").find("- default"), std::string::npos);
  EXPECT_NE(prefs().getBool("manualMode"), true);
  EXPECT_FALSE(shows("Fix Later"));
  EXPECT_TRUE(tester->any(ui::find::textContaining("° from north")));
  tester->tap(ui::find::text("Continue"));
  EXPECT_EQ(continued, 1);
}

TEST_F(LocationPageV9, AFailedDefaultStillEndsTheRequest) {
  platform::LocationManager::setAuthorization(LocationAuthorization::notDetermined);
  host->setDialogAnswer(LocationAuthorization::denied);
  show(false);  // no prayer-time manager: nothing can be stored
  allow();
  // The refusal leads to the London default, but without a manager it cannot be stored, so no city
  // may appear.
  EXPECT_FALSE(prefs().containsKey("cityName"));
  EXPECT_TRUE(shows("Allow Location"));  // the label is back: no longer loading
}

}  // namespace
}  // namespace tessarin
