// The manager's settings, the per-date road on calculated days, the getters and the country
// rules, over an in-memory preference store and the virtual clock.

#include "tessarin/backend/managers/prayer_time_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/errors.h"
#include "tessarin/backend/managers/tests/prayer_manager_test_support.h"
#include "tessarin/backend/prayer/calculation_presets.h"
#include "tessarin/backend/prayer/effective_prayer_window.h"
#include "mirvex/src/rules/solar_day.h"
#include "tessarin/backend/prayer/mirvex_engine_options.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;
using mirvex::PrayerAdjustments;
using testing::ManagerTest;

PrayerTimeManagerSettings at(double lat, double lon, int64_t paramInt = 5) {
  PrayerTimeManagerSettings s;
  s.latitude = lat;
  s.longitude = lon;
  s.cityName = "Somewhere";
  s.paramInt = paramInt;
  return s;
}

// --- settings and their preferences ---

TEST_F(ManagerTest, ConstructionFromTheRecord) {
  PrayerTimeManagerSettings none;
  none.latitude = 10;  // one coordinate alone is no place
  auto& m = make(none);
  EXPECT_EQ(m.coordinates().latitude, 0);
  EXPECT_EQ(m.coordinates().longitude, 0);
  EXPECT_FALSE(m.cityName());
  EXPECT_EQ(m.paramInt(), 5);
  // The uncorrected preset is stored at once (trusted store).
  EXPECT_EQ(prefs->getDouble("fajrAngle"), 18.0);
  EXPECT_EQ(prefs->getInt("dhuhrAdjustment"), mirvex::getParameters(mirvex::CalculationMethod::moon_sighting_committee)
                                                  .methodAdjustments.dhuhr);
}

TEST_F(ManagerTest, MethodsThreeAndEightNeverHoldAnIshaAngle) {
  for (int64_t n : {3, 8}) {
    PrayerTimeManagerSettings s = at(21.4, 39.8, n);
    s.autoAngleSet = false;
    s.ishaAngle = 19.5;
    auto& m = make(s);
    EXPECT_FALSE(m.ishaAngle()) << n;
    (void)prefs->remove("ishaAngle");
    m.setIshaAngle(17);
    EXPECT_FALSE(m.ishaAngle()) << n;
    EXPECT_FALSE(m.params().ishaAngle) << n;
    EXPECT_FALSE(prefs->containsKey("ishaAngle")) << n;
  }
}

TEST_F(ManagerTest, SelectingMethod22StoresTheUncorrectedPresetAndUsesTheCorrectedOne) {
  auto& m = make(at(3.1, 101.7));
  m.setParamInt(22);
  EXPECT_EQ(prefs->getInt("paramInt"), 22);
  EXPECT_EQ(prefs->getDouble("fajrAngle"), 20.0);
  EXPECT_EQ(prefs->getDouble("ishaAngle"), 18.0);
  for (const char* k : {"fajrAdjustment", "sunriseAdjustment", "dhuhrAdjustment", "asrAdjustment", "maghribAdjustment",
                        "ishaAdjustment"}) {
    EXPECT_EQ(prefs->getInt(k), 0) << k;
  }
  EXPECT_EQ(m.params().fajrAngle, 18.0);
  EXPECT_EQ(m.params().ishaAngle, 18.0);
  EXPECT_EQ(m.params().methodAdjustments, (PrayerAdjustments{1, -1, 3, 1, 2, 1}));
  EXPECT_TRUE(m.autoAngleSet());
  EXPECT_TRUE(m.autoAdjustmentSet());
  EXPECT_FALSE(prefs->containsKey("customAdjustmentsOnCorrectedPreset"));
  EXPECT_THROW(m.setParamInt(25), core::ArgumentError);
  EXPECT_EQ(m.paramInt(), 22);
}

