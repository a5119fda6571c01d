#pragma once
// The system time-zone database (IANA names, Debian's tzdata) and the process-wide device zone.

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

class TimeZone {
 public:
  struct Offset {
    int64_t seconds = 0;       // east of UTC is positive
    std::string abbreviation;  // "GMT", "BST", "+03"
    bool isDst = false;
  };

  // The zone of an IANA name, or nullptr when the database has no such zone.
  // Zones live for the process; the pointer stays valid.
  static const TimeZone* find(std::string_view name);
  // As find, but throws ArgumentError("Unknown time zone", "name", name).
  static const TimeZone& get(std::string_view name);
  static const TimeZone& utc();

  // The device's zone: $TZ or /etc/localtime at start, else UTC; the host and tests may set it.
  static const TimeZone& device();
  static void setDevice(const TimeZone& zone);

  const std::string& name() const { return name_; }
  bool isUtc() const { return impl_ == nullptr; }

  Offset offsetAt(int64_t utcMicros) const;
  int64_t offsetSecondsAt(int64_t utcMicros) const;

  // The instant whose wall clock in this zone reads `wallMicros` (microseconds since
  // 1970-01-01 of the wall clock, as if it were UTC). In a gap (clocks go forward) and in an
  // overlap (clocks go back) the offset in force before the change is used: a missing 01:30
  // becomes the instant one hour later on the new clock, a repeated 01:30 its first occurrence.
  int64_t instantOfWall(int64_t wallMicros) const;

 private:
  TimeZone(std::string name, const void* impl) : name_(std::move(name)), impl_(impl) {}
  std::string name_;
  const void* impl_;  // the zone file's rules, kept out of this header
  friend struct TimeZoneRegistry;
};

}  // namespace core
