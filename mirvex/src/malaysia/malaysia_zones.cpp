/*
 * Answers zone queries from the one embedded map and wraps its records as MalaysiaZone values. A
 * wrapper holds just a pointer to its record, so no answer copies zone data. A query by point goes
 * through two steps: the map gives a code for the day, and the code then leads to the record.
 * Successors are stored as codes and are looked up again at each call.
 */
#include "mirvex/src/malaysia/malaysia_zones.h"

#include <cmath>
#include <ostream>

#include "core/errors.h"
#include "mirvex/src/internal/number_text.h"

namespace mirvex {

namespace {

// Undoes the day key: 20261231 gives 20261231 / 10000 = 2026, 202612 % 100 = 12 and 20261231 % 100
// = 31.
DateComponents dayOf(int64_t key) {
  return {static_cast<int>(key / 10000), static_cast<int>(key / 100 % 100), static_cast<int>(key % 100)};
}

void requireFinite(double value, const char* name) {
  if (!std::isfinite(value)) throw core::ArgumentError("must be a finite number", name, numberText(value));
}

}  // namespace

std::optional<DateComponents> MalaysiaZone::validFrom() const {
  // The open bound must be caught before dayOf, which would split 0 into year 0, month 0, day 0.
  if (record_->validFrom == MalaysiaZoneRecord::kOpenFrom) return std::nullopt;
  return dayOf(record_->validFrom);
}

std::optional<DateComponents> MalaysiaZone::validTo() const {
  // Split as a date, 99999999 would read as year 9999, month 99, day 99.
  if (record_->validTo == MalaysiaZoneRecord::kOpenTo) return std::nullopt;
  return dayOf(record_->validTo);
}

std::vector<MalaysiaZone> MalaysiaZone::successors() const {
  std::vector<MalaysiaZone> out;
  out.reserve(record_->successors.size());
  for (const std::string& code : record_->successors) {
    auto z = MalaysiaZones::zone(code);
    // The map refuses a text whose successors name no zone, so this cannot happen.
    if (!z) throw core::StateError("successor " + code + " of " + this->code() + " names no zone");
    out.push_back(*z);
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const MalaysiaZone& zone) { return out << zone.toString(); }

std::optional<MalaysiaZone> MalaysiaZones::zone(std::string_view code) {
  const MalaysiaZoneRecord* record = MalaysiaZoneMap::embedded().zone(code);
  if (!record) return std::nullopt;
  return MalaysiaZone(record);
}

std::optional<MalaysiaZone> MalaysiaZones::resolve(const Coordinates& coordinates, const DateComponents& day) {
  requireFinite(coordinates.latitude, "latitude");
  requireFinite(coordinates.longitude, "longitude");
  const MalaysiaZoneMap& map = MalaysiaZoneMap::embedded();
  auto code = map.zoneAt(day, coordinates.latitude, coordinates.longitude);
  if (!code) return std::nullopt;
  return MalaysiaZone(map.zone(*code));
}

std::vector<MalaysiaZone> MalaysiaZones::on(const DateComponents& day) {
  std::vector<MalaysiaZone> out;
  // Bound by reference because &z is kept: it must point into the map's own vector, not at a loop
  // copy.
  for (const MalaysiaZoneRecord& z : MalaysiaZoneMap::embedded().zones()) {
    if (z.inForceOn(day.dayKey())) out.push_back(MalaysiaZone(&z));
  }
  return out;
}

std::vector<MalaysiaZone> MalaysiaZones::all() {
  std::vector<MalaysiaZone> out;
  for (const MalaysiaZoneRecord& z : MalaysiaZoneMap::embedded().zones()) out.push_back(MalaysiaZone(&z));
  return out;
}

}  // namespace mirvex
