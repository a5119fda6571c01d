// The rules both faces apply to a calculated day: the Turkish summer rule for Europe, the
// Umm al-Qura Ramadan table, the stack of both with method 3's rounding, the day hops, the next
// day's Fajr before midnight, the Sun's day of a local day and whole nights. The summer rule
// measures against a plain day that each face computes on its own clock; both must give the same
// windows and deltas.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/civil.h"
#include "core/duration.h"
#include "core/time_zone.h"
#include "mirvex/src/ext/prayer_times.h"
#include "mirvex/src/prayer_times.h"
#include "mirvex/src/rules/calculated_day.h"
#include "mirvex/src/rules/day_hop.h"
#include "mirvex/src/rules/diyanet_summer_rule.h"
#include "mirvex/src/rules/fajr_before_midnight.h"
#include "mirvex/src/rules/isha_after_midnight.h"
#include "mirvex/src/rules/latitude_clamp.h"
#include "mirvex/src/rules/solar_day.h"
#include "mirvex/src/rules/umm_al_qura_ramadan.h"
#include "mirvex/src/rules/whole_night.h"

namespace mirvex {
namespace {

using Rule = DiyanetSummerRule;
constexpr int64_t kDay = core::Duration::kMicrosPerDay;

int64_t dayOf(int y, int m, int d) { return core::civil::daysFromCivil(y, m, d) * kDay; }
core::civil::Ymd ymdOf(int64_t day) { return core::civil::civilFromDays(core::civil::floorDiv(day, kDay)); }

// The app's plain day: middle of the night, single pass, unresolved.
Rule::Base appBase(Coordinates c, double fajr, double isha) {
  CalculationParameters p(fajr);
  p.ishaAngle = isha;
  p.highLatitudeRule = HighLatitudeRule::middle_of_the_night;
  p.hourAngleCorrection = HourAngleCorrection::singlePass;
  p.polarCircleResolution = PolarCircleResolution::unresolved;
  return Rule::Base(c.latitude, [c, p](int64_t day) -> std::optional<Rule::BaseTimes> {
    const auto ymd = ymdOf(day);
    const auto t = PrayerTimes::utc(c, {int(ymd.year), ymd.month, ymd.day}, p);
    return Rule::BaseTimes{t.sunrise().microsecondsSinceEpoch(), t.maghrib().microsecondsSinceEpoch(),
                           t.fajr().microsecondsSinceEpoch(), t.isha().microsecondsSinceEpoch()};
  });
}

// The extensions' plain day: the `other` preset with the two angles, the same options.
Rule::Base extBase(Coordinates c, double fajr, double isha) {
  auto p = ext::params(ext::CalculationMethod::other);
  p.fajrAngle = fajr;
  p.ishaAngle = isha;
  p.highLatitudeRule = ext::HighLatitudeRule::middleOfTheNight;
  p.hourAngleCorrection = HourAngleCorrection::singlePass;
  p.polarCircleResolution = PolarCircleResolution::unresolved;
  return Rule::Base(c.latitude, [c, p](int64_t day) -> std::optional<Rule::BaseTimes> {
    const auto ymd = ymdOf(day);
    const auto t = ext::PrayerTimes::init(c, ext::DateComponents(ymd.year, ymd.month, ymd.day), p);
    if (!t) return std::nullopt;
    auto us = [](double s) { return std::llround(s * 1e6); };
    return Rule::BaseTimes{us(t->sunrise()), us(t->maghrib()), us(t->fajr()), us(t->isha())};
  });
}

TEST(DiyanetSummerRule, BothFacesPlainDaysGiveTheSameWindowsAndDeltas) {
  for (Coordinates place : {Coordinates{47.0, 8.0}, Coordinates{50.11, 8.68}, Coordinates{55.68, 12.57},
                            Coordinates{59.9, 10.75}}) {
    SCOPED_TRACE(place.latitude);
    auto app = appBase(place, 18, 17);
    auto ext = extBase(place, 18, 17);
    for (auto prayer : {Rule::SummerPrayer::fajr, Rule::SummerPrayer::isha}) {
      const auto a = Rule::window(prayer, 2026, app);
      const auto e = Rule::window(prayer, 2026, ext);
      ASSERT_EQ(a.has_value(), e.has_value());
      if (!a) continue;
      EXPECT_EQ(a->spring, e->spring);
      EXPECT_EQ(a->autumn, e->autumn);
      EXPECT_DOUBLE_EQ(a->springShare, e->springShare);
      EXPECT_DOUBLE_EQ(a->autumnShare, e->autumnShare);
      for (int64_t day = dayOf(2026, 3, 1); day <= dayOf(2026, 10, 31); day += 3 * kDay) {
        EXPECT_EQ(Rule::deltaOn(*a, day, app), Rule::deltaOn(*e, day, ext))
            << ymdOf(day).month << "-" << ymdOf(day).day;
      }
    }
  }
}

TEST(DiyanetSummerRule, DaysWithoutPlainTimesArePassedOverOrGiveNothing) {
  // A face that has no plain times at all: no night, so no window.
  Rule::Base none(55.0, [](int64_t) { return std::optional<Rule::BaseTimes>(); });
  EXPECT_FALSE(Rule::window(Rule::SummerPrayer::isha, 2026, none).has_value());

  // A window whose day later has no times gives a delta of 0 there.
  auto real = extBase({55.68, 12.57}, 18, 17);
  const auto w = Rule::window(Rule::SummerPrayer::isha, 2026, real);
  ASSERT_TRUE(w.has_value());
  const int64_t midsummer = dayOf(2026, 6, 21);
  EXPECT_NE(Rule::deltaOn(*w, midsummer, real), 0);
  Rule::Base gap(55.68,
                 [&real, midsummer](int64_t day) { return day == midsummer ? std::nullopt : real.at(day); });
  EXPECT_EQ(Rule::deltaOn(*w, midsummer, gap), 0);
}

TEST(DiyanetSummerRule, TheCacheHoldsSixteenKeysAndBuildsEachOnce) {
  Rule::WindowCache cache;
  int builds = 0;
  Rule::Base base(50.0, [&builds](int64_t) {
    ++builds;
    return std::optional<Rule::BaseTimes>();
  });
  auto key = [](int64_t year) {
    return Rule::WindowCache::Key{50.0, 8.0, 18, 17, HourAngleCorrection::singlePass, year};
  };
  cache.windows(key(2026), base);
  const int once = builds;
  cache.windows(key(2026), base);
  EXPECT_EQ(builds, once);
  for (int64_t y = 2027; y < 2042; ++y) cache.windows(key(y), base);
  EXPECT_EQ(cache.size(), 16u);
  cache.windows(key(2042), base);  // the seventeenth key empties the cache first
  EXPECT_EQ(cache.size(), 1u);
}

TEST(UmmAlQuraRamadan, TableEdges) {
  struct Case {
    int64_t key;
    bool inRamadan;
  };
  for (const Case& c :
       {Case{20180515, false}, Case{20180516, true}, Case{20180614, true}, Case{20180615, false},
        Case{20250301, true}, Case{20250329, true}, Case{20250330, false}, Case{20310105, true},
        Case{20770819, true}, Case{20770820, false}}) {
    EXPECT_EQ(UmmAlQuraRamadan::contains(c.key), c.inRamadan) << c.key;
  }
  EXPECT_EQ(UmmAlQuraRamadan::ranges().size(), 62u);
}

TEST(CalculatedDay, TheStackOfRulesByMethodPlaceAndDay) {
  struct Case {
    const char* what;
    int64_t method;
    double latitude;
    std::optional<int64_t> day;
    bool summer;
    int ishaInterval;
    Rounding rounding;
  };
  const Case cases[] = {
      {"method 23 at 45 degrees: the summer rule", method_number::diyanetEurope, 45, 20250621, true, 0,
       Rounding::nearest},
      {"method 23 at 60 degrees: the summer rule", method_number::diyanetEurope, 60, 20250621, true, 0,
       Rounding::nearest},
      {"method 23 at 44.9 degrees: none", method_number::diyanetEurope, 44.9, 20250621, false, 0, Rounding::nearest},
      {"method 23 at 60.1 degrees: none", method_number::diyanetEurope, 60.1, 20250621, false, 0, Rounding::nearest},
      {"Turkey's own method at 50 degrees: none", method_number::turkey, 50, 20250621, false, 0, Rounding::nearest},
      {"method 3 in Ramadan: Isha 120 minutes, rounded", method_number::ummAlQura, 21, 20250301, false, 120,
       Rounding::startsUpSunriseDown},
      {"method 3 after Ramadan: its own interval, rounded", method_number::ummAlQura, 21, 20250330, false, 90,
       Rounding::startsUpSunriseDown},
      {"method 3 on no day: no Ramadan Isha, rounded", method_number::ummAlQura, 21, std::nullopt, false, 90,
       Rounding::startsUpSunriseDown},
      {"Muslim World League in Ramadan: unchanged", method_number::muslimWorldLeague, 21, 20250301, false, 90,
       Rounding::nearest},
  };
  for (const auto& c : cases) {
    CalculationParameters p(18);
    p.ishaInterval = c.method == method_number::diyanetEurope || c.method == method_number::turkey ? 0 : 90;
    p.rounding = Rounding::nearest;
    bool summer = false;
    const auto q = withCalculatedDayRules(p, c.method, c.latitude, c.day, [&](CalculationParameters r) {
      summer = true;
      return r;
    });
    EXPECT_EQ(summer, c.summer) << c.what;
    EXPECT_EQ(q.ishaInterval, c.ishaInterval) << c.what;
    EXPECT_EQ(q.rounding, c.rounding) << c.what;
  }
}

TEST(DayHop, CurrentFromTheDayBeforeNextFromTheDayAfter) {
  using T = std::optional<int>;
  struct Case {
    const char* what;
    T onTheDay;
    int at;
    bool dayBefore, dayAfter;
  };
  const Case cases[] = {
      {"ahead of the moment: the current began the day before; the next is today's", 100, 50, true, false},
      {"at the moment: begun today; the next is passed", 100, 100, false, true},
      {"behind the moment: today's current; the next comes the day after", 100, 150, false, true},
      {"absent: no hop back; the next from the day after", std::nullopt, 50, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(day_hop::currentFromDayBefore(c.onTheDay, c.at), c.dayBefore) << c.what;
    EXPECT_EQ(day_hop::nextFromDayAfter(c.onTheDay, c.at), c.dayAfter) << c.what;
    EXPECT_EQ(day_hop::currentTime(c.onTheDay, c.at, [] { return T(-1); }), c.dayBefore ? T(-1) : c.onTheDay)
        << c.what;
    EXPECT_EQ(day_hop::nextTime(c.onTheDay, c.at, [] { return T(1); }), c.dayAfter ? T(1) : c.onTheDay) << c.what;
  }
  // The wave widgets count an absent time as the clock's now: a moment before now keeps the gap.
  EXPECT_FALSE(day_hop::nextFromDayAfter(T(), 50, 80));
  EXPECT_TRUE(day_hop::nextFromDayAfter(T(), 80, 80));
  EXPECT_FALSE(day_hop::nextFromDayAfter(T(100), 50, 10));
  // The app's next Fajr: the day after's from 13:00.
  EXPECT_FALSE(day_hop::nextFajrFromDayAfterByClock(12));
  EXPECT_TRUE(day_hop::nextFajrFromDayAfterByClock(13));
}

// The next day's Fajr before midnight, after the hops: in the next day's prayers from that Fajr
// on; a hopped next time still gone comes the day after that; a day not to be had is told.
TEST(FajrBeforeMidnight, TheMomentAgainstTheNextDaysFajr) {
  using T = std::optional<int>;
  struct Case {
    const char* what;
    T nextDays;  // the next day's Fajr, or the next time the hop took from the next day
    int at;
    bool inNextDay;
    T nextTime;  // with the day after that's time 300
  };
  const Case cases[] = {
      {"before it: the moment's own day; the hop's time stands", 100, 50, false, 100},
      {"at it: the next day's prayers; the day after that's", 100, 100, true, 300},
      {"after it, before midnight: the next day's prayers; the day after that's", 100, 150, true, 300},
      {"absent: the moment's own day; absent stays absent", std::nullopt, 50, false, std::nullopt},
  };
  const auto neverTold = [](const std::exception& e) { ADD_FAILURE() << e.what(); };
  for (const auto& c : cases) {
    EXPECT_EQ(fajr_before_midnight::inNextDay(c.nextDays, c.at), c.inNextDay) << c.what;
    const auto nextDays = [&] { return c.nextDays; };
    EXPECT_EQ(fajr_before_midnight::inNextDay(c.at, nextDays, neverTold), c.inNextDay) << c.what;
    int asked = 0;
    const auto dayAfterThat = [&] { return ++asked, T(300); };
    EXPECT_EQ(fajr_before_midnight::nextTime(c.nextDays, c.at, dayAfterThat, neverTold), c.nextTime)
        << c.what;
    EXPECT_EQ(asked, c.nextTime == T(300) ? 1 : 0) << c.what;  // the day after that only when needed
  }
  // A day that cannot be had: the rule tells it and answers the moment's own day, no next time.
  std::vector<std::string> told;
  const auto tell = [&](const std::exception& e) { told.emplace_back(e.what()); };
  const auto unreachable = []() -> T { throw std::out_of_range("beyond the calendar"); };
  EXPECT_FALSE(fajr_before_midnight::inNextDay(50, unreachable, tell));
  EXPECT_EQ(fajr_before_midnight::nextTime(T(100), 150, unreachable, tell), std::nullopt);
  EXPECT_EQ(fajr_before_midnight::nextTime(T(100), 50, unreachable, tell), T(100));
  EXPECT_EQ(told, (std::vector<std::string>{"beyond the calendar", "beyond the calendar"}));
}

// The mirror before today's Fajr: until the day before's Isha (after midnight) the moment is in
// the day before's prayers; from it, in its own day's night.
TEST(IshaAfterMidnight, TheMomentAgainstTheDayBeforesIsha) {
  using T = std::optional<int>;
  struct Case {
    const char* what;
    T dayBefores;  // the day before's Isha
    int at;
    bool inDayBefore;
  };
  const Case cases[] = {
      {"before it: the day before's prayers", 100, 50, true},
      {"at it: its own day's night", 100, 100, false},
      {"after it: its own day's night", 100, 150, false},
      {"absent: its own day's night", std::nullopt, 50, false},
  };
  const auto neverTold = [](const std::exception& e) { ADD_FAILURE() << e.what(); };
  for (const auto& c : cases) {
    EXPECT_EQ(isha_after_midnight::inDayBefore(c.dayBefores, c.at), c.inDayBefore) << c.what;
    EXPECT_EQ(isha_after_midnight::inDayBefore(c.at, [&] { return c.dayBefores; }, neverTold), c.inDayBefore)
        << c.what;
  }
  // A day that cannot be had: the rule tells it and answers the moment's own day.
  std::vector<std::string> told;
  const auto unreachable = []() -> T { throw std::out_of_range("beyond the calendar"); };
  EXPECT_FALSE(isha_after_midnight::inDayBefore(50, unreachable, [&](const std::exception& e) { told.emplace_back(e.what()); }));
  EXPECT_EQ(told, std::vector<std::string>{"beyond the calendar"});
}

// Beyond 65° a day without times is the first day from 65° a degree at a time to 60°, in the
// place's hemisphere; within 65° (or at it) nothing is clamped.
TEST(LatitudeClamp, TheFirstLatitudeFromSixtyFiveThatGivesADay) {
  struct Case {
    const char* what;
    double latitude;
    double firstGiving;  // the highest |latitude| whose day exists (none: 0)
    std::optional<double> from;
  };
  const Case cases[] = {
      {"Tromsø: 65°", 69.65, 65, 65},         {"the south: −65°", -78.46, 65, -65},
      {"65° refused: 64°", 67.5, 64, 64},     {"down to 60°", 89, 60, 60},
      {"none down to 60°: none", 70, 59, std::nullopt}, {"within 65°: none", 64.9, 65, std::nullopt},
      {"at 65° exactly: none", 65, 65, std::nullopt},   {"no number: none", std::nan(""), 65, std::nullopt},
  };
  for (const auto& c : cases) {
    std::vector<double> asked;
    const auto found = latitude_clamp::clampedDay(c.latitude, [&](double latitude) -> std::optional<int> {
      asked.push_back(latitude);
      if (std::fabs(latitude) > c.firstGiving) return std::nullopt;
      return int(latitude);
    });
    ASSERT_EQ(found.has_value(), c.from.has_value()) << c.what;
    if (!found) continue;
    EXPECT_EQ(found->latitude, *c.from) << c.what;
    EXPECT_EQ(found->day, int(*c.from)) << c.what;
    EXPECT_EQ(asked.front(), c.latitude < 0 ? -65 : 65) << c.what;
  }
  // Both faces take it for a polar night's day at Tromsø and get the same times at 65°.
  const Coordinates tromso{69.6492, 18.9553};
  auto appParameters = getParameters(CalculationMethod::moon_sighting_committee);
  appParameters.hourAngleCorrection = HourAngleCorrection::singlePass;
  appParameters.polarCircleResolution = PolarCircleResolution::unresolved;
  auto extParameters = ext::params(ext::CalculationMethod::moonsightingCommittee);
  extParameters.hourAngleCorrection = HourAngleCorrection::singlePass;
  extParameters.polarCircleResolution = PolarCircleResolution::unresolved;
  EXPECT_FALSE(ext::PrayerTimes::init(tromso, ext::DateComponents(2027, 12, 21), extParameters));
  const auto app = latitude_clamp::clampedDay(tromso.latitude, [&](double latitude) -> std::optional<PrayerTimes> {
    try {
      return PrayerTimes::utc({latitude, tromso.longitude}, {2027, 12, 21}, appParameters);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  });
  const auto ext = latitude_clamp::clampedDay(tromso.latitude, [&](double latitude) {
    return ext::PrayerTimes::init({latitude, tromso.longitude}, ext::DateComponents(2027, 12, 21), extParameters);
  });
  ASSERT_TRUE(app && ext);
  EXPECT_EQ(app->latitude, 65);
  EXPECT_EQ(ext->latitude, 65);
  EXPECT_EQ(app->day.sunrise().microsecondsSinceEpoch(), std::llround(ext->day.sunrise() * 1e6));
  EXPECT_EQ(app->day.isha().microsecondsSinceEpoch(), std::llround(ext->day.isha() * 1e6));
}

// Where the clock runs a day ahead of the longitude the local day's times are the library's day
// before; elsewhere the same day, whatever the season's offset.
TEST(SolarDay, TheDayBeforeWhereTheClockIsADayAheadOfTheLongitude) {
  struct Case {
    const char* zone;
    double longitude;
    int shift;  // days from the local day
  };
  const Case cases[] = {
      {"Pacific/Apia", -171.7667, -1},    {"Pacific/Kiritimati", -157.4278, -1},
      {"Pacific/Chatham", -176.5597, -1}, {"Pacific/Tongatapu", -175.2, -1},
      {"Pacific/Apia", 188.2333, -1},     {"Pacific/Auckland", 174.7633, 0},
      {"Pacific/Honolulu", -157.8583, 0}, {"America/Anchorage", -149.9003, 0},
      {"Asia/Tokyo", 139.6503, 0},        {"Asia/Kathmandu", 85.324, 0},
      {"America/Havana", -82.3666, 0},    {"America/Santiago", -70.6693, 0},
      {"Europe/London", -0.1278, 0},      {"UTC", 179.9, 0},
      {"Pacific/Apia", std::nan(""), 0},
  };
  const int64_t days[] = {core::civil::daysFromCivil(2027, 1, 15), core::civil::daysFromCivil(2027, 3, 2),
                          core::civil::daysFromCivil(2027, 7, 1)};
  for (const auto& c : cases) {
    for (int64_t day : days) {
      EXPECT_EQ(solarDayOf(day, c.longitude, core::TimeZone::get(c.zone)), day + c.shift)
          << c.zone << " at " << c.longitude << ", day " << day;
    }
  }
  const auto& apia = core::TimeZone::get("Pacific/Apia");
  EXPECT_EQ(solarDayOf(DateComponents{2027, 3, 1}, -171.7667, apia), (DateComponents{2027, 2, 28}));
  EXPECT_EQ(solarDayOf(ext::DateComponents(2027, 3, 1), -171.7667, apia), ext::DateComponents(2027, 2, 28));
  EXPECT_EQ(solarDayOf(ext::DateComponents(2027, 2, 30), -171.7667, apia), ext::DateComponents(2027, 2, 30));

  // Apia on 2027-03-02 (UTC+13): both faces' Dhuhr of the Sun's day falls at 12:4x that day.
  CalculationParameters p(18);
  p.ishaAngle = 17;
  p.hourAngleCorrection = HourAngleCorrection::singlePass;
  p.polarCircleResolution = PolarCircleResolution::unresolved;
  const Coordinates at{-13.8333, -171.7667};
  const DateComponents sun = solarDayOf(DateComponents{2027, 3, 2}, at.longitude, apia);
  const int64_t dhuhr = PrayerTimes::utc(at, sun, p).dhuhr().microsecondsSinceEpoch();
  const int64_t wall = dhuhr + apia.offsetSecondsAt(dhuhr) * 1'000'000;
  EXPECT_EQ(core::civil::floorDiv(wall, kDay), core::civil::daysFromCivil(2027, 3, 2));
  EXPECT_EQ(core::civil::floorMod(wall, kDay) / (3600LL * 1'000'000), 12);
  ext::CalculationParameters q = ext::params(ext::CalculationMethod::muslimWorldLeague);
  q.hourAngleCorrection = ext::HourAngleCorrection::singlePass;
  q.polarCircleResolution = ext::PolarCircleResolution::unresolved;
  const auto extDay = ext::PrayerTimes::init({at.latitude, at.longitude},
                                             ext::DateComponents(sun.year, sun.month, sun.day), q);
  ASSERT_TRUE(extDay);
  EXPECT_NEAR(extDay->dhuhr() * 1e6, double(dhuhr), 60e6);
}

// Near 180° the single pass's transit sits at midnight UTC: each local day of the Chatham
// Islands (176.6° W, UTC+13:45) around February has a noon of its own, on that day, a day after
// the last, on both faces.
TEST(SolarDay, EveryDayHasItsOwnNoonNearTheDateLine) {
  const auto& chatham = core::TimeZone::get("Pacific/Chatham");
  const Coordinates at{-43.9535, -176.5597};
  CalculationParameters p(18);
  p.ishaAngle = 17;
  p.hourAngleCorrection = HourAngleCorrection::singlePass;
  p.polarCircleResolution = PolarCircleResolution::unresolved;
  ext::CalculationParameters q = ext::params(ext::CalculationMethod::muslimWorldLeague);
  q.hourAngleCorrection = HourAngleCorrection::singlePass;
  q.polarCircleResolution = PolarCircleResolution::unresolved;
  std::optional<int64_t> before;
  for (int64_t local = core::civil::daysFromCivil(2027, 1, 20);
       local <= core::civil::daysFromCivil(2027, 3, 10); ++local) {
    const auto ymd = core::civil::civilFromDays(local);
    const DateComponents day{int(ymd.year), ymd.month, ymd.day};
    SCOPED_TRACE(day.toString());
    const DateComponents sun = solarDayOf(day, at.longitude, chatham);
    const int64_t dhuhr = PrayerTimes::utc(at, sun, p).dhuhr().microsecondsSinceEpoch();
    EXPECT_EQ(core::civil::floorDiv(dhuhr + chatham.offsetSecondsAt(dhuhr) * 1'000'000, kDay), local);
    if (before) EXPECT_NEAR(double(dhuhr - *before) / kDay, 1.0, 0.01);
    before = dhuhr;
    const auto extDay = ext::PrayerTimes::init(at, ext::DateComponents(sun.year, sun.month, sun.day), q);
    ASSERT_TRUE(extDay);
    EXPECT_NEAR(extDay->dhuhr() * 1e6, double(dhuhr), 60e6);
  }
}

// The meridian opposite Greenwich, whichever side it is given from: in every zone a day's times
// at −180° are those at −179.99° and at 180° those at 179.99°, on both faces and in both
// corrections (where the zone's noon falls half a day from the place's, UTC's, each side keeps
// its own).
TEST(SolarDay, TheMeridianOppositeGreenwichIsOneWhicheverSideItIsGivenFrom) {
  const char* const zones[] = {"Pacific/Fiji",      "Etc/GMT+12",      "Etc/GMT-12",       "Pacific/Apia",
                               "Pacific/Kiritimati", "Pacific/Chatham", "Pacific/Tongatapu", "America/Adak",
                               "Asia/Kamchatka",     "UTC"};
  const struct {
    double given, near;
  } sides[] = {{-180, -179.99}, {180, 179.99}};
  for (const char* name : zones) {
    const auto& zone = core::TimeZone::get(name);
    for (const DateComponents day :
         {DateComponents{2027, 3, 1}, DateComponents{2027, 7, 14}, DateComponents{2027, 12, 31}}) {
      for (const double latitude : {-16.5, 0.0}) {
        for (const auto correction : {HourAngleCorrection::singlePass, HourAngleCorrection::iterative}) {
          CalculationParameters p(18);
          p.ishaAngle = 17;
          p.hourAngleCorrection = correction;
          p.polarCircleResolution = PolarCircleResolution::unresolved;
          ext::CalculationParameters q = ext::params(ext::CalculationMethod::muslimWorldLeague);
          q.hourAngleCorrection = correction;
          q.polarCircleResolution = PolarCircleResolution::unresolved;
          for (const auto& side : sides) {
            SCOPED_TRACE(std::string(name) + " " + day.toString() + " at " + std::to_string(latitude) + ", " +
                         std::to_string(side.given));
            auto dhuhrAt = [&](double longitude) {
              return PrayerTimes::utc({latitude, longitude}, solarDayOf(day, longitude, zone), p)
                  .dhuhr()
                  .microsecondsSinceEpoch();
            };
            const int64_t given = dhuhrAt(side.given), near = dhuhrAt(side.near);
            EXPECT_NEAR(double(given - near), 0, 60e6);
            if (std::string_view(name) != "UTC") {
              EXPECT_EQ(core::civil::floorDiv(given + zone.offsetSecondsAt(given) * 1'000'000, kDay),
                        core::civil::daysFromCivil(day.year, day.month, day.day));
            }
            const ext::DateComponents extDay(day.year, day.month, day.day);
            const auto extGiven =
                ext::PrayerTimes::init({latitude, side.given}, solarDayOf(extDay, side.given, zone), q);
            ASSERT_TRUE(extGiven);
            EXPECT_NEAR(extGiven->dhuhr() * 1e6, double(given), 60e6);
          }
        }
      }
    }
  }
}

// Minutes after an evening's 20:00, in microseconds.
int64_t at(int minutes) { return (int64_t{20} * 60 + minutes) * whole_night::kMinute; }

TEST(WholeNight, IshaAndTheNextFajrMeetHalfWayToSunriseOnlyWhereTheNightIsNotWhole) {
  using whole_night::Night;
  struct Case {
    const char* what;
    Night night, made;
  };
  // Maghrib 20:00 and the next sunrise 22:01 where not said: half-way to sunrise is 21:00 (floored).
  const Case cases[] = {
      {"whole: left as it is", {at(0), at(60), at(120), at(121)}, {at(0), at(60), at(120), at(121)}},
      {"Isha a minute before the next Fajr and four minutes of night: whole", {at(0), at(3), at(4), at(5)},
       {at(0), at(3), at(4), at(5)}},
      {"Isha at the next Fajr", {at(0), at(90), at(90), at(121)}, {at(0), at(60), at(90), at(121)}},
      {"Isha past the next Fajr, both past half-way", {at(0), at(100), at(80), at(121)},
       {at(0), at(60), at(80), at(121)}},
      {"a seasonal Fajr before Maghrib", {at(0), at(50), at(-8), at(121)}, {at(0), at(50), at(61), at(121)}},
      {"both on the wrong side", {at(0), at(70), at(40), at(121)}, {at(0), at(60), at(61), at(121)}},
      {"three minutes of night", {at(0), at(1), at(3), at(10)}, {at(0), at(1), at(6), at(10)}},
      {"no room between Maghrib and the next sunrise: left", {at(0), at(5), at(2), at(5)},
       {at(0), at(5), at(2), at(5)}},
  };
  for (const auto& c : cases) {
    const Night made = whole_night::madeWhole(c.night);
    EXPECT_EQ(made.isha, c.made.isha) << c.what;
    EXPECT_EQ(made.nextFajr, c.made.nextFajr) << c.what;
    if (c.night.nextSunrise - c.night.maghrib >= whole_night::kNightRoomSeconds * 1'000'000) {
      EXPECT_TRUE(whole_night::whole(made)) << c.what;
    }
  }
  // A day's two nights: its Fajr from the night before, its Isha from its own.
  const whole_night::DayEnds before{at(-1400), at(-1319), at(0), at(100)}, day{at(40), at(121), at(1440), at(1540)},
      after{at(1520), at(1561), at(2880), at(2980)};
  const auto night = whole_night::madeWholeDay(before, day, after);
  EXPECT_EQ(night.fajr, at(61));
  EXPECT_EQ(night.isha, at(1500));
  EXPECT_EQ(whole_night::madeWholeDay(std::nullopt, day, std::nullopt).isha, day.isha);
}

}  // namespace
}  // namespace mirvex
