#pragma once
// The time zone the app sets up with: the device's when the time-zone database knows it, else the
// zone of the coordinates, else UTC. The coordinates' zone comes from the offline
// coordinates-to-zone lookup (platform::TimeZoneLookup unless another is installed).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessarin {

// The zone name at a point, or none.
using CoordinateZoneLookup = std::function<std::optional<std::string>(double latitude, double longitude)>;

class CoordinateZones {
 public:
  static std::optional<std::string> zoneAt(double latitude, double longitude);
  // Replaces the lookup; nullptr: none (every point has no zone).
  static void setLookup(CoordinateZoneLookup lookup);
};

enum class TimezoneFallbackType { coordinates, utc };
std::string_view timezoneFallbackTypeName(TimezoneFallbackType type);  // "coordinates", "utc"

struct TimezoneValidationResult {
  std::string timezone;        // the zone to use
  std::string deviceTimezone;  // as given
  bool usedFallback = false;
  std::optional<TimezoneFallbackType> fallbackType;
  std::optional<std::string> reason;
  bool operator==(const TimezoneValidationResult&) const = default;
};

// Never fails; "UTC" is the last resort.
TimezoneValidationResult validateTimezone(const std::string& deviceTimezone, double latitude, double longitude);
std::string getValidTimezone(const std::string& deviceTimezone, double latitude, double longitude);

}  // namespace tessarin
