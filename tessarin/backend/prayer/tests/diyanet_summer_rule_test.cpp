/*
 * Checks the summer correction that method 23 gets for Fajr and Isha between 45 and 60 degrees
 * north. A window holds one prayer's spring and autumn ramps for a year, shift gives a day's
 * correction in minutes, and adjusted returns parameters for the library to calculate with. The
 * tests rebuild the expected times from the window and plain library days. The window cache and
 * the hour angle flag outlive a test, so the fixture resets both.
 */
#include "tessarin/backend/prayer/diyanet_summer_rule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/civil.h"
#include "mirvex/src/prayer_times.h"
#include "tessarin/backend/prayer/calculation_presets.h"
#include "tessarin/backend/prayer/mirvex_engine_options.h"

namespace tessarin {
namespace {

using mirvex::CalculationParameters;
using mirvex::Coordinates;
using mirvex::DateComponents;
using mirvex::HighLatitudeRule;
using Rule = DiyanetSummerRule;
using SummerPrayer = Rule::SummerPrayer;

// Days are passed around as the microseconds of their UTC midnight, so adding kDay moves on one
// date and floorMod by kDay leaves the time of day.
constexpr int64_t kDay = core::Duration::kMicrosPerDay;
constexpr int64_t kMinute = core::Duration::kMicrosPerMinute;
constexpr Coordinates kFrankfurt{50.11, 8.68};

int64_t dayOf(int y, int m, int d) { return core::civil::daysFromCivil(y, m, d) * kDay; }
DateComponents dateOf(int64_t day) {
  const auto ymd = core::civil::civilFromDays(core::civil::floorDiv(day, kDay));
  return {static_cast<int>(ymd.year), ymd.month, ymd.day};
}
std::string text(int64_t day) { return dateOf(day).toString(); }

// The preset of method 23 as the app computes a day with it; the user chose twilight_angle.
CalculationParameters diyanet() {
  auto p = getCalculationParameters(23);
  // Differs from the middle_of_the_night that adjusted forces inside the band, which lets the
  // tests tell untouched parameters from adjusted ones.
  p.highLatitudeRule = HighLatitudeRule::twilight_angle;
  return MirvexEngineOptions::withZandrelEngineOptions(p);
}

class DiyanetSummerRuleTest : public testing::Test {
 protected:
  void SetUp() override { Rule::clearCache(); }
  void TearDown() override {
    // Also runs after a test that stopped at a failed ASSERT, so its flag can't reach the next
    // test.
    MirvexEngineOptions::setIterativeHourAngleFlag(nullptr);
    Rule::clearCache();
  }
};

TEST_F(DiyanetSummerRuleTest, OutsideTheBandNothingChanges) {
  struct Case {
    const char* what;
    Coordinates place;
    int method;
    bool ishaAngle;
  };
  const Case cases[] = {
      {"just south of the band", {44.99, 8.0}, 23, true},
      {"just north of the band", {60.01, 8.0}, 23, true},
      {"southern latitude", {-50.0, -70.0}, 23, true},
      {"another method", {50.11, 8.68}, 10, true},
      {"no Isha angle", {50.11, 8.68}, 23, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = diyanet();
    // The comma puts both assignments under the if: the interval takes the place of the angle.
    if (!c.ishaAngle) p.ishaAngle.reset(), p.ishaInterval = 90;
    for (const DateComponents date : {DateComponents{2026, 1, 15}, DateComponents{2026, 6, 21}}) {
      EXPECT_EQ(Rule::adjusted(p, c.place, date, c.method), p);
    }
  }
  EXPECT_EQ(Rule::cachedWindowCount(), 0u);
}

TEST_F(DiyanetSummerRuleTest, InTheBandOutsideTheRampsOnlyTheRuleIsForced) {
  const auto p = diyanet();
  for (const DateComponents date : {DateComponents{2026, 1, 15}, DateComponents{2026, 4, 1}, DateComponents{2026, 11, 30}}) {
    SCOPED_TRACE(date.toString());
    auto expected = p;
    // The whole object is compared, so this also shows that the Fajr and Isha adjustments stay at
    // 0 on these dates.
    expected.highLatitudeRule = HighLatitudeRule::middle_of_the_night;
    EXPECT_EQ(Rule::adjusted(p, kFrankfurt, date, 23), expected);
  }
  // The band's edges are inside it.
  for (double latitude : {45.0, 60.0}) {
    EXPECT_EQ(Rule::adjusted(p, {latitude, 8.0}, {2026, 1, 15}, 23).highLatitudeRule,
              HighLatitudeRule::middle_of_the_night);
  }
}

// What the rule promises, checked on the library's own final times: outside the ramps the plain
// calculation; across a ramp the start day's clock time moved up to 20 minutes towards the
// night; between the boundaries a share of the night moving linearly between the two shares.
void expectTheSummerShape(const Coordinates& place, SummerPrayer prayer) {
  const auto p = diyanet();
  const auto window = Rule::window(prayer, place, 2026, p.fajrAngle, *p.ishaAngle);
  ASSERT_TRUE(window.has_value());
  const auto& spring = window->spring;
  const auto& autumn = window->autumn;
  // A ramp starts at its edge away from summer and ends at the boundary nearest to it. In autumn
  // the end therefore comes before the start in the calendar, and 21 June lies between the two
  // ends or on them.
  ASSERT_LT(spring.startDay, spring.endDay);
  ASSERT_LE(spring.endDay, dayOf(2026, 6, 21));
  ASSERT_GE(autumn.endDay, dayOf(2026, 6, 21));
  ASSERT_LT(autumn.endDay, autumn.startDay);

  // Uses the bare angles without method 23's offsets, which would lengthen the measured night by
  // 14 minutes: Sunrise 7 earlier and Maghrib 7 later. The constructor's default rule is
  // middle_of_the_night, the same one that adjusted forces.
  CalculationParameters base(p.fajrAngle);
  base.ishaAngle = p.ishaAngle;
  MirvexEngineOptions::withZandrelEngineOptions(base);
  auto plainDay = [&](int64_t day) { return mirvex::PrayerTimes::utc(place, dateOf(day), base); };
  auto us = [](const core::DateTime& t) { return t.microsecondsSinceEpoch(); };
  const bool fajr = prayer == SummerPrayer::fajr;
  const int sign = fajr ? -1 : 1;

  for (int64_t day = spring.startDay - 2 * kDay; day <= autumn.startDay + 2 * kDay; day += kDay) {
    SCOPED_TRACE(text(day));
    const auto adjusted = Rule::adjusted(p, place, dateOf(day), 23);
    const auto final = mirvex::PrayerTimes::utc(place, dateOf(day), adjusted);
    const int64_t got = us(fajr ? final.fajr() : final.isha());
    const int delta = fajr ? adjusted.adjustments.fajr : adjusted.adjustments.isha;
    int64_t wanted;
    if (day <= spring.startDay || day >= autumn.startDay) {
      EXPECT_EQ(delta, 0);
      continue;
    }
    // Strictly between, as the boundary days still belong to the ramps. Where both boundaries are
    // 21 June no day gets here, so the division below never has 0 as its divisor.
    if (day > spring.endDay && day < autumn.endDay) {
      const double x = window->springShare + (window->autumnShare - window->springShare) *
                                                 static_cast<double>(day - spring.endDay) /
                                                 static_cast<double>(autumn.endDay - spring.endDay);
      // Fajr closes the night that began the evening before; Isha opens the one that ends the next
      // morning.
      const int64_t nightStart = us(plainDay(fajr ? day - kDay : day).maghrib());
      const int64_t nightEnd = us(plainDay(fajr ? day : day + kDay).sunrise());
      const auto part = static_cast<int64_t>(x * static_cast<double>(nightEnd - nightStart));
      wanted = fajr ? nightEnd - part : nightStart + part;
    } else {
      const auto& ramp = day > spring.endDay ? autumn : spring;
      // This is 0 on the start day and 1 on the end day in either season, since in autumn both
      // differences are negative. Ten days into a ramp of 40 gives 0.25, so Fajr is wanted 5
      // minutes before the start day's clock time.
      const double progress = std::abs(static_cast<double>(day - ramp.startDay) / static_cast<double>(ramp.endDay - ramp.startDay));
      wanted = day + core::civil::floorMod(ramp.startValue, kDay) +
               static_cast<int64_t>(sign * 20 * progress * static_cast<double>(kMinute));
    }
    // The base, the delta and the final time are each rounded to the minute.
    EXPECT_LE(std::llabs(got - wanted), 90 * core::Duration::kMicrosPerSecond)
        << "got " << final.fajr().toString() << " / " << final.isha().toString() << ", off by " << (got - wanted) / 1e6 << " s";
  }
}

TEST_F(DiyanetSummerRuleTest, FajrAndIshaFollowTheRampsAndTheNightShare) {
  for (const Coordinates place : {kFrankfurt, Coordinates{55.68, 12.57}, Coordinates{59.9, 10.75}}) {
    SCOPED_TRACE(testing::Message() << "latitude " << place.latitude);
    expectTheSummerShape(place, SummerPrayer::fajr);
    expectTheSummerShape(place, SummerPrayer::isha);
  }
}

TEST_F(DiyanetSummerRuleTest, RampEdgesAndBoundaries) {
  const auto w = Rule::window(SummerPrayer::fajr, kFrankfurt, 2026, 18, 16);
  ASSERT_TRUE(w.has_value());
  // The boundary is the last day, going towards summer, whose night still ends twilight.
  EXPECT_TRUE(Rule::twilightEnds(w->spring.endDay, kFrankfurt.latitude));
  EXPECT_FALSE(Rule::twilightEnds(w->spring.endDay + kDay, kFrankfurt.latitude));
  EXPECT_TRUE(Rule::twilightEnds(w->autumn.endDay, kFrankfurt.latitude));
  EXPECT_FALSE(Rule::twilightEnds(w->autumn.endDay - kDay, kFrankfurt.latitude));

  auto fajrDelta = [](int64_t day) { return Rule::shift(kFrankfurt, dateOf(day), 18, 16).fajr; };
  // A ramp's start day is still normal; its end day carries the full 20 minutes.
  EXPECT_EQ(fajrDelta(w->spring.startDay), 0);
  EXPECT_EQ(fajrDelta(w->autumn.startDay), 0);
  CalculationParameters base(18);
  base.ishaAngle = 16;
  MirvexEngineOptions::withZandrelEngineOptions(base);
  const auto plain = mirvex::PrayerTimes::utc(kFrankfurt, dateOf(w->spring.endDay), base);
  // The delta is not the 20 minutes itself but the distance from that day's plain time to the
  // target. If the start day's Fajr is 03:10 and the plain one on the end day 02:20, the target is
  // 02:50 and the delta +30.
  const int64_t full = w->spring.endDay + core::civil::floorMod(w->spring.startValue, kDay) - 20 * kMinute;
  EXPECT_EQ(plain.fajr().microsecondsSinceEpoch() + fajrDelta(w->spring.endDay) * kMinute, full);
}

TEST_F(DiyanetSummerRuleTest, WhereTwilightAlwaysEndsOnlyTheRampsApply) {
  // At 47 degrees the sun at midnight on 21 June is about 19.6 degrees below the horizon (90 - 47
  // - 23.4), deeper than the 18 for Fajr. Twilight ends every night, so both boundaries land on
  // midsummer.
  const Coordinates place{47.0, 8.0};
  const auto w = Rule::window(SummerPrayer::fajr, place, 2026, 18, 16);
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(w->spring.endDay, dayOf(2026, 6, 21));
  EXPECT_EQ(w->autumn.endDay, dayOf(2026, 6, 21));
  expectTheSummerShape(place, SummerPrayer::fajr);
  expectTheSummerShape(place, SummerPrayer::isha);

  // With shallow angles the 21 June times already lie beyond the targets: empty ramps, no
  // delta all year.
  const auto shallow = Rule::window(SummerPrayer::fajr, place, 2026, 12, 10);
  ASSERT_TRUE(shallow.has_value());
  EXPECT_EQ(shallow->spring.startDay, shallow->spring.endDay);
  EXPECT_EQ(shallow->autumn.startDay, shallow->autumn.endDay);
  for (int64_t day = dayOf(2026, 1, 1); day < dayOf(2027, 1, 1); day += 7 * kDay) {
    EXPECT_EQ(Rule::shift(place, dateOf(day), 12, 10).fajr, 0) << text(day);
  }
}

TEST_F(DiyanetSummerRuleTest, AnchorTable) {
  using P = SummerPrayer;
  // Each row holds latitude, Fajr minutes and Isha minutes. The 45.0 and 59.0 rows show the values
  // held flat at the ends. Between steps they are linear: 47.825 is halfway from 47.65 to 48.0, so
  // Fajr is (127.3 + 129.5) / 2 = 128.4.
  const std::tuple<double, double, double> cases[] = {
      {45.0, 127.3, 139.0},   {47.65, 127.3, 139.0}, {47.825, 128.4, 140.35}, {48.0, 129.5, 141.7},
      {48.14, 131.4, 142.8},  {48.4, 135.1, 145.6},  {48.48, 138.05, 148.3},  {48.56, 141.0, 151.0},
      {59.0, 141.0, 151.0},
  };
  for (const auto& [latitude, fajr, isha] : cases) {
    EXPECT_NEAR(Rule::anchorMinutes(P::fajr, latitude), fajr, 1e-9) << latitude;
    EXPECT_NEAR(Rule::anchorMinutes(P::isha, latitude), isha, 1e-9) << latitude;
  }
}

TEST_F(DiyanetSummerRuleTest, WindowsAreCachedPerYearAndSettings) {
  auto ask = [](double fajrAngle, double ishaAngle, int year) {
    Rule::shift(kFrankfurt, {year, 6, 1}, fajrAngle, ishaAngle);
  };
  ask(18, 16, 2026);
  ask(18, 16, 2026);
  Rule::shift(kFrankfurt, {2026, 12, 1}, 18, 16);  // same year, same windows
  EXPECT_EQ(Rule::cachedWindowCount(), 1u);
  ask(17, 16, 2026);
  ask(18, 15, 2026);
  EXPECT_EQ(Rule::cachedWindowCount(), 3u);
  // The flag is part of the key: the same angles and year now need a fourth entry.
  MirvexEngineOptions::setIterativeHourAngleFlag([] { return true; });
  ask(18, 16, 2026);
  EXPECT_EQ(Rule::cachedWindowCount(), 4u);
  MirvexEngineOptions::setIterativeHourAngleFlag(nullptr);

  // Four entries are there already, so the years 2027 to 2038 add the other 12. The loop ends only
  // because each new year adds an entry.
  for (int year = 2027; Rule::cachedWindowCount() < Rule::kMaxCachedWindows; ++year) ask(18, 16, year);
  EXPECT_EQ(Rule::cachedWindowCount(), 16u);
  ask(18, 16, 2026);  // cached: nothing is dropped
  EXPECT_EQ(Rule::cachedWindowCount(), 16u);
  ask(18, 16, 2090);  // the 17th key clears the cache first
  EXPECT_EQ(Rule::cachedWindowCount(), 1u);
}

}  // namespace
}  // namespace tessarin