TEST_F(ManagerTest, ShownAdjustmentsAreClampedAndStoredAbsolute) {
  auto& m = make(at(51.5, -0.12, 0));
  m.setDhuhrAdjustment(90);
  EXPECT_EQ(m.dhuhrAdjustment(), 60);
  EXPECT_EQ(prefs->getInt("dhuhrAdjustment"), 60);
  EXPECT_EQ(m.params().methodAdjustments.dhuhr, 60);
  EXPECT_EQ(m.adjustmentRange(&PrayerAdjustments::dhuhr), (PrayerTimeManager::Range{-60, 60}));
}

TEST_F(ManagerTest, SetMadhabRepairsAStalePreferenceWithoutNotifying) {
  auto& m = make(at(51.5, -0.12));
  (void)prefs->setBool("earlierAsrTime", false);
  int notified = 0;
  m.addListener([&] { ++notified; });
  m.setMadhab(mirvex::Madhab::shafi);
  EXPECT_EQ(prefs->getBool("earlierAsrTime"), true);
  EXPECT_EQ(notified, 0);
  m.setMadhab(mirvex::Madhab::hanafi);
  EXPECT_EQ(prefs->getBool("earlierAsrTime"), false);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(m.params().madhab, mirvex::Madhab::hanafi);
}

// The setter order: memory first, write started, listeners, then the export.
TEST_F(ManagerTest, SettersChangeMemoryWriteNotifyAndExport) {
  auto& m = make(at(51.5, -0.12));
  loop.runUntilIdle();
  int before = exports;
  std::vector<std::string> seen;
  m.addListener([&] { seen.push_back(std::to_string(m.fajrAngle()) + "/" + std::to_string(*prefs->getDouble("fajrAngle"))); });
  m.setFajrAngle(16.5);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::to_string(16.5) + "/" + std::to_string(16.5));
  loop.runUntilIdle();
  EXPECT_EQ(exports, before + 1);
  m.setVibrateEnabled(false);  // no time changes: no export
  loop.runUntilIdle();
  EXPECT_EQ(exports, before + 1);
  EXPECT_EQ(prefs->getBool("vibrateEnabled"), false);
}

// --- the per-date road ---

TEST_F(ManagerTest, PolarDaysFallBackToSixtyFiveDegreesAndReportOnce) {
  zone("UTC");
  PrayerTimeManagerSettings s = at(70.0, 25.0, 0);
  auto& m = make(s);
  mirvex::DateComponents midsummer{2026, 6, 21};
  mirvex::PrayerTimes times = m.prayerTimesOn(midsummer);
  mirvex::CalculationParameters p = m.params();
  MirvexEngineOptions::withZandrelEngineOptions(p);
  mirvex::PrayerTimes clamped({65.0, 25.0}, midsummer, p);
  EXPECT_EQ(times.fajr(), clamped.fajr());
  EXPECT_EQ(times.isha(), clamped.isha());
  m.prayerTimesOn({2026, 6, 22});
  loop.runUntilIdle();
  auto sent = reports("high_latitude_fallback");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].event.message, "Prayer times fell back to clamped latitude for polar location");
  EXPECT_EQ(sent[0].event.level, platform::CrashLevel::info);
  EXPECT_EQ(*sent[0].scope.contexts.at("prayer_times_calculation"),
            core::Json::parse(R"({"date":"2026-6-21","latitude":70.0,"longitude":25.0,"clamped_latitude":65.0})"));

  m.setCoordinates({-72.0, 25.0});
  mirvex::PrayerTimes south = m.prayerTimesOn({2026, 12, 21});
  mirvex::PrayerTimes southClamped({-65.0, 25.0}, {2026, 12, 21}, p);
  EXPECT_EQ(south.fajr(), southClamped.fajr());
}

