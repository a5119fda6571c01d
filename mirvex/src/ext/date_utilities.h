#pragma once
// The face of the library that the native extensions call (namespace mirvex::ext):
// calendar days and instants as the extensions see them.
//
// An instant is a double of seconds since 1970-01-01T00:00:00Z. Date components carry each
// field as optional, as the platform's calendar does; a calendar day is components with year,
// month and day. The library calendar is the Gregorian calendar in UTC: components become an
// instant by proleptic civil arithmetic, with months and days out of range rolling over.
// Years beyond ±100,000 are outside the supported range: the calendar forms no instant there.

#include <cmath>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "core/civil.h"
#include "mirvex/src/calculation_parameters.h"
#include "mirvex/src/internal/hour_fields.h"

namespace mirvex::ext {

using Instant = double;

struct DateComponents {
  std::optional<int64_t> year, month, day, hour, minute, second, nanosecond;

  DateComponents() = default;
  DateComponents(int64_t year, int64_t month, int64_t day) : year(year), month(month), day(day) {}

  bool operator==(const DateComponents&) const = default;
  // "2026-03-07", with "?" for an absent field; for messages and test output.
  std::string description() const;
};
std::ostream& operator<<(std::ostream& out, const DateComponents& d);

// --- calendar days (day 0 = 1970-01-01, proleptic Gregorian) ---
bool isValidCivilDate(int64_t year, int64_t month, int64_t day);
int64_t civilDayNumber(int64_t year, int64_t month, int64_t day);
struct CivilDate {
  int64_t year;
  int month, day;
  bool operator==(const CivilDate&) const = default;
};
CivilDate civilDate(int64_t dayNumber);
// Year padded with "0" to at least four characters, month and day to two: "0987-01-02".
std::string isoDayString(int64_t dayNumber);

// --- the library calendar ---
// The instant of the components: an absent year, month or day counts as 1, an absent hour,
// minute, second or nanosecond as 0. Nothing beyond the supported years.
std::optional<Instant> instantOf(const DateComponents& components);
// Year, month, day, hour, minute and second of an instant (the fraction of the second
// dropped); no fields for an instant beyond the supported years or not a number.
DateComponents componentsOf(Instant t);
// Year, month and day only.
DateComponents dayOf(Instant t);
// Year, month and day present and a real day of the Gregorian calendar.
bool isCalendarDay(const DateComponents& d);
// 0:00 UTC of a calendar day (isCalendarDay holds) as instantOf gives it, without the rest of
// instantOf's fields and roll-over; nothing beyond the supported years.
std::optional<Instant> midnightOfCalendarDay(const DateComponents& day);

// The time of day `hours` after 0:00 UTC of `day` as an instant, carried at the precision:
// whole seconds (hours, minutes, seconds each floored, each within 32 bits) or whole
// microseconds (|hours| < 1e9). Nothing unless `hours` is a normal number (0, subnormal,
// infinite and NaN hours give nothing) or when `day` forms no instant.
std::optional<Instant> timeComponents(double hours, TimePrecision precision, const DateComponents& day);
// The same from the day's 0:00 UTC as an instant.
std::optional<Instant> timeOfDay(Instant midnight, double hours, TimePrecision precision);

// The instant rounded to the minute. With wholeSeconds the fraction of a second is dropped
// first (none keeps the whole second); with microseconds the instant is taken to the nearest
// microsecond, and up moves anything not exactly on a minute to the next one. Inline: a day
// rounds six times.
inline Instant rounded(Instant t, MinuteRounding mode, TimePrecision precision) {
  // Beyond what 64 bits of microseconds hold the calendar cannot rebuild the instant.
  if (!(std::fabs(t) < 9e12)) return t;
  if (precision == TimePrecision::wholeSeconds) {
    // The whole second at or before t (within 9e12 the conversion is exact) and its second of
    // the minute, from one truncation and one remainder.
    auto s = static_cast<int64_t>(t);
    s -= static_cast<double>(s) > t;
    int64_t r = s % 60;
    if (r < 0) r += 60;
    const int64_t f = s - r;
    switch (mode) {
      case MinuteRounding::nearest:
        return static_cast<double>(r >= 30 ? f + 60 : f);
      case MinuteRounding::up:
        return static_cast<double>(r > 0 ? f + 60 : f);
      case MinuteRounding::down:
        return static_cast<double>(f);
      case MinuteRounding::none:
        break;
    }
    return static_cast<double>(s);
  }
  int64_t u = std::llround(t * 1e6);
  int64_t r = core::civil::floorMod(u, 60000000);
  int64_t f = u - r;
  switch (mode) {
    case MinuteRounding::nearest:
      u = r >= 30000000 ? f + 60000000 : f;
      break;
    case MinuteRounding::up:
      u = r != 0 ? f + 60000000 : f;
      break;
    case MinuteRounding::down:
      u = f;
      break;
    case MinuteRounding::none:
      break;
  }
  return static_cast<double>(u) / 1e6;
}

// The Julian day of the components: absent year, month or day count as 1, absent hour and
// minute as 0; seconds and smaller fields are ignored.
double julianDay(const DateComponents& components);

}  // namespace mirvex::ext
