#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/civil.h"
#include "core/errors.h"
#include "core/time_zone.h"
#include "mirvex/src/date_components.h"
#include "mirvex/src/internal/astronomical.h"
#include "mirvex/src/internal/solar_time.h"

namespace mirvex {
namespace {

using core::DateTime;

TEST(DateComponents, TextEqualityAndHash) {
  DateComponents d{2026, 3, 7};
  EXPECT_EQ(d.toString(), "DateComponents(2026, 3, 7)");
  EXPECT_EQ(d, (DateComponents{2026, 3, 7}));
  EXPECT_NE(d, (DateComponents{2026, 7, 3}));
  EXPECT_EQ(d.dayKey(), 20260307);
  std::unordered_set<DateComponents> set{d, {2026, 3, 7}, {2026, 3, 8}};
  EXPECT_EQ(set.size(), 2u);
}

TEST(DateComponents, FromReadsTheDateTimesOwnZone) {
  const core::TimeZone& saved = core::TimeZone::device();
  core::TimeZone::setDevice(core::TimeZone::get("Asia/Tokyo"));
  DateTime t = DateTime::utc(2026, 3, 7, 20);  // 05:00 on the 8th in Tokyo
  EXPECT_EQ(DateComponents::from(t), (DateComponents{2026, 3, 7}));
  EXPECT_EQ(DateComponents::from(t.toLocal()), (DateComponents{2026, 3, 8}));
  core::TimeZone::setDevice(saved);
}

TEST(CalendarUtil, ResolvesMidnightUtcAndRollsOver) {
  EXPECT_EQ(CalendarUtil::resolveTime(2026, 3, 0), DateTime::utc(2026, 2, 28));
  EXPECT_EQ(CalendarUtil::resolveTimeByDateComponents({2026, 13, 1}), DateTime::utc(2027, 1, 1));
  EXPECT_TRUE(CalendarUtil::resolveTime(2026, 3, 7).isUtc());
  // A date-time reaches 100,000,000 days either side of 1970; beyond, the day is refused
  // rather than overflowing the microsecond count.
  struct Reach {
    int64_t year, month, day;
    bool ok;
  };
  const Reach reach[] = {
      {275760, 9, 13, true},   {275760, 9, 14, false},    {-271821, 4, 20, true},
      {-271821, 4, 19, false}, {2147483647, 1, 1, false}, {2026, 2147483647, 1, false},
  };
  for (const auto& r : reach) {
    SCOPED_TRACE(testing::Message() << r.year << "-" << r.month << "-" << r.day);
    if (r.ok) {
      EXPECT_EQ(
          CalendarUtil::resolveTime(r.year, r.month, r.day),
          DateTime::fromMicrosecondsSinceEpoch(
              core::civil::daysFromCivil(r.year, r.month, r.day) * core::Duration::kMicrosPerDay, true));
      continue;
    }
    try {
      CalendarUtil::resolveTime(r.year, r.month, r.day);
      ADD_FAILURE();
    } catch (const core::ArgumentError& e) {
      EXPECT_EQ(e.message(), core::kOutOfRangeMessage);
    }
  }
  EXPECT_EQ(dayOfYear(DateTime::utc(2026, 1, 1)), 1);
  EXPECT_EQ(dayOfYear(DateTime::utc(2024, 12, 31, 23)), 366);
  EXPECT_EQ(dayOfYear(DateTime::utc(2026, 3, 1)), 60);
}

TEST(TimeComponents, FromDoubleAndCopyWith) {
  struct Case {
    double hours;
    TimeComponents want;
  };
  const Case cases[] = {
      {0, {0, 0, 0}},      {13.5, {13, 30, 0}},  {5 + 1.0 / 64, {5, 0, 56}},
      {-0.5, {-1, 30, 0}}, {25.75, {25, 45, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeComponents::fromDouble(c.hours), c.want) << c.hours;

  DateTime day = DateTime::utc(2026, 3, 7, 0, 0, 0, 250);
  EXPECT_EQ(TimeComponents::fromDouble(-0.5).dateComponents(day), DateTime::utc(2026, 3, 6, 23, 30, 0, 250));
  EXPECT_EQ(copyWith(day, 25, 0, 0), DateTime::utc(2026, 3, 8, 1, 0, 0, 250));

  for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
    try {
      TimeComponents::fromDouble(bad);
      ADD_FAILURE() << "no error for " << bad;
    } catch (const core::ArgumentError& e) {
      EXPECT_EQ(e.message(), "value should not be infinite or NaN");
    }
  }
  // Hours that no int holds are refused rather than cast (the cast is undefined).
  for (double far : {7.2e14, -3e9}) {
    try {
      TimeComponents::fromDouble(far);
      ADD_FAILURE() << "no error for " << far;
    } catch (const core::ArgumentError& e) {
      EXPECT_EQ(e.message(), "value is out of range");
    }
  }
}

TEST(Astronomical, UnwindAngle) {
  EXPECT_EQ(DoubleUtil::unwindAngle(-30), 330);
  EXPECT_EQ(DoubleUtil::unwindAngle(720), 0);
  EXPECT_EQ(DoubleUtil::unwindAngle(360.5), 0.5);
  EXPECT_EQ(DoubleUtil::unwindAngle(-1e-300), 0);  // not 360
  EXPECT_TRUE(std::isnan(DoubleUtil::unwindAngle(std::nan(""))));
  EXPECT_TRUE(std::isnan(DoubleUtil::unwindAngle(INFINITY)));
}

TEST(Astronomical, JulianDay) {
  struct Case {
    int year, month, day;
    double hours, jd;
  };
  // Meeus, Astronomical Algorithms, chapter 7, and the year-boundary cases.
  const Case cases[] = {
      {2000, 1, 1, 12, 2451545.0},  {1999, 1, 1, 0, 2451179.5},  {1987, 1, 27, 0, 2446822.5},
      {1987, 6, 19, 12, 2446966.0}, {1988, 1, 27, 0, 2447187.5}, {1900, 1, 1, 0, 2415020.5},
      {1600, 12, 31, 0, 2305812.5}, {2000, 2, 29, 0, 2451603.5}, {2000, 3, 1, 0, 2451604.5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CalendricalHelper::julianDay(c.year, c.month, c.day, c.hours), c.jd)
        << c.year << "-" << c.month;
  }
  EXPECT_EQ(CalendricalHelper::julianDayByDate(DateTime::utc(2000, 1, 1, 12)), 2451545.0);
  EXPECT_EQ(CalendricalHelper::julianDayByDate(DateTime::utc(2000, 1, 1, 6, 30)), 2451544.5 + 6.5 / 24);
}

// Meeus example 25.a (1992 October 13, 0h) and 12.a (1987 April 10, 0h).
TEST(Astronomical, SolarCoordinatesAndSiderealTime) {
  SolarCoordinates sun(2448908.5);
  EXPECT_NEAR(sun.rightAscension, 198.38083, 1e-4);
  EXPECT_NEAR(sun.declination, -7.78507, 1e-4);
  double T = (2446895.5 - 2451545.0) / 36525;
  EXPECT_NEAR(Astronomical::meanSiderealTime(T), 197.693195, 1e-5);
  EXPECT_NEAR(SolarCoordinates(2446895.5).apparentSiderealTime, 197.692229, 2e-4);
}

// The Sun of a day is remembered per thread: asked again, for the other face, for a day
// that falls on the same place of the memo, or at another hour of the day, it is what a fresh
// evaluation gives, bit for bit.
TEST(Astronomical, RememberedSunIsTheComputedOne) {
  auto same = [](const SolarCoordinates& a, const SolarCoordinates& b) {
    return std::memcmp(&a.declination, &b.declination, sizeof(double)) == 0 &&
           std::memcmp(&a.rightAscension, &b.rightAscension, sizeof(double)) == 0 &&
           std::memcmp(&a.apparentSiderealTime, &b.apparentSiderealTime, sizeof(double)) == 0;
  };
  std::vector<std::pair<double, Side>> days;
  for (double jd : {2460697.5, 2460697.5 + 64, 2460697.5 + 128, 2460697.75, 2460698.5, 2305812.5}) {
    for (Side side : {Side::app, Side::extension}) days.push_back({jd, side});
  }
  std::vector<SolarCoordinates> first;
  for (auto [jd, side] : days) first.push_back(SolarCoordinates(jd, side));
  // Another thread starts with nothing remembered, and asks in the other order.
  std::vector<SolarCoordinates> fresh(days.size());
  std::thread([&] {
    for (size_t i = days.size(); i-- > 0;) fresh[i] = SolarCoordinates(days[i].first, days[i].second);
  }).join();
  for (size_t i = 0; i < days.size(); ++i) {
    SolarCoordinates again(days[i].first, days[i].second);
    EXPECT_TRUE(same(again, first[i])) << days[i].first;
    EXPECT_TRUE(same(fresh[i], first[i])) << days[i].first;
  }
  // The two faces' series differ in the last bits on this day; each keeps its own.
  EXPECT_FALSE(same(SolarCoordinates(2460697.5, Side::app), SolarCoordinates(2460697.5, Side::extension)));
}

TEST(Astronomical, ApproximateTransit) {
  // Sun on the meridian of Greenwich near 12:00 UTC: the fraction stays as is.
  for (auto mode : {HourAngleCorrection::iterative, HourAngleCorrection::singlePass}) {
    double m = Astronomical::approximateTransit(mode, 0, 100, 100);
    EXPECT_EQ(m, 0);
  }
  struct Case {
    double longitude, sidereal, ascension;
  };
  const Case cases[] = {{179.9, 10, 200}, {-179.9, 200, 10}, {175, 0, 355}, {-175, 355, 0}, {0, 0, 180}};
  for (const auto& c : cases) {
    double single = Astronomical::approximateTransit(HourAngleCorrection::singlePass, c.longitude, c.sidereal,
                                                     c.ascension);
    EXPECT_GE(single, 0);
    EXPECT_LT(single, 1);
    double iterated = Astronomical::approximateTransit(HourAngleCorrection::iterative, c.longitude,
                                                       c.sidereal, c.ascension);
    double expected = (12 - c.longitude / 15) / 24;
    expected -= std::floor(expected);
    EXPECT_LE(std::fabs(iterated - expected), 0.5) << c.longitude;
    EXPECT_TRUE(iterated == single || std::fabs(std::fabs(iterated - single) - 1) < 1e-12);
  }
}

TEST(SolarTime, PolarDayHasTransitButNoRiseOrSet) {
  SolarTime t(DateTime::utc(2026, 6, 21), {80, 15}, HourAngleCorrection::iterative);
  EXPECT_TRUE(std::isfinite(t.transit));
  EXPECT_TRUE(std::isnan(t.sunrise));
  EXPECT_TRUE(std::isnan(t.sunset));
  SolarTime greenwich(DateTime::utc(2026, 3, 20), {51.4779, 0}, HourAngleCorrection::iterative);
  // Equinox at Greenwich: transit a few minutes after noon, sunrise and set about 06:00 and 18:10.
  EXPECT_NEAR(greenwich.transit, 12 + 7.5 / 60, 0.05);
  EXPECT_NEAR(greenwich.sunrise, 6.05, 0.1);
  EXPECT_NEAR(greenwich.sunset, 18.2, 0.1);
}

TEST(SolarTime, AfternoonBelowSixteenArcMinutes) {
  // 70° N at the winter solstice: the Asr altitude is below the horizon.
  for (auto mode : {HourAngleCorrection::iterative, HourAngleCorrection::singlePass}) {
    SolarTime t(DateTime::utc(2026, 12, 21), {70, 25}, mode);
    double asr = t.afternoon(ShadowLength::single);
    if (mode == HourAngleCorrection::iterative) {
      EXPECT_TRUE(std::isnan(asr));
    } else {
      EXPECT_TRUE(std::isfinite(asr));  // the single correction step answers regardless
    }
  }
  SolarTime mecca(DateTime::utc(2026, 6, 1), {21.4225, 39.8262}, HourAngleCorrection::iterative);
  double shafi = mecca.afternoon(ShadowLength::single);
  double hanafi = mecca.afternoon(ShadowLength::double_);
  EXPECT_GT(shafi, mecca.transit);
  EXPECT_GT(hanafi, shafi + 0.5);
}

}  // namespace
}  // namespace mirvex