// At Uelen in December the Sun stands a degree high at noon, half a degree at the solstice. The
// day is decided by its times but Asr, alike for both madhabs: every day of the month is the
// place's own (once, with the later Asr, the 6th to the 22nd went to 65° for it), and no polar
// fallback is reported. Both Asr rows are the day's own, the madhab's the list's Asr (the
// default method has no Asr adjustment), after Dhuhr and before Maghrib, the one-shadow first
// (where the one-shadow Sun's descent comes before the default method's Dhuhr, five minutes
// after transit, the earliest minute in order).
TEST_F(ManagerTest, UelenInDecemberEveryDayIsThePlacesWithBothAsrTimes) {
  zone("Asia/Anadyr");
  PrayerTimeManagerSettings s = at(66.16, -169.8);
  s.madhab = mirvex::Madhab::hanafi;
  auto& m = make(s);
  PrayerTimeManager::resetPolarFallbackReportedForTesting();
  mirvex::CalculationParameters p = m.params();
  MirvexEngineOptions::withZandrelEngineOptions(p);
  for (int day = 1; day <= 31; ++day) {
    const mirvex::DateComponents date{2027, 12, day};
    SCOPED_TRACE(date.toString());
    const mirvex::PrayerTimes t = m.prayerTimesOn(date);
    EXPECT_TRUE(t.fajr() < t.sunrise() && t.sunrise() < t.dhuhr() && t.dhuhr() < t.asr() && t.asr() < t.maghrib() &&
                t.maghrib() < t.isha());
    const mirvex::PrayerTimes place({66.16, -169.8}, mirvex::solarDayOf(date, -169.8, core::TimeZone::device()), p);
    EXPECT_EQ(t.sunrise(), place.sunrise());
    EXPECT_EQ(t.maghrib(), place.maghrib());
    EXPECT_EQ(t.asr(), place.asr());
    loop.setWallClock(core::ZonedDateTime::of(core::TimeZone::device(), 2027, 12, day, 9).toUtc());
    const std::optional<DateTime> one = m.getAsrTimeByMadhab(mirvex::Madhab::shafi);
    const std::optional<DateTime> two = m.getAsrTimeByMadhab(mirvex::Madhab::hanafi);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(*two, t.asr());
    EXPECT_TRUE(t.dhuhr() < *one && !(*two < *one) && *two < t.maghrib())
        << t.dhuhr().toString() << " " << one->toString() << " " << two->toString() << " " << t.maghrib().toString();
  }
  loop.runUntilIdle();
  EXPECT_TRUE(reports("high_latitude_fallback").empty());
}

// Fairbanks in December: the Sun's descent through the one-shadow altitude (12:49:07) falls in
// the default method's Dhuhr minute (five minutes after transit) on the 10th, and the one-shadow
// Asr is the minute after it, not the search's own five minutes later (the plain parameters',
// a Dhuhr at transit, would be on Dhuhr's minute); both rows are the method's days'. Each of the
// three days is there, in order.
TEST_F(ManagerTest, FairbanksInDecemberEveryDayWithItsAsrAfterDhuhr) {
  zone("America/Anchorage");
  PrayerTimeManagerSettings s = at(64.8378, -147.7164);
  s.madhab = mirvex::Madhab::hanafi;
  auto& m = make(s);
  struct Case {
    int day;
    const char *dhuhr, *one, *two, *maghrib;
  };
  const Case cases[] = {{9, "12:48", "12:49", "13:05", "14:49"},
                        {10, "12:49", "12:50", "13:05", "14:47"},
                        {11, "12:49", "12:50", "13:05", "14:46"}};
  auto hm = [](const DateTime& t) { return t.toLocal().toIso8601String().substr(11, 5); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    loop.setWallClock(core::ZonedDateTime::of(core::TimeZone::device(), 2027, 12, c.day, 9).toUtc());
    const mirvex::PrayerTimes t = m.getPrayerTimes();
    EXPECT_EQ(hm(t.dhuhr()), c.dhuhr);
    EXPECT_EQ(hm(m.getAsrTimeByMadhab(mirvex::Madhab::shafi).value()), c.one);
    EXPECT_EQ(hm(m.getAsrTimeByMadhab(mirvex::Madhab::hanafi).value()), c.two);
    EXPECT_EQ(hm(t.asr()), c.two);
    EXPECT_EQ(hm(t.maghrib()), c.maghrib);
  }
}

