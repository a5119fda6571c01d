#include "mirvex/src/day_times.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "core/errors.h"
#include "mirvex/src/date_components.h"
#include "mirvex/src/internal/twilight.h"
#include "sun_altitude.h"

namespace mirvex {
namespace {

using core::DateTime;
using core::Duration;

DateTime day(int year, int month, int d) { return CalendarUtil::resolveTime(year, month, d); }

// The preset without its own offsets and without rounding, so times can be measured.
CalculationParameters bare(CalculationMethod method) {
  CalculationParameters p = getParameters(method);
  p.methodAdjustments = {};
  p.rounding = Rounding::none;
  return p;
}

DayTimes mustCompute(const Coordinates& at, const DateTime& date, const CalculationParameters& p) {
  auto times = DayTimes::compute(at, date, p);
  if (!times) throw std::runtime_error("no day at " + std::to_string(at.latitude) + " on " + date.toString());
  return *times;
}

int64_t seconds(Duration d) { return d.inSeconds(); }

TEST(DayTimes, IntervalMethodsPutIshaNinetyMinutesAfterSunset) {
  const Coordinates places[] = {{0, 30}, {21.42, 39.83}, {45, -73}, {-33.9, 18.4}, {60, 10}};
  for (auto method : {CalculationMethod::umm_al_qura, CalculationMethod::qatar}) {
    for (const auto& at : places) {
      for (int month : {1, 6, 9}) {
        DayTimes t = mustCompute(at, day(2026, month, 10), getParameters(method));
        EXPECT_EQ(t.isha - t.maghrib, Duration::minutes(90)) << toString(method) << " " << at.latitude;
      }
    }
  }
}

// London at midsummer never reaches 17° or 18°: the rule's share of the night sets Fajr and Isha.
TEST(DayTimes, NightPortionsBoundFajrAndIsha) {
  const Coordinates london{51.5, -0.13};
  struct Case {
    HighLatitudeRule rule;
    double fajr, isha;
  };
  const Case cases[] = {
      {HighLatitudeRule::middle_of_the_night, 0.5, 0.5},
      {HighLatitudeRule::seventh_of_the_night, 1.0 / 7, 1.0 / 7},
      {HighLatitudeRule::twilight_angle, 18.0 / 60, 17.0 / 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toString(c.rule));
    CalculationParameters p = bare(CalculationMethod::muslim_world_league);
    p.highLatitudeRule = c.rule;
    DayTimes today = mustCompute(london, day(2026, 6, 21), p);
    DayTimes tomorrow = mustCompute(london, day(2026, 6, 22), p);
    double night = static_cast<double>(seconds(tomorrow.sunrise - today.maghrib));
    EXPECT_NEAR(seconds(today.sunrise - today.fajr), night * c.fajr, 1.5);
    EXPECT_NEAR(seconds(today.isha - today.maghrib), night * c.isha, 1.5);
  }
  // In winter the angles are reached and the rule does not matter.
  CalculationParameters p = bare(CalculationMethod::muslim_world_league);
  DayTimes winter = mustCompute(london, day(2026, 12, 21), p);
  p.highLatitudeRule = HighLatitudeRule::seventh_of_the_night;
  EXPECT_EQ(mustCompute(london, day(2026, 12, 21), p), winter);
}

// Fajr is never before sunrise less the rule's share of the night, Isha never after sunset
// plus it, the night ending at the next day's sunrise (within the two seconds by which the
// day's own reading of tomorrow's sunrise and the next day's cut one may part): also where the
// day leaves tomorrow's sunrise out, the twilights lying well inside those bounds (shares from a
// half to a seventh, every fifth day of a year, within 60° of the equator).
TEST(DayTimes, TwilightsKeepTheNightsBounds) {
  int bound = 0, days = 0;
  // Umm al-Qura's Isha is an interval: its Fajr alone decides whether the night is needed.
  const std::pair<CalculationMethod, HighLatitudeRule> methods[] = {
      {CalculationMethod::muslim_world_league, HighLatitudeRule::middle_of_the_night},
      {CalculationMethod::muslim_world_league, HighLatitudeRule::seventh_of_the_night},
      {CalculationMethod::muslim_world_league, HighLatitudeRule::twilight_angle},
      {CalculationMethod::umm_al_qura, HighLatitudeRule::seventh_of_the_night}};
  for (const auto& [method, rule] : methods) {
    CalculationParameters p = bare(method);
    p.highLatitudeRule = rule;
    const bool interval = p.ishaInterval > 0;
    const NightPortions share = p.nightPortions();
    for (const Coordinates at : {Coordinates{0, 30}, Coordinates{-33.9, 18.4}, Coordinates{45.5, -73.6},
                                 Coordinates{55.75, 37.6}, Coordinates{59.9, 10.75}}) {
      for (int n = 0; n < 365; n += 5) {
        const DateTime date = day(2026, 1, 1 + n);
        const DayTimes today = mustCompute(at, date, p);
        const DayTimes tomorrow = mustCompute(at, date.add(Duration::hours(24)), p);
        // The Muslim World League's sunset is its Maghrib.
        const double night = double((tomorrow.sunrise - today.maghrib).inMicroseconds()) / 1e6;
        const double fajrBound =
            double((today.sunrise - today.fajr).inMicroseconds()) / 1e6 - night * share.fajr;
        const double ishaBound =
            interval ? 1e9 : night * share.isha - double((today.isha - today.maghrib).inMicroseconds()) / 1e6;
        SCOPED_TRACE(toString(method) + " " + toString(rule) + " " + std::to_string(at.latitude) + " " +
                     date.toString());
        EXPECT_LE(fajrBound, 2);
        EXPECT_GE(ishaBound, -2);
        bound += std::fabs(fajrBound) <= 2 || std::fabs(ishaBound) <= 2;
        ++days;
      }
    }
  }
  EXPECT_GT(bound, 0);         // some days take a bound
  EXPECT_LT(bound, days / 2);  // most keep their angles
}

TEST(DayTimes, MoonsightingCommitteeSeasonalTwilight) {
  CalculationParameters p = bare(CalculationMethod::moon_sighting_committee);
  // 56° N in December: the seasonal values (103.45 and 99.22 minutes) are the later Fajr and
  // the earlier Isha.
  DayTimes december = mustCompute({56, 10}, day(2026, 12, 15), p);
  EXPECT_EQ(seconds(december.sunrise - december.fajr), 6207);
  EXPECT_EQ(seconds(december.isha - december.maghrib), 5953);
  // 56° N in June: a seventh of the night replaces the angle and lies inside the seasonal bound.
  DayTimes june = mustCompute({56, 10}, day(2026, 6, 15), p);
  DayTimes next = mustCompute({56, 10}, day(2026, 6, 16), p);
  double seventh = static_cast<double>(seconds(next.sunrise - june.maghrib)) / 7;
  EXPECT_NEAR(seconds(june.sunrise - june.fajr), seventh, 1.5);
  EXPECT_NEAR(seconds(june.isha - june.maghrib), seventh, 1.5);
  // In the south the branch is never taken: a shallow 5° angle stays where the Sun is at 5°.
  CalculationParameters shallow = p;
  shallow.fajrAngle = 5;
  shallow.ishaAngle = 5;
  DayTimes south = mustCompute({-56, 10}, day(2026, 6, 15), shallow);
  EXPECT_NEAR(testing::sunAltitudeAt(south.fajr, {-56, 10}), -5, 0.1);
  EXPECT_NEAR(testing::sunAltitudeAt(south.isha, {-56, 10}), -5, 0.1);
  DayTimes north = mustCompute({56, 10}, day(2026, 12, 15), shallow);
  // In the north at 56° the angle is not used at all: the seasonal value sets a deeper Fajr.
  EXPECT_LT(testing::sunAltitudeAt(north.fajr, {56, 10}), -6);
}

TEST(SeasonalTwilight, DaysSinceSolsticeAndAnchors) {
  struct Case {
    int dayOfYear, year;
    double latitude;
    int want;
  };
  const Case cases[] = {
      {355, 2026, 10, 0},  {1, 2026, 10, 11},   {356, 2024, 10, 0}, {172, 2026, -10, 0},
      {1, 2026, -10, 194}, {1, 2024, -10, 194}, {173, 2024, -1, 0}, {100, 2026, 0, 110},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(daysSinceSolstice(c.dayOfYear, c.year, c.latitude), c.want) << c.dayOfYear << " " << c.latitude;
  }
  DateTime sunrise = DateTime::utc(2026, 3, 1, 6);
  for (int d : {1, 91, 137, 183, 229, 275, 365}) {
    EXPECT_EQ(seasonAdjustedMorningTwilight(d, 2026, sunrise, 0), sunrise - Duration::minutes(75));
    EXPECT_EQ(seasonAdjustedEveningTwilight(d, 2026, sunrise, 0), sunrise + Duration::minutes(75));
  }
}

TEST(DayTimes, TehranMaghribAngle) {
  CalculationParameters p = bare(CalculationMethod::tehran);
  CalculationParameters sunsetOnly = p;
  sunsetOnly.maghribAngle.reset();
  struct Case {
    const char* what;
    Coordinates at;
    DateTime date;
    int ishaInterval;
    bool angled;
  };
  const Case cases[] = {
      {"Tehran", {35.69, 51.39}, day(2026, 3, 20), 0, true},
      {"4.5° never reached", {64, 20}, day(2026, 6, 21), 0, false},
      {"Isha before the 4.5° time", {35.69, 51.39}, day(2026, 3, 20), 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    p.ishaInterval = sunsetOnly.ishaInterval = c.ishaInterval;
    DayTimes t = mustCompute(c.at, c.date, p);
    DateTime sunset = mustCompute(c.at, c.date, sunsetOnly).maghrib;
    if (c.angled) {
      EXPECT_GT(t.maghrib, sunset);
      EXPECT_NEAR(testing::sunAltitudeAt(t.maghrib, c.at), -4.5, 0.1);
    } else {
      EXPECT_EQ(t.maghrib, sunset);
    }
  }
}

// The five-minute order check runs only with the iterative correction; a day whose Asr altitude
// the Sun does not reach after transit keeps its other times, with the earliest Asr in order.
TEST(DayTimes, IterativeOrderCheckAgainstSinglePass) {
  CalculationParameters iterative = bare(CalculationMethod::muslim_world_league);
  CalculationParameters single = iterative;
  single.hourAngleCorrection = HourAngleCorrection::singlePass;

  // Isha at 1° comes about a minute after sunset: iterative takes the middle of the night.
  iterative.ishaAngle = single.ishaAngle = 1;
  DayTimes it = mustCompute({0, 0}, day(2026, 3, 20), iterative);
  DayTimes sp = mustCompute({0, 0}, day(2026, 3, 20), single);
  EXPECT_GT(it.isha - it.maghrib, Duration::hours(5));
  EXPECT_LT(sp.isha - sp.maghrib, Duration::minutes(5));
  // At 0° Fajr would come after sunrise and Isha before sunset: neither mode takes them.
  single.fajrAngle = 0;
  single.ishaAngle = 0;
  sp = mustCompute({0, 0}, day(2026, 3, 20), single);
  EXPECT_GT(sp.sunrise - sp.fajr, Duration::hours(5));
  EXPECT_GT(sp.isha - sp.maghrib, Duration::hours(5));
  single.fajrAngle = 18;
  iterative.ishaAngle = single.ishaAngle = 17;

  // 67.2° N on 28 November and 66° N on 9 December: the Sun rises, but after transit it never
  // reaches the Asr altitude (which the single pass once found after Maghrib). The day is the
  // place's in both modes, its Asr the earliest minute in order: the minute after Dhuhr's in
  // the single pass, five minutes after transit in the iterative correction.
  for (auto [latitude, d] : {std::pair{67.2, day(2026, 11, 28)}, std::pair{66.0, day(2026, 12, 9)}}) {
    SCOPED_TRACE(latitude);
    const DayTimes i = mustCompute({latitude, 0}, d, iterative);
    const DayTimes s = mustCompute({latitude, 0}, d, single);
    EXPECT_EQ(s.asr - s.dhuhr, Duration::minutes(1));
    EXPECT_EQ(i.asr - i.dhuhr, Duration::minutes(5));
    EXPECT_LT(i.asr, i.maghrib);
    EXPECT_EQ(i.sunrise, s.sunrise);
  }
  // Polar day: absent in both modes.
  EXPECT_FALSE(DayTimes::compute({78.5, 15}, day(2026, 6, 21), iterative));
  EXPECT_FALSE(DayTimes::compute({78.5, 15}, day(2026, 6, 21), single));
}

TEST(DayTimes, TwilightAngleWithoutIshaAngleFailsOnEveryComputableDay) {
  for (auto method : {CalculationMethod::umm_al_qura, CalculationMethod::qatar}) {
    CalculationParameters p = getParameters(method);
    p.highLatitudeRule = HighLatitudeRule::twilight_angle;
    EXPECT_THROW(DayTimes::compute({21.42, 39.83}, day(2026, 6, 1), p), core::FormatError);
    // A day without sunrise never gets that far.
    EXPECT_FALSE(DayTimes::compute({80, 0}, day(2026, 12, 21), p));
  }
}

TEST(DayTimes, TwilightAngleOfNoNumberIsRefused) {
  // The rule's portions are the angles over 60: an angle that is not a number, or one so large
  // that its part of the night is no count of microseconds, fails instead of casting.
  struct Case {
    double fajrAngle, ishaAngle;
    const char* portion;  // the refused one, or nullptr for a day
  };
  const Case cases[] = {
      {std::nan(""), 17, "NaN"},    {18, INFINITY, "Infinity"}, {18, -INFINITY, "-Infinity"},
      {6e12, 17, "100000000000.0"}, {90, 17, nullptr},  // a portion of 1.5 is still a part of the night
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fajrAngle);
    CalculationParameters p = getParameters(CalculationMethod::muslim_world_league);
    p.highLatitudeRule = HighLatitudeRule::twilight_angle;
    p.fajrAngle = c.fajrAngle;
    p.ishaAngle = c.ishaAngle;
    if (!c.portion) {
      EXPECT_NO_THROW(DayTimes::compute({51.5, 0}, day(2026, 6, 21), p));
      continue;
    }
    try {
      DayTimes::compute({51.5, 0}, day(2026, 6, 21), p);
      ADD_FAILURE();
    } catch (const core::ArgumentError& e) {
      EXPECT_EQ(e.name(), "portion");
      EXPECT_EQ(e.value(), c.portion);
    }
  }
}

TEST(DayTimes, AdjustmentsComeAfterTheChecksAndAreRounded) {
  const Coordinates makkah{21.42, 39.83};
  CalculationParameters p = getParameters(CalculationMethod::muslim_world_league);
  p.methodAdjustments = {};
  DayTimes plain = mustCompute(makkah, day(2026, 6, 1), p);
  p.adjustments = {1, -2, 3, 4, 5, 6};
  p.methodAdjustments = {1, 1, 1, 1, 1, 1};
  DayTimes moved = mustCompute(makkah, day(2026, 6, 1), p);
  EXPECT_EQ(moved.fajr - plain.fajr, Duration::minutes(2));
  EXPECT_EQ(moved.sunrise - plain.sunrise, Duration::minutes(-1));
  EXPECT_EQ(moved.dhuhr - plain.dhuhr, Duration::minutes(4));
  EXPECT_EQ(moved.asr - plain.asr, Duration::minutes(5));
  EXPECT_EQ(moved.maghrib - plain.maghrib, Duration::minutes(6));
  EXPECT_EQ(moved.isha - plain.isha, Duration::minutes(7));
  for (const DateTime& t : {moved.fajr, moved.sunrise, moved.dhuhr, moved.asr, moved.maghrib, moved.isha}) {
    EXPECT_EQ(t.microsecondsSinceEpoch() % Duration::kMicrosPerMinute, 0);
    EXPECT_TRUE(t.isUtc());
  }
}

TEST(DayTimes, Shifted) {
  DayTimes t = mustCompute({21.42, 39.83}, day(2026, 6, 1), getParameters(CalculationMethod::karachi));
  EXPECT_EQ(t.shifted(0), t);
  DayTimes back = t.shifted(-1);
  EXPECT_EQ(t.fajr - back.fajr, Duration::hours(24));
  EXPECT_EQ(t.isha - back.isha, Duration::hours(24));
}

}  // namespace
}  // namespace mirvex
