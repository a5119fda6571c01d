/*
 * Converts between calendar dates and day numbers in integer arithmetic, counting years from 1
 * March so that the leap day ends its year, in eras of 400 years or 146097 days.
 */
#include "core/civil.h"

namespace core::civil {

// Howard Hinnant's days_from_civil / civil_from_days, with month and day normalised first.
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
  int64_t m0 = month - 1;
  // Month 13 becomes January of the next year and month 0 becomes December of the year before.
  year += floorDiv(m0, 12);
  int64_t m = floorMod(m0, 12) + 1;
  int64_t y = m <= 2 ? year - 1 : year;
  int64_t era = floorDiv(y, 400);
  int64_t yoe = y - era * 400;
  int64_t mp = (m + 9) % 12;
  int64_t doy = (153 * mp + 2) / 5;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The day is added last, outside the era arithmetic, so it may be zero, negative or past the
  // month's end.
  return era * 146097 + doe - 719468 + (day - 1);
}

Ymd civilFromDays(int64_t z) {
  z += 719468;
  int64_t era = floorDiv(z, 146097);
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {m <= 2 ? y + 1 : y, m, d};
}

int weekdayFromDays(int64_t days) {
  // 1970-01-01 was a Thursday (4).
  return static_cast<int>(floorMod(days + 3, 7)) + 1;
}

bool isLeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must lie in 1..12, since it indexes the table.
int daysInMonth(int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace core::civil