// A day is absent only for its own reasons: where the day after or the day before has no times
// (the series' far past, on the first days of the calendar, has some such), the day's own moved
// by a day stand in for it across midnight and in the night, and the absent day's failure names
// it.
TEST_F(ManagerTest, ANeighbourWithoutTimesTakesNothingOfTheDay) {
  zone("UTC");
  auto& m = make(at(21.4, 39.8));
  auto dayAt = [&](int month, int day, int hour) {
    loop.setWallClock(DateTime::utc(-271821, month, day, hour));
    return m.getPrayerTimes();
  };
  // 30 June has times, 1 July none; 9 August none, 10 August again.
  const mirvex::PrayerTimes first = dayAt(6, 30, 12);
  try {
    dayAt(7, 1, 12);
    ADD_FAILURE() << "1 July has times";
  } catch (const core::ArgumentError& e) {
    EXPECT_NE(std::string(e.what()).find("DateComponents(-271821, 7, 1)"), std::string::npos) << e.what();
  }
  // After 30 June's Isha (and past noon): the next Fajr is its own a day on, the night to it.
  loop.setWallClock(first.isha().add(Duration::minutes(1)));
  ASSERT_GT(first.isha().add(Duration::minutes(1)).toLocal().hour(), 12);
  EXPECT_EQ(m.getNextPrayerTime(), first.fajr().add(Duration::days(1)));
  const DateTime middle = m.additionalPrayerDateTime(PrayerTime::middleOfTheNight);
  EXPECT_TRUE(first.maghrib() < middle && middle < first.fajr().add(Duration::days(1))) << middle.toString();
  // Before 10 August's Fajr the current prayer's time is its own Isha a day back.
  EXPECT_THROW(dayAt(8, 9, 12), core::ArgumentError);
  const mirvex::PrayerTimes later = dayAt(8, 10, 12);
  loop.setWallClock(later.fajr().subtract(Duration::minutes(1)));
  EXPECT_EQ(m.getCurrentPrayerTime(), later.isha().subtract(Duration::days(1)));
}

// Where the clock runs a day ahead of the longitude (Samoa, the Line Islands, the Chatham
// Islands; Chukotka beyond the polar circle, clamped) a date's noon lies on that local date, as
// it does everywhere else (far north in summer its Fajr may come the evening before).
TEST_F(ManagerTest, ADatesTimesLieOnThatLocalDateBeyondTheDateLine) {
  struct Place {
    const char* zone;
    double latitude, longitude;
    mirvex::DateComponents day;
  };
  const Place places[] = {{"Pacific/Apia", -13.8333, -171.7667, {2027, 3, 2}},
                          {"Pacific/Kiritimati", 1.8721, -157.4278, {2027, 3, 2}},
                          {"Pacific/Chatham", -43.9535, -176.5597, {2027, 3, 2}},
                          {"Asia/Anadyr", 66.1604, -169.8001, {2027, 6, 21}},
                          {"Pacific/Auckland", -36.8485, 174.7633, {2027, 3, 2}},
                          {"Pacific/Honolulu", 21.3069, -157.8583, {2027, 3, 2}}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.zone);
    zone(place.zone);
    auto& m = make(at(place.latitude, place.longitude, 3));
    const mirvex::PrayerTimes t = m.prayerTimesOn(place.day);
    EXPECT_EQ(mirvex::DateComponents::from(t.dhuhr().toLocal()), place.day) << t.dhuhr().toLocal().toString();
    EXPECT_TRUE(t.fajr() < t.sunrise() && t.sunrise() < t.dhuhr() && t.dhuhr() < t.maghrib());
    EXPECT_LT((t.maghrib() - t.sunrise()).inHours(), 24);
  }
}

