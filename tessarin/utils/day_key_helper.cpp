/*
 * Converts dates to and from integer keys and does day arithmetic on calendar fields instead of
 * elapsed time. The functions that move a date hand the shifted day to core::DateTime::local,
 * which rolls it into the right month. calendarDateForPage, localMidnightOf and
 * calendarDaysInRange are all built on addCalendarDays.
 */
#include "tessarin/utils/day_key_helper.h"

#include "core/civil.h"

namespace tessarin {

int64_t DayKeyHelper::fromDate(const core::DateTime& date) {
  auto f = date.fields();
  // Month and day take two decimal digits each, so keys compare in date order: 20231231 lies just
  // before 20240101.
  return f.year * 10000 + f.month * 100 + f.day;
}

DayKeyHelper::Parts DayKeyHelper::split(int64_t key) {
  // The year truncates, as the key was formed; the remainders are never negative.
  return {key / 10000, core::civil::floorMod(key, 10000) / 100, core::civil::floorMod(key, 100)};
}

core::DateTime DayKeyHelper::toDate(int64_t key) {
  auto p = split(key);
  return core::DateTime::local(p.year, p.month, p.day);
}

core::DateTime addCalendarDays(const core::DateTime& date, int64_t n) {
  auto f = date.fields();
  return core::DateTime::local(f.year, f.month, f.day + n);
}

core::DateTime subtractCalendarDays(const core::DateTime& date, int64_t n) {
  auto f = date.fields();
  return core::DateTime::local(f.year, f.month, f.day - n);
}

core::DateTime addCalendarDaysKeepingTime(const core::DateTime& date, int64_t n) {
  auto f = date.fields();
  return core::DateTime::local(f.year, f.month, f.day + n, f.hour, f.minute, f.second, f.millisecond, f.microsecond);
}

int64_t calendarDaysUntil(const core::DateTime& from, const core::DateTime& to) {
  auto a = from.fields();
  auto b = to.fields();
  // Day numbers are subtracted, not instants, so 23:00 on 1 March to 01:00 on 2 March counts as 1.
  return core::civil::daysFromCivil(b.year, b.month, b.day) - core::civil::daysFromCivil(a.year, a.month, a.day);
}

core::DateTime calendarDateForPage(int64_t page, const core::DateTime& anchor, int64_t startIndex) {
  return addCalendarDays(anchor, page - startIndex);
}

core::DateTime localMidnightOf(const core::DateTime& date) { return addCalendarDays(date, 0); }

std::vector<core::DateTime> calendarDaysInRange(const core::DateTime& start, const core::DateTime& end) {
  std::vector<core::DateTime> days;
  core::DateTime last = localMidnightOf(end);
  // `day` and `last` are built by the same function, so they meet exactly on the end date, which
  // is therefore included.
  for (core::DateTime day = localMidnightOf(start); !day.isAfter(last); day = addCalendarDays(day, 1)) {
    days.push_back(day);
  }
  return days;
}

}  // namespace tessarin
