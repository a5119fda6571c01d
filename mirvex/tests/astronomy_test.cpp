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
#include "mirvex/src/app_clock.h"
#include "mirvex/src/date_components.h"
#include "mirvex/src/ext/date_utilities.h"
#include "mirvex/src/ext/ext_clock.h"
#include "mirvex/src/internal/astronomical.h"
#include "mirvex/src/internal/hour_fields.h"
#include "mirvex/src/internal/solar_time.h"

namespace mirvex {
namespace {

using core::DateTime;

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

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

// Days of months of years within reach, the usual asks, are resolved without DateTime::utc's
// wide arithmetic; every other ask goes through it. Either way the day is DateTime::utc's.
TEST(CalendarUtil, ResolvesEveryDayAsDateTimeUtcDoes) {
  for (int64_t year : {-200001, -200000, -4713, -1, 0, 1, 1582, 1969, 1970, 2024, 2026, 2100, 200000, 200001}) {
    for (int64_t month : {-13, -1, 0, 1, 2, 3, 11, 12, 13, 25}) {
      for (int64_t day : {-400, -1, 0, 1, 28, 29, 30, 31, 32, 367}) {
        SCOPED_TRACE(testing::Message() << year << "-" << month << "-" << day);
        EXPECT_EQ(CalendarUtil::resolveTime(year, month, day), DateTime::utc(year, month, day));
      }
    }
  }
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

// floorOf is std::floor, −0 and all; hourFields' whole seconds in one step (wholeSecondsOf)
// are the three floors' seconds wherever it answers, and it answers for the usual hour.
TEST(HourFields, FloorsAndTheSecondsInOneStep) {
  const double two52 = 4503599627370496.0;
  for (double x : {0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 1e-300, -1e-300, 2.999999999999999, -2.000000000000001,
                   two52 - 0.5, -two52 + 0.5, two52, -two52, two52 * 2 + 2, 1e300, -1e300, double(INFINITY),
                   -double(INFINITY)}) {
    EXPECT_TRUE(sameBits(floorOf(x), std::floor(x))) << x;
  }
  EXPECT_TRUE(std::isnan(floorOf(std::nan(""))));

  auto cut = [](double x) {
    const HourFields f = hourFields(x);
    return static_cast<int64_t>(f.hours) * 3600 + static_cast<int64_t>(f.minutes) * 60 +
           static_cast<int64_t>(f.seconds);
  };
  auto check = [&](double x) {
    auto s = wholeSecondsOf(x);
    if (s) EXPECT_EQ(*s, cut(x)) << std::hexfloat << x;
    return s.has_value();
  };
  // Hours across a day and its neighbours, almost all answered in one step; and hours a few
  // units in the last place either side of whole seconds, minutes and hours (where the cut's
  // roundings decide).
  int answered = 0;
  for (int i = -500000; i < 1300000; ++i) answered += check(i * 7.3e-5 + 1e-7);
  EXPECT_GT(answered, 1799000);
  for (int second = -86400; second <= 3 * 86400; second += 7) {
    double x = second / 3600.0;
    for (int k = 0; k < 4; ++k) {
      check(x);
      check(-x);
      x = std::nextafter(x, INFINITY);
    }
    x = second / 3600.0;
    for (int k = 0; k < 4; ++k) check(x = std::nextafter(x, -INFINITY));
  }
  // The usual hour answers; a whole second, beyond a hundred hours and no number are left to
  // the cut.
  EXPECT_EQ(wholeSecondsOf(5.123456), std::optional<int64_t>(18444));
  EXPECT_EQ(wholeSecondsOf(-0.4999), std::optional<int64_t>(-1800));
  for (double other : {-0.5, 2.0, 100.0, -100.0, 1e9, std::nan(""), double(INFINITY)}) {
    EXPECT_FALSE(wholeSecondsOf(other)) << other;
  }
}

// The clocks' usual hour (whole seconds after a midnight) is the instant of the cut hour.
TEST(HourFields, ClocksGiveTheCutHoursInstant) {
  const DateTime midnight = DateTime::utc(2026, 3, 7);
  const double extMidnight = static_cast<double>(midnight.millisecondsSinceEpoch() / 1000);
  for (int i = -30000; i < 90000; ++i) {
    const double hours = i * 7.77e-4 + (i % 3) * 1e-13;
    ASSERT_EQ(AppClock::at(midnight, hours, TimePrecision::wholeSeconds),
              TimeComponents::fromDouble(hours).dateComponents(midnight))
        << hours;
    const auto ext = ext::ExtClock::at(extMidnight, hours, TimePrecision::wholeSeconds);
    const auto cut = ext::timeOfDay(extMidnight, hours, TimePrecision::wholeSeconds);
    ASSERT_EQ(ext.has_value(), cut.has_value()) << hours;
    if (ext) ASSERT_TRUE(sameBits(*ext, *cut)) << hours;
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

TEST(Astronomical, UnwoundIsUnwindAngle) {
  auto check = [](double x) {
    const double a = DoubleUtil::unwound(x), b = DoubleUtil::unwindAngle(x);
    EXPECT_TRUE(sameBits(a, b) || (std::isnan(a) && std::isnan(b))) << std::hexfloat << x;
  };
  for (int i = -200000; i < 200000; ++i) check(i * 1.37 + 0.001 * (i % 7));
  // Whole turns and a few units in the last place either side, where the quotient's floor
  // turns on its last bit; and where no quick floor applies.
  for (int k = -3000; k <= 3000; ++k) {
    double up = 360.0 * k, down = up;
    for (int j = 0; j < 6; ++j) {
      check(up);
      check(down);
      up = std::nextafter(up, INFINITY);
      down = std::nextafter(down, -INFINITY);
    }
  }
  for (double x : {0.0, -0.0, -1e-300, 1e-300, 359.99999999999994, 3.6e8, -3.6e8, 3.6e8 + 0.5, 1e15, -1e300,
                   std::nan(""), double(INFINITY), -double(INFINITY)}) {
    check(x);
  }
}

// The quick forms are their calls' values bit for bit: unwoundNear is unwound inside a turn and
// at its edges, turnsOf is std::round(x / 360) at the halves where the quotient's rounding
// decides and beyond the range it counts in.
TEST(Astronomical, UnwoundNearAndTurnsOfAreTheirCalls) {
  auto check = [](double x) {
    const double a = DoubleUtil::unwoundNear(x), b = DoubleUtil::unwound(x);
    EXPECT_TRUE(sameBits(a, b) || (std::isnan(a) && std::isnan(b))) << std::hexfloat << x;
    const double c = DoubleUtil::turnsOf(x), d = std::round(x / 360);
    EXPECT_TRUE(c == d || (std::isnan(c) && std::isnan(d))) << std::hexfloat << x;
  };
  for (int i = -300000; i < 300000; ++i) check(i * 0.00731 + 0.0001 * (i % 11));
  for (double edge : {0.0, 180.0, 360.0, 540.0, 900.0, -180.0, -360.0, -540.0, -900.0}) {
    double up = edge, down = edge;
    for (int j = 0; j < 8; ++j) {
      check(up);
      check(down);
      up = std::nextafter(up, INFINITY);
      down = std::nextafter(down, -INFINITY);
    }
  }
  for (double x : {-0.0, 1e-300, -1e-300, 1e15, -1e300, std::nan(""), double(INFINITY), -double(INFINITY)})
    check(x);
}

// The extensions' T³ is std::pow's, bit for bit: at every midnight from the year 1 to 2500 (and
// at a spread of them out to the years ±100,000), where the product lies near a rounding
// boundary and where it does not, and at the values that have no nearest cube to test.
TEST(Astronomical, PowCubeIsStdPow) {
  auto check = [](double x) {
    const double a = DoubleUtil::powCube(x), b = std::pow(x, 3);
    ASSERT_TRUE(sameBits(a, b) || (std::isnan(a) && std::isnan(b))) << std::hexfloat << x;
  };
  auto centuries = [](double jd) { return (jd - 2451545.0) / 36525; };
  const double year1 = 1721425.5, year2500 = 2634166.5;
  for (double jd = year1; jd < year2500; jd += 1) check(centuries(jd));
  for (double jd = -34.8e6 + 0.5; jd < 39e6; jd += 97) check(centuries(jd));
  for (double x : {0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 0x1p-400, -0x1p-400, 1e-103, 1e-300, 0x1p-1074, 1e103, -1e103,
                   std::nextafter(1.0, 2.0), std::nextafter(1.0, 0.0), std::nan(""), double(INFINITY),
                   -double(INFINITY)}) {
    check(x);
  }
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

// A midnight's Julian day straight from its day number is what both faces' julianDay give, from
// the year 1 to beyond the year 97,000; outside, nothing (the faces' integer arithmetic parts).
TEST(Astronomical, MidnightJulianDayIsBothFacesJulianDay) {
  const int64_t first = core::civil::daysFromCivil(1, 1, 1);
  EXPECT_FALSE(CalendricalHelper::julianDayOfMidnight(first - 1));
  EXPECT_FALSE(CalendricalHelper::julianDayOfMidnight(35'000'001));
  auto check = [](int64_t days) {
    const auto ymd = core::civil::civilFromDays(days);
    const auto jd = CalendricalHelper::julianDayOfMidnight(days);
    ASSERT_TRUE(jd) << days;
    const int year = static_cast<int>(ymd.year);
    ASSERT_EQ(*jd, CalendricalHelper::julianDay(year, ymd.month, ymd.day)) << year << "-" << ymd.month;
    ASSERT_EQ(*jd, ext::julianDay(ext::DateComponents(year, ymd.month, ymd.day))) << year << "-" << ymd.month;
    const DateTime midnight = DateTime::fromMicrosecondsSinceEpoch(days * core::Duration::kMicrosPerDay, true);
    ASSERT_EQ(CalendricalHelper::julianDayByDate(midnight), *jd);
    ASSERT_EQ(ext::ExtClock::julianDay(static_cast<double>(days) * 86400), *jd);
  };
  for (int64_t days = first; days < core::civil::daysFromCivil(2500, 1, 1); ++days) check(days);
  for (int64_t days = core::civil::daysFromCivil(2500, 1, 1); days <= 35'000'000; days += 97) check(days);
  check(35'000'000);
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

// The Sun of a day, asked again, for the other face, for days 64 apart, or at another hour of
// the day, in another thread and order, is what the first evaluation gave, bit for bit.
TEST(Astronomical, SunAskedAgainIsTheSame) {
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
  // Another thread asks in the other order.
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

// Several days' Suns taken together are each day's Sun alone, bit for bit (each side of the
// comparison in a thread of its own).
TEST(Astronomical, SunsTogetherAreEachAlone) {
  auto same = [](const SolarCoordinates& a, const SolarCoordinates& b) {
    return sameBits(a.declination, b.declination) && sameBits(a.rightAscension, b.rightAscension) &&
           (sameBits(a.apparentSiderealTime, b.apparentSiderealTime) ||
            (std::isnan(a.apparentSiderealTime) && std::isnan(b.apparentSiderealTime)));
  };
  std::vector<double> days;
  std::vector<SunPart> parts;
  for (int i = 0; i < 11; ++i) {
    days.push_back(2415020.5 + i * 3313.0 + (i % 3));
    parts.push_back(i % 2 ? SunPart::whole : SunPart::position);
  }
  for (Side side : {Side::app, Side::extension}) {
    std::vector<SolarCoordinates> together(days.size()), alone(days.size());
    std::thread([&] { SolarCoordinates::fill(days.data(), parts.data(), int(days.size()), side, together.data()); })
        .join();
    std::thread([&] {
      for (size_t i = 0; i < days.size(); ++i) alone[i] = SolarCoordinates(days[i], side, parts[i]);
    }).join();
    for (size_t i = 0; i < days.size(); ++i) EXPECT_TRUE(same(together[i], alone[i])) << days[i];
  }
}

// A neighbouring day's basis turned from today's is within a few units in the last place of
// the one the C library gives, and the same beyond a small turn.
TEST(Astronomical, NearBasisIsTheBasis) {
  const double sinLatitude = std::sin(0.7), cosLatitude = std::cos(0.7);
  for (double jd = 2415020.5; jd < 2488070.5; jd += 3.7) {
    const double today = SolarCoordinates(jd).declination, tomorrow = SolarCoordinates(jd + 1).declination;
    const auto exact = Astronomical::basis(sinLatitude, cosLatitude, tomorrow);
    const auto turned =
        Astronomical::nearBasis(Astronomical::basis(sinLatitude, cosLatitude, today), today, tomorrow);
    EXPECT_NEAR(turned.sinDeclination, exact.sinDeclination, 1e-15) << jd;
    EXPECT_NEAR(turned.cosDeclination, exact.cosDeclination, 1e-15) << jd;
    EXPECT_EQ(turned.sinLatitude, sinLatitude);
    EXPECT_EQ(turned.cosLatitude, cosLatitude);
  }
  const auto far = Astronomical::nearBasis(Astronomical::basis(sinLatitude, cosLatitude, 10), 10, 20);
  const auto exact = Astronomical::basis(sinLatitude, cosLatitude, 20);
  EXPECT_TRUE(sameBits(far.sinDeclination, exact.sinDeclination) &&
              sameBits(far.cosDeclination, exact.cosDeclination));
}

// A whole Sun's apparent sidereal time is Meeus's mean sidereal time and nutation taken by the
// C library's sines and cosines, within far less than a second of time, on either side, from
// the years −8000 to 12,000 (where the nutation's angles are turned and beyond). The app's
// series is Meeus's as written; the extensions' counts its days as T·36525, which moves the
// mean sidereal time by up to 2e-7°.
TEST(Astronomical, SiderealTimeIsMeeusNutation) {
  constexpr double kD2R = DoubleUtil::kDegreesToRadians;
  for (Side side : {Side::app, Side::extension}) {
    for (double jd = -1200000.5; jd < 6100000.5; jd += 997) {
      const double T = (jd - 2451545.0) / 36525;
      const double L0 = Astronomical::meanSolarLongitude(T), Lp = Astronomical::meanLunarLongitude(T);
      const double omega = Astronomical::ascendingLunarNodeLongitude(T);
      const double epsilon =
          Astronomical::meanObliquityOfTheEcliptic(T) + Astronomical::nutationInObliquity(L0, Lp, omega);
      const double expected = Astronomical::meanSiderealTime(T) +
                              Astronomical::nutationInLongitude(L0, Lp, omega) * std::cos(epsilon * kD2R);
      EXPECT_NEAR(SolarCoordinates(jd, side).apparentSiderealTime, expected, side == Side::app ? 1e-9 : 1e-6)
          << jd;
    }
  }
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
  // Near 180° the fraction is moved by a day toward the noon expected at the longitude, in
  // both modes: the single pass left as it came gave one noon to two days in a row there.
  for (const auto& c : cases) {
    double single = Astronomical::approximateTransit(HourAngleCorrection::singlePass, c.longitude, c.sidereal,
                                                     c.ascension);
    double iterated = Astronomical::approximateTransit(HourAngleCorrection::iterative, c.longitude,
                                                       c.sidereal, c.ascension);
    double expected = (12 - c.longitude / 15) / 24;
    expected -= std::floor(expected);
    EXPECT_LE(std::fabs(iterated - expected), 0.5) << c.longitude;
    EXPECT_EQ(single, iterated) << c.longitude;
    double unmoved = (c.ascension - c.longitude - c.sidereal) / 360;
    unmoved -= std::floor(unmoved);
    EXPECT_TRUE(single == unmoved || std::fabs(std::fabs(single - unmoved) - 1) < 1e-12) << c.longitude;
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

// An afternoon hour is an Asr only when its whole second (the clock's cut) comes after the
// transit's: on either side of the transit's second, and well after it.
TEST(SolarTime, AfternoonOnlyAfterTheTransitsSecond) {
  auto second = [](double hours) {
    const HourFields f = hourFields(hours);
    return f.hours * 3600 + f.minutes * 60 + f.seconds;
  };
  for (double longitude : {39.8262, -171.7667, 179.9, 0.0}) {
    SolarTime day(DateTime::utc(2026, 6, 1), {21.4225, longitude}, HourAngleCorrection::iterative);
    for (int k = -40; k <= 400; ++k) {
      const double hours = day.transit + k / 3600.0 / 7;
      const double asr = day.afternoonOf(hours);
      if (second(hours) <= second(day.transit)) {
        EXPECT_TRUE(std::isnan(asr)) << longitude << " " << k;
      } else {
        EXPECT_EQ(asr, hours) << longitude << " " << k;
      }
    }
    EXPECT_EQ(day.afternoonOf(day.transit + 3.5), day.transit + 3.5);
    EXPECT_TRUE(std::isnan(day.afternoonOf(std::nan(""))));
    EXPECT_TRUE(std::isnan(day.afternoonOf(INFINITY)));
  }
}

// The searches of several hour angles taken side by side give what each gives alone: at places
// and days where they converge at once, take several steps, never start (no such altitude)
// or graze it, under both corrections, more asks than go side by side at once.
TEST(SolarTime, SearchesSideBySideAreEachAlone) {
  struct Place {
    Coordinates at;
    double jd;
    HourAngleCorrection mode;
  };
  const Place places[] = {
      {{78.2, 15.6}, 2461395.5, HourAngleCorrection::iterative},  // polar night: nothing to search
      {{63.0, 25.7}, 2461240.5, HourAngleCorrection::iterative},  // 6° after sunset takes steps
      {{66.4, 25.7}, 2461150.5, HourAngleCorrection::iterative},  // so does 12°
      {{21.4225, 39.8262}, 2461192.5, HourAngleCorrection::iterative},
      {{51.5, -0.13}, 2461212.5, HourAngleCorrection::iterative},  // no 18° twilight at midsummer
      {{66.4, 25.7}, 2461212.5, HourAngleCorrection::iterative},   // the Sun grazes the horizon
      {{-33.9, 18.4}, 2461030.5, HourAngleCorrection::singlePass},
      {{64.1, -21.9}, 2461212.5, HourAngleCorrection::singlePass},
  };
  std::vector<SolarTime> days;
  for (const Place& p : places) {
    days.push_back(SolarTime::unsearched(p.at, p.mode, SolarCoordinates(p.jd - 1, Side::app, SunPart::position),
                                         SolarCoordinates(p.jd), SolarCoordinates(p.jd + 1, Side::app, SunPart::position),
                                         true));
  }
  std::vector<Astronomical::Ask> asks;
  for (const SolarTime& d : days) {
    Astronomical::Ask a;
    for (bool after : {false, true}) {
      d.horizonAsk(after, a);
      asks.push_back(a);
      for (double angle : {-18.0, -15.0, -12.0, -6.0, 10.0}) {
        d.hourAngleAsk(angle, after, a);
        asks.push_back(a);
      }
    }
    if (d.afternoonAsk(ShadowLength::double_, a)) asks.push_back(a);
  }
  ASSERT_GT(asks.size(), 16u);
  std::vector<double> together(asks.size());
  Astronomical::searchHourAngles(asks.data(), int(asks.size()), together.data());
  int nan = 0;
  for (size_t i = 0; i < asks.size(); ++i) {
    double alone;
    Astronomical::searchHourAngles(&asks[i], 1, &alone);
    EXPECT_TRUE(sameBits(together[i], alone) || (std::isnan(together[i]) && std::isnan(alone))) << i;
    nan += std::isnan(alone);
  }
  EXPECT_GT(nan, 0);
  // Those two took more than the single step.
  for (int i : {1, 2}) {
    const Place& p = places[i];
    const SolarTime once(p.at, HourAngleCorrection::singlePass, SolarCoordinates(p.jd - 1, Side::app, SunPart::position),
                         SolarCoordinates(p.jd), SolarCoordinates(p.jd + 1, Side::app, SunPart::position));
    const double angle = i == 1 ? -6.0 : -12.0;
    EXPECT_GT(std::fabs(days[i].hourAngle(angle, true) - once.hourAngle(angle, true)), 1e-3);
  }
  // The members and functions of a searched SolarTime are the same searches.
  const Place& p = places[3];
  const SolarTime mecca(p.at, p.mode, SolarCoordinates(p.jd - 1, Side::app, SunPart::position), SolarCoordinates(p.jd),
                        SolarCoordinates(p.jd + 1, Side::app, SunPart::position));
  double sunrise, twilight;
  Astronomical::Ask a;
  days[3].horizonAsk(false, a);
  Astronomical::searchHourAngles(&a, 1, &sunrise);
  days[3].hourAngleAsk(-18.0, false, a);
  Astronomical::searchHourAngles(&a, 1, &twilight);
  EXPECT_TRUE(sameBits(mecca.sunrise, sunrise));
  EXPECT_TRUE(sameBits(mecca.hourAngle(-18.0, false), twilight));
}

// Twilight angles asked in any order, one after another, give each angle's hour as a fresh
// thread computes it.
TEST(SolarTime, TwilightAnglesInAnyOrderAreEachAlone) {
  const Coordinates at{45.5, -73.6};
  const SolarTime day(at, HourAngleCorrection::iterative, SolarCoordinates(2461100.5 - 1), SolarCoordinates(2461100.5),
                      SolarCoordinates(2461100.5 + 1));
  const double angles[] = {-18, -17, -15, -19.5, -12, -16, -18.5, -4.5, -14};
  std::vector<double> fresh;
  for (double angle : angles) {
    double h;
    std::thread([&] { h = day.hourAngle(angle, false); }).join();
    fresh.push_back(h);
  }
  for (int round = 0; round < 3; ++round) {
    for (size_t k = 0; k < std::size(angles); ++k) {
      size_t i = (k * 5 + round) % std::size(angles);
      EXPECT_TRUE(sameBits(day.hourAngle(angles[i], false), fresh[i])) << angles[i];
    }
  }
}

}  // namespace
}  // namespace mirvex
