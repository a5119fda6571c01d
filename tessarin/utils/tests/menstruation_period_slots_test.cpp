/*
 * Checks how a period is expanded into prayer slots. It starts with a given prayer, which is
 * included, and ends on a day of which only the first endCount prayers are taken, so 0 takes none
 * of that day and 5 takes all. The slots are mostly compared through their stored keys, which show
 * date, prayer and order at once.
 */
#include "tessarin/utils/menstruation_period_slots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/time_zone.h"

namespace tessarin {
namespace {

using core::DateTime;

std::vector<std::string> keys(const std::vector<PrayerIdentifier>& slots) {
  std::vector<std::string> out;
  for (const auto& s : slots) out.push_back(s.toSharedPrefsKey());
  return out;
}

TEST(MenstruationPeriodSlotsTest, PeriodShapes) {
  const DateTime day1 = DateTime::local(2025, 3, 1);
  struct Case {
    const char* name;
    PrayerName start;
    int endOffset;
    int64_t endCount;
    std::vector<std::string> expected;
  };
  // Asr is the third of the five prayers: on a single day an end count of 2 stops before it and
  // gives nothing, while 4 gives Asr and Maghrib.
  const std::vector<Case> cases = {
      {"same day, same prayer", PrayerName::asr, 0, 2, {}},
      {"same day, Asr to Isha", PrayerName::asr, 0, 4, {"habit,2025,3,1,Asr", "habit,2025,3,1,Maghrib"}},
      {"Isha to the next Fajr", PrayerName::isha, 1, 0, {"habit,2025,3,1,Isha"}},
      {"Asr of day 1 to Dhuhr of day 3",
       PrayerName::asr,
       2,
       2,
       {"habit,2025,3,1,Asr", "habit,2025,3,1,Maghrib", "habit,2025,3,1,Isha", "habit,2025,3,2,Fajr",
        "habit,2025,3,2,Dhuhr", "habit,2025,3,2,Asr", "habit,2025,3,2,Maghrib", "habit,2025,3,2,Isha",
        "habit,2025,3,3,Fajr", "habit,2025,3,3,Dhuhr"}},
      {"end count 5 covers the end day", PrayerName::isha, 1, 5,
       {"habit,2025,3,1,Isha", "habit,2025,3,2,Fajr", "habit,2025,3,2,Dhuhr", "habit,2025,3,2,Asr",
        "habit,2025,3,2,Maghrib", "habit,2025,3,2,Isha"}},
      {"end before start", PrayerName::fajr, -1, 5, {}},
      {"61 days", PrayerName::fajr, 61, 5, {}},
  };
  for (const auto& c : cases) {
    // Days past the end of March roll over: offset 61 is day 62, which is 1 May, and that is one
    // day too long.
    auto end = DateTime::local(2025, 3, 1 + c.endOffset);
    EXPECT_EQ(keys(expandMenstruationPeriodSlots(day1, c.start, end, c.endCount)), c.expected) << c.name;
  }
  // 60 days is the longest period: all 305 slots, the last on the end day's Isha.
  auto longest = expandMenstruationPeriodSlots(day1, PrayerName::fajr, DateTime::local(2025, 3, 61), 5);
  // Two dates 60 days apart span 61 dates, and 61 × 5 = 305.
  ASSERT_EQ(longest.size(), 305u);
  EXPECT_EQ(longest.back().toSharedPrefsKey(), "habit,2025,4,30,Isha");
}

TEST(MenstruationPeriodSlotsTest, DaysAreCalendarDaysAcrossAClockChange) {
  const auto& saved = core::TimeZone::device();
  core::TimeZone::setDevice(core::TimeZone::get("Europe/London"));  // 30 March 2025 is 23 hours long
  auto slots = expandMenstruationPeriodSlots(DateTime::local(2025, 3, 29), PrayerName::isha,
                                             DateTime::local(2025, 4, 1), 1);
  // Isha on the 29th, five slots on each of the next two days and one Fajr make 1 + 5 + 5 + 1 =
  // 12, so a new day begins at indexes 1, 6 and 11.
  ASSERT_EQ(slots.size(), 12u);
  EXPECT_EQ(slots[1].date, DateTime::local(2025, 3, 30));
  EXPECT_EQ(slots[6].date, DateTime::local(2025, 3, 31));
  // Adding 24 hours to midnight on the 30th would give 01:00 here.
  EXPECT_EQ(slots[6].date.hour(), 0);
  EXPECT_EQ(slots[11].toSharedPrefsKey(), "habit,2025,4,1,Fajr");
  core::TimeZone::setDevice(saved);
}

}  // namespace
}  // namespace tessarin
