/*
 * Checks the London timetable from its embedded text up to finished prayer times. The text is
 * decoded into a table keyed by day, a lookup hands back the day's entry of clock texts, and those
 * texts are read as London wall-clock times and turned into UTC instants. Failure changes with the
 * layer: decoding and lookup answer with an absent day, reading a single entry or time text throws
 * a format error, and asking for a whole day outside the table throws an argument error.
 */
#include "mirvex/src/data/london_times.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/errors.h"
#include "core/json.h"
#include "mirvex/src/data/london_table.h"
#include "mirvex/src/prayer_times.h"

namespace mirvex {
namespace {

using core::DateTime;

TEST(LondonTimesLookup, CoversTwentyTwentySix) {
  auto last = LondonTimesLookup::getTimesForDate({2026, 12, 31});
  ASSERT_TRUE(last);
  EXPECT_EQ(*last, (LondonPrayerTimes{"2026-12-31", "06:26", "08:03", "12:09", "13:45", "16:04", "17:41"}));
  EXPECT_TRUE(LondonTimesLookup::getTimesForDate({2026, 1, 1}));
  EXPECT_EQ(LondonTimesLookup::getTimesForDate({2026, 3, 5})->date, "2026-03-05");
  // 2026 is not a leap year, so 29 February must come back absent rather than roll over to 1
  // March.
  for (DateComponents outside : {DateComponents{2025, 12, 31}, {2025, 6, 21}, {2027, 1, 1}, {2026, 2, 29}}) {
    EXPECT_FALSE(LondonTimesLookup::getTimesForDate(outside)) << outside;
  }
}

TEST(LondonTimesLookup, EveryDayOfTheYearIsReadable) {
  for (int d = 1; d <= 365; ++d) {
    // The day number runs past the end of January on purpose and is carried into later months: d =
    // 32 gives 1 February and d = 365 gives 31 December.
    DateComponents day = DateComponents::from(CalendarUtil::resolveTime(2026, 1, d));
    ASSERT_TRUE(LondonTimesLookup::getTimesForDate(day)) << day;
  }
}

// Whatever cannot be read is an absent day, never an error.
TEST(LondonTable, UnreadableTextAndEntriesAreAbsentDays) {
  const DateComponents day{2026, 1, 1};
  // Each text fails one level deeper: no JSON, a cut-off object, a root that is no object, "times"
  // as an array, a day that is no object, and a day with only one of its texts.
  for (const char* text : {"", "{", "[]", R"({"times": []})", R"({"times": {"2026-01-01": "06:26"}})",
                           R"({"times": {"2026-01-01": {"fajr": "06:26"}}})"}) {
    EXPECT_FALSE(LondonTable::decode(text).find(day)) << text;
  }
  // A bad entry costs only its own day: 2 January has a numeric fajr and is dropped, while 1
  // January stays readable. Extra keys such as "city" and "isha_jamat" do no harm.
  LondonTable mixed = LondonTable::decode(R"({"city": "london", "times": {
      "2026-01-02": {"date": "2026-01-02", "fajr": 1},
      "2026-01-01": {"date": "2026-01-01", "fajr": "06:26", "sunrise": "08:03", "dhuhr": "12:09",
                     "asr": "13:46", "magrib": "16:05", "isha": "17:42", "isha_jamat": "19:30"}}})");
  ASSERT_TRUE(mixed.find(day));
  EXPECT_EQ(mixed.find(day)->isha, "17:42");
  EXPECT_FALSE(mixed.find({2026, 1, 2}));
  EXPECT_EQ(LondonTable::embedded().size(), 365u);
  EXPECT_TRUE(LondonTable::embeddedText().starts_with("{\n\"city\": \"london\""));
}

