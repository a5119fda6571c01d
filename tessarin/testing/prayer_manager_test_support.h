#pragma once
// A prayer-time manager for tests that only need one to exist: London, no feature flags, the
// widget reload and the shared location answered at once.

#include <memory>
#include <string>

#include "runtime/future.h"
#include "runtime/change_notifier.h"
#include "tessarin/backend/managers/prayer_time_manager.h"

namespace tessarin::testing {

// `revision` outlives the manager.
inline std::shared_ptr<PrayerTimeManager> makeLondonPrayerTimeManager(runtime::ValueNotifier<int64_t>& revision) {
  PrayerTimeManagerSettings s;
  s.latitude = 51.5072;
  s.longitude = -0.1276;
  s.cityName = "London";
  PrayerTimeManagerDependencies d;
  d.isFeatureEnabled = [](FeatureFlag) { return false; };
  d.featureFlagRevision = &revision;
  d.encodedFeatureFlags = [] { return std::string("{}"); };
  d.requestWidgetReload = [] { return runtime::Future<void>::done(); };
  d.syncSharedLocation = [](double, double) { return runtime::Future<void>::done(); };
  return std::make_shared<PrayerTimeManager>(s, d);
}

}  // namespace tessarin::testing
