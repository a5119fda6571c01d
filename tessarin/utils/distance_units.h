#pragma once
// Whether distances are shown in miles: the host's measurement system ("readMeasurementSystem" on
// "com.zandrel.zandrel/measurement_system", asked once per process), else the device locale's
// region (US, GB, LR and MM use miles).

#include <optional>
#include <string>

#include "runtime/future.h"

namespace tessarin {

class DistanceUnits {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/measurement_system";
  // The first call asks the host; every call gives that one request. Never fails.
  static runtime::Future<void> ensureLoaded();
  // Starts the request when needed; the host's answer when there is one, else the locale rule.
  static bool usesMiles();
  static std::optional<bool> hostAnswer();

  // A distance given in kilometres, in the unit in use (or the one asked): below 1 in yards or
  // metres to the nearest 10, from 100 whole, else one decimal; thousands grouped by commas.
  static std::string format(double kilometres);
  static std::string format(double kilometres, bool miles);
  // The mosque search radius, 20 miles: "20 mi" or "32 km".
  static std::string formatRadius();
  static std::string formatRadius(bool miles);
  static constexpr double kKilometresToMiles = 0.621371;
  static constexpr double kSearchRadiusKilometres = 20 / kKilometresToMiles;
  static void resetForTesting();
};

}  // namespace tessarin
