// For places from 45° S to 60° N across 2026, the Sun stands at the method's angle at the
// computed Fajr, sunrise, Maghrib and Isha (rounding none, no adjustments).

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mirvex/src/date_components.h"
#include "mirvex/src/day_times.h"
#include "sun_altitude.h"

namespace mirvex {
namespace {

struct Place {
  const char* name;
  Coordinates at;
};

const Place kPlaces[] = {
    {"Queenstown", {-45.03, 168.66}},
    {"Christchurch", {-43.53, 172.64}},
    {"Buenos Aires", {-34.60, -58.38}},
    {"Cape Town", {-33.92, 18.42}},
    {"Sydney", {-33.87, 151.21}},
    {"Perth", {-31.95, 115.86}},
    {"Johannesburg", {-26.20, 28.05}},
    {"Jakarta", {-6.21, 106.85}},
    {"Nairobi", {-1.29, 36.82}},
    {"Singapore", {1.35, 103.82}},
    {"Lagos", {6.52, 3.38}},
    {"Mumbai", {19.08, 72.88}},
    {"Makkah", {21.42, 39.83}},
    {"Cairo", {30.04, 31.24}},
    {"Los Angeles", {34.05, -118.24}},
    {"New York", {40.71, -74.01}},
    {"Istanbul", {41.01, 28.98}},
    {"London", {51.51, -0.13}},
    {"Moscow", {55.76, 37.62}},
    {"Oslo", {59.91, 10.75}},
};

const CalculationMethod kMethods[] = {CalculationMethod::muslim_world_league, CalculationMethod::egyptian,
                                      CalculationMethod::karachi, CalculationMethod::north_america,
                                      CalculationMethod::tehran};

TEST(PhysicalCheck, SunAltitudeAtTheComputedTimes) {
  constexpr double kHorizon = -50.0 / 60.0;
  constexpr double kTolerance = 0.1;
  int checked = 0;
  int index = 0;
  for (const Place& place : kPlaces) {
    CalculationParameters p = getParameters(kMethods[index++ % std::size(kMethods)]);
    p.methodAdjustments = {};
    p.rounding = Rounding::none;
    for (int month = 1; month <= 12; ++month) {
      SCOPED_TRACE(std::string(place.name) + " " + toString(p.method) + " 2026-" + std::to_string(month) +
                   "-15");
      core::DateTime date = CalendarUtil::resolveTime(2026, month, 15);
      auto day = DayTimes::compute(place.at, date, p);
      ASSERT_TRUE(day);
      EXPECT_NEAR(testing::sunAltitudeAt(day->sunrise, place.at), kHorizon, kTolerance);
      EXPECT_NEAR(testing::sunAltitudeAt(day->maghrib, place.at),
                  p.maghribAngle ? -*p.maghribAngle : kHorizon, kTolerance);
      // Fajr and Isha stand at their angle where the night is deep enough for it; on the
      // other nights the high-latitude rule sets them.
      double midnightDeclination = SolarCoordinates(CalendricalHelper::julianDayByDate(date)).declination;
      double lowest = std::fabs(place.at.latitude + midnightDeclination) - 90;
      if (lowest < -p.fajrAngle - 1) {
        EXPECT_NEAR(testing::sunAltitudeAt(day->fajr, place.at), -p.fajrAngle, kTolerance);
        ++checked;
      }
      if (lowest < -*p.ishaAngle - 1) {
        EXPECT_NEAR(testing::sunAltitudeAt(day->isha, place.at), -*p.ishaAngle, kTolerance);
        ++checked;
      }
      checked += 2;
    }
  }
  EXPECT_GT(checked, 20 * 12 * 2 + 400);  // most Fajr and Isha times were measured too
}

}  // namespace
}  // namespace mirvex
