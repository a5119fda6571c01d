#include "tessarin/services/onboarding/onboarding_v4_experiments.h"

#include <utility>

#include "core/json.h"
#include "foldable/src/platform/foldable_platform.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/services/onboarding/experiment_reads.h"
#include "tessarin/services/onboarding/onboarding_experiments_preview.h"
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_service.h"
#include "tessarin/utils/environment.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }

bool internalBuild() { return currentEnvironment() == Environment::staging; }

// Marks the exposure recorded (not awaited) and records it (not awaited).
void recordExposureOnce(const char* trackedKey, const char* experiment, std::string variant) {
  runtime::unawaited(prefs().setBool(trackedKey, true), "exposure mark");
  runtime::unawaited(ExperimentVariantFetcher::trackExposure(experiment, std::move(variant)), "exposure at the fork");
}

}  // namespace

std::string_view name(OnboardingV4HeroFlowVariant variant) {
  return variant == OnboardingV4HeroFlowVariant::test ? "test" : "control";
}

std::string_view flagValue(OnboardingV4LaNudgeVariant variant) {
  switch (variant) {
    case OnboardingV4LaNudgeVariant::control: return "control";
    case OnboardingV4LaNudgeVariant::optIn: return "opt_in";
    case OnboardingV4LaNudgeVariant::autoEnroll: return "auto_enroll";
  }
  return "control";
}

std::optional<OnboardingV4LaNudgeVariant> laNudgeVariantFromFlagValue(std::string_view text) {
  for (auto v : {OnboardingV4LaNudgeVariant::control, OnboardingV4LaNudgeVariant::optIn,
                 OnboardingV4LaNudgeVariant::autoEnroll}) {
    if (flagValue(v) == text) return v;
  }
  return std::nullopt;
}

// --- hero flow ---

std::optional<OnboardingV4HeroFlowVariant> OnboardingV4HeroFlowExperiment::forcedVariant() {
  if (!internalBuild()) return std::nullopt;
  return OnboardingExperimentsPreview::isControlActive(kExperiment, true) ? OnboardingV4HeroFlowVariant::control
                                                                         : OnboardingV4HeroFlowVariant::test;
}

std::optional<OnboardingV4HeroFlowVariant> OnboardingV4HeroFlowExperiment::persistedDecision() {
  auto stored = prefs().getString(kDecisionKey);
  if (stored == "test") return OnboardingV4HeroFlowVariant::test;
  if (stored == "control") return OnboardingV4HeroFlowVariant::control;
  return std::nullopt;
}

OnboardingV4HeroFlowVariant OnboardingV4HeroFlowExperiment::activeVariant() {
  if (auto forced = forcedVariant()) return *forced;
  return persistedDecision().value_or(OnboardingV4HeroFlowVariant::control);
}

runtime::Future<OnboardingV4HeroFlowVariant> OnboardingV4HeroFlowExperiment::decide(
    ExperimentVariantFetcher::FlagReloader reload, std::optional<std::string> resumedStepId) {
  if (auto forced = forcedVariant()) {
    ZandrelLogger::debug("Onboarding v4 hero flow forced to " + std::string(name(*forced)) + " (debug/TestFlight)");
    co_return *forced;
  }
  if (auto stored = persistedDecision()) co_return *stored;
  auto asking = foldable::FoldableDevice::isFoldable();
  if (co_await asking) co_return OnboardingV4HeroFlowVariant::control;
  if (resumedStepId && *resumedStepId != "salaam") co_return OnboardingV4HeroFlowVariant::control;

  auto reading = ExperimentVariantFetcher::fetchVariant(kExperiment, kReadDeadline, nullptr, std::move(reload));
  std::optional<std::string> variant = co_await reading;
  if (!variant) {
    ZandrelLogger::debug("PostHog experiment onboarding_v4_hero_flow unresolved, falling back to control (not persisted)");
    co_return OnboardingV4HeroFlowVariant::control;
  }
  auto arm = *variant == "test" ? OnboardingV4HeroFlowVariant::test : OnboardingV4HeroFlowVariant::control;
  auto storing = prefs().setString(kDecisionKey, std::string(name(arm)));
  co_await storing;
  onboarding_reads::logResolved(kExperiment, *variant, std::string(name(arm)));
  co_return arm;
}

void OnboardingV4HeroFlowExperiment::trackExposureAtFork() {
  auto stored = persistedDecision();
  if (!stored) return;  // forced and fallback arms are never recorded
  if (prefs().getBool(kExposureTrackedKey) == true) return;
  recordExposureOnce(kExposureTrackedKey, kExperiment, std::string(name(*stored)));
}

// --- Live Activity nudge ---

runtime::Future<void> OnboardingV4LaNudgeExperiment::cacheAvailability(std::function<runtime::Future<bool>()> isAvailable) {
  bool available = false;
  try {
    if (isAvailable) {
      auto asking = isAvailable();
      available = co_await asking;
    } else {
      auto asking = runtime::withTimeout(PrayerLaNudgeService::instance().fetchNativeState(), kAvailabilityDeadline,
                                         core::Json(nullptr));
      core::Json state = co_await asking;
      available = !state.is_null();
    }
  } catch (...) {
    available = false;
  }
  auto storing = prefs().setBool(kAvailableKey, available);
  co_await storing;
}

