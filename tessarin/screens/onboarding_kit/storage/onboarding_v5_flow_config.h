#pragma once
// Which steps the v5 flow holds, in which order, and which of them this user is shown. The order
// is fixed (the Fajr smart-alarm flag swaps the Fajr block, no paired watch drops the two watch
// steps); visibility is decided step by step from the answers stored so far, read afresh on every
// call, so changing an earlier answer changes what follows at once. A hidden step stays in the
// flow and is passed over.

#include <optional>
#include <string>
#include <vector>

#include "runtime/future.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"

namespace tessarin {

class OnboardingV5FlowConfig {
 public:
  explicit OnboardingV5FlowConfig(std::vector<std::string> stepIds, std::vector<std::string> excludedStepIds = {});

  // The 53 ids of the default order (also the reference order of the resume walk).
  static const std::vector<std::string>& defaultStepIds();
  static const std::vector<std::string>& watchStepIds();
  static OnboardingV5FlowConfig defaults() { return OnboardingV5FlowConfig(defaultStepIds()); }
  // The 54 ids of the Fajr smart-alarm treatment (the v4 flow's rewrite of the Fajr block).
  static std::vector<std::string> stepOrderWithFajrSmartAlarmTreatment();

  // The flag `fajrSmartAlarm` picks the order; no paired watch excludes the watch steps.
  static runtime::Future<OnboardingV5FlowConfig> resolve(bool isWatchPaired);

  const std::vector<std::string>& stepIds() const { return stepIds_; }
  const std::vector<std::string>& excludedStepIds() const { return excludedStepIds_; }  // insertion order
  std::vector<std::string> effectiveStepIds() const;
  bool contains(const std::string& id) const;  // among the effective ids
  bool includesFajrWakeFrequencyQuestion() const { return contains("fajr_wake_frequency_question"); }
  bool usesFajrSmartAlarmTreatment() const { return contains("fajr_smart_alarm_demo"); }

  OnboardingV5FlowConfig excluding() const;  // the watch steps
  OnboardingV5FlowConfig reordered(std::vector<std::string> ids) const;

 private:
  std::vector<std::string> stepIds_;
  std::vector<std::string> excludedStepIds_;
};

// The answers are read from the handed services' store; all of them throw "SharedPrefs not
// initialized" before it is ready.
class OnboardingV5Personalization {
 public:
  static bool isStepVisible(const OnboardingServices& services, const std::string& stepId) {
    return !hiddenReason(services, stepId);
  }
  // The rule that hides the step ("brand_value_not_selected", "consistent_prayer_routine",
  // "no_missed_prayers", "notifications_denied", "no_motivation_barrier", "no_distraction_barrier",
  // "no_distraction_signal", "not_female", "no_fajr_struggle", "fajr_help_declined"), or none.
  static std::optional<std::string> hiddenReason(const OnboardingServices& services,
                                                 const std::string& stepId);
};

}  // namespace tessarin