TEST(LondonTimesLookup, DecodedOnceForConcurrentCallers) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so each one writes its own element and nothing reallocates;
  // the results are read only after every join.
  std::vector<std::optional<LondonPrayerTimes>> got(8);
  for (size_t i = 0; i < got.size(); ++i) {
    threads.emplace_back([&got, i] { got[i] = LondonTimesLookup::getTimesForDate({2026, 6, 21}); });
  }
  for (auto& t : threads) t.join();
  for (const auto& g : got) EXPECT_EQ(g, got[0]);
}

TEST(LondonPrayerTimes, FromJsonNeedsTheSevenTexts) {
  core::Json entry = {{"date", "2026-01-01"}, {"fajr", "06:26"},   {"sunrise", "08:03"}, {"dhuhr", "12:09"},
                      {"asr", "13:46"},       {"magrib", "16:05"}, {"isha", "17:42"}};
  EXPECT_EQ(LondonPrayerTimes::fromJson(entry).magrib, "16:05");
  core::Json missing = entry;
  missing.erase("magrib");
  // The entry's key is spelled "magrib"; the same value under "maghrib" does not stand in for it.
  missing["maghrib"] = "16:05";
  EXPECT_THROW(LondonPrayerTimes::fromJson(missing), core::FormatError);
  core::Json number = entry;
  number["isha"] = 1742;
  EXPECT_THROW(LondonPrayerTimes::fromJson(number), core::FormatError);
}

TEST(LondonPrayerTimes, ParseTimeInLondonWallClock) {
  struct Case {
    const char* text;
    DateComponents day;
    DateTime utc;
  };
  // The offset is chosen for the instant, not the day: on 29 March the clocks change at 01:00 UTC,
  // so 00:30 stays 00:30 UTC while 5:07 becomes 04:07. "5:7" also shows that leading zeros are
  // optional.
  const Case cases[] = {
      {"06:26", {2026, 12, 31}, DateTime::utc(2026, 12, 31, 6, 26)},  // GMT
      {"02:40", {2026, 6, 21}, DateTime::utc(2026, 6, 21, 1, 40)},    // BST
      {"5:7", {2026, 3, 29}, DateTime::utc(2026, 3, 29, 4, 7)},       // after the clocks went forward
      {"00:30", {2026, 3, 29}, DateTime::utc(2026, 3, 29, 0, 30)},    // before they did
      {"05:04", {2026, 10, 25}, DateTime::utc(2026, 10, 25, 5, 4)},   // after they went back
  };
  for (const auto& c : cases) {
    DateTime t = LondonPrayerTimes::parseTime(c.text, c.day);
    EXPECT_EQ(t, c.utc) << c.text;
    EXPECT_TRUE(t.isUtc());
  }
  // Anything but two parts around one colon is refused with the text quoted in the message.
  for (const char* bad : {"0626", "06:26:00", ""}) {
    try {
      LondonPrayerTimes::parseTime(bad, {2026, 1, 1});
      ADD_FAILURE() << bad;
    } catch (const core::FormatError& e) {
      EXPECT_EQ(e.message(), std::string("Invalid time format: ") + bad);
    }
  }
  // Here the split succeeds but a part is no number, "ab" or the empty minutes; only the error
  // type is checked.
  EXPECT_THROW(LondonPrayerTimes::parseTime("ab:10", {2026, 1, 1}), core::FormatError);
  EXPECT_THROW(LondonPrayerTimes::parseTime("06:", {2026, 1, 1}), core::FormatError);
}

CalculationParameters unified() { return getParameters(CalculationMethod::unified_london_times); }

