#pragma once
// Which steps the v4 flow shows, in which order: a fixed default order reshaped once per start by
// the hero-flow and Live Activity nudge experiments, the Fajr smart-alarm flag, the paired watch
// and the cached alarm availability. The v8 engine resolves the same configuration.
//
// Exclusions are applied lazily: `stepIds` keeps every candidate, `effectiveStepIds` is what the
// flow shows (the reorder of the custom block keeps the exclusions made before it).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/future.h"
#include "tessarin/services/onboarding/onboarding_v4_experiments.h"

namespace tessarin {

struct OnboardingV4FlowConfigOptions {
  bool isWatchPaired = false;
  std::optional<std::string> resumedStepId{};  // handed to the hero-flow decision
  bool forceIncludeWatchSteps = false;
  bool forceFajrSmartAlarmTreatment = false;
  std::function<runtime::Future<bool>()> athanAlarmAvailabilityChecker{};
  std::function<runtime::Future<OnboardingV4HeroFlowVariant>()> heroFlowDecider{};
  std::function<runtime::Future<OnboardingV4LaNudgeVariant>()> laNudgeDecider{};
  std::function<runtime::Future<bool>()> laNudgeAvailabilityChecker{};
  // None: the experiment-variant fetcher's reload-and-record (started at most once either way).
  ExperimentVariantFetcher::FlagReloader flagReloader{};
};

class OnboardingV4FlowConfig {
 public:
  OnboardingV4FlowConfig(std::vector<std::string> stepIds, std::vector<std::string> excludedStepIds = {});

  // The 51 ids of the default order (also the reference order of the resume walk).
  static const std::vector<std::string>& defaultStepIds();
  static const std::vector<std::string>& watchStepIds();
  static const std::vector<std::string>& heroStepIds();  // the 29 the hero `test` arm drops
  // The block inserted after "goals_start" for alarm-capable devices.
  static const std::vector<std::string>& supporterAthanBlock();
  static OnboardingV4FlowConfig defaults();

  // Fails as any decision or capability cache fails.
  static runtime::Future<OnboardingV4FlowConfig> resolve(OnboardingV4FlowConfigOptions options);

  const std::vector<std::string>& stepIds() const { return stepIds_; }
  const std::vector<std::string>& excludedStepIds() const { return excludedStepIds_; }  // insertion order
  std::vector<std::string> effectiveStepIds() const;
  bool contains(const std::string& id) const;  // among the effective ids

  bool usesFajrSmartAlarmTreatment() const { return contains("fajr_smart_alarm_demo"); }
  bool includesAthanUpsellStep() const { return contains("athan_upsell"); }
  bool includesFajrWakeFrequencyQuestion() const { return contains("fajr_wake_frequency_question"); }

  OnboardingV4FlowConfig excluding(const std::vector<std::string>& ids) const;
  OnboardingV4FlowConfig reordered(std::vector<std::string> ids) const;

  // The rewrites of the default order.
  static std::vector<std::string> withFajrSmartAlarmTreatment(const std::vector<std::string>& ids);
  static std::vector<std::string> withSupporterAthanBlock(const std::vector<std::string>& ids);

 private:
  std::vector<std::string> stepIds_;
  std::vector<std::string> excludedStepIds_;
};

}  // namespace tessarin
