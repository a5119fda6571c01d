#include "ios/Shared/prayer_time_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "core/civil.h"
#include "core/json.h"
#include "core/time_zone.h"
#include "ios/Shared/diyanet_summer_rule.h"
#include "ios/Shared/tests/test_support.h"
#include "mirvex/src/prayer_times.h"
#include "mirvex/src/published/published_timetable.h"
#include "mirvex/src/rules/whole_night.h"
#include "mirvex/tests/ott_writer.h"
#include "platform/user_defaults.h"

namespace ios {
namespace {

using mirvex::ext::Madhab;

struct Settings {
  int64_t paramNum = 0;
  double latitude = 0, longitude = 0;
  bool autoAngleSet = true, autoAdjustmentSet = true;
  double fajrAngle = 18, ishaAngle = 17;
  int64_t highLatitudeRule = 0;
  std::array<int64_t, 6> adjustments{};
  Madhab madhab = Madhab::shafi;
  std::optional<OfficialTimetable> official;

  PrayerTimeManager manager() const {
    return PrayerTimeManager(madhab, latitude, longitude, paramNum, highLatitudeRule, autoAngleSet, fajrAngle,
                             ishaAngle, autoAdjustmentSet, adjustments[0], adjustments[1], adjustments[2],
                             adjustments[3], adjustments[4], adjustments[5], official);
  }
};

// Noon of a day in the device's zone.
core::DateTime noonOf(int y, int m, int d) {
  return core::ZonedDateTime::of(core::TimeZone::device(), y, m, d, 12).toLocal();
}
core::DateTime localTime(int y, int m, int d, int h, int mi) {
  return core::ZonedDateTime::of(core::TimeZone::device(), y, m, d, h, mi).toLocal();
}
int64_t us(const core::DateTime& t) { return t.microsecondsSinceEpoch(); }
int64_t us(double seconds) { return std::llround(seconds * 1e6); }

std::array<int64_t, 6> sixOf(const mirvex::PrayerTimes& t) {
  return {us(t.fajr()), us(t.sunrise()), us(t.dhuhr()), us(t.asr()), us(t.maghrib()), us(t.isha())};
}
std::array<int64_t, 6> sixOf(const mirvex::ext::PrayerTimes& t) {
  return {us(t.fajr()), us(t.sunrise()), us(t.dhuhr()), us(t.asr()), us(t.maghrib()), us(t.isha())};
}

// The app face's day for the library preset, with the options the schedule uses.
mirvex::PrayerTimes appDay(mirvex::CalculationMethod method, mirvex::Coordinates at,
                           mirvex::DateComponents day,
                           void (*edit)(mirvex::CalculationParameters&) = nullptr) {
  auto p = mirvex::getParameters(method);
  p.highLatitudeRule = mirvex::HighLatitudeRule::middle_of_the_night;
  p.hourAngleCorrection = mirvex::HourAngleCorrection::singlePass;
  p.polarCircleResolution = mirvex::PolarCircleResolution::unresolved;
  if (edit) edit(p);
  return mirvex::PrayerTimes::utc(at, day, p);
}

// The same with its nights made whole against the days on either side, as both faces' roads
// make them.
std::array<int64_t, 6> appWholeDay(mirvex::CalculationMethod method, mirvex::Coordinates at, mirvex::DateComponents day,
                                   void (*edit)(mirvex::CalculationParameters&) = nullptr) {
  auto six = sixOf(appDay(method, at, day, edit));
  if (!mirvex::whole_night::mayBeShort(at.latitude, six[0], six[5])) return six;
  auto ends = [&](int n) -> std::optional<mirvex::whole_night::DayEnds> {
    const auto d = core::civil::civilFromDays(core::civil::daysFromCivil(day.year, day.month, day.day) + n);
    try {
      const auto t = sixOf(appDay(method, at, {int(d.year), int(d.month), int(d.day)}, edit));
      return mirvex::whole_night::DayEnds{t[0], t[1], t[4], t[5]};
    } catch (const std::exception&) {
      return std::nullopt;
    }
  };
  const auto night = mirvex::whole_night::madeWholeDay(ends(-1), {six[0], six[1], six[4], six[5]}, ends(1));
  six[0] = night.fajr;
  six[5] = night.isha;
  return six;
}

class ScheduleTest : public test::SharedTest {};

TEST_F(ScheduleTest, TheLibraryMethodsGiveTheAppFacesTimes) {
  struct Place {
    const char* zone;
    double latitude, longitude;
  };
  const Place places[] = {{"Asia/Riyadh", 21.4225, 39.8262},  {"Europe/Istanbul", 41.0082, 28.9784},
                          {"America/New_York", 40.71, -74.0}, {"Asia/Jakarta", -6.2, 106.8},
                          {"Europe/Oslo", 59.91, 10.75},      {"Europe/London", 51.5074, -0.1278}};
  const mirvex::DateComponents days[] = {
      {2026, 1, 15}, {2026, 3, 29}, {2026, 6, 21}, {2026, 10, 25}, {2026, 12, 21}};
  using M = mirvex::CalculationMethod;
  const M methods[] = {
      M::muslim_world_league, M::egyptian, M::karachi, M::umm_al_qura, M::dubai, M::moon_sighting_committee,
      M::north_america,       M::kuwait,   M::qatar,   M::singapore,   M::turkey};
  for (const auto& place : places) {
    setDeviceZone(place.zone);
    for (int n = 0; n <= 10; ++n) {
      Settings s;
      s.paramNum = n;
      s.latitude = place.latitude;
      s.longitude = place.longitude;
      const auto manager = s.manager();
      for (const auto& day : days) {
        SCOPED_TRACE(std::string(place.zone) + " method " + std::to_string(n) + " " + day.toString());
        const auto ext = manager.getPrayerTimes(noonOf(day.year, day.month, day.day));
        std::optional<std::array<int64_t, 6>> app;
        try {
          app = appWholeDay(methods[n], {place.latitude, place.longitude}, day,
                       [](mirvex::CalculationParameters& p) {
                         // The app's method 4 moves Dubai's Asr offset to +1; the extensions take 2 minutes
                         // off.
                         if (p.method == mirvex::CalculationMethod::dubai) p.methodAdjustments.asr = 1;
                         // Method 3: the sunrise-aware rounding and, in Ramadan, 120 minutes.
                         if (p.method == mirvex::CalculationMethod::umm_al_qura)
                           p.rounding = mirvex::Rounding::startsUpSunriseDown;
                       });
        } catch (const std::exception&) {
        }
        ASSERT_EQ(ext.has_value(), app.has_value());
        if (!ext) continue;
        const auto a = *app, e = sixOf(*ext);
        if (n != 9) {
          EXPECT_EQ(e, a);
          continue;
        }
        // The extensions' Singapore preset rounds up where the app's rounds to the nearest.
        for (int i = 0; i < 6; ++i) {
          EXPECT_GE(e[i], a[i]);
          EXPECT_LE(e[i] - a[i], 60'000'000);
        }
      }
    }
  }
}

TEST_F(ScheduleTest, ParametersOfTheMethodTable) {
  struct Case {
    const char* what;
    Settings s;
    double fajr, isha;
    int ishaInterval;
    mirvex::ext::CalculationMethod method;
    std::array<int, 6> adjustments;
  };
  using CM = mirvex::ext::CalculationMethod;
  auto with = [](int64_t n, bool autoAngles, bool autoMinutes) {
    Settings s;
    s.paramNum = n;
    s.autoAngleSet = autoAngles;
    s.autoAdjustmentSet = autoMinutes;
    s.fajrAngle = 19.5;
    s.ishaAngle = 17.5;
    s.adjustments = {1, 2, 3, 4, 5, 6};
    return s;
  };
  const Case cases[] = {
      {"23, the method's own angles", with(23, true, true), 18, 16, 0, CM::turkey, {1, 2, 3, 4, 5, 6}},
      {"23, the user's angles", with(23, false, true), 19.5, 17.5, 0, CM::turkey, {1, 2, 3, 4, 5, 6}},
      {"3 keeps its Isha", with(3, false, true), 19.5, 0, 90, CM::ummAlQura, {0, 0, 0, 0, 0, 0}},
      {"8 keeps its Isha", with(8, false, true), 19.5, 0, 90, CM::qatar, {0, 0, 0, 0, 0, 0}},
      {"4, automatic minutes", with(4, true, true), 18.2, 18.2, 0, CM::dubai, {0, 0, 0, -2, 0, 0}},
      {"4, the user's minutes", with(4, true, false), 18.2, 18.2, 0, CM::dubai, {1, 2, 3, 4, 5, 6}},
      {"15 is the league with the user's angles",
       with(15, true, true),
       19.5,
       17.5,
       0,
       CM::muslimWorldLeague,
       {1, 2, 3, 4, 5, 6}},
      {"22 is `other` with the user's angles",
       with(22, true, true),
       19.5,
       17.5,
       0,
       CM::other,
       {1, 2, 3, 4, 5, 6}},
      {"a negative number", with(-1, true, true), 19.5, 17.5, 0, CM::other, {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto p = c.s.manager().makeCalculationParameters();
    EXPECT_DOUBLE_EQ(p.fajrAngle, c.fajr);
    EXPECT_DOUBLE_EQ(p.ishaAngle, c.isha);
    EXPECT_EQ(p.ishaInterval, c.ishaInterval);
    EXPECT_EQ(p.method, c.method);
    const auto& a = p.adjustments;
    EXPECT_EQ((std::array<int, 6>{a.fajr, a.sunrise, a.dhuhr, a.asr, a.maghrib, a.isha}), c.adjustments);
  }
  Settings rule;
  for (auto [index, expected] : {std::pair{0, mirvex::ext::HighLatitudeRule::middleOfTheNight},
                                 std::pair{1, mirvex::ext::HighLatitudeRule::seventhOfTheNight},
                                 std::pair{2, mirvex::ext::HighLatitudeRule::twilightAngle},
                                 std::pair{-5, mirvex::ext::HighLatitudeRule::twilightAngle}}) {
    rule.highLatitudeRule = index;
    EXPECT_EQ(rule.manager().makeCalculationParameters().highLatitudeRule, expected);
  }
  rule.madhab = Madhab::hanafi;
  EXPECT_EQ(rule.manager().makeCalculationParameters().madhab, Madhab::hanafi);
}

TEST_F(ScheduleTest, TheSummerRuleInItsBandOnly) {
  setDeviceZone("Europe/Berlin");
  DiyanetSummerRule::clearCache();
  // Method 23's preset with the schedule's options and a rule.
  auto turkey16 = [](mirvex::ext::HighLatitudeRule rule) {
    auto p = mirvex::ext::params(mirvex::ext::CalculationMethod::turkey);
    p.ishaAngle = 16;
    p.highLatitudeRule = rule;
    p.polarCircleResolution = mirvex::ext::PolarCircleResolution::unresolved;
    p.hourAngleCorrection = mirvex::ext::HourAngleCorrection::singlePass;
    return p;
  };
  for (double latitude : {44.99, 45.0, 52.52, 60.0, 60.01}) {
    SCOPED_TRACE(latitude);
    Settings s;
    s.paramNum = 23;
    s.latitude = latitude;
    s.longitude = 10.0;
    s.highLatitudeRule = 1;
    const bool inBand = latitude >= 45 && latitude <= 60;
    const mirvex::ext::DateComponents midsummer(2026, 6, 21);
    const auto times = sixOf(*s.manager().getPrayerTimes(noonOf(2026, 6, 21)));
    if (!inBand) {
      // Without the rule: the user's rule as it is.
      const auto plain = turkey16(mirvex::ext::HighLatitudeRule::seventhOfTheNight);
      EXPECT_EQ(times, sixOf(*mirvex::ext::PrayerTimes::init({latitude, 10.0}, midsummer, plain)));
      continue;
    }
    // In the band: the rule's deltas on the middle-of-the-night day.
    DiyanetSummerRule::Solar solar(latitude, 10.0, 18, 16);
    const auto deltas = DiyanetSummerRule::deltas(solar, midsummer);
    auto p = turkey16(mirvex::ext::HighLatitudeRule::middleOfTheNight);
    p.adjustments.fajr += deltas.fajr;
    p.adjustments.isha += deltas.isha;
    EXPECT_EQ(times, sixOf(*mirvex::ext::PrayerTimes::init({latitude, 10.0}, midsummer, p)));
    if (latitude > 47) EXPECT_NE(deltas, DiyanetSummerRule::Deltas{});
  }
  // The windows of a place and year are built once.
  const size_t held = DiyanetSummerRule::cachedWindowCount();
  Settings again;
  again.paramNum = 23;
  again.latitude = 52.52;
  again.longitude = 10.0;
  (void)again.manager().getPrayerTimes(noonOf(2026, 7, 1));
  EXPECT_EQ(DiyanetSummerRule::cachedWindowCount(), held);
}

TEST_F(ScheduleTest, UmmAlQuraIshaIsTwoHoursAfterMaghribInRamadan) {
  setDeviceZone("Asia/Riyadh");
  Settings s;
  s.paramNum = 3;
  s.latitude = 21.4225;
  s.longitude = 39.8262;
  s.autoAdjustmentSet = false;
  s.adjustments = {0, 0, 0, 0, 0, 1};
  const auto m = s.manager();
  auto gap = [&](int y, int mo, int d) {
    const auto t = m.getPrayerTimes(noonOf(y, mo, d));
    return (us(t->isha()) - us(t->maghrib())) / 60'000'000;
  };
  EXPECT_EQ(gap(2025, 3, 1), 121);
  EXPECT_EQ(gap(2025, 3, 29), 121);
  EXPECT_EQ(gap(2025, 2, 28), 91);
  EXPECT_EQ(gap(2025, 3, 30), 91);
}

TEST_F(ScheduleTest, TheNineTimesAndTheSlotOfTheMoment) {
  setDeviceZone("Europe/Istanbul");
  Settings s;
  s.latitude = 41.0082;
  s.longitude = 28.9784;
  const auto m = s.manager();
  const auto noon = m.getAllPrayerTimes(noonOf(2026, 3, 7));
  const auto today = *m.getPrayerTimes(noonOf(2026, 3, 7));
  const auto tomorrow = *m.getPrayerTimes(noonOf(2026, 3, 8));
  const auto yesterday = *m.getPrayerTimes(noonOf(2026, 3, 6));
  ASSERT_TRUE(std::all_of(noon.begin(), noon.end(), [](const auto& t) { return t.has_value(); }));
  EXPECT_EQ(us(*noon[index(Prayer::duha)]) - us(*noon[index(Prayer::sunrise)]), 15 * 60'000'000LL);
  // The app's rule: from the night's Maghrib to the next day's Fajr, the middle floored less a
  // minute, the last third floored plus one.
  auto expectNight = [](const NineTimes& nine, double maghrib, double end) {
    EXPECT_EQ(us(*nine[7]), us(std::floor((maghrib + (end - maghrib) / 2) / 60) * 60 - 60));
    EXPECT_EQ(us(*nine[8]), us(std::floor((maghrib + (end - maghrib) * 2 / 3) / 60) * 60 + 60));
    EXPECT_EQ(us(*nine[7]) % 60'000'000, 0);
  };
  // At noon the coming night; at 01:00 the night that began at yesterday's Maghrib, which is
  // also what the start of the day gives.
  expectNight(noon, today.maghrib(), tomorrow.fajr());
  const auto night = m.getAllPrayerTimes(localTime(2026, 3, 7, 1, 0));
  expectNight(night, yesterday.maghrib(), today.fajr());
  EXPECT_EQ(m.getDateTime(Prayer::midnight, noonOf(2026, 3, 7)), night[7]);
  EXPECT_EQ(m.getDateTime(Prayer::fajr, noonOf(2026, 3, 7)), noon[0]);

  // Moments a few minutes into each slot, and either side of midnight.
  auto in = [&](Prayer p, int minutes) { return *noon[index(p)] + core::Duration::minutes(minutes); };
  struct Case {
    core::DateTime at;
    Prayer slot;
    std::vector<int> remaining;
  };
  const Case cases[] = {
      {localTime(2026, 3, 7, 0, 1), Prayer::isha, {0, 1, 2, 3, 4, 5}},
      {*night[7] + core::Duration::minutes(1), Prayer::midnight, {}},
      {*night[8] + core::Duration::minutes(1), Prayer::lastThirdOfNight, {}},
      {in(Prayer::fajr, 5), Prayer::fajr, {1, 2, 3, 4, 5}},
      {in(Prayer::sunrise, 5), Prayer::sunrise, {2, 3, 4, 5}},
      {in(Prayer::duha, 5), Prayer::duha, {}},
      {in(Prayer::dhuhr, 5), Prayer::dhuhr, {3, 4, 5}},
      {in(Prayer::asr, 5), Prayer::asr, {4, 5}},
      {in(Prayer::maghrib, 5), Prayer::maghrib, {5}},
      {in(Prayer::isha, 5), Prayer::isha, {0, 1, 2, 3, 4, 5}},
      {localTime(2026, 3, 7, 23, 59), Prayer::isha, {0, 1, 2, 3, 4, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at.toString());
    EXPECT_EQ(m.getPrayer(c.at), c.slot);
    EXPECT_EQ(m.getNumsOfRemainingPrayerTimes(c.at), c.remaining);
  }
  // Exactly at a time, that time's slot begins.
  EXPECT_EQ(m.getPrayer(*noon[index(Prayer::asr)]), Prayer::asr);
}

TEST_F(ScheduleTest, HelpersOnTheDay) {
  setDeviceZone("Europe/Istanbul");
  Settings s;
  s.latitude = 41.0082;
  s.longitude = 28.9784;
  const auto m = s.manager();
  const auto today = *m.getPrayerTimes(noonOf(2026, 3, 7));
  const auto tomorrow = *m.getPrayerTimes(noonOf(2026, 3, 8));
  EXPECT_EQ(PrayerTimeManager::getPrayerName(7), "Middle of the Night");
  EXPECT_EQ(PrayerTimeManager::getPrayerName(9), "");
  EXPECT_EQ(PrayerTimeManager::getNextPrayerNameFromInt(5), "Fajr");
  EXPECT_EQ(PrayerTimeManager::getNextPrayerNameFromInt(6), "");
  // Before today's Fajr, today's; after it, tomorrow's.
  EXPECT_EQ(m.getNextPrayerTimeFromInt(5, localTime(2026, 3, 7, 3, 0)), dateTimeOf(today.fajr()));
  EXPECT_EQ(m.getNextPrayerTimeFromInt(5, localTime(2026, 3, 7, 22, 0)), dateTimeOf(tomorrow.fajr()));
  EXPECT_EQ(m.getNextPrayerTimeFromInt(2, noonOf(2026, 3, 7)), dateTimeOf(today.asr()));
  EXPECT_FALSE(m.getNextPrayerTimeFromInt(7, noonOf(2026, 3, 7)));
  EXPECT_EQ(m.getTomorrowNextPrayerTimeFromInt(0, noonOf(2026, 3, 7)), dateTimeOf(tomorrow.sunrise()));
  EXPECT_FALSE(m.getNextPrayerTime("Fajr", std::nullopt, noonOf(2026, 3, 7)));
  EXPECT_EQ(m.getTomorrowsPrayerTimes(noonOf(2026, 3, 7))[5], dateTimeOf(tomorrow.isha()));
  EXPECT_EQ(m.getTodaySunriseTime(noonOf(2026, 3, 7)), dateTimeOf(today.sunrise()));
  EXPECT_EQ(m.getTomorrowSunriseTime(noonOf(2026, 3, 7)), dateTimeOf(tomorrow.sunrise()));
  EXPECT_EQ(m.getPrayerTime(3, noonOf(2026, 3, 7)), dateTimeOf(today.asr()));
  EXPECT_FALSE(m.getPrayerTime(9, noonOf(2026, 3, 7)));
  EXPECT_FALSE(m.getPrayerTime(-1, noonOf(2026, 3, 7)));
}

// A record that gives no day at all (a latitude that is no number): no times, the slot Dhuhr's.
TEST_F(ScheduleTest, NoDayNoTimesAndTheSlotIsDhuhr) {
  setDeviceZone("Europe/Oslo");
  Settings s;
  s.paramNum = 0;
  s.latitude = std::nan("");
  s.longitude = 15.65;
  const auto m = s.manager();
  const auto moment = noonOf(2026, 12, 21);
  EXPECT_FALSE(m.getPrayerTimes(moment));
  const auto nine = m.getAllPrayerTimes(moment);
  EXPECT_TRUE(std::none_of(nine.begin(), nine.end(), [](const auto& t) { return t.has_value(); }));
  EXPECT_EQ(m.getPrayer(moment), Prayer::dhuhr);
  EXPECT_FALSE(m.getTodaySunriseTime(moment));
  EXPECT_EQ(m.getTomorrowsPrayerTimes(moment), SixTimes{});
}

// Beyond 65° a day the Sun gives no times (Svalbard's polar night, 78° N) is the app's: the day at
// 65° of the same longitude, its times in order and its moments in their slots, its neighbours
// too, so the nine times and the next day's are there.
TEST_F(ScheduleTest, BeyondSixtyFiveADayWithoutTimesIsTheDayAtSixtyFive) {
  setDeviceZone("Europe/Oslo");
  Settings s;
  s.paramNum = 0;
  s.latitude = 78.22;
  s.longitude = 15.65;
  const auto m = s.manager();
  Settings at65 = s;
  at65.latitude = 65;
  const auto moment = noonOf(2026, 12, 21);
  const auto day = m.getPrayerTimes(moment), clamped = at65.manager().getPrayerTimes(moment);
  ASSERT_TRUE(day && clamped);
  const mirvex::ext::Prayer six[] = {mirvex::ext::Prayer::fajr, mirvex::ext::Prayer::sunrise, mirvex::ext::Prayer::dhuhr,
                                     mirvex::ext::Prayer::asr,  mirvex::ext::Prayer::maghrib, mirvex::ext::Prayer::isha};
  for (const auto p : six) EXPECT_EQ(day->time(p), clamped->time(p));
  const auto nine = m.getAllPrayerTimes(moment);
  EXPECT_TRUE(std::all_of(nine.begin(), nine.end(), [](const auto& t) { return t.has_value(); }));
  const Prayer slots[] = {Prayer::fajr, Prayer::sunrise, Prayer::dhuhr, Prayer::asr, Prayer::maghrib, Prayer::isha};
  for (int i = 0; i < 6; ++i) {
    if (i < 5) EXPECT_LT(*nine[i], *nine[i + 1]) << i;
    EXPECT_EQ(m.getPrayer(*nine[i] + core::Duration::seconds(30)), slots[i]) << i;
  }
  EXPECT_TRUE(m.getTomorrowSunriseTime(moment));
}

// Where the clock runs a day ahead of the longitude (UTC+13 at Apia, +14 at Kiritimati, +13:45
// at the Chatham Islands) the day's times lie on that local day, and the moments of the morning
// fall in the morning's slots.
TEST_F(ScheduleTest, ADaysTimesLieOnThatLocalDayBeyondTheDateLine) {
  struct Place {
    const char* zone;
    double latitude, longitude;
  };
  const Place places[] = {{"Pacific/Apia", -13.8333, -171.7667},
                          {"Pacific/Kiritimati", 1.8721, -157.4278},
                          {"Pacific/Chatham", -43.9535, -176.5597}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.zone);
    setDeviceZone(place.zone);
    Settings s;
    s.paramNum = 5;
    s.latitude = place.latitude;
    s.longitude = place.longitude;
    const auto m = s.manager();
    const auto nine = m.getAllPrayerTimes(localTime(2027, 3, 2, 5, 0));
    for (int i = 0; i < 6; ++i) {
      ASSERT_TRUE(nine[i]);
      EXPECT_EQ(calendarDay(*nine[i]), mirvex::ext::DateComponents(2027, 3, 2)) << i;
    }
    EXPECT_EQ(m.getPrayer(*nine[index(Prayer::fajr)] + core::Duration::minutes(1)), Prayer::fajr);
    EXPECT_EQ(m.getPrayer(*nine[index(Prayer::dhuhr)] + core::Duration::minutes(1)), Prayer::dhuhr);
    EXPECT_EQ(m.getPrayer(localTime(2027, 3, 2, 23, 0)), Prayer::isha);
  }
}

// Near the polar night at Tromsø (the app's default method) a day the Sun allows has its times
// in order, each moment in the first interval that holds it (18 January: both Asr between Dhuhr
// and Maghrib). A day whose Asr altitudes the Sun does not reach after transit (20 and 24
// November) is still the place's, the same for both madhabs, with the earliest Asr in order for
// both (the minute after Dhuhr's, in the extensions' single pass): each moment in the first
// interval that holds it, at noon Asr.
TEST_F(ScheduleTest, NearThePolarNightTheTimesAscendWhateverTheAsr) {
  setDeviceZone("Europe/Oslo");
  Settings s;
  s.paramNum = 5;
  s.highLatitudeRule = 2;
  s.latitude = 69.6492;
  s.longitude = 18.9553;
  const auto m = s.manager();
  const auto january = m.getAllPrayerTimes(noonOf(2027, 1, 18));
  const Prayer slots[] = {Prayer::fajr, Prayer::sunrise, Prayer::dhuhr, Prayer::asr, Prayer::maghrib, Prayer::isha};
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(january[i]) << i;
    if (i < 5) EXPECT_LT(*january[i], *january[i + 1]) << i;
    EXPECT_EQ(m.getPrayer(*january[i] + core::Duration::seconds(30)), slots[i]) << i;
  }
  Settings hanafi = s;
  hanafi.madhab = Madhab::hanafi;
  const auto twoShadows = hanafi.manager().getAllPrayerTimes(noonOf(2027, 1, 18))[index(Prayer::asr)];
  ASSERT_TRUE(twoShadows);
  EXPECT_LE(*january[index(Prayer::asr)], *twoShadows);
  EXPECT_LT(*twoShadows, *january[index(Prayer::maghrib)]);
  for (int day : {20, 24}) {
    SCOPED_TRACE(day);
    const auto one = m.getAllPrayerTimes(noonOf(2027, 11, day));
    const auto two = hanafi.manager().getAllPrayerTimes(noonOf(2027, 11, day));
    for (int i = 0; i < 6; ++i) {
      ASSERT_TRUE(one[i] && two[i]) << i;
      if (i < 5) EXPECT_LT(*one[i], *one[i + 1]) << i;
      EXPECT_EQ(*one[i], *two[i]) << i;
      for (const auto& schedule : {m, hanafi.manager()}) {
        EXPECT_EQ(schedule.getPrayer(*one[i] + core::Duration::seconds(30)), slots[i]) << i;
      }
    }
    EXPECT_EQ(*one[index(Prayer::asr)], *one[index(Prayer::dhuhr)] + core::Duration::minutes(1));
    EXPECT_EQ(m.getPrayer(noonOf(2027, 11, day)), Prayer::asr);
  }
}

// Uelen in June (UTC+12 at 169.8° W): the next day's Fajr comes before midnight, and from it on
// the slot is that day's Fajr, begun then.
TEST_F(ScheduleTest, TomorrowsFajrBeforeMidnightStartsTomorrowsSlot) {
  setDeviceZone("Asia/Anadyr");
  Settings s;
  s.paramNum = 5;
  s.highLatitudeRule = 2;
  s.latitude = 66.16;
  s.longitude = -169.8;
  const auto m = s.manager();
  const auto fifth = m.getAllPrayerTimes(noonOf(2027, 6, 5));
  ASSERT_TRUE(fifth[index(Prayer::fajr)]);
  const auto fajr = *fifth[index(Prayer::fajr)];
  ASSERT_EQ(calendarDay(fajr), mirvex::ext::DateComponents(2027, 6, 4));
  const auto fourth = m.getAllPrayerTimes(noonOf(2027, 6, 4));
  ASSERT_TRUE(fourth[index(Prayer::isha)] && fourth[index(Prayer::lastThirdOfNight)]);
  EXPECT_LT(*fourth[index(Prayer::isha)], fajr);
  EXPECT_LT(*fourth[index(Prayer::lastThirdOfNight)], fajr);
  EXPECT_EQ(m.getPrayer(fajr - core::Duration::seconds(30)), Prayer::lastThirdOfNight);
  EXPECT_EQ(m.getPrayer(fajr + core::Duration::seconds(30)), Prayer::fajr);
  EXPECT_EQ(m.startOfCurrent(Prayer::fajr, fajr + core::Duration::seconds(30)), fajr);
}

// Salekhard (66.5° N), 10 July 2027: that day's Isha begins at 00:05 on the 11th. Until it the
// moment is in the 10th's prayers: its slot Maghrib, its list the 10th's, the next Isha that one;
// from it the night's slots and lists are the 11th's, as anywhere after midnight.
TEST_F(ScheduleTest, UntilTheDayBeforesIshaAfterMidnightItsPrayersGoOn) {
  setDeviceZone("Asia/Yekaterinburg");
  Settings s;
  s.paramNum = 5;
  s.highLatitudeRule = 2;
  s.latitude = 66.5299;
  s.longitude = 66.6019;
  const auto m = s.manager();
  const auto tenth = m.getAllPrayerTimes(noonOf(2027, 7, 10)), eleventh = m.getAllPrayerTimes(noonOf(2027, 7, 11));
  ASSERT_TRUE(tenth[index(Prayer::isha)] && eleventh[index(Prayer::fajr)]);
  const auto isha = *tenth[index(Prayer::isha)];
  ASSERT_EQ(calendarDay(isha), mirvex::ext::DateComponents(2027, 7, 11));
  struct Case {
    core::DateTime at;
    Prayer slot;
    bool ongoing;
  };
  const Case cases[] = {{localTime(2027, 7, 11, 0, 0), Prayer::maghrib, true},
                        {isha - core::Duration::seconds(1), Prayer::maghrib, true},
                        {isha, Prayer::isha, false},
                        {*eleventh[index(Prayer::fajr)], Prayer::fajr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at.toIso8601String());
    EXPECT_EQ(m.getPrayer(c.at), c.slot);
    EXPECT_EQ(m.dayBeforeOngoing(c.at).has_value(), c.ongoing);
    // The six times of that day, and the night the moment is in.
    const auto listed = m.prayerDayTimes(c.at);
    const auto& day = c.ongoing ? tenth : eleventh;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(listed[i], day[i]) << i;
    EXPECT_EQ(listed[index(Prayer::midnight)], c.ongoing || c.slot == Prayer::isha ? tenth[index(Prayer::midnight)]
                                                                                   : eleventh[index(Prayer::midnight)]);
    EXPECT_EQ(m.nextInDayBefore(Prayer::isha, c.at), c.ongoing ? std::optional(isha) : std::nullopt);
  }
  EXPECT_EQ(m.startOfCurrent(Prayer::maghrib, localTime(2027, 7, 11, 0, 2)), tenth[index(Prayer::maghrib)]);
  EXPECT_EQ(m.startOfCurrent(Prayer::isha, isha + core::Duration::seconds(30)), isha);
}

// When the current period began, one rule for every face: from the next day's Fajr begun before
// midnight that Fajr (Uelen, 4 June 2027 at 23:57:30), and a time still ahead today the calendar
// day before's, so that after the short day of a clock change (Madrid, 28 March 2027) the Isha
// five minutes after midnight is that evening's, not the evening before it.
TEST_F(ScheduleTest, TheCurrentPeriodBeganOnItsOwnDay) {
  struct Case {
    const char* zone;
    double latitude, longitude;
    Prayer prayer;
    const char* at;            // local
    int startDay, startMonth;  // of 2027, whose time of the prayer it is
  };
  const Case cases[] = {
      {"Asia/Anadyr", 66.16, -169.8, Prayer::fajr, "2027-06-04T23:57:30", 5, 6},
      {"Europe/Madrid", 40.4168, -3.7038, Prayer::isha, "2027-03-29T00:05:00", 28, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    setDeviceZone(c.zone);
    const auto at = core::DateTime::parse(c.at);
    Settings s;
    s.paramNum = 5;
    s.highLatitudeRule = 2;
    s.latitude = c.latitude;
    s.longitude = c.longitude;
    const auto m = s.manager();
    EXPECT_EQ(m.getPrayer(at), c.prayer);
    const auto start = m.getAllPrayerTimes(noonOf(2027, c.startMonth, c.startDay))[index(c.prayer)];
    ASSERT_TRUE(start);
    EXPECT_LE(*start, at);
    EXPECT_EQ(m.startOfCurrent(c.prayer, at), start);
  }
}

TEST_F(ScheduleTest, MalaysianOfficialDayThenCalculation) {
  setDeviceZone("Asia/Kuala_Lumpur");
  Settings s;
  s.paramNum = 22;
  s.latitude = 2.44969;
  s.longitude = 104.52109;
  s.autoAngleSet = false;
  s.fajrAngle = 20;
  s.ishaAngle = 18;
  s.official = OfficialTimetable::fromJson(core::Json::parse(R"({"provider": "jakim"})"));
  const auto m = s.manager();
  const auto official = m.getPrayerTimes(noonOf(2026, 1, 1));
  ASSERT_TRUE(official && official->malaysiaDay());
  EXPECT_EQ(official->source(), mirvex::PrayerTimesSource::official);
  // Duha keeps the timetable's distance from syuruk.
  const auto nine = m.getAllPrayerTimes(noonOf(2026, 1, 1));
  EXPECT_EQ(us(*nine[6]) - us(*nine[1]),
            us(official->malaysiaDay()->dhuha() - official->malaysiaDay()->syuruk()));
  // The next day has no row: calculated with `other` and the user's angles.
  const auto calculated = m.getPrayerTimes(noonOf(2026, 1, 2));
  ASSERT_TRUE(calculated);
  EXPECT_EQ(calculated->source(), mirvex::PrayerTimesSource::calculated);
  EXPECT_EQ(calculated->calculationParameters().fajrAngle, 20);
  // Another method number never takes the block.
  Settings other = s;
  other.paramNum = 3;
  EXPECT_EQ(other.manager().getPrayerTimes(noonOf(2026, 1, 1))->source(),
            mirvex::PrayerTimesSource::calculated);
  // Outside Malaysia the block is passed over.
  Settings away = s;
  away.latitude = 41.0;
  away.longitude = 29.0;
  EXPECT_EQ(away.manager().getPrayerTimes(noonOf(2026, 1, 1))->source(),
            mirvex::PrayerTimesSource::calculated);
}

TEST_F(ScheduleTest, OfficialDayFromAPlacedTimetableIsTheAppsDay) {
  setDeviceZone("Europe/Istanbul");
  const auto bytes = test::istanbulTimetable();
  const auto name = placeTimetable(bytes);
  Settings s;
  s.paramNum = 10;
  s.latitude = 41.0082;
  s.longitude = 28.9784;
  s.official = OfficialTimetable::fromJson(core::Json::parse(
      R"({"provider": "diyanet", "revision": 4, "artifacts": [")" + name +
      R"("], "paramNum": 10, "locality": null, "adjustments": {"fajr": 0, "sunrise": 0, "dhuhr": 1, "asr": 0, "maghrib": 0, "isha": -1}})"));
  const auto m = s.manager();
  const auto ext = m.getPrayerTimes(noonOf(2026, 3, 7));
  ASSERT_TRUE(ext);
  EXPECT_EQ(ext->source(), mirvex::PrayerTimesSource::official);

  // The app face reads the same file and row and builds the same day.
  const auto table = mirvex::PublishedTimetable::decode(bytes);
  const auto lookup = table.lookup({41.0082, 28.9784}, {2026, 3, 7}, std::nullopt);
  ASSERT_TRUE(std::holds_alternative<mirvex::OfficialRow>(lookup));
  auto p = mirvex::getParameters(mirvex::CalculationMethod::turkey);
  const auto app =
      mirvex::PrayerTimes::official(std::get<mirvex::OfficialRow>(lookup), {0, 0, 1, 0, 0, -1}, p);
  EXPECT_EQ(sixOf(*ext), sixOf(app));
  // 7 March: the row's Dhuhr 13:19 local and the block's minute.
  EXPECT_EQ(dateTimeOf(ext->dhuhr()),
            core::ZonedDateTime::of(core::TimeZone::device(), 2026, 3, 7, 13, 20).toLocal());

  // A published block for another method number is passed over, files and all.
  Settings other = s;
  other.paramNum = 23;
  EXPECT_EQ(other.manager().getPrayerTimes(noonOf(2026, 3, 7))->source(),
            mirvex::PrayerTimesSource::calculated);
  // Beyond the timetable's days the schedule calculates.
  EXPECT_EQ(m.getPrayerTimes(noonOf(2026, 4, 1))->source(), mirvex::PrayerTimesSource::calculated);
}

TEST_F(ScheduleTest, ATamperedTimetableIsRefusedAndTheDayCalculated) {
  setDeviceZone("Europe/Istanbul");
  // A file of its own: the one the app placed before may still be held, parsed, for the process.
  std::string bytes = test::istanbulTimetable(5);
  const auto name = placeTimetable(bytes);
  // One byte of a row changed after the app stored the file.
  bytes[bytes.size() - 2] = bytes[bytes.size() - 2] == 'd' ? 'e' : 'd';
  std::ofstream(officialTimesDirectory() / (name + ".ott"), std::ios::binary | std::ios::trunc) << bytes;
  Settings s;
  s.paramNum = 10;
  s.latitude = 41.0082;
  s.longitude = 28.9784;
  s.official = OfficialTimetable::fromJson(core::Json::parse(
      R"({"provider": "diyanet", "revision": 4, "artifacts": [")" + name + R"("], "paramNum": 10})"));
  const auto t = s.manager().getPrayerTimes(noonOf(2026, 3, 8));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->source(), mirvex::PrayerTimesSource::calculated);
  Settings calculated = s;
  calculated.official.reset();
  EXPECT_EQ(sixOf(*t), sixOf(*calculated.manager().getPrayerTimes(noonOf(2026, 3, 8))));
}

TEST_F(ScheduleTest, FromTheRecordWithTheStoredLocation) {
  HostData h;
  h.latitude = 41.0082;
  h.longitude = 28.9784;
  h.earlierAsr = false;
  h.paramNum = 13;
  EXPECT_EQ(makePrayerTimeManager(h).madhab(), Madhab::hanafi);
  EXPECT_EQ(makePrayerTimeManager(h).latitude(), 41.0082);

  appSuite().set("LocationStored", platform::DefaultsValue(true));
  appSuite().set("Latitude", platform::DefaultsValue(39.92));
  appSuite().set("Longitude", platform::DefaultsValue(32.85));
  auto m = makePrayerTimeManager(h);
  EXPECT_EQ(m.latitude(), 39.92);
  EXPECT_EQ(m.longitude(), 32.85);
  EXPECT_EQ(m.paramNum(), 13);
  appSuite().set("Latitude", platform::DefaultsValue(0.0));
  EXPECT_EQ(makePrayerTimeManager(h).latitude(), 41.0082);  // one of them 0 keeps the record's pair
  EXPECT_EQ(makePrayerTimeManager(h).longitude(), 28.9784);
}

TEST_F(ScheduleTest, OnboardingCompleteUnlessTheAppSaysOtherwise) {
  EXPECT_TRUE(isOnboardingComplete());
  for (auto [text, expected] : {std::pair{"true", true}, std::pair{"false", false}, std::pair{"1", false},
                                std::pair{"TRUE", false}}) {
    appSuite().set("onboardingComplete", platform::DefaultsValue(text));
    EXPECT_EQ(isOnboardingComplete(), expected) << text;
  }
}

}  // namespace
}  // namespace ios
