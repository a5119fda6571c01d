#pragma once
// Experiments (A/B tests) are assigned by product analytics. ExperimentVariantFetcher reads an
// experiment's variant within a deadline and reports exposures; PosthogFlagRefreshService
// reloads the client's flags at most once a day at start-up. Callers decide what a variant means
// and which arm an absent one stands for. Static members only; loop-bound.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "core/duration.h"
#include "core/json_fwd.h"
#include "runtime/future.h"

namespace tessarin {

class ExperimentVariantFetcher {
 public:
  // A flag that the analytics project defines for every user: a value for it shows that the
  // flag payload has loaded.
  static constexpr const char* kSentinelFlag = "client-flags-loaded-sentinel";
  static constexpr core::Duration kPollInterval = core::Duration::milliseconds(150);

  // A flag's value (a boolean or a variant name), null when there is none.
  using FlagFetcher = std::function<runtime::Future<core::Json>(const std::string& key)>;
  using FlagReloader = std::function<runtime::Future<void>()>;

  // The variant's text ("true" for a boolean flag that is on), or none when nothing arrives
  // before `timeout` or the loaded payload lacks the flag (a draft or paused experiment). Without
  // a fetcher: the analytics client's lookup, after reloadAndRecord (unless a reloader is
  // given). With a fetcher and no reloader: no reload. Never fails.
  static runtime::Future<std::optional<std::string>> fetchVariant(std::string flagKey, core::Duration timeout,
                                                                  FlagFetcher flagFetcher = nullptr,
                                                                  FlagReloader flagReloader = nullptr);
  // Reloads the client's flags, then records the refresh. Fails as the reload fails (nothing
  // recorded then).
  static runtime::Future<void> reloadAndRecord();
  // "experiment_exposure" with the experiment, the variant and the lifecycle state (and the
  // extra properties, an object), then a flush. Never fails.
  static runtime::Future<void> trackExposure(std::string experimentName, std::string variant,
                                             std::shared_ptr<const core::Json> extraProperties = nullptr);
};

class PosthogFlagRefreshService {
 public:
  static constexpr const char* kLastRefreshKey = "posthogFlagsLastRefreshMs";
  static constexpr int64_t kRefreshIntervalMs = 86'400'000;

  // Reloads the client's flags when all three hold and the last reload is not within the last
  // day (a clock set back lets it run). True only when a reload happened. Never fails.
  static runtime::Future<bool> maybeRefresh(bool analyticsEnabled, bool experimentsActive, bool onboardingComplete);
  // Stores `now` (default: the current time) as the last reload. Fails with "SharedPrefs not
  // initialized" before the store is ready.
  static runtime::Future<void> recordRefresh(std::optional<core::DateTime> now = std::nullopt);
};

}  // namespace tessarin
