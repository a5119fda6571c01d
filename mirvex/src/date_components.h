#pragma once
// Calendar days and clock readings, and the date-time helpers the library works with. Every
// computation takes a day as midnight UTC of that calendar day (CalendarUtil::resolveTime).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "core/date_time.h"

namespace mirvex {

// A plain calendar day; fields are not checked (a day 0 or month 13 rolls over where a
// date-time is made of it).
struct DateComponents {
  int year = 0;
  int month = 0;
  int day = 0;

  // The day of `t` as it reads in its own zone (UTC or the device's).
  static DateComponents from(const core::DateTime& t);

  bool operator==(const DateComponents&) const = default;
  // year·10000 + month·100 + day: the form in which the library compares days.
  int64_t dayKey() const { return int64_t{year} * 10000 + month * 100 + day; }
  // "DateComponents(2026, 3, 7)"; error messages embed it.
  std::string toString() const;
};
std::ostream& operator<<(std::ostream& out, const DateComponents& d);

// The clock reading of a decimal hour; fields may lie outside their ranges (hours -1 or 25).
struct TimeComponents {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;

  // Floors hours, then minutes, then seconds. Throws core::ArgumentError for a non-finite x or
  // one whose hours are no int.
  static TimeComponents fromDouble(double x);
  // `date` with its clock set to this reading (copyWith).
  core::DateTime dateComponents(const core::DateTime& date) const;

  bool operator==(const TimeComponents&) const = default;
};

struct CalendarUtil {
  CalendarUtil() = delete;
  // Midnight UTC of the day; out-of-range months and days roll over (day 0 is the last day of
  // the month before). Throws core::ArgumentError for a day more than 100,000,000 days from
  // 1970-01-01, beyond the reach of a date-time.
  static core::DateTime resolveTime(int64_t year, int64_t month, int64_t day);
  static core::DateTime resolveTimeByDateComponents(const DateComponents& d) {
    return resolveTime(d.year, d.month, d.day);
  }
};

// 1 for 1 January, counted on the calendar of the date-time's own zone.
int dayOfYear(const core::DateTime& t);
// The same day, millisecond and microsecond in the same zone with the clock set to
// hour:minute:second; out-of-range values roll over (hour -1 is 23:00 the day before).
core::DateTime copyWith(const core::DateTime& t, int64_t hour, int64_t minute, int64_t second);

}  // namespace mirvex

template <>
struct std::hash<mirvex::DateComponents> {
  size_t operator()(const mirvex::DateComponents& d) const noexcept {
    return std::hash<int>{}(d.year) ^ std::hash<int>{}(d.month) ^ std::hash<int>{}(d.day);
  }
};
