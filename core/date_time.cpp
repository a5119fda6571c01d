/*
 * Builds, reads, prints and parses instants counted in microseconds since 1970 in UTC. Fields
 * become a wall reading through wallMicrosOf, and a zone turns that reading into an instant; the
 * way back adds the zone's offset at the instant and lets wallFieldsOf split the sum. A DateTime
 * reads either in UTC or in the device's zone, which is looked up at each call, so its fields
 * follow a change of that zone, while a ZonedDateTime reads in its own. The current time comes
 * from a process-wide clock that can be replaced.
 */
#include "core/date_time.h"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <charconv>

#include "core/civil.h"
#include "core/errors.h"
#include "core/time_zone.h"

namespace core {

using civil::floorDiv;
using civil::floorMod;

namespace {
// Floor division on the wide type, so that no field's normalisation can overflow.
__int128 floorDiv128(__int128 a, int64_t b) {
  // C++ division truncates towards zero, so a negative inexact quotient needs one less: -1 / 12
  // gives 0 and becomes -1, which puts month 0 in the previous year.
  __int128 q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
}  // namespace

// The result reads the fields as if they were UTC; applying a zone is left to the caller. Fields
// roll over rather than fail: month 14 of 2025 gives y 2026 and m 2.
int64_t wallMicrosOf(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                     int64_t second, int64_t millisecond, int64_t microsecond) {
  // Fields are summed wide and the reading checked against the reach of a date-time, so that
  // absurd fields (a parsed year 999999, an hour of 2^62) are refused instead of wrapping.
  __int128 m0 = __int128(month) - 1;
  __int128 y = year + floorDiv128(m0, 12);
  // The year is bounded before it is narrowed for daysFromCivil, which works in 64 bits.
  if (y < -kMaxCivilYear || y > kMaxCivilYear) throw ArgumentError(kOutOfRangeMessage, "year", std::to_string(year));
  int64_t m = int64_t(m0 - floorDiv128(m0, 12) * 12) + 1;
  // Only the first of the month goes through daysFromCivil; the day is added in 128 bits, so a
  // huge one cannot overflow there.
  __int128 days = __int128(civil::daysFromCivil(int64_t(y), m, 1)) + day - 1;
  __int128 wall = days * Duration::kMicrosPerDay + __int128(hour) * Duration::kMicrosPerHour +
                  __int128(minute) * Duration::kMicrosPerMinute + __int128(second) * Duration::kMicrosPerSecond +
                  __int128(millisecond) * Duration::kMicrosPerMilli + microsecond;
  constexpr __int128 kReach = __int128(kMaxDaysFromEpoch) * Duration::kMicrosPerDay;
  if (wall < -kReach || wall > kReach) {
    throw ArgumentError(kOutOfRangeMessage, "date",
                        fmt::format("{}-{}-{} {}:{}:{}.{:03}{:03}", year, month, day, hour, minute, second,
                                    millisecond, microsecond));
  }
  return int64_t(wall);
}

WallFields wallFieldsOf(int64_t wall) {
  // Flooring keeps rest within 0 and one day even before 1970: a wall of -1 gives day -1 and rest
  // 86399999999, which reads 1969-12-31 23:59:59.999999.
  int64_t days = floorDiv(wall, Duration::kMicrosPerDay);
  int64_t rest = wall - days * Duration::kMicrosPerDay;
  auto ymd = civil::civilFromDays(days);
  WallFields f{};
  f.year = ymd.year;
  f.month = ymd.month;
  f.day = ymd.day;
  f.hour = static_cast<int>(rest / Duration::kMicrosPerHour);
  f.minute = static_cast<int>(rest / Duration::kMicrosPerMinute % 60);
  f.second = static_cast<int>(rest / Duration::kMicrosPerSecond % 60);
  f.millisecond = static_cast<int>(rest / Duration::kMicrosPerMilli % 1000);
  f.microsecond = static_cast<int>(rest % 1000);
  f.weekday = civil::weekdayFromDays(days);
  return f;
}

// ---- the process clock ----

namespace {
std::atomic<const Clock*> gClock{nullptr};
}  // namespace

// Only the pointer is stored, so the clock must outlive its use here; null brings the system clock
// back. The release store pairs with the acquire load in nowMicros, so a thread that sees the
// pointer also sees the clock fully built.
void setClock(const Clock* clock) { gClock.store(clock, std::memory_order_release); }

int64_t nowMicros() {
  if (const Clock* c = gClock.load(std::memory_order_acquire)) return c->nowMicros();
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// ---- DateTime ----

DateTime DateTime::utc(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                       int64_t second, int64_t millisecond, int64_t microsecond) {
  return DateTime(wallMicrosOf(year, month, day, hour, minute, second, millisecond, microsecond), true);
}

DateTime DateTime::local(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                         int64_t second, int64_t millisecond, int64_t microsecond) {
  int64_t wall = wallMicrosOf(year, month, day, hour, minute, second, millisecond, microsecond);
  return DateTime(TimeZone::device().instantOfWall(wall), false);
}

WallFields DateTime::fields() const {
  if (utc_) return wallFieldsOf(us_);
  // The offset is the one in force at this instant, not today's, so summer and winter dates each
  // read correctly.
  return wallFieldsOf(us_ + TimeZone::device().offsetSecondsAt(us_) * Duration::kMicrosPerSecond);
}

Duration DateTime::timeZoneOffset() const {
  if (utc_) return Duration();
  return Duration::seconds(TimeZone::device().offsetSecondsAt(us_));
}

std::string DateTime::timeZoneName() const {
  if (utc_) return "UTC";
  return TimeZone::device().offsetAt(us_).abbreviation;
}

namespace {

std::string yearText(int64_t y) {
  // The sign is written apart because a width of four would count it: -44 gives "-0044", not
  // "-044".
  if (y < 0) return fmt::format("-{:04}", -y);
  return fmt::format("{:04}", y);
}

std::string format(const WallFields& f, char sep) {
  std::string s = fmt::format("{}-{:02}-{:02}{}{:02}:{:02}:{:02}.{:03}", yearText(f.year), f.month, f.day,
                              sep, f.hour, f.minute, f.second, f.millisecond);
  // Microseconds appear only when they are not zero: 5 ms prints ".005", and 5 ms with 7 µs prints
  // ".005007".
  if (f.microsecond != 0) s += fmt::format("{:03}", f.microsecond);
  return s;
}

std::string offsetText(int64_t seconds, bool colon) {
  // Hours and minutes are taken from the magnitude, so -1800 prints "-00:30" with its sign kept
  // although the hour is zero.
  int64_t a = seconds < 0 ? -seconds : seconds;
  return fmt::format("{}{:02}{}{:02}", seconds < 0 ? '-' : '+', a / 3600, colon ? ":" : "", a / 60 % 60);
}

// A small cursor over the text for parse.
struct Cursor {
  // A failed number or eat leaves the position where it was, so the parser can try another form at
  // the same place.
  std::string_view s;
  size_t i = 0;
  bool done() const { return i >= s.size(); }
  // The end reads as '\0', which lets callers compare the next character without a bounds test.
  char peek() const { return done() ? '\0' : s[i]; }
  bool digit() const { return !done() && s[i] >= '0' && s[i] <= '9'; }
  // Exactly n digits.
  bool number(int n, int64_t& out) {
    if (i + n > s.size()) return false;
    int64_t v = 0;
    for (int k = 0; k < n; ++k) {
      char c = s[i + k];
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    out = v;
    i += n;
    return true;
  }
  bool eat(char c) {
    if (peek() != c) return false;
    ++i;
    return true;
  }
};

}  // namespace

std::string DateTime::toString() const {
  std::string s = format(fields(), ' ');
  // Device time is printed without a mark, and tryParse reads unmarked text as device time again.
  if (utc_) s += 'Z';
  return s;
}

std::string DateTime::toIso8601String() const {
  std::string s = format(fields(), 'T');
  if (utc_) s += 'Z';
  return s;
}

std::optional<DateTime> DateTime::tryParse(std::string_view text) {
  Cursor c{text};
  int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, micros = 0;
  bool signedYear = c.peek() == '-' || c.peek() == '+';
  bool negativeYear = c.eat('-');
  if (!negativeYear) c.eat('+');
  size_t start = c.i;
  while (c.digit()) ++c.i;
  // The digits are counted first and the cursor put back, because number needs an exact count.
  // Eight unsigned digits are a whole date, four to six are a year followed by dashes, and other
  // runs are refused.
  size_t run = c.i - start;
  c.i = start;
  if (run == 8 && !signedYear) {
    // Basic form "20260301".
    if (!c.number(4, year) || !c.number(2, month) || !c.number(2, day)) return std::nullopt;
  } else if (run >= 4 && run <= 6) {
    if (!c.number(static_cast<int>(run), year)) return std::nullopt;
    if (!c.eat('-') || !c.number(2, month) || !c.eat('-') || !c.number(2, day)) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (negativeYear) year = -year;
  bool isUtc = false;
  int64_t offsetSeconds = 0;
  if (!c.done()) {
    if (!(c.eat('T') || c.eat('t') || c.eat(' '))) return std::nullopt;
    if (!c.number(2, hour)) return std::nullopt;
    // The first separator settles the style for the rest: "09:30:15" and "093015" pass, but
    // "09:3015" leaves digits over and is refused. Minutes and seconds may be absent.
    bool colons = c.peek() == ':';
    if (c.eat(':') || c.digit()) {
      if (!c.number(2, minute)) return std::nullopt;
      if ((colons && c.eat(':')) || (!colons && c.digit())) {
        if (!c.number(2, second)) return std::nullopt;
        if (c.eat('.') || c.eat(',')) {
          if (!c.digit()) return std::nullopt;
          // The first decimal is worth 100000 µs and each later one a tenth of that, so ".5" gives
          // 500000; digits after the sixth are consumed but add nothing.
          int64_t scale = 100000;
          while (c.digit()) {
            if (scale > 0) micros += (c.peek() - '0') * scale;
            scale /= 10;
            ++c.i;
          }
        }
      }
    }
    if (c.eat('Z') || c.eat('z')) {
      isUtc = true;
    } else if (c.peek() == '+' || c.peek() == '-') {
      int sign = c.peek() == '-' ? -1 : 1;
      ++c.i;
      int64_t oh = 0, om = 0;
      if (!c.number(2, oh)) return std::nullopt;
      c.eat(':');
      if (c.digit() && !c.number(2, om)) return std::nullopt;
      if (oh > 23 || om > 59) return std::nullopt;
      // Text with an offset yields a UTC value, and the offset itself is not kept. "09:00+05:30"
      // has an offset of 19800 seconds and becomes 03:30 UTC.
      isUtc = true;
      offsetSeconds = sign * (oh * 3600 + om * 60);
    }
    if (!c.done()) return std::nullopt;
  }
  // A field out of its range is no date: 2026-13-01 or 25:61 would otherwise roll over silently.
  if (month < 1 || month > 12 || day < 1 || day > civil::daysInMonth(year, int(month)) || hour > 23 ||
      minute > 59 || second > 59) {
    // The month is tested before daysInMonth uses it as an index. Hours, minutes and seconds need
    // no lower bound, since number reads digits alone.
    return std::nullopt;
  }
  int64_t wall = 0;
  try {
    wall = wallMicrosOf(year, month, day, hour, minute, second, 0, micros);
  } catch (const ArgumentError&) {
    // Valid fields can still name a year beyond the supported reach; the error is turned into an
    // empty result so that tryParse keeps to its way of reporting failure.
    return std::nullopt;
  }
  if (isUtc) return DateTime(wall - offsetSeconds * Duration::kMicrosPerSecond, true);
  // Without Z or an offset the text is a wall reading in the device's zone.
  return DateTime(TimeZone::device().instantOfWall(wall), false);
}

DateTime DateTime::parse(std::string_view text) {
  if (auto d = tryParse(text)) return *d;
  throw FormatError("Invalid date format", 0);
}

// ---- ZonedDateTime ----

ZonedDateTime ZonedDateTime::of(const TimeZone& zone, int64_t year, int64_t month, int64_t day,
                                int64_t hour, int64_t minute, int64_t second, int64_t millisecond,
                                int64_t microsecond) {
  int64_t wall = wallMicrosOf(year, month, day, hour, minute, second, millisecond, microsecond);
  return ZonedDateTime(zone.instantOfWall(wall), zone);
}

WallFields ZonedDateTime::fields() const {
  return wallFieldsOf(us_ + zone_->offsetSecondsAt(us_) * Duration::kMicrosPerSecond);
}

Duration ZonedDateTime::timeZoneOffset() const { return Duration::seconds(zone_->offsetSecondsAt(us_)); }

std::string ZonedDateTime::timeZoneName() const { return zone_->offsetAt(us_).abbreviation; }

std::string ZonedDateTime::toString() const {
  std::string s = format(fields(), ' ');
  if (zone_->isUtc()) return s + 'Z';
  // The offset has no colon here, as in "+0300", while toIso8601String writes "+03:00".
  return s + offsetText(zone_->offsetSecondsAt(us_), false);
}

std::string ZonedDateTime::toIso8601String() const {
  std::string s = format(fields(), 'T');
  if (zone_->isUtc()) return s + 'Z';
  return s + offsetText(zone_->offsetSecondsAt(us_), true);
}

}  // namespace core
