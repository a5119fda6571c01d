#pragma once
// Whether distances are shown in miles: the host's measurement system ("readMeasurementSystem" on
// "com.zandrel.zandrel/measurement_system", asked once per process), else the device locale's
// region (US, GB, LR and MM use miles).

#include <optional>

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
  static void resetForTesting();
};

}  // namespace tessarin
