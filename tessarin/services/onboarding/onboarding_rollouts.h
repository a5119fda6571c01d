#pragma once
// The route of an onboarding generation. OnboardingV9Rollout takes part of the v4 group into the
// current flow ("/onboarding_v9"); everyone it leaves goes to OnboardingV8Rollout, which splits
// the v4 group between the v8 engine ("/onboarding_v8") and the v4 pager ("/onboarding_v4") and
// sends v3 and v5 to their own routes.
//
// Each rollout stores what it decided (the v8 rollout also the engine of its latest choice), so
// a user who comes back lands in the same flow; a flow already under way keeps its engine. Reads
// have a 3 s deadline and one shared flag reload per rollout (the v8 one skips it when the flags
// were reloaded less than a minute ago). Internal builds honour the test pins and neither store
// nor read a rollout decision. A failure inside a selection is logged, reported and turns into
// the v4 path.
//
// Every outside effect can be replaced through OnboardingRolloutOptions; an empty member is the
// production default. Static members only; loop-bound.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/duration.h"
#include "core/json_fwd.h"
#include "runtime/future.h"
#include "tessarin/services/onboarding/onboarding_version_decider.h"
#include "tessarin/services/telemetry/experiment_variant_fetcher.h"

namespace tessarin {

struct OnboardingRolloutOptions {
  using ExposureTracker = std::function<runtime::Future<void>(std::string experiment, std::string variant,
                                                             std::shared_ptr<const core::Json> extraProperties)>;
  // None: the environment decides (staging is internal).
  std::optional<bool> isInternalBuild{};
  // None: the rollout's pin read through OnboardingExperimentsPreview::armFor.
  std::optional<std::string> qaPin{};
  // None: the analytics client's flag lookup.
  ExperimentVariantFetcher::FlagFetcher flagFetcher{};
  // None: ExperimentVariantFetcher::reloadAndRecord without a flag fetcher, no reload with one.
  ExperimentVariantFetcher::FlagReloader flagReloader{};
  // None: ForegroundGate::whenForeground.
  std::function<runtime::Future<void>()> foregroundWaiter{};
  // None: foldable::FoldableDevice::isFoldable.
  std::function<runtime::Future<bool>()> isFoldableDevice{};
  // Given the engine's name ("v9", "v8", "v4"). None: tagOnboardingEngine.
  std::function<runtime::Future<void>(std::string engine)> tagger{};
  // None: ExperimentVariantFetcher::trackExposure.
  ExposureTracker exposureTracker{};
  // The v9 rollout's route for whoever it does not take. None: OnboardingV8Rollout::routeFor with
  // the same outside effects (its own pin and tagger).
  std::function<runtime::Future<std::string>(OnboardingVersion)> baselineRoute{};
};

// The analytics super property "onboarding_engine" and the crash-reporting scope tag of the same
// name. Fails as the super property's registration fails.
runtime::Future<void> tagOnboardingEngine(std::string engine);

class OnboardingV9Rollout {
 public:
  static constexpr const char* kDecisionKey = "onboardingV9Decision";
  static constexpr const char* kExperiment = "onboarding-v9";
  static constexpr const char* kKillSwitch = "onboarding-v9-kill-switch";
  static constexpr const char* kRoute = "/onboarding_v9";
  static constexpr core::Duration kReadDeadline = core::Duration::seconds(3);

  static runtime::Future<std::string> routeFor(OnboardingVersion version, OnboardingRolloutOptions options = {});
  // Whether a member of the v4 group goes to v9.
  static runtime::Future<bool> selects(OnboardingRolloutOptions options = {});
};

class OnboardingV8Rollout {
 public:
  static constexpr const char* kDecisionKey = "onboardingV8Decision";
  static constexpr const char* kLastEngineKey = "onboardingV8LastEngine";
  static constexpr const char* kExperiment = "onboarding-v8";
  static constexpr const char* kKillSwitch = "onboarding-v8-kill-switch";
  static constexpr core::Duration kReadDeadline = core::Duration::seconds(3);
  // A flag reload this recent is not repeated.
  static constexpr int64_t kFreshReloadMs = 60'000;

  static runtime::Future<std::string> routeFor(OnboardingVersion version, OnboardingRolloutOptions options = {});
  static runtime::Future<OnboardingEngine> select(OnboardingRolloutOptions options = {});
  // "/onboarding_v8" for v8, "/onboarding_v4" for v4.
  static std::string routeForEngine(OnboardingEngine engine);
  // An already finished wait when "posthogFlagsLastRefreshMs" lies 0 to 59,999 ms back; else the
  // reload (none stays none).
  static ExperimentVariantFetcher::FlagReloader reloadUnlessFresh(ExperimentVariantFetcher::FlagReloader reload);
};

}  // namespace tessarin
