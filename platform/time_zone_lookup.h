#pragma once
// The offline coordinates-to-time-zone lookup: which IANA zone holds a point, from the time-zone
// boundaries of timezone-boundary-builder (OpenStreetMap data, ODbL; shipped by the npm package
// geo-tz and turned into an embedded index at build time by platform/tools/make_tz_index.cpp).
//
// Boundaries are simplified to about 33 m, so a point within that distance of a border may get
// the neighbour's zone. A point in no zone's boundary (open sea, Antarctic ice without a zone)
// gets the nautical zone of its longitude ("Etc/GMT-3" for 37.5°E to 52.5°E). A point on
// disputed ground gets the first zone the data lists for it. Thread-safe: the index is read
// only.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {
class TimeZone;
}

namespace platform {

class TimeZoneLookup {
 public:
  // The zone's name at the point; none for a latitude outside -90..90, a longitude outside
  // -180..180 or a coordinate that is not a number.
  static std::optional<std::string_view> zoneNameAt(double latitude, double longitude);

  // The nautical zone of a longitude: 15° bands centred on multiples of 15°, "Etc/GMT" around
  // Greenwich, "Etc/GMT-12" east of 172.5° and "Etc/GMT+12" west of -172.5°.
  static std::string nauticalZoneName(double longitude);

  // The zone at the point from the time-zone database. A point without a zone, or a name the
  // database lacks, gives the device's zone; that fallback is logged (source "time_zone").
  static const core::TimeZone& zoneAt(double latitude, double longitude);

  // The embedded index's size in bytes, and the zones it can answer besides the nautical ones.
  static size_t indexBytes();
  static std::vector<std::string_view> zoneNames();
};

}  // namespace platform