// The days the manager keeps between lookups follow what they are made from: after a change of
// the place, the method or the madhab asked for, the next lookup gives the changed day's times,
// and the policy follows its text and the flags.
TEST_F(ManagerTest, KeptDaysAndThePolicyFollowWhatTheyAreMadeFrom) {
  zone("UTC");
  auto& m = make(at(58.0, 12.0, 0));
  const mirvex::DateComponents day{2026, 5, 1};
  auto calculated = [&] {
    mirvex::CalculationParameters p = m.params();
    MirvexEngineOptions::withZandrelEngineOptions(p);
    mirvex::PrayerTimes t(m.coordinates(), day, p);
    return std::vector<DateTime>{t.fajr(), t.sunrise(), t.dhuhr(), t.asr(), t.maghrib(), t.isha()};
  };
  auto given = [&] {
    mirvex::PrayerTimes t = m.prayerTimesOn(day);
    return std::vector<DateTime>{t.fajr(), t.sunrise(), t.dhuhr(), t.asr(), t.maghrib(), t.isha()};
  };
  std::vector<DateTime> first = given();
  EXPECT_EQ(first, calculated());
  EXPECT_EQ(given(), first);

  m.setCoordinates({41.0, 29.0});
  EXPECT_EQ(given(), calculated());
  m.setParamInt(1);
  EXPECT_EQ(given(), calculated());
  EXPECT_GT(m.getAsrTimeByMadhab(mirvex::Madhab::hanafi).value(), m.getAsrTimeByMadhab(mirvex::Madhab::shafi).value());

  EXPECT_FALSE(m.loadedPolicy());
  policyJson = R"({"killAll":true})";
  ASSERT_TRUE(m.loadedPolicy());
  EXPECT_TRUE(m.policy().killAll);
  policyJson = R"({"killAll":false})";
  EXPECT_FALSE(m.policy().killAll);
  flags[FeatureFlag::malaysiaOfficialTimetable] = true;
  EXPECT_TRUE(m.policy()["jakim"].enabled);
  policyJson = std::nullopt;
  EXPECT_FALSE(m.loadedPolicy());
}

TEST_F(ManagerTest, NonFiniteCoordinatesAreReportedAndThrown) {
  auto& m = make(at(std::numeric_limits<double>::quiet_NaN(), 10));
  try {
    m.prayerTimesOn({2026, 3, 1});
    FAIL() << "no error";
  } catch (const core::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Cannot calculate prayer times from non-finite coordinates");
  }
  loop.runUntilIdle();
  EXPECT_EQ(reports("non_finite_coordinates").size(), 1u);
}

TEST_F(ManagerTest, UmmAlQuraGetsTheRamadanIntervalAndItsRounding) {
  zone("Asia/Riyadh");
  auto& m = make(at(21.4225, 39.8262, 3));
  for (auto [day, interval] : std::vector<std::pair<mirvex::DateComponents, int>>{{{2025, 3, 1}, 120}, {{2025, 3, 30}, 90}}) {
    mirvex::PrayerTimes t = m.prayerTimesOn(day);
    mirvex::CalculationParameters p = getCalculationParameters(3);
    p.madhab = m.params().madhab;
    // The twilight-angle rule of an interval method borrows the Fajr angle for Isha.
    ASSERT_EQ(m.params().highLatitudeRule, mirvex::HighLatitudeRule::twilight_angle);
    p.highLatitudeRule = mirvex::HighLatitudeRule::twilight_angle;
    p.ishaAngle = p.fajrAngle;
    p.ishaInterval = interval;
    p.rounding = mirvex::Rounding::startsUpSunriseDown;
    MirvexEngineOptions::withZandrelEngineOptions(p);
    mirvex::PrayerTimes expected({21.4225, 39.8262}, day, p);
    EXPECT_EQ(t.isha(), expected.isha()) << day;
    EXPECT_EQ(t.sunrise(), expected.sunrise()) << day;
  }
}

TEST_F(ManagerTest, AWholeDayOffsetKeepsTheClockTimeAcrossAClockChange) {
  zone("Europe/London");
  DateTime before = DateTime::local(2026, 3, 28, 12, 0);
  EXPECT_EQ(PrayerTimeManager::applyPrayerTimeOffset(before, Duration::days(1)), DateTime::local(2026, 3, 29, 12, 0));
  EXPECT_EQ(PrayerTimeManager::applyPrayerTimeOffset(before, Duration::hours(25)),
            before.add(Duration::hours(25)));
  EXPECT_EQ(PrayerTimeManager::applyPrayerTimeOffset(before, Duration::hours(25)).hour(), 14);
  EXPECT_EQ(PrayerTimeManager::applyPrayerTimeOffset(before, std::nullopt), before);
}

