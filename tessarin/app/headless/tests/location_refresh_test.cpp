// The host's location refresh over a real data directory: the device the host describes, the
// app's automatic update, what it leaves in the preferences for `today`.

#include "tessarin/app/headless/location_refresh.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/app_group_items.h"
#include "platform/channel_registry.h"
#include "platform/location_manager.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "runtime/loop.h"
#include "tessarin/app/headless/today.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

class LocationRefreshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = &core::TimeZone::device();
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    platform::LocationManager::resetForTesting();
    ZandrelLocationManager::resetForTesting();
    TrackerDatabase::resetForTesting();
  }
  void TearDown() override {
    loop.runUntilIdle();
    core::TimeZone::setDevice(*saved_);
    platform::SharedPrefs::reset();
    platform::ChannelRegistry::instance().reset();
    platform::LocationManager::resetForTesting();
    ZandrelLocationManager::resetForTesting();
    TrackerDatabase::resetForTesting();
    ZandrelLogger::resetForTesting();
  }
  template <class T>
  T await(runtime::Future<T> f) {
    loop.runUntilIdle();
    EXPECT_TRUE(f.isDone());
    return f.get();
  }
  static platform::SimulatedPosition at(double lat, double lon) {
    platform::SimulatedPosition s;
    s.latitude = lat;
    s.longitude = lon;
    return s;
  }
  platform::testing::ScopedDataDir home{"location-refresh"};
  runtime::TestLoop loop{core::DateTime::utc(2026, 3, 1, 9, 0)};

 private:
  const core::TimeZone* saved_ = nullptr;
};

TEST_F(LocationRefreshTest, TheFixIsStoredAndTodayUsesIt) {
  LocationRefreshReport r = await(runLocationRefresh(at(21.4225, 39.8262)));
  EXPECT_TRUE(r.refreshed);
  EXPECT_FALSE(r.debugOverride);
  EXPECT_EQ(r.latitude, 21.4225);
  EXPECT_EQ(r.cityName, "Mecca");
  EXPECT_EQ(r.countryName, "Saudi Arabia");
  EXPECT_EQ(r.countryCode, "sa");
  EXPECT_EQ(r.toJson()["lastAutomaticLocationRefreshMs"], core::DateTime::now().millisecondsSinceEpoch());
  platform::SharedPrefs::reset();

  // A later run of `today` reads the stored place from disk.
  auto f = runToday(TodayRequest{});
  TodayOutcome out = await(std::move(f));
  ASSERT_TRUE(out.report);
  EXPECT_EQ(out.report->cityName, "Mecca");
  EXPECT_EQ(out.report->timeZone, "Asia/Riyadh");
}

// The widgets read the shared location keys over the record's coordinates: after the app stored
// London there, a refresh at Makkah must leave Makkah in both.
TEST_F(LocationRefreshTest, TheWidgetsGetTheNewPlace) {
  auto& items = platform::AppGroupItemWriter::instance();
  for (auto [key, value] : {std::pair<const char*, core::Json>{"Latitude", 51.5072}, {"Longitude", -0.1276},
                            {"LocationStored", true}}) {
    EXPECT_TRUE(await(items.setItem(key, value)));
  }
  LocationRefreshReport r = await(runLocationRefresh(at(21.4225, 39.8262)));
  ASSERT_TRUE(r.refreshed);
  EXPECT_EQ(await(items.getItem("Latitude")), 21.4225);
  EXPECT_EQ(await(items.getItem("Longitude")), 39.8262);
  core::Json record = core::Json::parse(await(items.getItem("widgetData")).get<std::string>());
  EXPECT_EQ(record["latitude"], 21.4225);
  EXPECT_EQ(record["cityName"], "Mecca");
}

// Without a position the update stores nothing and says plainly why; a device never given a
// position (a new data directory) answers at once, on no timer.
TEST_F(LocationRefreshTest, WithoutAPositionNothingIsStoredAndTheReportSaysWhy) {
  platform::SimulatedPosition refused = at(41.0, 29.0), off = at(41.0, 29.0);
  refused.authorization = platform::LocationAuthorization::denied;
  off.servicesEnabled = false;
  const std::pair<platform::SimulatedPosition, std::string> cases[] = {
      {refused, "No position was available: the app may not use the device's location (denied).\n"},
      {off, "No position was available: location services are off on the device.\n"},
      {platform::SimulatedPosition{},
       "No position was available: the device has never had one (zandrel location set --lat L --lon L places "
       "it).\n"},
  };
  for (const auto& [device, line] : cases) {
    SCOPED_TRACE(line);
    LocationRefreshReport r = await(runLocationRefresh(device));
    EXPECT_FALSE(r.refreshed);
    EXPECT_FALSE(r.latitude);
    EXPECT_EQ(r.toText().substr(0, r.toText().find('\n') + 1), line);
    EXPECT_EQ(r.toJson()["noPosition"], line.substr(27, line.size() - 29));
    platform::SharedPrefs::reset();
    platform::ChannelRegistry::instance().reset();
    platform::LocationManager::resetForTesting();
    ZandrelLocationManager::resetForTesting();
  }
}

}  // namespace
}  // namespace tessarin
