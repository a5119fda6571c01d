/*
 * Answers which Malaysian zones exist, hold on a day or hold at a point, from one zone map that is
 * loaded on first use and then kept. A date is first packed into an integer day key, the map or
 * its records are asked with that key, and the record found is wrapped in a MalaysiaZone, which
 * holds only a pointer to it. A date that has no key gives an empty answer, not an error.
 */
#include "mirvex/src/ext/malaysia_zones.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "mirvex/src/ext/resource_bundle.h"

namespace mirvex::ext {

namespace {

// Unpacks a key such as 20240315 into 2024, 3 and 15. The open marker is compared first, because
// it would otherwise be split like a real date.
std::optional<DateComponents> dayOfKey(int64_t key, int64_t open) {
  if (key == open) return std::nullopt;
  return DateComponents(key / 10000, key / 100 % 100, key % 100);
}

bool fitsInt32(int64_t v) { return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); }

}  // namespace

// The 32-bit limits keep the multiplication by 10000 within int64_t. The calendar is not
// consulted: 31 February 2024 gives 20240231, which sorts between 20240229 and 20240301.
std::optional<int64_t> dayKeyOf(const DateComponents& d) {
  if (!d.year || !d.month || !d.day || !fitsInt32(*d.year) || !fitsInt32(*d.month) || !fitsInt32(*d.day)) {
    return std::nullopt;
  }
  return *d.year * 10000 + *d.month * 100 + *d.day;
}

std::optional<DateComponents> MalaysiaZone::validFrom() const {
  return dayOfKey(record_->validFrom, MalaysiaZoneRecord::kOpenFrom);
}

std::optional<DateComponents> MalaysiaZone::validTo() const {
  return dayOfKey(record_->validTo, MalaysiaZoneRecord::kOpenTo);
}

std::vector<MalaysiaZone> MalaysiaZone::successors() const {
  std::vector<MalaysiaZone> out;
  for (const std::string& code : record_->successors) {
    if (auto z = MalaysiaZones::zone(code)) out.push_back(*z);
  }
  return out;
}

bool MalaysiaZone::inForce(const DateComponents& date) const {
  auto key = dayKeyOf(date);
  return key && record_->inForceOn(*key);
}

std::ostream& operator<<(std::ostream& out, const MalaysiaZone& zone) { return out << zone.description(); }

MalaysiaZoneMap MalaysiaZones::load(const ResourceBundle& bundle) {
  auto bytes = bundle.data("malaysia_zones", "txt");
  auto map = MalaysiaZoneMap::parseExtension(bytes.value_or(std::string_view()));
  // A missing resource has already been parsed as empty text, so this second parse matters for a
  // refused one. The dereference below relies on empty input being accepted.
  if (!map) map = MalaysiaZoneMap::parseExtension({});
  return std::move(*map);
}

const MalaysiaZoneMap& MalaysiaZones::map() {
  // Zones handed out point into this map's records, so it has to stay in place and unchanged for
  // as long as they are used.
  static const MalaysiaZoneMap map = load(ResourceBundle::module());
  return map;
}

std::optional<MalaysiaZone> MalaysiaZones::zone(std::string_view code) {
  const MalaysiaZoneRecord* record = map().zone(code);
  if (!record) return std::nullopt;
  return MalaysiaZone(*record);
}

std::vector<MalaysiaZone> MalaysiaZones::on(const DateComponents& date) {
  std::vector<MalaysiaZone> out;
  auto key = dayKeyOf(date);
  if (!key) return out;
  for (const MalaysiaZoneRecord& z : map().zones()) {
    if (z.inForceOn(*key)) out.emplace_back(z);
  }
  return out;
}

std::optional<MalaysiaZone> MalaysiaZones::resolve(const Coordinates& c, const DateComponents& date) {
  // Written as a negated "within range" test because comparisons with NaN are false, so a NaN
  // coordinate is turned away too.
  if (!(std::fabs(c.latitude) <= 90 && std::fabs(c.longitude) <= 180)) return std::nullopt;
  auto key = dayKeyOf(date);
  if (!key) return std::nullopt;
  auto code = map().zoneAt(*key, c.latitude, c.longitude);
  if (!code) return std::nullopt;
  return zone(*code);
}

std::vector<MalaysiaZone> MalaysiaZones::all() {
  std::vector<MalaysiaZone> out;
  for (const MalaysiaZoneRecord& z : map().zones()) out.emplace_back(z);
  return out;
}

}  // namespace mirvex::ext