bool OnboardingV4LaNudgeExperiment::isEligible() { return prefs().getBool(kAvailableKey) == true; }

std::optional<OnboardingV4LaNudgeVariant> OnboardingV4LaNudgeExperiment::forcedVariant(std::optional<bool> isInternalBuild) {
  bool internal = isInternalBuild.value_or(internalBuild());
  if (!internal) return std::nullopt;
  auto pin = OnboardingExperimentsPreview::armFor(kExperiment, true);
  auto arm = pin ? laNudgeVariantFromFlagValue(*pin) : std::nullopt;
  return arm.value_or(OnboardingV4LaNudgeVariant::optIn);
}

runtime::Future<void> OnboardingV4LaNudgeExperiment::setForcedVariant(std::optional<OnboardingV4LaNudgeVariant> variant) {
  std::optional<std::string> arm;
  if (variant) arm = std::string(flagValue(*variant));
  auto setting = OnboardingExperimentsPreview::setArm(kExperiment, std::move(arm));
  co_await setting;
}

std::optional<OnboardingV4LaNudgeVariant> OnboardingV4LaNudgeExperiment::persistedDecision() {
  auto stored = prefs().getString(kDecisionKey);
  return stored ? laNudgeVariantFromFlagValue(*stored) : std::nullopt;
}

OnboardingV4LaNudgeVariant OnboardingV4LaNudgeExperiment::activeVariant() {
  if (auto forced = forcedVariant()) return *forced;
  return persistedDecision().value_or(OnboardingV4LaNudgeVariant::control);
}

bool OnboardingV4LaNudgeExperiment::isStepActive() {
  return isEligible() && activeVariant() == OnboardingV4LaNudgeVariant::optIn;
}

runtime::Future<OnboardingV4LaNudgeVariant> OnboardingV4LaNudgeExperiment::decide(ExperimentVariantFetcher::FlagReloader reload) {
  if (auto forced = forcedVariant()) {
    ZandrelLogger::debug("Onboarding v4 LA nudge enrollment forced to " + std::string(flagValue(*forced)) +
                         " (debug/TestFlight)");
    co_return *forced;
  }
  if (auto stored = persistedDecision()) co_return *stored;
  auto asking = foldable::FoldableDevice::isFoldable();
  if (co_await asking) co_return OnboardingV4LaNudgeVariant::control;

  auto reading = ExperimentVariantFetcher::fetchVariant(kExperiment, kReadDeadline, nullptr, std::move(reload));
  std::optional<std::string> variant = co_await reading;
  if (!variant) {
    ZandrelLogger::debug(
        "PostHog experiment onboarding_v4_la_nudge_enrollment unresolved, falling back to control (not persisted)");
    co_return OnboardingV4LaNudgeVariant::control;
  }
  auto arm = laNudgeVariantFromFlagValue(*variant).value_or(OnboardingV4LaNudgeVariant::control);
  auto storing = prefs().setString(kDecisionKey, std::string(flagValue(arm)));
  co_await storing;
  onboarding_reads::logResolved(kExperiment, *variant, std::string(flagValue(arm)));
  co_return arm;
}

void OnboardingV4LaNudgeExperiment::crossFork() {
  if (!isEligible()) return;
  if (activeVariant() == OnboardingV4LaNudgeVariant::autoEnroll) {
    runtime::unawaited(prefs().setBool(kOptInKey, true), "nudge opt-in at the fork");
  }
  auto stored = persistedDecision();
  if (!stored) return;
  if (prefs().getBool(kExposureTrackedKey) == true) return;
  recordExposureOnce(kExposureTrackedKey, kExperiment, std::string(flagValue(*stored)));
}

// --- the sheet's catalogue ---

const std::vector<OnboardingExperimentPreviewEntry>& onboardingExperimentPreviewCatalog() {
  static const std::vector<OnboardingExperimentPreviewEntry> catalog = [] {
    auto always = [] { return true; };
    std::vector<std::string> controlTest = {"control", "test"};
    std::vector<std::string> nudgeArms;
    for (auto v : {OnboardingV4LaNudgeVariant::control, OnboardingV4LaNudgeVariant::optIn,
                   OnboardingV4LaNudgeVariant::autoEnroll}) {
      nudgeArms.emplace_back(flagValue(v));
    }
    return std::vector<OnboardingExperimentPreviewEntry>{
        {"malaysia-official-timetable",
         "Official JAKIM timetable for new Malaysian installs (decided at the location step, flag on)", controlTest,
         "test", always, "new installs in Malaysia"},
        {"onboarding-v8", "Onboarding engine v8 (applies on next launch)", controlTest, "test", always, "everyone"},
        {"onboarding-v9", "Onboarding v9 (applies on next launch)", controlTest, "test", always, "everyone"},
        {OnboardingV4HeroFlowExperiment::kExperiment, "Hero flow (applies on next launch)", controlTest, "test", always,
         "everyone"},
        {OnboardingV4LaNudgeExperiment::kExperiment, "Live Activity nudge enrollment", nudgeArms,
         std::string(flagValue(OnboardingV4LaNudgeVariant::optIn)), [] { return OnboardingV4LaNudgeExperiment::isEligible(); },
         "any cohort, on an iOS 17.2+ Live Activity device"},
    };
  }();
  return catalog;
}

}  // namespace tessarin
