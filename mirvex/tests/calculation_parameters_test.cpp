/*
 * Pins the calculation parameters and the rounding of times by exact comparison. Parameters come
 * either from a method's preset or from the plain constructor, and the night portions are then
 * worked out from whatever rule and angles the object holds at the time of the call. A rounding
 * setting selects a rule object, which turns a decimal hour of a day into an instant and rounds an
 * instant to the minute, with sunrise handled apart from the other times. The tests share no
 * state, so each can run alone.
 */
#include "mirvex/src/calculation_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "core/errors.h"
#include "mirvex/src/internal/rounding_rule.h"

namespace mirvex {
namespace {

using core::DateTime;

TEST(CalculationMethod, PresetsOfEveryMethod) {
  using M = CalculationMethod;
  struct Case {
    M method;
    double fajr;
    // Empty means the method has no Isha angle, which differs from an angle of 0: the `other` row
    // holds 0 and would not match an empty optional.
    std::optional<double> isha;
    // Nonzero just in the two rows whose Isha angle is empty; the rows with an angle expect 0.
    int interval;
    std::optional<double> maghrib;
    PrayerAdjustments offsets;
  };
  // Rows must stand in the order of the enumerators, because the loop checks each method's numeric
  // value against its row position.
  const Case cases[] = {
      {M::muslim_world_league, 18, 17, 0, {}, {0, 0, 1, 0, 0, 0}},
      {M::egyptian, 19.5, 17.5, 0, {}, {0, 0, 1, 0, 0, 0}},
      {M::karachi, 18, 18, 0, {}, {0, 0, 1, 0, 0, 0}},
      {M::umm_al_qura, 18.5, {}, 90, {}, {}},
      {M::dubai, 18.2, 18.2, 0, {}, {0, -3, 3, 3, 3, 0}},
      {M::moon_sighting_committee, 18, 18, 0, {}, {0, 0, 5, 0, 3, 0}},
      {M::north_america, 15, 15, 0, {}, {0, 0, 1, 0, 0, 0}},
      {M::kuwait, 18, 17.5, 0, {}, {}},
      {M::qatar, 18, {}, 90, {}, {}},
      {M::singapore, 20, 18, 0, {}, {0, 0, 1, 0, 0, 0}},
      {M::turkey, 18, 17, 0, {}, {0, -7, 5, 4, 7, 0}},
      {M::tehran, 17.7, 14, 0, 4.5, {}},
      {M::unified_london_times, 0, 0, 0, {}, {}},
      {M::other, 0, 0, 0, {}, {}},
      {M::malaysia_official, 18, 18, 0, {}, {1, -1, 3, 1, 2, 1}},
  };
  int index = 0;
  for (const auto& c : cases) {
    // Names the method in a failure, as every row runs through the same checks.
    SCOPED_TRACE(toString(c.method));
    // Holds the numeric values as well as the order: `muslim_world_league` is 0 and
    // `malaysia_official`, the last row, is 14. The increment happens here, so each row must reach
    // this line exactly once.
    EXPECT_EQ(static_cast<int>(c.method), index++);
    CalculationParameters p = getParameters(c.method);
    EXPECT_EQ(p.method, c.method);
    EXPECT_EQ(p.fajrAngle, c.fajr);
    EXPECT_EQ(p.ishaAngle, c.isha);
    EXPECT_EQ(p.ishaInterval, c.interval);
    EXPECT_EQ(p.maghribAngle, c.maghrib);
    EXPECT_EQ(p.methodAdjustments, c.offsets);
    // No preset touches the rest.
    EXPECT_EQ(p.madhab, Madhab::shafi);
    EXPECT_EQ(p.highLatitudeRule, HighLatitudeRule::middle_of_the_night);
    EXPECT_EQ(p.rounding, Rounding::nearest);
    EXPECT_EQ(p.hourAngleCorrection, HourAngleCorrection::iterative);
    EXPECT_EQ(p.polarCircleResolution, PolarCircleResolution::aqrabBalad);
    // The caller's own adjustments stay zero even where the preset fills `methodAdjustments`; the
    // two sets are kept apart.
    EXPECT_EQ(p.adjustments, PrayerAdjustments{});
  }
}

// Changing one result must not leak into the next call: the second object still has the preset's
// Isha offset of 0, not 9.
TEST(CalculationMethod, EachCallGivesAFreshObject) {
  CalculationParameters a = getParameters(CalculationMethod::turkey);
  a.methodAdjustments.isha = 9;
  a.adjustments.fajr = 2;
  CalculationParameters b = getParameters(CalculationMethod::turkey);
  EXPECT_NE(a, b);
  EXPECT_EQ(b.methodAdjustments.isha, 0);
  EXPECT_EQ(b.adjustments.fajr, 0);
}

TEST(CalculationParameters, ConstructorDefaults) {
  CalculationParameters p(15);
  EXPECT_EQ(p.fajrAngle, 15);
  EXPECT_EQ(p.method, CalculationMethod::other);
  // Tests presence, not value: an Isha angle of 0 would fail here. The constructor leaves it
  // empty, unlike the preset of `other`, which sets 0.
  EXPECT_FALSE(p.ishaAngle);
  EXPECT_FALSE(p.maghribAngle);
  EXPECT_EQ(p.ishaInterval, 0);
  EXPECT_EQ(p.madhab, Madhab::shafi);
  EXPECT_EQ(p.highLatitudeRule, HighLatitudeRule::middle_of_the_night);
  EXPECT_EQ(p.adjustments, PrayerAdjustments{});
  EXPECT_EQ(p.methodAdjustments, PrayerAdjustments{});
  EXPECT_EQ(p.rounding, Rounding::nearest);
  EXPECT_EQ(p.hourAngleCorrection, HourAngleCorrection::iterative);
  EXPECT_EQ(p.polarCircleResolution, PolarCircleResolution::aqrabBalad);
}

TEST(CalculationParameters, NightPortions) {
  CalculationParameters p(18);
  p.ishaAngle = 17;
  p.highLatitudeRule = HighLatitudeRule::middle_of_the_night;
  EXPECT_EQ(p.nightPortions().fajr, 0.5);
  EXPECT_EQ(p.nightPortions().isha, 0.5);
  p.highLatitudeRule = HighLatitudeRule::seventh_of_the_night;
  EXPECT_EQ(p.nightPortions().fajr, 0.14285714285714285);
  EXPECT_EQ(p.nightPortions().isha, 0.14285714285714285);
  p.highLatitudeRule = HighLatitudeRule::twilight_angle;
  EXPECT_EQ(p.nightPortions().fajr, 18.0 / 60);
  EXPECT_EQ(p.nightPortions().isha, 17.0 / 60);

  // This preset has an interval and no Isha angle, so the twilight rule has nothing to divide and
  // must throw.
  CalculationParameters interval = getParameters(CalculationMethod::umm_al_qura);
  interval.highLatitudeRule = HighLatitudeRule::twilight_angle;
  try {
    interval.nightPortions();
    // Without this line a call that returned normally would let the test pass.
    FAIL() << "expected a format error";
  } catch (const core::FormatError& e) {
    EXPECT_EQ(e.message(), "ishaAngle's value isn't define");
  }
}

TEST(Madhab, ShadowLength) {
  EXPECT_EQ(getShadowLength(Madhab::shafi).value, 1);
  EXPECT_EQ(getShadowLength(Madhab::hanafi).value, 2);
  EXPECT_EQ(getShadowLength(Madhab::hanafi), ShadowLength::double_);
}

TEST(Enumerations, PrintAsTypeDotValue) {
  EXPECT_EQ(toString(CalculationMethod::turkey), "CalculationMethod.turkey");
  EXPECT_EQ(toString(CalculationMethod::malaysia_official), "CalculationMethod.malaysia_official");
  EXPECT_EQ(toString(Madhab::hanafi), "Madhab.hanafi");
  EXPECT_EQ(toString(HighLatitudeRule::seventh_of_the_night), "HighLatitudeRule.seventh_of_the_night");
  EXPECT_EQ(toString(PolarCircleResolution::aqrabYaum), "PolarCircleResolution.aqrabYaum");
  EXPECT_EQ(toString(Rounding::startsUpSunriseDown), "Rounding.startsUpSunriseDown");
  EXPECT_EQ(toString(TimePrecision::microseconds), "TimePrecision.microseconds");
  EXPECT_EQ(toString(MinuteRounding::down), "MinuteRounding.down");
  EXPECT_EQ(toString(HourAngleCorrection::singlePass), "HourAngleCorrection.singlePass");
  EXPECT_EQ(name(CalculationMethod::moon_sighting_committee), "moon_sighting_committee");
  // Numeric values are held too, so inserting an enumerator ahead of these two fails here.
  EXPECT_EQ(static_cast<int>(HighLatitudeRule::twilight_angle), 2);
  EXPECT_EQ(static_cast<int>(Rounding::startsUpSunriseDown), 3);
}

// Rounding of a time to the minute, per rule.
TEST(RoundingRule, MinuteRounding) {
  struct Case {
    Rounding rounding;
    // Selects `sunrise()` instead of `start()`; the two differ under `startsUpSunriseDown`.
    bool sunrise;
    DateTime in;
    DateTime out;
  };
  auto t = [](int h, int m, int s, int ms = 0, int us = 0) {
    return DateTime::utc(2026, 3, 7, h, m, s, ms, us);
  };
  // Rules differ in what they do with a fraction of a second. `up` drops it first, so 5:12:00.999
  // stays 5:12, while `startsUpSunriseDown` counts it, so one microsecond past 5:00 gives 5:01.
  // `none` drops the fraction and keeps the seconds.
  const Case cases[] = {
      {Rounding::nearest, false, t(5, 12, 29, 999), t(5, 12, 0)},  // seconds are floored first
      {Rounding::nearest, false, t(5, 12, 30), t(5, 13, 0)},
      {Rounding::nearest, true, t(5, 12, 30), t(5, 13, 0)},
      {Rounding::up, false, t(5, 12, 0), t(5, 12, 0)},
      {Rounding::up, false, t(5, 12, 1), t(5, 13, 0)},
      {Rounding::up, false, t(5, 12, 0, 999), t(5, 12, 0)},  // whole seconds: the fraction is gone
      {Rounding::none, false, t(5, 12, 29, 999, 5), t(5, 12, 29)},
      {Rounding::startsUpSunriseDown, true, t(6, 40, 59, 900), t(6, 40, 0)},
      {Rounding::startsUpSunriseDown, false, t(5, 0, 0, 0, 1), t(5, 1, 0)},
      {Rounding::startsUpSunriseDown, false, t(5, 0, 0), t(5, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toString(c.rounding) + " " + c.in.toString());
    const RoundingRule& rule = RoundingRule::of(c.rounding);
    DateTime got = c.sunrise ? rule.sunrise(c.in) : rule.start(c.in);
    EXPECT_EQ(got, c.out) << got.toString();
  }
  // Before 1970 the remainders stay non-negative.
  DateTime old = DateTime::utc(1969, 12, 31, 23, 59, 30, 500);
  // This instant is −29.5 s from the epoch. Flooring gives −30, which is 30 s into its minute, so
  // it rounds up to midnight; truncating toward zero would give −29 and a negative remainder.
  EXPECT_EQ(RoundingRule::of(Rounding::nearest).start(old), DateTime::utc(1970, 1, 1));
  // The presentation flag is kept.
  EXPECT_FALSE(RoundingRule::of(Rounding::nearest).start(t(5, 12, 30).toLocal()).isUtc());
}

TEST(RoundingRule, InstantOfADecimalHour) {
  DateTime day = DateTime::utc(2026, 3, 7);
  const RoundingRule& seconds = RoundingRule::of(Rounding::nearest);
  // Keeps the fraction that `nearest` floors away: 56.25 s becomes 56 s and 250 ms here, but 56 s
  // there.
  const RoundingRule& micros = RoundingRule::of(Rounding::startsUpSunriseDown);
  // 1/64 hour is 56.25 s, exact in binary.
  EXPECT_EQ(seconds.instant(day, 5 + 1.0 / 64), DateTime::utc(2026, 3, 7, 5, 0, 56));
  EXPECT_EQ(micros.instant(day, 5 + 1.0 / 64), DateTime::utc(2026, 3, 7, 5, 0, 56, 250));
  // Hours outside 0 to 24 roll into the neighbouring day: −0.5 is 23:30 the day before, 24.25 is
  // 0:15 the day after.
  EXPECT_EQ(seconds.instant(day, -0.5), DateTime::utc(2026, 3, 6, 23, 30));
  EXPECT_EQ(seconds.instant(day, 24.25), DateTime::utc(2026, 3, 8, 0, 15));
  // An hour that is not finite yields an empty result, not an instant.
  EXPECT_FALSE(seconds.instant(day, std::nan("")));
  EXPECT_FALSE(micros.instant(day, INFINITY));
}

}  // namespace
}  // namespace mirvex
