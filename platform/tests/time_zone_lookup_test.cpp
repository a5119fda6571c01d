#include "platform/time_zone_lookup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/time_zone.h"
#include "platform/testing/test_home.h"

namespace platform {
namespace {

struct Place {
  const char* what;
  double latitude, longitude;
  const char* zone;
};

std::string zoneAt(double lat, double lon) {
  auto z = TimeZoneLookup::zoneNameAt(lat, lon);
  return z ? std::string(*z) : "<none>";
}

// Pairs of towns a kilometre or two apart on either side of a border between two zones.
TEST(TimeZoneLookup, BothSidesOfNationalBorders) {
  const std::vector<Place> places = {
      {"Haparanda", 65.8355, 24.1344, "Europe/Stockholm"},
      {"Tornio", 65.8480, 24.1500, "Europe/Helsinki"},
      {"Badajoz", 38.8786, -6.9703, "Europe/Madrid"},
      {"Elvas", 38.8810, -7.1630, "Europe/Lisbon"},
      {"Terespol", 52.0760, 23.6160, "Europe/Warsaw"},
      {"Brest", 52.0976, 23.7341, "Europe/Minsk"},
      {"Ceuta", 35.8890, -5.3200, "Africa/Ceuta"},
      {"Fnideq", 35.8480, -5.3570, "Africa/Casablanca"},
      {"Attari", 31.6030, 74.6100, "Asia/Kolkata"},
      {"Wagah, Pakistan side", 31.6050, 74.5560, "Asia/Karachi"},
      {"Ruse", 43.8356, 25.9657, "Europe/Sofia"},
      {"Giurgiu", 43.9037, 25.9699, "Europe/Bucharest"},
      {"Valga", 57.7770, 26.0470, "Europe/Tallinn"},
      {"Valka", 57.7750, 26.0230, "Europe/Riga"},
      {"Makkah", 21.4225, 39.8262, "Asia/Riyadh"},
      {"London", 51.5072, -0.1276, "Europe/London"},
      {"Kuala Lumpur", 3.1390, 101.6869, "Asia/Kuala_Lumpur"},
  };
  for (const Place& p : places) EXPECT_EQ(zoneAt(p.latitude, p.longitude), p.zone) << p.what;
}

// Zones whose rules changed in the last years: the lookup names the zone, and the database's
// rules for it give the offset of each period.
TEST(TimeZoneLookup, PlacesWhoseZoneChangedItsRules) {
  struct Case {
    Place place;
    core::DateTime at;
    int64_t offsetMinutes;
  };
  const std::vector<Case> cases = {
      // Pyongyang kept UTC+8:30 from August 2015 to May 2018.
      {{"Pyongyang", 39.0392, 125.7625, "Asia/Pyongyang"}, core::DateTime::utc(2016, 6, 1), 510},
      {{"Pyongyang", 39.0392, 125.7625, "Asia/Pyongyang"}, core::DateTime::utc(2019, 6, 1), 540},
      // Yukon stayed on UTC-7 the whole year from November 2020.
      {{"Whitehorse", 60.7212, -135.0568, "America/Whitehorse"}, core::DateTime::utc(2019, 1, 15), -480},
      {{"Whitehorse", 60.7212, -135.0568, "America/Whitehorse"}, core::DateTime::utc(2022, 1, 15), -420},
      // Volgograd went to UTC+4 in October 2018 and back to UTC+3 in December 2020.
      {{"Volgograd", 48.7080, 44.5133, "Europe/Volgograd"}, core::DateTime::utc(2019, 6, 1), 240},
      {{"Volgograd", 48.7080, 44.5133, "Europe/Volgograd"}, core::DateTime::utc(2021, 6, 1), 180},
      // Turkey kept summer time from September 2016.
      {{"Istanbul", 41.0082, 28.9784, "Europe/Istanbul"}, core::DateTime::utc(2015, 1, 15), 120},
      {{"Istanbul", 41.0082, 28.9784, "Europe/Istanbul"}, core::DateTime::utc(2017, 1, 15), 180},
      // Samoa crossed the date line at the end of 2011 (and dropped summer time in 2021).
      {{"Apia", -13.8333, -171.7667, "Pacific/Apia"}, core::DateTime::utc(2011, 6, 1), -660},
      {{"Apia", -13.8333, -171.7667, "Pacific/Apia"}, core::DateTime::utc(2022, 6, 1), 780},
      // Fort Nelson left Pacific time for year-round UTC-7 in 2015; Dawson Creek's zone did so in 1972.
      {{"Fort Nelson", 58.8050, -122.6972, "America/Fort_Nelson"}, core::DateTime::utc(2014, 1, 15), -480},
      {{"Fort Nelson", 58.8050, -122.6972, "America/Fort_Nelson"}, core::DateTime::utc(2016, 1, 15), -420},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(zoneAt(c.place.latitude, c.place.longitude), c.place.zone) << c.place.what;
    const core::TimeZone& zone = TimeZoneLookup::zoneAt(c.place.latitude, c.place.longitude);
    EXPECT_EQ(zone.offsetSecondsAt(c.at.microsecondsSinceEpoch()), c.offsetMinutes * 60)
        << c.place.what << " at " << c.at.toIso8601String();
  }
}

TEST(TimeZoneLookup, TheSeaTakesTheNauticalZoneOfItsLongitude) {
  EXPECT_EQ(zoneAt(30.0, -40.0), "Etc/GMT+3");   // mid-Atlantic
  EXPECT_EQ(zoneAt(-20.0, 80.0), "Etc/GMT-5");   // Indian Ocean
  EXPECT_EQ(zoneAt(0.0, 0.0), "Etc/GMT");        // Gulf of Guinea
  EXPECT_EQ(zoneAt(-40.0, -179.5), "Etc/GMT+12");
  EXPECT_EQ(zoneAt(-40.0, 179.5), "Etc/GMT-12");
  // Territorial waters belong to the coast's zone.
  EXPECT_EQ(zoneAt(25.30, 55.20), "Asia/Dubai");
  struct Band {
    double longitude;
    const char* zone;
  };
  for (Band b : {Band{7.4999, "Etc/GMT"}, Band{7.5, "Etc/GMT-1"}, Band{-7.5, "Etc/GMT"}, Band{-7.5001, "Etc/GMT+1"},
                 Band{172.5, "Etc/GMT-12"}, Band{180, "Etc/GMT-12"}, Band{-180, "Etc/GMT+12"}}) {
    EXPECT_EQ(TimeZoneLookup::nauticalZoneName(b.longitude), b.zone) << b.longitude;
  }
  // Every nautical zone is one the database knows.
  for (int h = -12; h <= 12; ++h) {
    std::string name = TimeZoneLookup::nauticalZoneName(h * 15.0);
    EXPECT_NE(core::TimeZone::find(name), nullptr) << name;
  }
}

TEST(TimeZoneLookup, EdgesOfTheGlobeAndCoordinatesThatAreNotOnIt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (auto [lat, lon] : std::vector<std::pair<double, double>>{{nan, 0}, {0, nan}, {90.01, 0}, {-91, 0}, {0, 180.5}, {0, -181}}) {
    EXPECT_FALSE(TimeZoneLookup::zoneNameAt(lat, lon)) << lat << "," << lon;
  }
  for (auto [lat, lon] : std::vector<std::pair<double, double>>{{90, 0}, {-90, 0}, {0, 180}, {0, -180}, {89.99999, 179.99999}}) {
    EXPECT_TRUE(TimeZoneLookup::zoneNameAt(lat, lon)) << lat << "," << lon;
  }
}

TEST(TimeZoneLookup, APointWithoutAZoneFallsBackToTheDeviceZoneAndSaysSo) {
  testing::LogCatcher log;
  const core::TimeZone& saved = core::TimeZone::device();
  core::TimeZone::setDevice(core::TimeZone::get("Europe/Berlin"));
  EXPECT_EQ(TimeZoneLookup::zoneAt(std::numeric_limits<double>::quiet_NaN(), 10).name(), "Europe/Berlin");
  EXPECT_TRUE(log.contains(LogLevel::warning, "No time zone at the coordinates, using the device's Europe/Berlin"));
  EXPECT_EQ(TimeZoneLookup::zoneAt(21.4225, 39.8262).name(), "Asia/Riyadh");
  core::TimeZone::setDevice(saved);
}

TEST(TimeZoneLookup, EveryZoneOfTheIndexIsInTheTimeZoneDatabase) {
  std::vector<std::string_view> names = TimeZoneLookup::zoneNames();
  EXPECT_GT(names.size(), 400u);
  std::vector<std::string> missing;
  for (std::string_view n : names) {
    if (!core::TimeZone::find(n)) missing.emplace_back(n);
  }
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

}  // namespace
}  // namespace platform
