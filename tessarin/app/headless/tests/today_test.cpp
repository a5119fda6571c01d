// The headless answer the host prints, over a real data directory.

#include "tessarin/app/headless/today.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/json.h"
#include "core/time_zone.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "runtime/loop.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

class TodayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = &core::TimeZone::device();
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
  }
  void TearDown() override {
    core::TimeZone::setDevice(*saved_);
    platform::SharedPrefs::reset();
    ZandrelLogger::resetForTesting();
  }
  TodayOutcome run(TodayRequest r) {
    auto f = runToday(std::move(r));
    loop.runUntilIdle();
    EXPECT_TRUE(f.isDone());
    return f.get();
  }
  platform::testing::ScopedDataDir home{"today"};
  runtime::TestLoop loop{core::DateTime::utc(2026, 3, 1, 9, 0)};

 private:
  const core::TimeZone* saved_ = nullptr;
};

TEST_F(TodayTest, MakkahInTheZoneOfItsCoordinates) {
  TodayOutcome out = run({21.4225, 39.8262, 3, mirvex::DateComponents{2026, 3, 1}, std::nullopt});
  ASSERT_TRUE(out.report);
  const TodayReport& r = *out.report;
  EXPECT_EQ(r.timeZone, "Asia/Riyadh");
  EXPECT_TRUE(r.timeZoneFromCoordinates);
  EXPECT_EQ(r.method, 3);
  EXPECT_EQ(r.source, "calculated");
  ASSERT_EQ(r.times.size(), 12u);
  EXPECT_EQ(r.times[0].prayer, "fajr");
  EXPECT_EQ(r.times[11].prayer, "istijabah");
  EXPECT_FALSE(r.times[11].at);  // 2026-03-01 is a Sunday
  EXPECT_EQ(r.times[0].at->timeZoneOffset().inMinutes(), 180);
  EXPECT_EQ(r.moment.toIso8601String(), "2026-03-01T12:00:00.000+03:00");
  EXPECT_EQ(r.currentPrayer, "sunrise");
  EXPECT_EQ(r.nextPrayer, "dhuhr");
  EXPECT_EQ(r.countdownSeconds, (r.nextPrayerTime.toUtc() - r.moment.toUtc()).inSeconds());
  core::Json j = r.toJson();
  EXPECT_EQ(j["place"]["timeZone"], "Asia/Riyadh");
  EXPECT_EQ(j["times"]["fajr"], r.times[0].at->toIso8601String());
  EXPECT_TRUE(j["times"]["istijabah"].is_null());
}

