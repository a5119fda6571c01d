#pragma once
// The two remote experiments of the v4-group flows (the v4 pager and the v8 engine):
// - the hero flow ("onboarding_v4_hero_flow"): its test arm runs the short flow;
// - the Live Activity nudge enrollment ("onboarding_v4_la_nudge_enrollment"): a device with the
//   prayer-reminder Live Activity sees the nudge page (optIn), is enrolled without being asked
//   (autoEnroll) or neither (control).
// Each is decided once and stored; its exposure is recorded once, where the flow's arms part
// (the fork), and only for a stored decision. Internal builds use the test pin, else the
// internal default; a foldable device and a resumed flow get control, not stored.
//
// Static members only; loop-bound. Fail with "SharedPrefs not initialized" before the store is
// ready.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/duration.h"
#include "runtime/future.h"
#include "tessarin/services/telemetry/experiment_variant_fetcher.h"

namespace tessarin {

enum class OnboardingV4HeroFlowVariant { control, test };
std::string_view name(OnboardingV4HeroFlowVariant variant);

enum class OnboardingV4LaNudgeVariant { control, optIn, autoEnroll };
// The text stored and sent: "control", "opt_in", "auto_enroll".
std::string_view flagValue(OnboardingV4LaNudgeVariant variant);
// The variant whose flag value is `text`.
std::optional<OnboardingV4LaNudgeVariant> laNudgeVariantFromFlagValue(std::string_view text);

class OnboardingV4HeroFlowExperiment {
 public:
  static constexpr const char* kExperiment = "onboarding_v4_hero_flow";
  static constexpr const char* kDecisionKey = "onboardingV4HeroFlowDecision";
  static constexpr const char* kExposureTrackedKey = "onboardingV4HeroFlowExposureTracked";
  static constexpr core::Duration kReadDeadline = core::Duration::seconds(3);

  // Internal builds: control when pinned so, else test. None elsewhere.
  static std::optional<OnboardingV4HeroFlowVariant> forcedVariant();
  static std::optional<OnboardingV4HeroFlowVariant> persistedDecision();
  // Forced, else stored, else control.
  static OnboardingV4HeroFlowVariant activeVariant();
  // `reload`: the caller's shared flag reload; `resumedStepId`: the v4 flow's stored resume point.
  static runtime::Future<OnboardingV4HeroFlowVariant> decide(ExperimentVariantFetcher::FlagReloader reload,
                                                             std::optional<std::string> resumedStepId);
  static void trackExposureAtFork();
};

class OnboardingV4LaNudgeExperiment {
 public:
  static constexpr const char* kExperiment = "onboarding_v4_la_nudge_enrollment";
  static constexpr const char* kDecisionKey = "onboardingV4LaNudgeEnrollmentDecision";
  static constexpr const char* kExposureTrackedKey = "onboardingV4LaNudgeEnrollmentExposureTracked";
  static constexpr const char* kAvailableKey = "onboardingV4LaNudgeAvailable";
  static constexpr const char* kOptInKey = "onboardingV4LaNudgeOptIn";
  static constexpr core::Duration kReadDeadline = core::Duration::seconds(3);
  static constexpr core::Duration kAvailabilityDeadline = core::Duration::seconds(3);

  // Stores whether the prayer-reminder Live Activity is available here: `isAvailable`, else the
  // nudge service's native state within 3 s (any answer: available). Errors: not available.
  static runtime::Future<void> cacheAvailability(std::function<runtime::Future<bool>()> isAvailable = nullptr);
  static bool isEligible();
  // Internal builds (`isInternalBuild`, else the environment): the pinned arm, optIn when none
  // is pinned or the pin is no arm. None elsewhere.
  static std::optional<OnboardingV4LaNudgeVariant> forcedVariant(std::optional<bool> isInternalBuild = std::nullopt);
  static runtime::Future<void> setForcedVariant(std::optional<OnboardingV4LaNudgeVariant> variant);
  static std::optional<OnboardingV4LaNudgeVariant> persistedDecision();
  static OnboardingV4LaNudgeVariant activeVariant();
  // Eligible, and the active variant is optIn.
  static bool isStepActive();
  static runtime::Future<OnboardingV4LaNudgeVariant> decide(ExperimentVariantFetcher::FlagReloader reload);
  static void crossFork();
};

// One row of the internal builds' experiments sheet.
struct OnboardingExperimentPreviewEntry {
  std::string experimentKey;
  std::string label;
  std::vector<std::string> arms;
  std::string defaultArm;  // shown as effective while the experiment is not pinned
  std::function<bool()> isEligible;
  std::string audience;  // shown when the check fails
};

// The five experiments the sheet pins, in its order.
const std::vector<OnboardingExperimentPreviewEntry>& onboardingExperimentPreviewCatalog();

}  // namespace tessarin
