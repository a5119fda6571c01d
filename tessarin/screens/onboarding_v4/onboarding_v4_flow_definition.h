#pragma once
// The v4 flow as the pager shows it: the step registry (a step per id: its page, its continue
// callbacks, an arrival hook, a back override) and the definition that resolves the
// configuration, checks it against the registry and yields the pages in order. The flow's
// branches live in the callbacks: jumps past a block, back targets across a block not visited.
// Builders, jumps and back targets read their inputs (answers, experiments, the pager's last
// move) each time they run.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/future.h"
#include "tessarin/screens/onboarding_kit/onboarding_flow.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_exits.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_flow_config.h"
#include "ui/widgets/framework.h"

namespace platform {
class SharedPreferences;
}

namespace tessarin {

enum class OnboardingV4NavigationDirection { forward, backward };

struct OnboardingV4FlowContext {
  std::function<void(const OnboardingNavigation&)> continueOrCompleteOnboarding;
  std::function<runtime::Future<void>()> trySchedulePrayerNotificationsEarly;
  bool usesFajrSmartAlarmTreatment = false;
  bool includesFajrWakeFrequencyQuestion = false;
  bool includesAthanUpsellStep = false;
  bool includesWatchSteps = false;
  bool includesMotivationQuestion = false;
  bool includesTrackerStreakWidget = false;
  std::function<bool(const std::string&)> isCurrentStep;
  std::function<OnboardingV4NavigationDirection()> navigationDirection;
  std::function<std::optional<std::string>()> lastTransitionSourceStepId;
  OnboardingServices services;  // the flow's
};

class OnboardingV4StepRegistry {
 public:
  // One entry for each of the 63 ids (the default order and the inserted ones).
  static std::map<std::string, OnboardingStep> buildSteps(const OnboardingV4FlowContext& context);
  // animateToStep, and next when that fails.
  static void jumpToStep(const OnboardingNavigation& navigation, const std::string& id);
  static bool isFemaleGenderSelected(platform::SharedPreferences& prefs);
  // The nudge step shows: eligible, and the opt-in arm active.
  static bool laNudgeStepActive();
};

struct OnboardingV4DefinitionOptions {
  std::function<runtime::Future<bool>()> watchPaired{};  // none: the watch-connectivity checker
  std::function<runtime::Future<OnboardingV4FlowConfig>(bool watchPaired, std::optional<std::string> resumed)>
      resolveConfiguration{};  // none: OnboardingV4FlowConfig::resolve
  std::function<std::optional<runtime::Future<void>>()> startEarlyNotifications{};  // none: the v4 start
  std::function<runtime::Future<void>(OnboardingContextGetter)> complete{};         // none: completeOnboardingV4
};

class OnboardingV4FlowDefinition {
 public:
  // Fails with "Onboarding v4 flow context is no longer mounted", "Onboarding v4 flow config
  // references unregistered steps: [...]" or "... contains duplicate step ids: [...]".
  static runtime::Future<OnboardingFlowDefinition> create(OnboardingContextGetter screen,
                                                          std::function<bool(const std::string&)> isCurrentStep,
                                                          std::function<OnboardingV4NavigationDirection()> direction,
                                                          std::function<std::optional<std::string>()> lastSource,
                                                          OnboardingV4DefinitionOptions options = {});
  // The checks of a configuration against a registry (the first two failures above; the v5
  // flow's name its flow).
  static void check(const std::vector<std::string>& ids, const std::map<std::string, OnboardingStep>& registry,
                    const std::string& flow = "v4");
};

}  // namespace tessarin
