#pragma once
// JAKIM's zones as the library hands them out: the zone in force at a point on a day, the
// zones in force on a day, and a zone by its code. Zones change over time (Selangor's three
// zones end on 2026-12-31 and nine district zones replace them from 2027-01-01), so every
// answer depends on the day. Backed by the embedded zone map, built on first use, once.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mirvex/src/coordinates.h"
#include "mirvex/src/date_components.h"
#include "mirvex/src/malaysia/malaysia_zone_map.h"

namespace mirvex {

// One zone of the embedded map; cheap to copy. Two zones are equal when their codes are.
class MalaysiaZone {
 public:
  const std::string& code() const { return record_->code; }      // "JHR01"
  const std::string& state() const { return record_->state; }    // "Johor"
  const std::string& areas() const { return record_->areas; }    // in Malay
  double latitude() const { return record_->latitude; }          // the reference point
  double longitude() const { return record_->longitude; }
  // The first and the last day, absent when open.
  std::optional<DateComponents> validFrom() const;
  std::optional<DateComponents> validTo() const;
  // The zones that replace this one, in the record's order.
  std::vector<MalaysiaZone> successors() const;
  bool inForceOn(const DateComponents& day) const { return record_->inForceOn(day.dayKey()); }

  bool operator==(const MalaysiaZone& o) const { return record_ == o.record_ || code() == o.code(); }
  std::string toString() const { return "MalaysiaZone(" + code() + ")"; }

 private:
  friend struct MalaysiaZones;
  explicit MalaysiaZone(const MalaysiaZoneRecord* record) : record_(record) {}
  const MalaysiaZoneRecord* record_;  // owned by the embedded map, which lives for the process
};
std::ostream& operator<<(std::ostream& out, const MalaysiaZone& zone);

struct MalaysiaZones {
  MalaysiaZones() = delete;
  // A damaged embedded map throws its core::FormatError from each of these.
  static std::optional<MalaysiaZone> zone(std::string_view code);
  // The zone in force at the point on the day, or absent. Throws core::ArgumentError
  // ("latitude" or "longitude", "must be a finite number") for a NaN or infinite coordinate.
  static std::optional<MalaysiaZone> resolve(const Coordinates& coordinates, const DateComponents& day);
  // The zones in force on the day, in file order.
  static std::vector<MalaysiaZone> on(const DateComponents& day);
  // Every zone, in file order.
  static std::vector<MalaysiaZone> all();
};

}  // namespace mirvex

template <>
struct std::hash<mirvex::MalaysiaZone> {
  size_t operator()(const mirvex::MalaysiaZone& z) const noexcept { return std::hash<std::string>{}(z.code()); }
};