// Before Fajr the current prayer is yesterday's Isha as that day computes it, not today's less
// 24 hours: the two differ by the day's drift, and by an hour on the night the clocks change.
TEST_F(ManagerTest, CurrentPrayerTimeBeforeFajrIsYesterdaysOwnIsha) {
  zone("Europe/London");
  auto& m = make(at(51.5072, -0.1276, 0));
  struct Night {
    DateTime at;
    mirvex::DateComponents yesterday;
  };
  // An ordinary night, and the two nights on which the clocks change.
  for (const Night& n : {Night{DateTime::local(2026, 1, 15, 2, 0), {2026, 1, 14}},
                         Night{DateTime::local(2026, 3, 29, 2, 0), {2026, 3, 28}},
                         Night{DateTime::local(2026, 10, 25, 2, 0), {2026, 10, 24}}}) {
    loop.setWallClock(n.at);
    ASSERT_EQ(m.getCurrentPrayer(), mirvex::Prayer::none);
    DateTime yesterdaysIsha = m.prayerTimesOn(n.yesterday).isha();
    EXPECT_EQ(m.getCurrentPrayerTime(), yesterdaysIsha) << n.at.toString();
    // The extra times compare against it: the night of yesterday has not finished at 02:00.
    EXPECT_FALSE(m.additionalPrayerTimeFinished(PrayerTime::lastThirdOfTheNight, Duration::days(-1))) << n.at.toString();
  }
}

TEST_F(ManagerTest, NextPrayerTimeAfterIshaIsTomorrowsFajr) {
  zone("Europe/London");
  auto& m = make(at(51.5072, -0.1276, 0));
  loop.setWallClock(DateTime::local(2026, 1, 15, 23, 0));
  EXPECT_EQ(m.getNextPrayerTime(), m.prayerTimesOn({2026, 1, 16}).fajr());
  loop.setWallClock(DateTime::local(2026, 1, 15, 3, 0));
  EXPECT_EQ(m.getNextPrayerTime(), m.prayerTimesOn({2026, 1, 15}).fajr());
  loop.setWallClock(DateTime::local(2026, 1, 15, 13, 0));
  EXPECT_EQ(m.getNextPrayerIndex(), int(mirvex::Prayer::asr));
  EXPECT_EQ(m.getCurrentPrayerIndexForTrackerManager(), 1);
  PrayerTimeManagerAdapter adapter(m);
  EXPECT_EQ(adapter.getPrayerTime(7, 1), m.prayerTimesOn({2026, 1, 16}).isha());
  EXPECT_EQ(adapter.getPrayerTime(1, 0), m.prayerTimesOn({2026, 1, 15}).sunrise());
}

