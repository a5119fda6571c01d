#pragma once
// Prayer-time managers for tests: no feature flags, the widget reload and the shared location
// answered at once.

#include <memory>
#include <string>

#include "runtime/future.h"
#include "runtime/change_notifier.h"
#include "tessarin/backend/managers/prayer_time_manager.h"

namespace tessarin::testing {

// The dependencies such a manager takes; `revision`, when given, outlives it.
inline PrayerTimeManagerDependencies quietPrayerTimeDependencies(runtime::ValueNotifier<int64_t>* revision = nullptr) {
  PrayerTimeManagerDependencies d;
  d.isFeatureEnabled = [](FeatureFlag) { return false; };
  d.featureFlagRevision = revision;
  d.encodedFeatureFlags = [] { return std::string("{}"); };
  d.requestWidgetReload = [] { return runtime::Future<void>::done(); };
  d.syncSharedLocation = [](double, double) { return runtime::Future<void>::done(); };
  return d;
}

// One in London, for tests that only need one to exist; `revision` outlives the manager.
inline std::shared_ptr<PrayerTimeManager> makeLondonPrayerTimeManager(runtime::ValueNotifier<int64_t>& revision) {
  PrayerTimeManagerSettings s;
  s.latitude = 51.5072;
  s.longitude = -0.1276;
  s.cityName = "London";
  return std::make_shared<PrayerTimeManager>(s, quietPrayerTimeDependencies(&revision));
}

}  // namespace tessarin::testing
