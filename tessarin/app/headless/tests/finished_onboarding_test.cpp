// The host's `app --onboarded`: what a finished onboarding leaves must be what the app itself
// would have stored, so that a later start does not change the method under the user.

#include "tessarin/app/headless/finished_onboarding.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/app_group_items.h"
#include "platform/channel_registry.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "runtime/loop.h"
#include "tessarin/backend/managers/madhab_source.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

class FinishedOnboardingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    ZandrelLocationManager::resetForTesting();
    TrackerDatabase::resetForTesting();
  }
  void TearDown() override {
    loop.runUntilIdle();
    platform::SharedPrefs::reset();
    platform::ChannelRegistry::instance().reset();
    ZandrelLocationManager::resetForTesting();
    TrackerDatabase::resetForTesting();
    ZandrelLogger::resetForTesting();
  }
  platform::testing::ScopedDataDir home{"finished-onboarding"};
  runtime::TestLoop loop{core::DateTime::utc(2026, 12, 19, 9, 0)};
};

TEST_F(FinishedOnboardingTest, TheCountryChoosesTheMethodAsTheAppDoes) {
  // The geocoder's code is upper case; the app stores it lower case.
  auto f = writeFinishedOnboarding({.latitude = 21.4225, .longitude = 39.8262, .cityName = "Mecca",
                                    .countryName = "Saudi Arabia", .countryCode = "SA"});
  loop.runUntilIdle();
  ASSERT_TRUE(f.isDone());
  f.get();
  auto& prefs = platform::SharedPrefs::instance();
  EXPECT_EQ(prefs.getInt("paramInt"), 3);  // Umm al-Qura
  EXPECT_EQ(prefs.getString("countryCode"), "sa");
  EXPECT_EQ(prefs.getBool("earlierAsrTime"), true);
  EXPECT_EQ(prefs.getBool("onboardingComplete"), true);
  for (const char* key : {"fajrAdjustment", "ishaAdjustment", "maghribAdjustment"}) EXPECT_EQ(prefs.getInt(key), 0) << key;

  auto item = platform::AppGroupItemWriter::instance().getItem("widgetData");
  loop.runUntilIdle();
  core::Json record = core::Json::parse(item.get().get<std::string>());
  EXPECT_EQ(record["paramNum"], 3);
  EXPECT_EQ(record["earlierAsr"], true);
  EXPECT_EQ(record["cityName"], "Mecca");
}

// A finished onboarding's madhab is the onboarding's, whatever the settings sheet chose before.
TEST_F(FinishedOnboardingTest, ItsMadhabIsTheOnboardingsChoice) {
  auto init = platform::SharedPrefs::init();
  loop.runUntilIdle();
  ASSERT_TRUE(init.isDone());
  auto& prefs = platform::SharedPrefs::instance();
  (void)prefs.setBool("earlierAsrTime", false);
  (void)prefs.setString(kMadhabSetByKey, "settings");
  auto f = writeFinishedOnboarding({.latitude = 51.5074, .longitude = -0.1278});
  loop.runUntilIdle();
  ASSERT_TRUE(f.isDone());
  f.get();
  EXPECT_EQ(prefs.getBool("earlierAsrTime"), true);
  EXPECT_EQ(madhabSource(true, prefs), MadhabSource::onboarding);
}

}  // namespace
}  // namespace tessarin