// Around midnight where the next day's Fajr begins before it (Vorkuta and Uelen in June, the
// default method) and at an ordinary place: every name the manager gives follows its times. From
// that Fajr until midnight the current prayer is the next day's Fajr, from its own start, and the
// next that day's sunrise; the tracker's slot and the prayer window are that day's Fajr.
TEST_F(ManagerTest, TheNamesFollowTheTimesAroundMidnight) {
  using P = mirvex::Prayer;
  struct Place {
    const char* zone;
    double latitude, longitude;
  };
  const Place vorkuta{"Europe/Moscow", 67.4974, 64.0611}, uelen{"Asia/Anadyr", 66.16, -169.8},
      makkah{"Asia/Riyadh", 21.4225, 39.8262};
  struct Case {
    const char* what;
    Place place;
    int day;             // of June 2027, whose times `fromFajr` counts from
    bool fromNextFajr;   // the moment counted from the next day's Fajr, else from `clock`
    int minutes;         // after that Fajr, or the local minute of the day
    P current;           // none: before Fajr (its time the evening before's Isha)
    int currentDay;      // whose time the current prayer's is
    P next;
    int nextDay;
    int slot, trackerDay;
    const char* window;
    int windowDay;
  } cases[] = {
      {"Vorkuta, a minute before the next Fajr", vorkuta, 4, true, -1, P::isha, 4, P::fajr, 5, 4, 4, "Isha", 4},
      {"Vorkuta, five minutes after it", vorkuta, 4, true, 5, P::fajr, 5, P::sunrise, 5, 0, 5, "Fajr", 5},
      {"Vorkuta, after midnight", vorkuta, 5, false, 3, P::fajr, 5, P::sunrise, 5, 0, 5, "Fajr", 5},
      {"Uelen, half a minute after the next Fajr", uelen, 4, true, 0, P::fajr, 5, P::sunrise, 5, 0, 5, "Fajr", 5},
      {"Uelen, at noon", uelen, 4, false, 12 * 60, P::dhuhr, 4, P::asr, 4, 1, 4, "Dhuhr", 4},
      {"Makkah, before midnight", makkah, 4, false, 23 * 60 + 55, P::isha, 4, P::fajr, 5, 4, 4, "Isha", 4},
      {"Makkah, after midnight", makkah, 5, false, 5, P::none, 4, P::fajr, 5, 0, 5, "Isha", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zone(c.place.zone);
    auto& m = make(at(c.place.latitude, c.place.longitude));
    auto day = [&](int d) { return m.prayerTimesOn({2027, 6, d}); };
    DateTime moment = DateTime::local(2027, 6, c.day, 0, c.minutes);
    if (c.fromNextFajr) {
      moment = day(c.day + 1).fajr() + Duration::minutes(c.minutes) + Duration::seconds(c.minutes == 0 ? 30 : 0);
      ASSERT_EQ(moment.toLocal().day(), c.day) << moment.toLocal().toString();  // before midnight
    }
    loop.setWallClock(moment);
    EXPECT_EQ(m.getCurrentPrayer(), c.current);
    const P slot = c.current == P::none ? P::isha : c.current;
    EXPECT_EQ(m.getCurrentPrayerTime(), *day(c.currentDay).timeForPrayer(slot));
    EXPECT_EQ(m.getNextPrayerIndex() == int(P::none) ? int(P::fajr) : m.getNextPrayerIndex(), int(c.next));
    EXPECT_EQ(m.getNextPrayerTime(), *day(c.nextDay).timeForPrayer(c.next));
    EXPECT_FALSE(moment.isBefore(m.getCurrentPrayerTime()));
    EXPECT_TRUE(moment.isBefore(m.getNextPrayerTime()));
    EXPECT_EQ(m.getCurrentPrayerIndexForTrackerManager(), c.slot);
    EXPECT_EQ(m.getCurrentPrayerDayForTrackerManager(), DateTime::local(2027, 6, c.trackerDay));
    const EffectivePrayerWindow window = EffectivePrayerWindow::of(m.daySchedule());
    EXPECT_EQ(window.prayerName, c.window);
    EXPECT_EQ(window.date, DateTime::local(2027, 6, c.windowDay));
  }
}

TEST_F(ManagerTest, TheExtraTimesComeFromTheRoad) {
  zone("Asia/Riyadh");
  auto& m = make(at(21.4225, 39.8262, 4));
  loop.setWallClock(DateTime::local(2026, 3, 1, 12, 0));
  EXPECT_GT(m.getAsrTimeByMadhab(mirvex::Madhab::hanafi).value(), m.getAsrTimeByMadhab(mirvex::Madhab::shafi).value());
  EXPECT_EQ(m.additionalPrayerDateTime(PrayerTime::duha), m.getPrayerTime(PrayerTime::sunrise).add(Duration::minutes(15)));
  EXPECT_THROW(PrayerTimeManager::getPrayer(PrayerTime::whiteDays), core::ArgumentError);
  core::ZonedDateTime fajr = m.getPrayerTimeWithExtra(1, Duration());
  EXPECT_EQ(fajr.zone().name(), "Asia/Riyadh");
  EXPECT_EQ(fajr.microsecondsSinceEpoch(), m.getPrayerTime(PrayerTime::fajr).microsecondsSinceEpoch());
}

// --- country and the automatic method ---

TEST_F(ManagerTest, CountryToMethod) {
  struct Row {
    std::optional<std::string> code, name;
    bool omanFlag, omanKill;
    int64_t method;
  };
  for (const Row& r : std::vector<Row>{{" US ", std::nullopt, false, false, 6},
                                       {"xx", "Egypt", false, false, 1},
                                       {std::nullopt, "Oman", true, false, 24},
                                       {std::nullopt, "Oman", true, true, 5},
                                       {"om", "Egypt", false, false, 1},
                                       {std::nullopt, std::nullopt, false, false, 5}}) {
    flags[FeatureFlag::omanCalculatedMethod] = r.omanFlag;
    flags[FeatureFlag::omanCalculatedMethodKill] = r.omanKill;
    if (r.code) {
      (void)prefs->setString("countryCode", *r.code);
    } else {
      (void)prefs->remove("countryCode");
    }
    PrayerTimeManagerSettings s = at(10, 10);
    s.countryName = r.name;
    EXPECT_EQ(make(s).countryParamInt(), r.method) << r.code.value_or("-") << " " << r.name.value_or("-");
  }
}

// A stored number that names no method gives the place's method (logged), so the day is still
// computed; the number itself stays stored, and the presets still refuse it.
TEST_F(ManagerTest, AStoredMethodOutOfRangeGivesThePlacesMethod) {
  for (int64_t stored : {int64_t(25), int64_t(99), int64_t(-1), std::numeric_limits<int64_t>::max()}) {
    SCOPED_TRACE(stored);
    (void)prefs->setString("countryCode", "sa");
    (void)prefs->setInt("paramInt", stored);
    auto& m = make(at(21.4225, 39.8262, stored));
    EXPECT_EQ(m.paramInt(), 3);
    EXPECT_LT(m.getPrayerTimes().fajr(), m.getPrayerTimes().dhuhr());
    EXPECT_TRUE(loggedContaining(LogLevel::warning, "\"paramInt\" " + std::to_string(stored)));
    EXPECT_EQ(prefs->getInt("paramInt"), stored);
  }
  EXPECT_THROW(getCalculationParameters(99), core::ArgumentError);
}

TEST_F(ManagerTest, SetCountryStoresTheCodeAndPicksTheMethod) {
  auto& m = make(at(30.0, 31.2));
  (void)prefs->setString("countryCode", "xx");
  await(m.setCountry(" Egypt ", std::string("")));
  EXPECT_FALSE(prefs->containsKey("countryCode"));
  EXPECT_EQ(prefs->getString("countryName"), "Egypt");
  EXPECT_EQ(m.paramInt(), 1);
  EXPECT_EQ(prefs->getInt("paramInt"), 1);
  await(m.setCountry("  ", std::string(" ")));  // only blanks: nothing at all
  EXPECT_EQ(m.countryName(), "Egypt");
  await(m.setCountry(std::nullopt, std::string(" TR ")));
  EXPECT_EQ(prefs->getString("countryCode"), "tr");
  EXPECT_EQ(m.paramInt(), 10);
}

TEST_F(ManagerTest, TheGpsRefreshStopsForTheDebugOverrideAndWithoutPermission) {
  auto& m = make(at(30.0, 31.2));
  (void)prefs->setBool("debugLocationOverride", true);
  int notified = 0;
  m.addListener([&] { ++notified; });
  await(m.getLocation());
  EXPECT_EQ(notified, 0);
  EXPECT_TRUE(logged(LogLevel::debug, "Skipping automatic location update - debug location override is active"));
  (void)prefs->remove("debugLocationOverride");
  await(m.getLocation());  // no location services here
  EXPECT_EQ(notified, 0);
  EXPECT_EQ(m.coordinates().latitude, 30.0);
}

}  // namespace
}  // namespace tessarin
