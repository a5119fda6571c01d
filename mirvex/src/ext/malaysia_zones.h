#pragma once
// JAKIM's zones as the extensions see them: a zone by its code, the zones in force on a day,
// and the zone in force at a point on a day, over the map read from "malaysia_zones.txt" of
// the resource bundle (the same geometry and resolution as the app's face). A missing or
// refused resource leaves the map empty: no zone is ever found, and nothing is reported.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mirvex/src/coordinates.h"
#include "mirvex/src/ext/date_utilities.h"
#include "mirvex/src/malaysia/malaysia_zone_map.h"

namespace mirvex::ext {

class ResourceBundle;

// One zone; cheap to copy. Equal and hashed by code alone.
class MalaysiaZone {
 public:
  const std::string& code() const { return record_->code; }
  const std::string& state() const { return record_->state; }
  const std::string& areas() const { return record_->areas; }
  Coordinates referencePoint() const { return {record_->latitude, record_->longitude}; }
  // Split from the day key (year, month, day); absent when open.
  std::optional<DateComponents> validFrom() const;
  std::optional<DateComponents> validTo() const;
  // The replacing zones, in the record's order; codes that name no zone are left out.
  std::vector<MalaysiaZone> successors() const;
  // The date has a day key (year, month and day, each within 32 bits) within the validity.
  bool inForce(const DateComponents& date) const;
  std::string description() const { return "MalaysiaZone(" + code() + ")"; }
  const MalaysiaZoneRecord& record() const { return *record_; }

  bool operator==(const MalaysiaZone& o) const { return record_ == o.record_ || code() == o.code(); }

  // A zone of `map`, which must outlive it.
  explicit MalaysiaZone(const MalaysiaZoneRecord& record) : record_(&record) {}

 private:
  const MalaysiaZoneRecord* record_;
};
std::ostream& operator<<(std::ostream& out, const MalaysiaZone& zone);

// year·10000 + month·100 + day when the date has all three, each within 32 bits.
std::optional<int64_t> dayKeyOf(const DateComponents& date);

struct MalaysiaZones {
  MalaysiaZones() = delete;
  static std::optional<MalaysiaZone> zone(std::string_view code);  // exact, case-sensitive
  static std::vector<MalaysiaZone> on(const DateComponents& date);
  // Absent off the globe (NaN included), for a date without a day key, or where no zone holds.
  static std::optional<MalaysiaZone> resolve(const Coordinates& coordinates, const DateComponents& date);
  static std::vector<MalaysiaZone> all();

  // The process's map, read from the library's bundle on first use, once.
  static const MalaysiaZoneMap& map();
  // The map a bundle gives: its "malaysia_zones.txt", or the empty map when the resource is
  // missing or refused.
  static MalaysiaZoneMap load(const ResourceBundle& bundle);
};

}  // namespace mirvex::ext

template <>
struct std::hash<mirvex::ext::MalaysiaZone> {
  size_t operator()(const mirvex::ext::MalaysiaZone& z) const noexcept { return std::hash<std::string>{}(z.code()); }
};