TEST(LondonDay, TheTablesMinutesAroundTheClockChanges) {
  struct Case {
    DateComponents day;
    DateTime fajr, sunrise, dhuhr, asr, maghrib, isha;
  };
  // Expected values are in UTC, so summer entries stand an hour below the table's text. Fajr moves
  // only from 04:09 to 04:07 UTC over the March change; a wrong offset would show as a jump of an
  // hour.
  auto u = [](int month, int day, int h, int m) { return DateTime::utc(2026, month, day, h, m); };
  const Case cases[] = {
      // 28 March GMT, 29 March BST (05:07 is 04:07 UTC), 24 October BST, 25 October GMT again.
      {{2026, 3, 28},
       u(3, 28, 4, 9),
       u(3, 28, 5, 42),
       u(3, 28, 12, 11),
       u(3, 28, 15, 34),
       u(3, 28, 18, 30),
       u(3, 28, 19, 48)},
      {{2026, 3, 29},
       u(3, 29, 4, 7),
       u(3, 29, 5, 40),
       u(3, 29, 12, 10),
       u(3, 29, 15, 35),
       u(3, 29, 18, 32),
       u(3, 29, 19, 49)},
      {{2026, 10, 24},
       u(10, 24, 5, 2),
       u(10, 24, 6, 37),
       u(10, 24, 11, 50),
       u(10, 24, 14, 18),
       u(10, 24, 16, 52),
       u(10, 24, 18, 17)},
      {{2026, 10, 25},
       u(10, 25, 5, 4),
       u(10, 25, 6, 39),
       u(10, 25, 11, 50),
       u(10, 25, 14, 17),
       u(10, 25, 16, 50),
       u(10, 25, 18, 17)},
      {{2026, 12, 31},
       u(12, 31, 6, 26),
       u(12, 31, 8, 3),
       u(12, 31, 12, 9),
       u(12, 31, 13, 45),
       u(12, 31, 16, 4),
       u(12, 31, 17, 41)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day.toString());
    DayTimes t = londonDay(c.day, unified());
    EXPECT_EQ(t.fajr, c.fajr);
    EXPECT_EQ(t.sunrise, c.sunrise);
    EXPECT_EQ(t.dhuhr, c.dhuhr);
    EXPECT_EQ(t.asr, c.asr);
    EXPECT_EQ(t.maghrib, c.maghrib);
    EXPECT_EQ(t.isha, c.isha);
    // The coordinates play no part.
    PrayerTimes anywhere = PrayerTimes::utc({-33.9, 151.2}, c.day, unified());
    // The point is about ten hours of longitude from London, so a fajr calculated for it could not
    // match the table's.
    EXPECT_EQ(anywhere.fajr(), c.fajr);
    EXPECT_EQ(anywhere.origin(), PrayerTimes::Origin::londonLookup);
  }
}

TEST(LondonDay, AdjustmentsAndRoundingStillApply) {
  CalculationParameters p = unified();
  // Both sets of adjustments are minutes added to the table's time: isha 17:41 + 5 = 17:46, fajr
  // 06:26 - 2 = 06:24. Dhuhr has neither and keeps 12:09.
  p.adjustments.isha = 5;
  p.methodAdjustments.fajr = -2;
  DayTimes t = londonDay({2026, 12, 31}, p);
  EXPECT_EQ(t.isha, DateTime::utc(2026, 12, 31, 17, 46));
  EXPECT_EQ(t.fajr, DateTime::utc(2026, 12, 31, 6, 24));
  EXPECT_EQ(t.dhuhr, DateTime::utc(2026, 12, 31, 12, 9));
}

TEST(LondonDay, DatesOutsideTheTable) {
  for (DateComponents day : {DateComponents{2027, 1, 1}, {2025, 6, 21}, {2025, 12, 31}}) {
    try {
      londonDay(day, unified());
      ADD_FAILURE() << day;
    } catch (const core::ArgumentError& e) {
      char want[80];
      // Month and day are padded to two digits, so the first case must read 2027-01-01.
      std::snprintf(want, sizeof want, "No London prayer times available for date %d-%02d-%02d", day.year,
                    day.month, day.day);
      EXPECT_EQ(e.message(), want);
    }
  }
  // Even for a point in London there is no fallback to calculated times: the constructor lets the
  // error through.
  EXPECT_THROW(PrayerTimes({51.5, -0.13}, {2027, 1, 1}, unified()), core::ArgumentError);
}

}  // namespace
}  // namespace mirvex
