#pragma once
// Proleptic Gregorian calendar arithmetic on day numbers (days since 1970-01-01).

#include <cstdint>

namespace core::civil {

struct Ymd {
  int64_t year;
  int month;  // 1..12
  int day;    // 1..31
};

// Day number of year-month-day; month and day may lie outside their ranges and roll over
// (month 13 is January of the next year, day 0 the last day of the previous month).
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day);
Ymd civilFromDays(int64_t days);
// 1 = Monday ... 7 = Sunday.
int weekdayFromDays(int64_t days);
bool isLeapYear(int64_t year);
int daysInMonth(int64_t year, int month);

// Floor division and modulo for negative instants.
constexpr int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
constexpr int64_t floorMod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }

}  // namespace core::civil
