#pragma once
// DateTime: an instant in microseconds since 1970-01-01T00:00:00Z with a flag telling whether
// it is presented in UTC or in the device's local zone. Calendar fields read in that zone.
// ZonedDateTime: the same instant presented in a named zone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/duration.h"

namespace core {

class TimeZone;

// Fields of a wall clock reading.
struct WallFields {
  int64_t year;
  int month, day, hour, minute, second, millisecond, microsecond;
  int weekday;  // 1 = Monday ... 7 = Sunday
};

// A date-time reaches 100,000,000 days either side of 1970-01-01 (-271821-04-20 to 275760-09-13).
inline constexpr int64_t kMaxDaysFromEpoch = 100'000'000;
inline constexpr int64_t kMaxCivilYear = 1'000'000'000;  // a bound before the day count is formed
inline constexpr const char* kOutOfRangeMessage = "DateTime is outside the valid range";

// Microseconds of a wall clock since 1970-01-01 00:00, from fields that may be out of range
// (day 0, hour 25, month 13 and so on roll over as on a calendar). Throws ArgumentError when
// the reading lies beyond the reach of a date-time.
int64_t wallMicrosOf(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                     int64_t second, int64_t millisecond, int64_t microsecond);
WallFields wallFieldsOf(int64_t wallMicros);

// The process clock: the real wall clock by default; the runtime's loop (and its test loop)
// installs its own so that every "now" comes from the loop.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t nowMicros() const = 0;  // microseconds since the epoch
};
// nullptr restores the system clock. The caller keeps `clock` alive while it is installed.
void setClock(const Clock* clock);
int64_t nowMicros();

class DateTime {
 public:
  constexpr DateTime() = default;

  static DateTime fromMicrosecondsSinceEpoch(int64_t us, bool isUtc = false) { return DateTime(us, isUtc); }
  static DateTime fromMillisecondsSinceEpoch(int64_t ms, bool isUtc = false) {
    return DateTime(ms * Duration::kMicrosPerMilli, isUtc);
  }
  // Calendar fields, normalised (2026-01-00 is 2025-12-31, hour 25 is 01:00 the next day).
  static DateTime utc(int64_t year, int64_t month = 1, int64_t day = 1, int64_t hour = 0,
                      int64_t minute = 0, int64_t second = 0, int64_t millisecond = 0,
                      int64_t microsecond = 0);
  // The same in the device zone; gaps and overlaps as TimeZone::instantOfWall.
  static DateTime local(int64_t year, int64_t month = 1, int64_t day = 1, int64_t hour = 0,
                        int64_t minute = 0, int64_t second = 0, int64_t millisecond = 0,
                        int64_t microsecond = 0);
  static DateTime now() { return DateTime(nowMicros(), false); }

  // ISO-8601 and the forms toString writes: "2026-03-01", "2026-03-01T18:04", "20260301",
  // "2026-03-01 18:04:00.000", optional fraction (up to microseconds, more digits ignored),
  // optional "Z" or "+hh[:mm]" / "-hhmm" (then the result is UTC). A field out of its range
  // (month 13, 30 February, 24:00, minute 60, an offset of 24 hours) is refused, not rolled
  // over. parse throws FormatError("Invalid date format", text); tryParse gives nullopt.
  static DateTime parse(std::string_view text);
  static std::optional<DateTime> tryParse(std::string_view text);

  int64_t microsecondsSinceEpoch() const { return us_; }
  int64_t millisecondsSinceEpoch() const { return civilFloorDiv(us_, Duration::kMicrosPerMilli); }
  bool isUtc() const { return utc_; }

  WallFields fields() const;
  int64_t year() const { return fields().year; }
  int month() const { return fields().month; }
  int day() const { return fields().day; }
  int hour() const { return fields().hour; }
  int minute() const { return fields().minute; }
  int second() const { return fields().second; }
  int millisecond() const { return fields().millisecond; }
  int microsecond() const { return fields().microsecond; }
  int weekday() const { return fields().weekday; }
  Duration timeZoneOffset() const;
  std::string timeZoneName() const;

