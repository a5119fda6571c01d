/*
 * Checks the Ramadan table behind UmmAlQuraRamadan from three sides: the shape of its rows, the
 * edges of each range as contains sees them, and a few fixed dates. Table dates are integers of
 * the form yyyymmdd, which can't be subtracted across a month end, so the helpers turn them into
 * day counts and back. The first two tests walk whatever ranges() returns; the last one holds its
 * own dates, so an error that keeps the table regular can still show.
 */
#include "tessarin/backend/prayer/umm_al_qura_ramadan.h"

#include <gtest/gtest.h>

#include "core/civil.h"

namespace tessarin {
namespace {

using mirvex::DateComponents;

// Splits a yyyymmdd key by decimal places: 20180516 gives 20180516 / 10000 = 2018, 201805 % 100 =
// 5 and 20180516 % 100 = 16.
DateComponents dayOfKey(int64_t key) {
  return {static_cast<int>(key / 10000), static_cast<int>(key / 100 % 100), static_cast<int>(key % 100)};
}
int64_t dayNumber(int64_t key) {
  const auto d = dayOfKey(key);
  return core::civil::daysFromCivil(d.year, d.month, d.day);
}
// Goes through the day count, so a step past a month or year end lands on a real date: 20180514
// plus 20 is 2018-06-03.
DateComponents plusDays(int64_t key, int days) {
  const auto ymd = core::civil::civilFromDays(dayNumber(key) + days);
  return {static_cast<int>(ymd.year), ymd.month, ymd.day};
}

// A typo in the table shows as a month of the wrong length or a year of the wrong length.
TEST(UmmAlQuraRamadan, TheTableIsOneRamadanPerHijriYear) {
  const auto ranges = UmmAlQuraRamadan::ranges();
  ASSERT_EQ(ranges.size(), 62u);
  for (size_t i = 0; i < ranges.size(); ++i) {
    const auto& r = ranges[i];
    SCOPED_TRACE(r.hijriYear);
    EXPECT_EQ(r.hijriYear, 1439 + static_cast<int>(i));
    // Both ends belong to the range, hence the + 1: 2018-05-16 to 2018-06-14 is 29 days apart and
    // 30 days long.
    const int64_t length = dayNumber(r.lastDay) - dayNumber(r.firstDay) + 1;
    EXPECT_TRUE(length == 29 || length == 30) << length;
    if (i > 0) {
      // Measured from first day to first day, so a shifted row shows even when its own length is
      // right.
      const int64_t lunarYear = dayNumber(r.firstDay) - dayNumber(ranges[i - 1].firstDay);
      EXPECT_TRUE(lunarYear == 354 || lunarYear == 355) << lunarYear;
    }
  }
}

TEST(UmmAlQuraRamadan, EveryRangeHoldsItsFirstAndLastDayOnly) {
  for (const auto& r : UmmAlQuraRamadan::ranges()) {
    SCOPED_TRACE(r.hijriYear);
    EXPECT_FALSE(UmmAlQuraRamadan::contains(plusDays(r.firstDay, -1)));
    EXPECT_TRUE(UmmAlQuraRamadan::contains(dayOfKey(r.firstDay)));
    // The 15th day, which is inside a month of either length.
    EXPECT_TRUE(UmmAlQuraRamadan::contains(plusDays(r.firstDay, 14)));
    EXPECT_TRUE(UmmAlQuraRamadan::contains(dayOfKey(r.lastDay)));
    EXPECT_FALSE(UmmAlQuraRamadan::contains(plusDays(r.lastDay, 1)));
  }
}

TEST(UmmAlQuraRamadan, DatesOfThePublishedTable) {
  // Includes both sides of some edges, a Ramadan that runs over New Year (2030-12-26 and
  // 2031-01-05), and years outside the table, which count as not Ramadan.
  const std::pair<DateComponents, bool> cases[] = {
      {{2018, 5, 15}, false}, {{2018, 5, 16}, true},  {{2018, 6, 14}, true},  {{2018, 6, 15}, false},
      {{2019, 1, 1}, false},  {{2025, 3, 1}, true},   {{2025, 3, 30}, false}, {{2031, 1, 5}, true},
      {{2030, 12, 26}, true}, {{2032, 1, 13}, true},  {{2077, 8, 19}, true},  {{2077, 8, 20}, false},
      {{2100, 1, 1}, false},  {{1990, 5, 20}, false},
  };
  for (const auto& [date, inRamadan] : cases) EXPECT_EQ(UmmAlQuraRamadan::contains(date), inRamadan) << date;
}

}  // namespace
}  // namespace tessarin
