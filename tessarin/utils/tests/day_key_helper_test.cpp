/*
 * Checks the conversion between dates and integer day keys, and the stepping, counting and listing
 * of calendar days where a day is not 24 hours long. Each test sets the device zone first, because
 * local DateTime values are read in it. The fixture puts the earlier zone back, as the setting
 * would otherwise reach later tests.
 */
#include "tessarin/utils/day_key_helper.h"

#include <gtest/gtest.h>

#include "core/time_zone.h"

namespace tessarin {
namespace {

// In a zone whose clocks change (London: 31 March 2024, 01:00 → 02:00; Beirut changes at midnight).
class DayKeyTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = &core::TimeZone::device(); }
  void TearDown() override { core::TimeZone::setDevice(*saved_); }
  static void in(const char* zone) { core::TimeZone::setDevice(core::TimeZone::get(zone)); }

 private:
  const core::TimeZone* saved_ = nullptr;
};

TEST_F(DayKeyTest, DayKeysComeFromTheDateTimesOwnFields) {
  in("Europe/London");
  EXPECT_EQ(DayKeyHelper::fromDate(core::DateTime::local(2024, 3, 7, 23, 59)), 20240307);
  // A UTC value gives its UTC fields, no zone conversion.
  EXPECT_EQ(DayKeyHelper::fromDate(core::DateTime::utc(2024, 3, 7, 23, 59)), 20240307);
  EXPECT_EQ(DayKeyHelper::toDate(20231231), core::DateTime::local(2023, 12, 31));
  EXPECT_EQ(DayKeyHelper::toDate(20240230), core::DateTime::local(2024, 3, 1));  // rolls over
  EXPECT_EQ(DayKeyHelper::toDate(20240300), core::DateTime::local(2024, 2, 29));
  // With remainders kept in 0 to 99, -5 is -1 × 100 + 95, which leaves day 95, and the carried -1
  // leaves month 99.
  EXPECT_EQ(DayKeyHelper::split(-5).month, 99);  // remainders are never negative
  EXPECT_EQ(DayKeyHelper::split(-5).day, 95);
}

TEST_F(DayKeyTest, CalendarDaysStepByDateAcrossClockChanges) {
  in("Europe/London");
  EXPECT_EQ(addCalendarDays(core::DateTime::local(2024, 1, 1, 15, 30), -1), core::DateTime::local(2023, 12, 31));
  EXPECT_EQ(addCalendarDays(core::DateTime::local(2024, 3, 30, 12), 1), core::DateTime::local(2024, 3, 31));
  EXPECT_EQ(addCalendarDays(core::DateTime::local(2024, 3, 31), 1).hour(), 0);
  EXPECT_EQ(subtractCalendarDays(core::DateTime::local(2024, 3, 1), 1), core::DateTime::local(2024, 2, 29));
  // The times lie a few hours apart but on neighbouring dates, so the count is 1; elapsed time
  // divided by 24 hours would give 0.
  EXPECT_EQ(calendarDaysUntil(core::DateTime::local(2024, 3, 30, 23), core::DateTime::local(2024, 3, 31, 1)), 1);
  EXPECT_EQ(calendarDaysUntil(core::DateTime::local(2024, 3, 31), core::DateTime::local(2024, 3, 30)), -1);
  // The clocks go back on 27 October, so these two midnights are 49 hours apart and still count as
  // 2 days.
  EXPECT_EQ(calendarDaysUntil(core::DateTime::local(2024, 10, 26), core::DateTime::local(2024, 10, 28)), 2);
  // The pagers' page dates keep the time of day across the change.
  EXPECT_EQ(addCalendarDaysKeepingTime(core::DateTime::local(2024, 3, 30, 12, 5, 7, 8, 9), 1),
            core::DateTime::local(2024, 3, 31, 12, 5, 7, 8, 9));
  EXPECT_EQ(addCalendarDaysKeepingTime(core::DateTime::local(2024, 3, 1, 23), -1), core::DateTime::local(2024, 2, 29, 23));
  // Page 1095 stands for 30 March, so page 1097 is two days later; the 18:00 of the base date is
  // dropped.
  EXPECT_EQ(calendarDateForPage(1097, core::DateTime::local(2024, 3, 30, 18), 1095), core::DateTime::local(2024, 4, 1));

  auto days = calendarDaysInRange(core::DateTime::local(2024, 3, 30, 20), core::DateTime::local(2024, 4, 1, 1));
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(days[1], core::DateTime::local(2024, 3, 31));
  EXPECT_EQ(days[2].day(), 1);
  EXPECT_TRUE(calendarDaysInRange(core::DateTime::local(2024, 4, 2), core::DateTime::local(2024, 4, 1)).empty());
  EXPECT_EQ(calendarDaysInRange(core::DateTime::local(2024, 4, 1, 9), core::DateTime::local(2024, 4, 1, 8)).size(), 1u);
}

TEST_F(DayKeyTest, AMidnightTheClocksSkipStillNamesItsDate) {
  in("Asia/Beirut");  // 31 March 2024 begins at 01:00
  auto days = calendarDaysInRange(core::DateTime::local(2024, 3, 30), core::DateTime::local(2024, 4, 2));
  std::vector<int64_t> keys;
  // A midnight resolved back to 23:00 on 30 March would show here as 20240330 twice.
  for (const auto& d : days) keys.push_back(DayKeyHelper::fromDate(d));
  EXPECT_EQ(keys, (std::vector<int64_t>{20240330, 20240331, 20240401, 20240402}));
}

}  // namespace
}  // namespace tessarin
