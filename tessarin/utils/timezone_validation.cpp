/*
 * Picks a time zone name that the database knows, trying the device's name first, then the zone at
 * the coordinates, then "UTC". The coordinate lookup is one replaceable function shared by the
 * whole process, and the result records which step gave the zone and why.
 */
#include "tessarin/utils/timezone_validation.h"

#include "core/time_zone.h"
#include "platform/time_zone_lookup.h"

namespace tessarin {
namespace {

// The platform's offline lookup until someone installs another (or none, with nullptr).
CoordinateZoneLookup& lookup() {
  static CoordinateZoneLookup l = [](double latitude, double longitude) -> std::optional<std::string> {
    auto name = platform::TimeZoneLookup::zoneNameAt(latitude, longitude);
    return name ? std::optional<std::string>(*name) : std::nullopt;
  };
  return l;
}

bool known(const std::string& name) { return !name.empty() && core::TimeZone::find(name) != nullptr; }

}  // namespace

std::optional<std::string> CoordinateZones::zoneAt(double latitude, double longitude) {
  // An empty std::function throws when called, so a removed lookup is answered here without
  // raising an exception.
  if (!lookup()) return std::nullopt;
  try {
    return lookup()(latitude, longitude);
  } catch (...) {
    // A lookup that throws counts as a point without a zone, which lets validateTimezone go on to
    // UTC.
    return std::nullopt;
  }
}

void CoordinateZones::setLookup(CoordinateZoneLookup l) { lookup() = std::move(l); }

std::string_view timezoneFallbackTypeName(TimezoneFallbackType type) {
  return type == TimezoneFallbackType::coordinates ? "coordinates" : "utc";
}

TimezoneValidationResult validateTimezone(const std::string& deviceTimezone, double latitude, double longitude) {
  if (known(deviceTimezone)) return {deviceTimezone, deviceTimezone, false, std::nullopt, std::nullopt};
  auto zone = CoordinateZones::zoneAt(latitude, longitude);
  // The lookup's name is checked against the database too, since an installed lookup may return a
  // name that the database lacks.
  if (zone && known(*zone)) {
    std::string reason = deviceTimezone.empty()
                             ? "Device timezone was empty"
                             : "Device timezone \"" + deviceTimezone + "\" not found in timezone database";
    return {*zone, deviceTimezone, true, TimezoneFallbackType::coordinates, reason};
  }
  return {"UTC", deviceTimezone, true, TimezoneFallbackType::utc,
          "Both device timezone \"" + deviceTimezone + "\" and coordinate-based fallback failed"};
}

std::string getValidTimezone(const std::string& deviceTimezone, double latitude, double longitude) {
  return validateTimezone(deviceTimezone, latitude, longitude).timezone;
}

}  // namespace tessarin