// Where the next day's Fajr begins before midnight (Vorkuta and Uelen in June, the default
// method), from it the current prayer is that Fajr and the next that day's sunrise; a minute
// before it, the evening's Isha and then that Fajr. Each name goes with its time.
TEST_F(TodayTest, FromTheNextDaysFajrBeforeMidnightTheCurrentPrayerIsThatFajr) {
  struct Case {
    const char* what;
    double latitude, longitude;
    core::DateTime at;
    const char *current, *currentTime, *next, *nextTime;
  } cases[] = {
      {"Vorkuta after the next Fajr", 67.4974, 64.0611, core::DateTime::utc(2027, 6, 4, 20, 52), "fajr",
       "2027-06-04T23:47:00.000+03:00", "sunrise", "2027-06-05T00:12:00.000+03:00"},
      {"Vorkuta before it", 67.4974, 64.0611, core::DateTime::utc(2027, 6, 4, 20, 46, 30), "isha",
       "2027-06-04T21:38:00.000+03:00", "fajr", "2027-06-04T23:47:00.000+03:00"},
      {"Uelen after the next Fajr", 66.16, -169.8, core::DateTime::utc(2027, 6, 4, 11, 57, 30), "fajr",
       "2027-06-04T23:57:00.000+12:00", "sunrise", "2027-06-05T00:10:00.000+12:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loop.setWallClock(c.at);
    TodayOutcome out = run({c.latitude, c.longitude, std::nullopt, mirvex::DateComponents{2027, 6, 4}, std::nullopt});
    ASSERT_TRUE(out.report);
    const core::Json j = out.report->toJson();
    EXPECT_EQ(j["current"]["prayer"], c.current) << j.dump();
    EXPECT_EQ(j["current"]["time"], c.currentTime) << j.dump();
    EXPECT_EQ(j["next"]["prayer"], c.next) << j.dump();
    EXPECT_EQ(j["next"]["time"], c.nextTime) << j.dump();
  }
}

// A date given is the day answered, also where the present clock time does not exist on it: at
// Nuuk the clocks go from 23:00 to 00:00 on the last Saturday of March, and at 23:30 (01:30 UTC
// in winter) the given Saturday was read as Sunday, its times and its name.
TEST_F(TodayTest, AGivenDateIsTheDayAnsweredWhereItsClockSkipsThePresentTime) {
  loop.setWallClock(core::DateTime::utc(2027, 1, 1, 1, 30));
  for (const mirvex::DateComponents& date : {mirvex::DateComponents{2027, 3, 27}, mirvex::DateComponents{2026, 3, 28},
                                             mirvex::DateComponents{2028, 3, 25}}) {
    SCOPED_TRACE(date.day);
    TodayOutcome out = run({64.1814, -51.6941, std::nullopt, date, std::nullopt});
    ASSERT_TRUE(out.report);
    const TodayReport& r = *out.report;
    EXPECT_EQ(r.date, date);
    const core::WallFields moment = r.moment.fields(), fajr = r.times[0].at->fields();
    EXPECT_EQ(std::tuple(moment.year, moment.month, moment.day), std::tuple(date.year, date.month, date.day));
    EXPECT_EQ(std::tuple(fajr.year, fajr.month, fajr.day), std::tuple(date.year, date.month, date.day));
    EXPECT_EQ(r.toJson()["date"], r.toJson()["times"]["dhuhr"].get<std::string>().substr(0, 10));
  }
}

TEST_F(TodayTest, AGivenZoneWinsAndNothingGivenIsStored) {
  // A stored place and method; the query for London in another zone changes neither.
  {
    auto open = platform::SharedPreferences::open();
    loop.runUntilIdle();
    auto prefs = open.get();
    (void)prefs->setDouble("latitude", 3.139);
    (void)prefs->setDouble("longitude", 101.6869);
    (void)prefs->setInt("paramInt", 22);
    auto flushed = prefs->flush();
    loop.runUntilIdle();
    ASSERT_TRUE(flushed.get());
  }
  TodayOutcome out = run({51.5072, -0.1276, 0, mirvex::DateComponents{2026, 6, 21}, std::string("America/New_York")});
  ASSERT_TRUE(out.report);
  EXPECT_EQ(out.report->timeZone, "America/New_York");
  EXPECT_EQ(out.report->highLatitudeRule, "twilight_angle");
  EXPECT_EQ(out.report->times[0].at->timeZoneOffset().inMinutes(), -240);

  TodayOutcome stored = run({});
  ASSERT_TRUE(stored.report);
  EXPECT_EQ(stored.report->method, 22);
  EXPECT_EQ(stored.report->timeZone, "Asia/Kuala_Lumpur");
  EXPECT_EQ(stored.report->latitude, 3.139);
}

TEST_F(TodayTest, AFirstRunWithoutAPlaceHasNoReport) { EXPECT_FALSE(run({}).report); }

// The header says who chose the madhab: the app's default until a choice is stored (and taken:
// the record reads it only with a stored place), the settings sheet when it recorded itself,
// else onboarding, whose pages write the choice without a record (as a home from before the
// record did, which keeps its madhab).
TEST_F(TodayTest, TheMadhabSaysWhoChoseIt) {
  struct Case {
    const char* what;
    std::optional<bool> earlier;
    bool place;
    std::optional<std::string> setBy;
    const char *madhab, *source, *header;
  } cases[] = {
      {"nothing stored", std::nullopt, true, std::nullopt, "hanafi", "appDefault", "Madhab hanafi (the app's default)"},
      {"a choice without a stored place", true, false, std::nullopt, "hanafi", "appDefault",
       "Madhab hanafi (the app's default)"},
      {"onboarding's choice", true, true, std::nullopt, "shafi", "onboarding", "Madhab shafi (stored by onboarding)"},
      {"the settings sheet's", false, true, "settings", "hanafi", "settings", "Madhab hanafi (stored by the settings)"},
      {"a record of another kind", false, true, "later", "hanafi", "onboarding", "Madhab hanafi (stored by onboarding)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      auto open = platform::SharedPreferences::open();
      loop.runUntilIdle();
      auto prefs = open.get();
      (void)prefs->clear();
      if (c.place) {
        (void)prefs->setDouble("latitude", 21.4225);
        (void)prefs->setDouble("longitude", 39.8262);
      }
      if (c.earlier) (void)prefs->setBool("earlierAsrTime", *c.earlier);
      if (c.setBy) (void)prefs->setString("earlierAsrTimeSetBy", *c.setBy);
      auto flushed = prefs->flush();
      loop.runUntilIdle();
      ASSERT_TRUE(flushed.get());
    }
    TodayOutcome out = run({21.4225, 39.8262, 3, mirvex::DateComponents{2026, 3, 1}, std::nullopt});
    ASSERT_TRUE(out.report);
    EXPECT_EQ(out.report->madhab, c.madhab);
    EXPECT_EQ(out.report->toJson()["method"]["madhabSource"], c.source);
    EXPECT_NE(out.report->toText().find(std::string(c.header) + ", high-latitude rule"), std::string::npos)
        << out.report->toText();
  }
}

// The madhab moves the Asr and nothing else. Where the Sun barely clears the Asr altitudes at
// noon, a madhab's Asr once took its whole day to 65°, moving sunrise and Maghrib by up to an hour
// and a half for a day: Tromsø on 15 November (the earlier Asr's day), Luleå on the 14th and 16th
// of December (the earlier Asr's), Vorkuta in December with method 3 (both madhabs', sunrise
// jumping 84-96 minutes; from the 17th the Sun does not rise there). Both madhabs' days have the
// same Fajr, sunrise, Dhuhr, Maghrib and Isha, the place's (each sunrise within eight minutes of
// the day before's), and both Asr rows, after Dhuhr and before Maghrib, the one-shadow first,
// the madhab's the list's Asr.
TEST_F(TodayTest, TheMadhabMovesOnlyTheAsr) {
  struct Day {
    int day;
    const char *sunrise = nullptr, *maghrib = nullptr;  // where pinned
  };
  struct Place {
    const char* name;
    double latitude, longitude;
    std::optional<int64_t> method;
    int month;
    std::vector<Day> days;  // consecutive
  };
  const Place places[] = {
      {"Tromso", 69.6492, 18.9553, std::nullopt, 11, {{14}, {15, "09:24", "13:35"}, {16}}},
      {"Lulea",
       65.5848,
       22.1547,
       std::nullopt,
       12,
       {{13, "09:44", "13:10"}, {14, "09:46", "13:09"}, {15, "09:48", "13:08"}, {16, "09:49", "13:07"},
        {17, "09:51", "13:07"}}},
      {"Vorkuta", 67.4974, 64.0611, 3, 12, {{11}, {12}, {13}, {14}, {15}, {16}}},
  };
  auto clock = [](const std::optional<core::ZonedDateTime>& t) {
    return t ? t->toIso8601String().substr(11, 5) : std::string("none");
  };
  // A home at the place (the madhab is read with a stored place) with the earlier Asr or not.
  auto setEarlierAsr = [&](const Place& place, bool earlier) {
    auto open = platform::SharedPreferences::open();
    loop.runUntilIdle();
    auto prefs = open.get();
    (void)prefs->setDouble("latitude", place.latitude);
    (void)prefs->setDouble("longitude", place.longitude);
    (void)prefs->setBool("earlierAsrTime", earlier);
    auto flushed = prefs->flush();
    loop.runUntilIdle();
    ASSERT_TRUE(flushed.get());
  };
  for (const Place& place : places) {
    std::optional<core::ZonedDateTime> lastSunrise[2];
    for (const Day& d : place.days) {
      SCOPED_TRACE(std::string(place.name) + " on " + std::to_string(place.month) + "-" + std::to_string(d.day));
      std::optional<TodayReport> report[2];
      for (int k = 0; k < 2; ++k) {
        setEarlierAsr(place, k == 0);
        TodayOutcome out = run({place.latitude, place.longitude, place.method,
                                mirvex::DateComponents{2027, place.month, d.day}, std::nullopt});
        ASSERT_TRUE(out.report);
        report[k] = std::move(out.report);
        EXPECT_EQ(report[k]->madhab, k == 0 ? "shafi" : "hanafi");
      }
      auto at = [](const TodayReport& r, std::string_view prayer) {
        for (const auto& t : r.times) {
          if (t.prayer == prayer) return t.at;
        }
        return std::optional<core::ZonedDateTime>();
      };
      for (const char* p : {"fajr", "sunrise", "dhuhr", "maghrib", "isha"}) {
        EXPECT_EQ(clock(at(*report[0], p)), clock(at(*report[1], p))) << p;
      }
      if (d.sunrise) EXPECT_EQ(clock(at(*report[0], "sunrise")), d.sunrise);
      if (d.maghrib) EXPECT_EQ(clock(at(*report[0], "maghrib")), d.maghrib);
      for (int k = 0; k < 2; ++k) {
        const TodayReport& r = *report[k];
        const auto sunrise = at(r, "sunrise");
        ASSERT_TRUE(sunrise);
        if (lastSunrise[k]) {
          const int64_t step = (sunrise->toUtc() - lastSunrise[k]->toUtc()).inMinutes() - 24 * 60;
          EXPECT_LE(std::llabs(step), 8) << clock(lastSunrise[k]) << " then " << clock(sunrise);
        }
        lastSunrise[k] = sunrise;
        ASSERT_TRUE(r.asrOneShadow && r.asrTwoShadows) << clock(r.asrOneShadow) << " " << clock(r.asrTwoShadows);
        EXPECT_EQ(clock(at(r, "asr")), clock(k == 0 ? r.asrOneShadow : r.asrTwoShadows));
        EXPECT_TRUE(at(r, "dhuhr")->toUtc().isBefore(r.asrOneShadow->toUtc()) &&
                    !r.asrTwoShadows->toUtc().isBefore(r.asrOneShadow->toUtc()) &&
                    r.asrTwoShadows->toUtc().isBefore(at(r, "maghrib")->toUtc()))
            << clock(at(r, "dhuhr")) << " " << clock(r.asrOneShadow) << " " << clock(r.asrTwoShadows) << " "
            << clock(at(r, "maghrib"));
      }
    }
  }
}

}  // namespace
}  // namespace tessarin
