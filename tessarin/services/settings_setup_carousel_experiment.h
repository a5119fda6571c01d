#pragma once
// Whether the settings tab shows the set-up carousel (test) or the stacked banners (control):
// the remote experiment "settings-setup-carousel", decided once per installation and stored
// under "settingsSetupCarouselDecision". Staging builds always get test, stored nowhere and
// never tracked. An answer that does not come within 5 s gives control for this launch only.
//
// Static members only; loop-bound. The reads fail with "SharedPrefs not initialized" before the
// store is ready.

#include <optional>
#include <string_view>

#include "core/duration.h"
#include "runtime/future.h"
#include "tessarin/services/telemetry/experiment_variant_fetcher.h"

namespace tessarin {

enum class SettingsSetupCarouselVariant { control, test };
std::string_view name(SettingsSetupCarouselVariant variant);  // "control", "test"

class SettingsSetupCarouselExperiment {
 public:
  static constexpr const char* kExperiment = "settings-setup-carousel";
  static constexpr const char* kDecisionKey = "settingsSetupCarouselDecision";
  static constexpr core::Duration kReadDeadline = core::Duration::seconds(5);

  // Exactly "test" or "control" as stored; anything else is no decision.
  static std::optional<SettingsSetupCarouselVariant> persistedDecision();
  // Test in staging, else the stored decision; never waits.
  static std::optional<SettingsSetupCarouselVariant> resolvedSync();
  // Staging: test. Else the stored decision, else (once in the foreground) the experiment's
  // answer within 5 s: exactly "test" is test, any other answer control; an answer is stored and
  // its raw text tracked as the exposure. `fetcher` stands for the analytics lookup (tests).
  static runtime::Future<SettingsSetupCarouselVariant> decide(
      ExperimentVariantFetcher::FlagFetcher fetcher = nullptr,
      ExperimentVariantFetcher::FlagReloader reloader = nullptr);
};

}  // namespace tessarin