  DateTime toUtc() const { return DateTime(us_, true); }
  DateTime toLocal() const { return DateTime(us_, false); }
  DateTime add(Duration d) const { return DateTime(us_ + d.inMicroseconds(), utc_); }
  DateTime subtract(Duration d) const { return DateTime(us_ - d.inMicroseconds(), utc_); }
  Duration difference(const DateTime& other) const { return Duration::microseconds(us_ - other.us_); }
  DateTime operator+(Duration d) const { return add(d); }
  DateTime operator-(Duration d) const { return subtract(d); }
  Duration operator-(const DateTime& other) const { return difference(other); }

  bool isBefore(const DateTime& o) const { return us_ < o.us_; }
  bool isAfter(const DateTime& o) const { return us_ > o.us_; }
  bool isAtSameMomentAs(const DateTime& o) const { return us_ == o.us_; }
  int compareTo(const DateTime& o) const { return us_ < o.us_ ? -1 : us_ > o.us_ ? 1 : 0; }
  // Equal when the instant and the UTC flag are equal; order is by instant only.
  bool operator==(const DateTime& o) const { return us_ == o.us_ && utc_ == o.utc_; }
  bool operator<(const DateTime& o) const { return us_ < o.us_; }
  bool operator>(const DateTime& o) const { return us_ > o.us_; }
  bool operator<=(const DateTime& o) const { return us_ <= o.us_; }
  bool operator>=(const DateTime& o) const { return us_ >= o.us_; }

  // "2025-03-05 00:00:00.000", three more digits when there are microseconds, "Z" for UTC.
  std::string toString() const;
  // "2026-03-01T18:04:00.000", the same rules.
  std::string toIso8601String() const;

 private:
  constexpr DateTime(int64_t us, bool utc) : us_(us), utc_(utc) {}
  static constexpr int64_t civilFloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
  }
  int64_t us_ = 0;
  bool utc_ = false;
};

class ZonedDateTime {
 public:
  ZonedDateTime(int64_t utcMicros, const TimeZone& zone) : us_(utcMicros), zone_(&zone) {}
  ZonedDateTime(const DateTime& instant, const TimeZone& zone)
      : us_(instant.microsecondsSinceEpoch()), zone_(&zone) {}
  // Wall fields in `zone`, normalised; gaps and overlaps as TimeZone::instantOfWall.
  static ZonedDateTime of(const TimeZone& zone, int64_t year, int64_t month = 1, int64_t day = 1,
                          int64_t hour = 0, int64_t minute = 0, int64_t second = 0,
                          int64_t millisecond = 0, int64_t microsecond = 0);

  const TimeZone& zone() const { return *zone_; }
  int64_t microsecondsSinceEpoch() const { return us_; }
  DateTime toUtc() const { return DateTime::fromMicrosecondsSinceEpoch(us_, true); }
  DateTime toLocal() const { return DateTime::fromMicrosecondsSinceEpoch(us_, false); }
  WallFields fields() const;
  Duration timeZoneOffset() const;
  std::string timeZoneName() const;
  ZonedDateTime add(Duration d) const { return ZonedDateTime(us_ + d.inMicroseconds(), *zone_); }

  bool operator==(const ZonedDateTime& o) const { return us_ == o.us_ && zone_ == o.zone_; }
  bool isBefore(const ZonedDateTime& o) const { return us_ < o.us_; }
  bool isAfter(const ZonedDateTime& o) const { return us_ > o.us_; }

  // "2026-03-29 02:30:00.000+0100"; "Z" in place of the offset for UTC.
  std::string toString() const;
  // "2026-03-29T02:30:00.000+01:00"; "Z" for UTC.
  std::string toIso8601String() const;

 private:
  int64_t us_;
  const TimeZone* zone_;
};

}  // namespace core
