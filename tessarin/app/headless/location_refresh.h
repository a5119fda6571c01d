#pragma once
// The app's automatic location update, started headless on the data directory for the host's
// `location refresh`: the device is where the host's location stand-in says (the stored
// simulated position, or one given for the run), the prayer-time manager is built as the
// start-up builds it, and the update runs as the prayers screen starts it. What it stores stays
// in the preferences, so `today` then uses the place.

#include <cstdint>
#include <optional>
#include <string>

#include "core/json_fwd.h"
#include "platform/location_host.h"
#include "runtime/future.h"

namespace tessarin {

struct LocationRefreshReport {
  bool refreshed = false;      // a fix was applied and the refresh time stamped
  bool debugOverride = false;  // "debugLocationOverride" held the update back
  std::optional<double> latitude, longitude;
  std::optional<std::string> cityName, countryName, countryCode;
  std::optional<int64_t> lastRefreshMs;
  // Why no position was available, when the update found none ("location services are off").
  std::optional<std::string> noPosition;

  core::Json toJson() const;
  std::string toText() const;
};

runtime::Future<LocationRefreshReport> runLocationRefresh(platform::SimulatedPosition device);

}  // namespace tessarin
