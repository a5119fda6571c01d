#pragma once
// Day keys (year·10000 + month·100 + day, from a date-time's own calendar fields) and calendar
// day arithmetic. Tracker dates count only their year, month and day: every step here builds
// the local midnight of a calendar date, never adds 24 hours, so a clock change never moves a
// result to another date.

#include <cstdint>
#include <vector>

#include "core/date_time.h"

namespace tessarin {

class DayKeyHelper {
 public:
  // 7 March 2024 is 20240307; no conversion between zones.
  static int64_t fromDate(const core::DateTime& date);
  // Local midnight of year = key / 10000 (truncating), month = (key mod 10000) / 100,
  // day = key mod 100 (remainders never negative). Out-of-range months and days roll over:
  // 20240230 is 1 March 2024.
  static core::DateTime toDate(int64_t key);
  // The year, month and day toDate builds from, before any roll-over.
  struct Parts {
    int64_t year, month, day;
  };
  static Parts split(int64_t key);
};

// Local midnight of the receiver's (year, month, day + n); overflow rolls into later months.
core::DateTime addCalendarDays(const core::DateTime& date, int64_t n);
core::DateTime subtractCalendarDays(const core::DateTime& date, int64_t n);
// The same calendar step with the date's time of day kept (the day pagers' page dates).
core::DateTime addCalendarDaysKeepingTime(const core::DateTime& date, int64_t n);
// Whole days from `from` to `to`, each first reduced to its own year, month and day; negative
// when `to` lies before `from`.
int64_t calendarDaysUntil(const core::DateTime& from, const core::DateTime& to);
// Local midnight of the anchor's date, moved by page − startIndex calendar days (the pagers'
// page of a day).
core::DateTime calendarDateForPage(int64_t page, const core::DateTime& anchor, int64_t startIndex);
// Local midnight of the date's own year, month and day.
core::DateTime localMidnightOf(const core::DateTime& date);
// The local midnights from the start's date to the end's date, both included, one calendar day
// apart; empty when the start's date lies after the end's.
std::vector<core::DateTime> calendarDaysInRange(const core::DateTime& start, const core::DateTime& end);

}  // namespace tessarin
