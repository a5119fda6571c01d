/*
 * Builds a PrayerTimeManager whose dependencies are lambdas over the fixture's own fields. They
 * read at call time, so a test can change flags, policyJson, language or variant after make() and
 * the manager sees it when it next asks; only a raised `revision` announces a change. What the
 * manager does outward is recorded in the same fields. It holds `this` and a pointer to
 * `revision`, so it must be destroyed before the fixture.
 */
#pragma once
// What the prayer-time manager's tests share: the telemetry fixture (loop, in-memory preferences,
// recording vendors, a fresh data directory), injected flags and policy, and counters of the
// widget exports.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/time_zone.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin::testing {

class ManagerTest : public TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    // zone() changes a process-wide setting, so the zone found here is put back in TearDown for
    // the tests that follow.
    savedZone_ = &core::TimeZone::device();
    crash->setEnabled(true);
    // The fallback is reported once per process; without this, a test counting reports would
    // depend on which tests ran before it.
    PrayerTimeManager::resetPolarFallbackReportedForTesting();
  }
  void TearDown() override {
    manager.reset();
    loop.runUntilIdle();
    core::TimeZone::setDevice(*savedZone_);
    TelemetryTest::TearDown();
  }
  void resetSingletons() override {
    TelemetryTest::resetSingletons();
    FeatureFlagManager::resetForTesting();
  }

  PrayerTimeManagerDependencies deps() {
    PrayerTimeManagerDependencies d;
    d.isFeatureEnabled = [this](FeatureFlag f) {
      auto it = flags.find(f);
      // A flag missing from the map is off.
      return it != flags.end() && it->second;
    };
    d.officialTimesPolicyJson = [this] { return policyJson; };
    d.featureFlagRevision = &revision;
    d.encodedFeatureFlags = [] { return std::string(R"({"mirvex_iterative_hour_angle":false})"); };
    d.requestWidgetReload = [this] {
      ++exports;
      return runtime::Future<void>::done();
    };
    d.appLanguageCode = [this] { return language; };
    d.enrollment.fetchVariant = [this](std::string experiment, core::Duration) {
      fetchedExperiments.push_back(experiment);
      return runtime::Future<std::optional<std::string>>::value(variant);
    };
    d.enrollment.trackExposure = [this](std::string experiment, std::string v) { exposures.push_back(experiment + "=" + v); };
    d.syncSharedLocation = [this](double lat, double lon) {
      synced = {lat, lon};
      return runtime::Future<void>::done();
    };
    return d;
  }

  PrayerTimeManager& make(PrayerTimeManagerSettings s = {}) {
    // The new manager is built before the previous one is destroyed, and a reference from an
    // earlier make() is invalid afterwards. Draining the loop finishes the work construction
    // started, so take counter baselines after this call.
    manager = std::make_unique<PrayerTimeManager>(std::move(s), deps());
    loop.runUntilIdle();
    return *manager;
  }

  void zone(const char* name) { core::TimeZone::setDevice(core::TimeZone::get(name)); }

  // The crash reports with that failure tag.
  std::vector<platform::testing::RecordingCrashReporter::Captured> reports(const std::string& tagValue) const {
    std::vector<platform::testing::RecordingCrashReporter::Captured> out;
    for (const auto& e : crash->events()) {
      auto it = e.scope.tags.find("prayer_times_calculation_failure");
      if (it != e.scope.tags.end() && it->second == tagValue) out.push_back(e);
    }
    return out;
  }

  std::map<FeatureFlag, bool> flags;
  std::optional<std::string> policyJson;
  runtime::ValueNotifier<int64_t> revision{0};
  int exports = 0;
  std::optional<std::string> language;
  std::optional<std::string> variant;
  std::vector<std::string> fetchedExperiments, exposures;
  std::optional<std::pair<double, double>> synced;
  std::unique_ptr<PrayerTimeManager> manager;

 private:
  const core::TimeZone* savedZone_ = nullptr;
};

}  // namespace tessarin::testing
