/*
 * Converts between date components, day numbers and instants, all in UTC. Components become a day
 * number, then seconds; the way back floors an instant to its second and splits off the day.
 * timeComponents finds the day's midnight through instantOf and leaves the rest to timeOfDay,
 * while midnightOfCalendarDay is a shorter route for a day that isCalendarDay has accepted. Values
 * that fail the range checks yield no value, empty components or NaN instead of an exception.
 */
#include "mirvex/src/ext/date_utilities.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>

#include "core/civil.h"
#include "mirvex/src/internal/hour_fields.h"

namespace mirvex::ext {

namespace {

constexpr int64_t kMaxYear = 100000;
constexpr double kSecondsPerDay = 86400;

bool fitsInt32(double v) {
  return v >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
         v <= static_cast<double>(std::numeric_limits<int32_t>::max());
}

// |v| > limit without negating v, which the lowest 64-bit value cannot survive.
bool beyond(int64_t v, int64_t limit) { return v < -limit || v > limit; }

}  // namespace

// The widths are minimums that count the sign: year -5 prints as "-005".
std::string DateComponents::description() const {
  auto part = [](const std::optional<int64_t>& v, int width) {
    if (!v) return std::string("?");
    char b[32];
    std::snprintf(b, sizeof b, "%0*lld", width, static_cast<long long>(*v));
    return std::string(b);
  };
  return part(year, 4) + "-" + part(month, 2) + "-" + part(day, 2);
}

std::ostream& operator<<(std::ostream& out, const DateComponents& d) { return out << d.description(); }

// The month is tested before it is narrowed to int and used to look up the month's length.
bool isValidCivilDate(int64_t year, int64_t month, int64_t day) {
  if (month < 1 || month > 12 || day < 1) return false;
  return day <= core::civil::daysInMonth(year, static_cast<int>(month));
}

int64_t civilDayNumber(int64_t year, int64_t month, int64_t day) { return core::civil::daysFromCivil(year, month, day); }

CivilDate civilDate(int64_t dayNumber) {
  core::civil::Ymd ymd = core::civil::civilFromDays(dayNumber);
  return {ymd.year, ymd.month, ymd.day};
}

std::string isoDayString(int64_t dayNumber) {
  CivilDate d = civilDate(dayNumber);
  char b[48];
  std::snprintf(b, sizeof b, "%04lld-%02d-%02d", static_cast<long long>(d.year), d.month, d.day);
  return b;
}

std::optional<Instant> instantOf(const DateComponents& c) {
  int64_t year = c.year.value_or(1), month = c.month.value_or(1), day = c.day.value_or(1);
  // Months and days roll over, but only as far as the supported years reach.
  if (beyond(year, kMaxYear) || beyond(month, 12 * kMaxYear) || beyond(day, 400 * kMaxYear)) {
    return std::nullopt;
  }
  int64_t days = core::civil::daysFromCivil(year, month, day);
  // The rolled-over day within the supported years, by its number.
  static const int64_t kFirstDay = core::civil::daysFromCivil(-kMaxYear, 1, 1);
  static const int64_t kLastDay = core::civil::daysFromCivil(kMaxYear, 12, 31);
  // Tested again after the roll-over: year 100000 with month 13 passes the field limits but lands
  // in year 100001.
  if (days < kFirstDay || days > kLastDay) return std::nullopt;
  double seconds = static_cast<double>(days) * kSecondsPerDay;
  int64_t hour = c.hour.value_or(0), minute = c.minute.value_or(0), second = c.second.value_or(0);
  // With these limits the sum below is at most about 4.03e15, which fits 64 bits and converts to
  // double exactly.
  if (beyond(hour, int64_t{1} << 40) || beyond(minute, int64_t{1} << 40) || beyond(second, int64_t{1} << 40)) {
    return std::nullopt;
  }
  seconds += static_cast<double>(hour * 3600 + minute * 60 + second);
  if (c.nanosecond) seconds += static_cast<double>(*c.nanosecond) / 1e9;
  return seconds;
}

// The negated comparison also catches NaN. Flooring, not truncating, keeps instants before 1970 on
// the right day: -0.5 becomes second -1, which is day -1 with 86399 seconds left, or 1969-12-31
// 23:59:59.
DateComponents componentsOf(Instant t) {
  if (!(std::fabs(t) < 9e12)) return {};
  double whole = std::floor(t);
  auto s = static_cast<int64_t>(whole);
  int64_t days = core::civil::floorDiv(s, 86400);
  int64_t rest = s - days * 86400;
  CivilDate d = civilDate(days);
  DateComponents out(d.year, d.month, d.day);
  out.hour = rest / 3600;
  out.minute = rest / 60 % 60;
  out.second = rest % 60;
  return out;
}

DateComponents dayOf(Instant t) {
  if (!(std::fabs(t) < 9e12)) return {};
  CivilDate d = civilDate(core::civil::floorDiv(static_cast<int64_t>(std::floor(t)), 86400));
  return {d.year, d.month, d.day};
}

bool isCalendarDay(const DateComponents& d) {
  return d.year && d.month && d.day && isValidCivilDate(*d.year, *d.month, *d.day);
}

std::optional<Instant> midnightOfCalendarDay(const DateComponents& d) {
  // Every day of a supported year lies within instantOf's range of day numbers.
  const int64_t year = *d.year, month = *d.month;
  if (beyond(year, kMaxYear)) return std::nullopt;
  // core::civil::daysFromCivil's count with nothing to roll over (the month is 1-12).
  const int64_t y = month <= 2 ? year - 1 : year;
  // The year is counted from March so that a leap day falls at its end; an era is 400 such years,
  // or 146097 days.
  const int64_t era = core::civil::floorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  // Days from March 1 to the first of the month: March gives 2 / 5 = 0, January 1532 / 5 = 306.
  const int64_t doy = (153 * ((month + 9) % 12) + 2) / 5;
  // 719468 is the number of days from 0000-03-01 to 1970-01-01. For 1970-01-01 itself, 584388 +
  // 134685 + 92 - 3 + 306 less that is 0.
  const int64_t days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468 + (*d.day - 1);
  return static_cast<double>(days) * kSecondsPerDay;
}

std::optional<Instant> timeComponents(double hours, TimePrecision precision, const DateComponents& day) {
  if (!std::isnormal(hours)) return std::nullopt;
  DateComponents midnight = day;
  // Cleared so that a time already set in day is not added to hours.
  midnight.hour = midnight.minute = midnight.second = midnight.nanosecond = std::nullopt;
  auto start = instantOf(midnight);
  if (!start) return std::nullopt;
  return timeOfDay(*start, hours, precision);
}

std::optional<Instant> timeOfDay(Instant midnight, double hours, TimePrecision precision) {
  if (!std::isnormal(hours)) return std::nullopt;
  if (precision == TimePrecision::wholeSeconds) {
    const HourFields f = hourFields(hours);
    if (!fitsInt32(f.hours) || !fitsInt32(f.minutes) || !fitsInt32(f.seconds)) return std::nullopt;
    return midnight + (f.hours * 3600 + f.minutes * 60 + f.seconds);
  }
  // Below 1e9 hours the microseconds stay under 3.6e18, which leaves room in 64 bits to add a
  // supported day's midnight.
  if (!(std::fabs(hours) < 1e9)) return std::nullopt;
  auto u = static_cast<int64_t>(std::floor(hours * 3.6e9));
  // One rounding from the exact microsecond count: the nearest double to the instant.
  auto startMicros = static_cast<int64_t>(midnight) * 1000000;
  return static_cast<double>(startMicros + u) / 1e6;
}

double julianDay(const DateComponents& c) {
  int64_t Y = c.year.value_or(1), M = c.month.value_or(1);
  double D = static_cast<double>(c.day.value_or(1));
  double h = static_cast<double>(c.hour.value_or(0)), mi = static_cast<double>(c.minute.value_or(0));
  if (beyond(Y, kMaxYear) || beyond(M, kMaxYear)) return std::nan("");
  // January and February count as months 13 and 14 of the year before. For 2000-01-01 12:00, Y is
  // 1999, M 13, B -13, i0 2452653 and i1 428, which gives 2451545.0.
  if (M <= 2) {
    Y -= 1;
    M += 12;
  }
  int64_t B = 2 - Y / 100 + Y / 400;
  auto i0 = static_cast<int64_t>(365.25 * static_cast<double>(Y + 4716));
  auto i1 = static_cast<int64_t>(30.6001 * static_cast<double>(M + 1));
  return static_cast<double>(i0) + static_cast<double>(i1) + D + (h + mi / 60) / 24 + static_cast<double>(B) - 1524.5;
}

}  // namespace mirvex::ext
