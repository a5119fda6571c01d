// The extensions' face: parameters and their JSON form, calendar days, the calculated day,
// the entry points' dispatch and polar resolution, and the Sunnah night times.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/errors.h"
#include "core/json.h"
#include "mirvex/src/ext/ext_clock.h"
#include "mirvex/src/ext/mirvex.h"
#include "mirvex/src/app_clock.h"
#include "mirvex/src/internal/day_engine.h"

namespace mirvex::ext {
namespace {

using core::Json;

Instant utc(int64_t y, int64_t m, int64_t d, int64_t h = 0, int64_t mi = 0, int64_t s = 0) {
  return static_cast<double>(civilDayNumber(y, m, d)) * 86400 + static_cast<double>(h * 3600 + mi * 60 + s);
}

TEST(ExtCalendar, CivilDays) {
  EXPECT_EQ(civilDayNumber(1970, 1, 1), 0);
  EXPECT_EQ(civilDayNumber(2000, 3, 1), 11017);
  EXPECT_EQ(civilDate(-1), (CivilDate{1969, 12, 31}));
  EXPECT_EQ(civilDate(11017), (CivilDate{2000, 3, 1}));
  EXPECT_EQ(isoDayString(0), "1970-01-01");
  EXPECT_EQ(isoDayString(civilDayNumber(987, 1, 2)), "0987-01-02");
  EXPECT_FALSE(isValidCivilDate(2100, 2, 29));
  EXPECT_TRUE(isValidCivilDate(2000, 2, 29));
  EXPECT_FALSE(isValidCivilDate(2026, 13, 1));
  EXPECT_FALSE(isValidCivilDate(2026, 4, 31));
  for (int64_t n : {-800000, -1, 0, 59, 60, 11016, 20454, 2932896}) EXPECT_EQ(civilDayNumber(civilDate(n).year, civilDate(n).month, civilDate(n).day), n);
  // dayNumber of components needs a real day, each field within 32 bits.
  EXPECT_EQ(dayNumber({2026, 1, 1}), 20454);
  DateComponents noDay;
  noDay.year = 2026, noDay.month = 1;
  for (const DateComponents& bad : {DateComponents{2026, 2, 30}, noDay, DateComponents{int64_t{1} << 40, 1, 1}}) {
    try {
      dayNumber(bad);
      ADD_FAILURE();
    } catch (const OfficialLookupError& e) {
      EXPECT_EQ(e, OfficialLookupError::invalidDate(bad));
    }
  }
  // The library calendar rolls months and days over; absent fields count as 1 and 0.
  EXPECT_EQ(instantOf({2026, 13, 1}), utc(2027, 1, 1));
  EXPECT_EQ(instantOf({2026, 3, 0}), utc(2026, 2, 28));
  EXPECT_EQ(instantOf(noDay), utc(2026, 1, 1));
  EXPECT_EQ(instantOf({200000, 1, 1}), std::nullopt);
  // The supported years end at ±100,000, rolled-over days included.
  auto at = [](int64_t y, int64_t m, int64_t d) { return double(civilDayNumber(y, m, d)) * 86400; };
  EXPECT_EQ(instantOf({100000, 12, 31}), at(100000, 12, 31));
  EXPECT_EQ(instantOf({-100000, 1, 1}), at(-100000, 1, 1));
  EXPECT_EQ(instantOf({99999, 13, 1}), at(100000, 1, 1));
  for (const DateComponents& beyond : {DateComponents{100001, 1, 1}, DateComponents{100000, 13, 1},
                                       DateComponents{100000, 12, 32}, DateComponents{-100000, 1, 0},
                                       DateComponents{-100000, 0, 1}, DateComponents{-100001, 12, 31}}) {
    EXPECT_EQ(instantOf(beyond), std::nullopt) << beyond;
  }
  // A calendar day's midnight is instantOf's, to the ends of the supported years.
  for (int64_t n = civilDayNumber(-1201, 1, 1); n < civilDayNumber(1201, 1, 1); n += 3) {
    const CivilDate c = civilDate(n);
    const DateComponents d(c.year, c.month, c.day);
    ASSERT_EQ(midnightOfCalendarDay(d), instantOf(d)) << d;
  }
  for (const DateComponents& d :
       {DateComponents{1970, 1, 1}, DateComponents{2000, 2, 29}, DateComponents{2100, 2, 28},
        DateComponents{100000, 12, 31}, DateComponents{-100000, 1, 1}, DateComponents{99999, 3, 1},
        DateComponents{-99999, 2, 28}}) {
    EXPECT_EQ(midnightOfCalendarDay(d), instantOf(d)) << d;
  }
  EXPECT_EQ(midnightOfCalendarDay({100001, 1, 1}), std::nullopt);
  EXPECT_EQ(midnightOfCalendarDay({-100001, 12, 31}), std::nullopt);
  // The lowest 64-bit field is as far out as any: no instant, no Julian day, no day.
  constexpr int64_t kLowest = std::numeric_limits<int64_t>::min();
  for (const DateComponents& far : {DateComponents{kLowest, 1, 1}, DateComponents{2026, kLowest, 1},
                                    DateComponents{2026, 1, kLowest}}) {
    EXPECT_EQ(instantOf(far), std::nullopt) << far;
    EXPECT_FALSE(PrayerTimes::DayResult::compute({21.4, 39.8}, far, params(CalculationMethod::muslimWorldLeague)));
  }
  EXPECT_TRUE(std::isnan(julianDay({kLowest, 1, 1})));
  EXPECT_EQ(julianDay({2000, 1, 1}), 2451544.5);
  DateComponents noon(2000, 1, 1);
  noon.hour = 12;
  EXPECT_EQ(julianDay(noon), 2451545);
  EXPECT_EQ(julianDay({1999, 1, 1}), 2451179.5);
}

TEST(ExtParameters, Presets) {
  EXPECT_EQ(params(CalculationMethod::ummAlQura).ishaAngle, 0);
  EXPECT_EQ(params(CalculationMethod::ummAlQura).ishaInterval, 90);
  EXPECT_EQ(params(CalculationMethod::qatar).ishaInterval, 90);
  EXPECT_EQ(params(CalculationMethod::tehran).maghribAngle, 4.5);
  EXPECT_EQ(params(CalculationMethod::singapore).rounding, Rounding::up);
  EXPECT_EQ(params(CalculationMethod::turkey).methodAdjustments, (PrayerAdjustments{0, -7, 5, 4, 7, 0}));
  EXPECT_EQ(params(CalculationMethod::malaysiaOfficial).methodAdjustments, (PrayerAdjustments{1, -1, 3, 1, 2, 1}));
  EXPECT_EQ(fromRawValue<CalculationMethod>("muslimWorldLeague"), CalculationMethod::muslimWorldLeague);
  EXPECT_EQ(fromRawValue<HighLatitudeRule>("twilightAngle"), HighLatitudeRule::twilightAngle);
  EXPECT_EQ(fromRawValue<Shafaq>("abyad"), Shafaq::abyad);
  EXPECT_EQ(fromRawValue<Shafaq>("Abyad"), std::nullopt);
}

TEST(ExtParameters, JsonRoundTrip) {
  CalculationParameters p = params(CalculationMethod::tehran);
  p.madhab = Madhab::hanafi;
  p.highLatitudeRule = HighLatitudeRule::seventhOfTheNight;
  p.malaysiaZone = "JHR01";
  p.shafaq = Shafaq::ahmer;
  p.adjustments = {1, 2, 3, 4, 5, -6};
  p.rounding = Rounding::startsUpSunriseDown;
  Json j = toJson(p);
  EXPECT_EQ(j["method"], "tehran");
  EXPECT_EQ(j["madhab"], 2);
  EXPECT_EQ(j["maghribAngle"], 4.5);
  EXPECT_EQ(j["adjustments"]["isha"], -6);
  EXPECT_EQ(fromJson<CalculationParameters>(j), p);
  EXPECT_EQ(fromJson<CalculationParameters>(Json::parse(j.dump())), p);
  // Absent fields write no keys, and read back absent.
  CalculationParameters plain = params(CalculationMethod::muslimWorldLeague);
  Json k = toJson(plain);
  for (const char* key : {"maghribAngle", "highLatitudeRule", "malaysiaZone"}) EXPECT_FALSE(k.contains(key)) << key;
  EXPECT_EQ(k.size(), 11u);
  EXPECT_EQ(fromJson<CalculationParameters>(k), plain);
  // Null is absent too; unknown keys are ignored.
  k["maghribAngle"] = nullptr;
  k["extra"] = "ignored";
  EXPECT_EQ(fromJson<CalculationParameters>(k), plain);
  EXPECT_EQ(toJson(Coordinates{1.5, -2}), Json::parse(R"({"latitude":1.5,"longitude":-2.0})"));
  EXPECT_EQ(fromJson<Coordinates>(Json::parse(R"({"latitude":1,"longitude":2})")), (Coordinates{1, 2}));
  EXPECT_EQ(toJson(Madhab::hanafi), 2);
  EXPECT_EQ(fromJson<Rounding>(Json("up")), Rounding::up);
}

TEST(ExtParameters, JsonDefaultsAndRefusals) {
  Json j = toJson(params(CalculationMethod::karachi));
  j.erase("polarCircleResolution");
  j["hourAngleCorrection"] = nullptr;
  CalculationParameters p = fromJson<CalculationParameters>(j);
  EXPECT_EQ(p.polarCircleResolution, PolarCircleResolution::aqrabBalad);
  EXPECT_EQ(p.hourAngleCorrection, HourAngleCorrection::iterative);
  // Each of these fails, naming what.
  auto refused = [&](const std::function<void(Json&)>& change, const std::string& what) {
    Json broken = toJson(params(CalculationMethod::karachi));
    change(broken);
    try {
      fromJson<CalculationParameters>(broken);
      ADD_FAILURE() << what;
    } catch (const core::FormatError& e) {
      EXPECT_EQ(e.message().substr(0, what.size()), what) << e.message();
    }
  };
  refused([](Json& b) { b["polarCircleResolution"] = "nearest"; }, "polarCircleResolution");
  refused([](Json& b) { b.erase("method"); }, "method");
  refused([](Json& b) { b["method"] = "Karachi"; }, "method");
  refused([](Json& b) { b.erase("fajrAngle"); }, "fajrAngle");
  refused([](Json& b) { b["ishaAngle"] = "18"; }, "ishaAngle");
  refused([](Json& b) { b["ishaInterval"] = 1.5; }, "ishaInterval");
  refused([](Json& b) { b["madhab"] = 3; }, "madhab");
  refused([](Json& b) { b["madhab"] = "hanafi"; }, "madhab");
  refused([](Json& b) { b.erase("shafaq"); }, "shafaq");
  refused([](Json& b) { b["adjustments"].erase("asr"); }, "adjustments.asr");
  refused([](Json& b) { b["methodAdjustments"] = Json::array(); }, "methodAdjustments");
  refused([](Json& b) { b["malaysiaZone"] = 7; }, "malaysiaZone");
  EXPECT_THROW(fromJson<PrayerAdjustments>(Json::parse(R"({"fajr":0,"sunrise":0,"dhuhr":0,"asr":0,"maghrib":0})")),
               core::FormatError);
  EXPECT_THROW(fromJson<Coordinates>(Json::parse(R"({"latitude":1})")), core::FormatError);
}

std::optional<PrayerTimes::DayResult> computed(const Coordinates& at, const DateComponents& day,
                                            const CalculationParameters& p) {
  return PrayerTimes::DayResult::compute(at, day, p);
}

TEST(ExtDay, NightPortionsAndTheSeventh) {
  // 60° N in June with the 18° Fajr missing: Fajr is sunrise − night/7 by the recommended rule.
  CalculationParameters mwl = params(CalculationMethod::muslimWorldLeague);
  mwl.rounding = Rounding::none;
  auto june = computed({60, 10}, {2026, 6, 10}, mwl);
  auto next = computed({60, 10}, {2026, 6, 11}, mwl);
  ASSERT_TRUE(june && next);
  CalculationParameters exact = mwl;
  exact.methodAdjustments = {};
  auto j = computed({60, 10}, {2026, 6, 10}, exact);
  EXPECT_NEAR(j->sunrise - j->fajr, (next->sunrise - j->maghrib) / 7, 2);
  // At 45° N with no rule the middle of the night bounds them.
  EXPECT_EQ(nightPortions(mwl, {45, 0}).fajr, 0.5);
  // ummAlQura: Isha is Maghrib + 90 minutes, angle and rule unused.
  auto mecca = computed({21.42, 39.83}, {2026, 6, 10}, params(CalculationMethod::ummAlQura));
  EXPECT_EQ(mecca->isha - mecca->maghrib, 90 * 60);
  // The twilight-angle rule with an angle that is no finite number bounds nothing: no day, on
  // either correction, rather than a Fajr or Isha that is not an instant.
  for (auto correction : {HourAngleCorrection::iterative, HourAngleCorrection::singlePass}) {
    for (double angle : {std::nan(""), std::numeric_limits<double>::infinity()}) {
      for (bool fajr : {true, false}) {
        CalculationParameters p = mwl;
        p.highLatitudeRule = HighLatitudeRule::twilightAngle;
        p.hourAngleCorrection = correction;
        (fajr ? p.fajrAngle : p.ishaAngle) = angle;
        EXPECT_FALSE(computed({51.5, -0.1}, {2026, 6, 1}, p)) << angle << fajr;
        EXPECT_FALSE(PrayerTimes::init({51.5, -0.1}, {2026, 6, 1}, p)) << angle << fajr;
      }
    }
  }
}

// As on the app's face, Fajr is never before sunrise less the rule's share of the night, nor
// Isha after sunset plus it, the night ending at the next day's sunrise: also where the day
// leaves tomorrow out, and where it does not because today's transit or sunrise lies near
// midnight UTC (far east and near the date line), every fifth day of a year within 60°.
TEST(ExtDay, TwilightsKeepTheNightsBounds) {
  int bound = 0, days = 0;
  for (auto rule : {HighLatitudeRule::middleOfTheNight, HighLatitudeRule::seventhOfTheNight,
                    HighLatitudeRule::twilightAngle}) {
    CalculationParameters p = params(CalculationMethod::muslimWorldLeague);
    p.rounding = Rounding::none;
    p.methodAdjustments = {};
    p.highLatitudeRule = rule;
    for (const Coordinates at : {Coordinates{0, 30}, Coordinates{-33.9, 18.4}, Coordinates{45.5, -73.6},
                                 Coordinates{55.75, 37.6}, Coordinates{59.9, 10.75}, Coordinates{-8.5, 179.9},
                                 Coordinates{30, -179.95}, Coordinates{35, 100}, Coordinates{-20, 95}}) {
      const NightPortions share = nightPortions(p, at);
      for (int n = 0; n < 365; n += 5) {
        const DateComponents date = dayOf(utc(2026, 1, 1) + 86400.0 * n);
        auto today = computed(at, date, p);
        auto tomorrow = computed(at, dayOf(utc(2026, 1, 1) + 86400.0 * (n + 1)), p);
        ASSERT_TRUE(today && tomorrow) << at.latitude << " " << at.longitude << " " << n;
        const double night = tomorrow->sunrise - today->maghrib;
        const double fajrBound = (today->sunrise - today->fajr) - night * share.fajr;
        const double ishaBound = night * share.isha - (today->isha - today->maghrib);
        EXPECT_LE(fajrBound, 2) << at.latitude << " " << at.longitude << " " << n;
        EXPECT_GE(ishaBound, -2) << at.latitude << " " << at.longitude << " " << n;
        bound += std::fabs(fajrBound) <= 2 || std::fabs(ishaBound) <= 2;
        ++days;
      }
    }
  }
  EXPECT_GT(bound, 0);         // some days take a bound
  EXPECT_LT(bound, days / 2);  // most keep their angles
}

TEST(ExtDay, MoonsightingNorthAndSouth) {
  const CalculationParameters mcw = params(CalculationMethod::moonsightingCommittee);
  CalculationParameters none = mcw;
  none.rounding = Rounding::none;
  none.methodAdjustments = {};
  // 56° N: never earlier than the seasonal bound, and never earlier than sunrise − night/7.
  for (int month = 1; month <= 12; ++month) {
    auto d = computed({56, -3}, {2026, month, 15}, none);
    ASSERT_TRUE(d) << month;
    EXPECT_GT(d->sunrise - d->fajr, 0);
  }
  // 56° S: the seasonal bound only, from the June solstice.
  auto south = computed({-56, -68}, {2026, 6, 21}, none);
  ASSERT_TRUE(south);
  const int day = static_cast<int>(civilDayNumber(2026, 6, 21) - civilDayNumber(2026, 1, 1)) + 1;
  EXPECT_LE(south->fajr, seasonAdjustedMorningTwilight(-56, day, 2026, south->sunrise) + 1);
}

TEST(ExtDay, MaghribAngleOrderAndRounding) {
  // tehran: Maghrib at 4.5° after sunset and before Isha.
  CalculationParameters tehran = params(CalculationMethod::tehran);
  auto t = computed({35.7, 51.4}, {2026, 3, 1}, tehran);
  CalculationParameters noAngle = tehran;
  noAngle.maghribAngle.reset();
  auto s = computed({35.7, 51.4}, {2026, 3, 1}, noAngle);
  EXPECT_GT(t->maghrib, s->maghrib);
  EXPECT_LT(t->maghrib, t->isha);
  // Rounding none keeps whole seconds; startsUpSunriseDown rounds starts up and sunrise down.
  CalculationParameters other = params(CalculationMethod::other);
  other.fajrAngle = 18, other.ishaAngle = 17;
  other.rounding = Rounding::none;
  auto whole = computed({41, 29}, {2026, 3, 1}, other);
  EXPECT_EQ(whole->dhuhr, std::floor(whole->dhuhr));
  other.rounding = Rounding::startsUpSunriseDown;
  auto up = computed({41, 29}, {2026, 3, 1}, other);
  EXPECT_EQ(up->sunrise, std::floor(whole->sunrise / 60) * 60);
  EXPECT_EQ(up->fajr, std::ceil(whole->fajr / 60) * 60);
  // Dhuhr +2 from the user on the method's +1: three minutes before the rounding.
  CalculationParameters mwl = params(CalculationMethod::muslimWorldLeague);
  mwl.rounding = Rounding::none;
  auto plain = computed({41, 29}, {2026, 3, 1}, mwl);
  mwl.adjustments.dhuhr = 2;
  EXPECT_EQ(computed({41, 29}, {2026, 3, 1}, mwl)->dhuhr - plain->dhuhr, 120);
  // shifted: 0 is the same value, −3 moves every instant three days back.
  EXPECT_EQ(plain->shifted(0), plain);
  EXPECT_EQ(plain->shifted(-3)->isha, plain->isha - 3 * 86400);
}

TEST(ExtDay, IterativeOrderCheck) {
  // Near the polar day's edge, nights so short that the seventh of the night leaves Fajr within
  // five minutes of sunrise: the iterative correction refuses the days whose times crowd within
  // five minutes, singlePass takes them. Asr refuses no day: at 72° N in January, where the Sun
  // barely reaches its altitudes, both take the same days.
  CalculationParameters iterative = params(CalculationMethod::muslimWorldLeague);
  CalculationParameters single = iterative;
  single.hourAngleCorrection = HourAngleCorrection::singlePass;
  struct Day {
    double latitude;
    int month, day;
  };
  for (const Day d : {Day{66.0, 6, 11}, Day{66.5, 6, 5}, Day{67.0, 6, 1}, Day{69.0, 5, 20}}) {
    SCOPED_TRACE(d.latitude);
    EXPECT_FALSE(computed({d.latitude, 20}, {2026, d.month, d.day}, iterative));
    EXPECT_TRUE(computed({d.latitude, 20}, {2026, d.month, d.day}, single));
  }
  for (int d = 1; d <= 30; ++d) {
    auto a = computed({72, 20}, {2026, 1, d}, iterative);
    auto b = computed({72, 20}, {2026, 1, d}, single);
    EXPECT_EQ(a.has_value(), b.has_value()) << d;
  }
}

TEST(ExtEntryPoints, PolarResolution) {
  CalculationParameters p = params(CalculationMethod::muslimWorldLeague);
  const Coordinates tromso{69.6, 18.9};
  EXPECT_FALSE(computed(tromso, {2026, 6, 21}, p));
  // aqrabBalad: the first of 69.1, 68.6, … that computes, with the given coordinates kept.
  auto balad = PrayerTimes::init(tromso, {2026, 6, 21}, p);
  ASSERT_TRUE(balad);
  double lat = 69.1;
  while (!computed({lat, 18.9}, {2026, 6, 21}, p)) lat -= 0.5;
  EXPECT_EQ(balad->fajr(), computed({lat, 18.9}, {2026, 6, 21}, p)->fajr);
  EXPECT_EQ(balad->coordinates(), tromso);
  // aqrabYaum: the nearest day that computes, later first, moved onto the day.
  p.polarCircleResolution = PolarCircleResolution::aqrabYaum;
  auto yaum = PrayerTimes::init(tromso, {2026, 6, 21}, p);
  ASSERT_TRUE(yaum);
  int found = 0;
  for (int i = 1; i <= 183 && !found; ++i) {
    for (int s : {1, -1}) {
      auto day = computed(tromso, dayOf(utc(2026, 6, 21) + 86400.0 * i * s), p);
      if (day) {
        EXPECT_EQ(yaum->isha(), day->isha - 86400.0 * i * s);
        found = i * s;
        break;
      }
    }
  }
  EXPECT_NE(found, 0);
  // unresolved: nothing; the pole: nothing within half a year.
  p.polarCircleResolution = PolarCircleResolution::unresolved;
  EXPECT_FALSE(PrayerTimes::init(tromso, {2026, 6, 21}, p));
  p.polarCircleResolution = PolarCircleResolution::aqrabYaum;
  EXPECT_FALSE(PrayerTimes::init({90, 0}, {2026, 6, 21}, p));
  // Latitude exactly 90 with aqrabBalad: the first latitude from 89.5 down that computes.
  p.polarCircleResolution = PolarCircleResolution::aqrabBalad;
  EXPECT_TRUE(PrayerTimes::init({90, 0}, {2026, 6, 21}, p));
}

// The nearest-day search passes over days that cannot rise; computing every day instead
// finds the same first day, on both faces.
TEST(ExtEntryPoints, NearestDayPassesOverOnlyCertainFailures) {
  int resolved = 0, unresolved = 0;
  for (double lat : {-89.9, -80.0, -72.3, 66.0, 68.8, 75.5, 84.0, 89.0, 90.0}) {
    for (int d = 0; d < 365; d += 17) {
      CalculationParameters e = params(d % 2 ? CalculationMethod::moonsightingCommittee : CalculationMethod::muslimWorldLeague);
      e.hourAngleCorrection = static_cast<HourAngleCorrection>(d % 3 == 0);
      const DayRules rules = [&] {
        DayRules r;
        r.fajrAngle = e.fajrAngle, r.ishaAngle = e.ishaAngle, r.methodAdjustments = e.methodAdjustments;
        r.moonsighting = e.method == CalculationMethod::moonsightingCommittee;
        r.correction = e.hourAngleCorrection;
        return r;
      }();
      const Instant day = utc(2026, 1, 1) + 86400.0 * d;
      auto skipping = nearestDay<ExtClock>({lat, 25}, day, rules, true);
      auto exhaustive = nearestDay<ExtClock>({lat, 25}, day, rules, false);
      ASSERT_EQ(skipping.has_value(), exhaustive.has_value()) << lat << " " << d;
      if (skipping) {
        EXPECT_EQ(skipping->fajr, exhaustive->fajr);
        EXPECT_EQ(skipping->isha, exhaustive->isha);
        ++resolved;
      } else {
        ++unresolved;
      }
      const core::DateTime appDay = core::DateTime::utc(2026, 1, 1 + d);
      auto appSkipping = nearestDay<AppClock>({lat, 25}, appDay, rules, true);
      auto appExhaustive = nearestDay<AppClock>({lat, 25}, appDay, rules, false);
      ASSERT_EQ(appSkipping.has_value(), appExhaustive.has_value());
      if (appSkipping) {
        EXPECT_EQ(appSkipping->asr, appExhaustive->asr);
      }
    }
  }
  EXPECT_GT(resolved, 20);
  EXPECT_GT(unresolved, 5);
}

TEST(ExtEntryPoints, WhatThePrayerTimesKeep) {
  CalculationParameters p = params(CalculationMethod::muslimWorldLeague);
  p.adjustments.isha = 4;
  DateComponents day(2026, 3, 1);
  day.hour = 13;  // kept as given
  auto t = PrayerTimes::init({41, 29}, day, p);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->date(), day);
  EXPECT_EQ(t->calculationParameters(), p);
  EXPECT_TRUE(std::holds_alternative<PrayerTimes::Origin::Calculated>(t->origin().value));
  EXPECT_EQ(t->source(), PrayerTimesSource::calculated);
  EXPECT_FALSE(t->malaysiaZone());
  EXPECT_FALSE(t->malaysiaDay());
}

TEST(ExtSunnah, SplitsTheNight) {
  const Instant maghrib = utc(2026, 3, 1, 18);
  const Instant fajr = maghrib + 9 * 3600 + 1;  // a night of 9 h 00 min 01 s
  SunnahTimes nearest = SunnahTimes::ofNight(maghrib, fajr, Rounding::nearest);
  EXPECT_EQ(nearest.middleOfTheNight, utc(2026, 3, 1, 22, 30));
  EXPECT_EQ(nearest.lastThirdOfTheNight, utc(2026, 3, 2, 0, 0));
  SunnahTimes up = SunnahTimes::ofNight(maghrib, fajr, Rounding::startsUpSunriseDown);
  EXPECT_EQ(up.middleOfTheNight, utc(2026, 3, 1, 22, 31));
  EXPECT_EQ(up.lastThirdOfTheNight, utc(2026, 3, 2, 0, 1));
  SunnahTimes none = SunnahTimes::ofNight(maghrib, fajr, Rounding::none);
  EXPECT_EQ(none.middleOfTheNight, utc(2026, 3, 1, 22, 30, 0));
  EXPECT_EQ(none.lastThirdOfTheNight, utc(2026, 3, 2, 0, 0, 0));
}

TEST(ExtSunnah, FromTheNextDaysFajr) {
  CalculationParameters p = params(CalculationMethod::muslimWorldLeague);
  auto today = PrayerTimes::init({41, 29}, {2026, 12, 31}, p);
  auto tomorrow = PrayerTimes::init({41, 29}, {2027, 1, 1}, p);
  auto sunnah = SunnahTimes::init(*today);
  ASSERT_TRUE(sunnah);
  EXPECT_EQ(sunnah->middleOfTheNight,
            rounded(today->maghrib() + (tomorrow->fajr() - today->maghrib()) * 0.5, MinuteRounding::nearest,
                    TimePrecision::wholeSeconds));
  // A day whose next day cannot be computed has no night times.
  p.polarCircleResolution = PolarCircleResolution::unresolved;
  bool seen = false;
  for (int d = 1; d <= 60 && !seen; ++d) {
    auto day = PrayerTimes::init({66.6, 25}, dayOf(utc(2026, 5, 1) + 86400.0 * d), p);
    auto next = PrayerTimes::init({66.6, 25}, dayOf(utc(2026, 5, 1) + 86400.0 * (d + 1)), p);
    if (day && !next) {
      EXPECT_FALSE(SunnahTimes::init(*day));
      seen = true;
    }
  }
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace mirvex::ext
