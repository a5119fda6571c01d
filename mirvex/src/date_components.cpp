/*
 * Converts between calendar days, decimal hours and date-times. Days become midnight UTC through
 * resolveTime, and a decimal hour becomes a clock reading that copyWith can set on a date.
 * Readings outside the normal clock range are carried into neighbouring days instead of being
 * rejected.
 */
#include "mirvex/src/date_components.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "core/civil.h"
#include "core/errors.h"
#include "core/time_zone.h"
#include "mirvex/src/internal/hour_fields.h"

namespace mirvex {

using core::DateTime;
using core::Duration;

DateComponents DateComponents::from(const DateTime& t) {
  auto f = t.fields();
  return {static_cast<int>(f.year), f.month, f.day};
}

std::string DateComponents::toString() const {
  return "DateComponents(" + std::to_string(year) + ", " + std::to_string(month) + ", " +
         std::to_string(day) + ")";
}

std::ostream& operator<<(std::ostream& out, const DateComponents& d) { return out << d.toString(); }

TimeComponents TimeComponents::fromDouble(double x) {
  if (!std::isfinite(x))
    throw core::ArgumentError("value should not be infinite or NaN", "value", std::to_string(x));
  const HourFields f = hourFields(x);
  // Tested while still a double, since casting a value beyond int's range is undefined. An x of
  // -0.25 passes and gives -1 hours, 45 minutes, which copyWith turns into 23:45 the day before.
  if (f.hours < double(std::numeric_limits<int>::min()) || f.hours > double(std::numeric_limits<int>::max()))
    throw core::ArgumentError("value is out of range", "value", std::to_string(x));
  return {static_cast<int>(f.hours), static_cast<int>(f.minutes), static_cast<int>(f.seconds)};
}

DateTime TimeComponents::dateComponents(const DateTime& date) const {
  return copyWith(date, hours, minutes, seconds);
}

DateTime CalendarUtil::resolveTime(int64_t year, int64_t month, int64_t day) {
  // A day of a month of a year well within a date-time's reach, as almost every caller asks:
  // DateTime::utc's day number without its wide arithmetic and range checks.
  if (month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= -200000 && year <= 200000) {
    // The year limit keeps the product in range: about 73 million days come to some 6.3e18
    // microseconds, below the int64 maximum of 9.2e18. The day is tested only against 31, so 30
    // February also comes this way and relies on daysFromCivil to carry it into March.
    return DateTime::fromMicrosecondsSinceEpoch(
        core::civil::daysFromCivil(year, month, day) * Duration::kMicrosPerDay, true);
  }
  return DateTime::utc(year, month, day);
}

// Days since 1 January plus one: 1 March is 60 in 2026 and 61 in the leap year 2024.
int dayOfYear(const DateTime& t) {
  auto f = t.fields();
  return static_cast<int>(core::civil::daysFromCivil(f.year, f.month, f.day) -
                          core::civil::daysFromCivil(f.year, 1, 1)) +
         1;
}

DateTime copyWith(const DateTime& t, int64_t hour, int64_t minute, int64_t second) {
  int64_t us = t.microsecondsSinceEpoch();
  if (t.isUtc()) {
    // UTC has no clock changes: keep the day and the fraction of the second, replace the rest.
    int64_t dayStart = core::civil::floorDiv(us, Duration::kMicrosPerDay) * Duration::kMicrosPerDay;
    // Floored, not truncated, for instants before 1970: one microsecond before the epoch belongs
    // to 31 December 1969 and has the fraction 999999.
    int64_t fraction = core::civil::floorMod(us, Duration::kMicrosPerSecond);
    return DateTime::fromMicrosecondsSinceEpoch(dayStart + hour * Duration::kMicrosPerHour +
                                                    minute * Duration::kMicrosPerMinute +
                                                    second * Duration::kMicrosPerSecond + fraction,
                                                true);
  }
  // A local day may be longer or shorter than 24 hours when clocks change, so the time is rebuilt
  // from calendar fields, not by adding to a day start.
  auto f = t.fields();
  return DateTime::local(f.year, f.month, f.day, hour, minute, second, f.millisecond, f.microsecond);
}

}  // namespace mirvex
