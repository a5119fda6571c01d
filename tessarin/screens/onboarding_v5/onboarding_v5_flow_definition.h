#pragma once
// The v5 flow as its coordinator shows it: the step registry (every v5 step id: its page, how the
// page's callbacks reach the flow, the one arrival hook, two back targets) and the definition
// that resolves the order, checks it against the registry and yields the steps in order. It owns
// the flow's exits: the early prayer notifications, the choice after the discovery question
// between going on (test installs) and completing, and the completion itself.
//
// A registry row of a step without a v5 page of its own builds the v4 page.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "runtime/future.h"
#include "tessarin/screens/onboarding_kit/onboarding_flow.h"
#include "tessarin/screens/onboarding_kit/exits/onboarding_v4_exits.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"

namespace tessarin {

enum class OnboardingV5NavigationDirection { forward, backward };
// "OnboardingV5NavigationDirection." and the value's name.
std::string toString(OnboardingV5NavigationDirection direction);

struct OnboardingV5FlowContext {
  std::function<void(const OnboardingNavigation&)> continueOrCompleteOnboarding;
  std::function<runtime::Future<void>()> trySchedulePrayerNotificationsEarly;
  bool usesFajrSmartAlarmTreatment = false;
  bool includesFajrWakeFrequencyQuestion = false;
  std::function<bool(const std::string&)> isCurrentStep;
  std::function<OnboardingV5NavigationDirection()> lastNavigationDirection;
  std::function<std::optional<std::string>()> lastTransitionSourceStepId;
  OnboardingServices services;  // the flow's
};

class OnboardingV5StepRegistry {
 public:
  // One entry for each of the 55 ids (both Fajr orders); builders read the context at each build.
  static std::map<std::string, OnboardingStep> buildSteps(const OnboardingV5FlowContext& context);
  // The habit graph plays when the page is reached by a forward move from the consistency question.
  static bool playsHabitGraph(const OnboardingV5FlowContext& context);
};

class OnboardingV5FlowConfig;

struct OnboardingV5DefinitionOptions {
  std::function<runtime::Future<bool>()> watchPaired{};  // none: the watch-connectivity checker
  std::function<runtime::Future<OnboardingV5FlowConfig>(bool watchPaired)> resolveConfiguration{};  // none: resolve
  // none: startOnboardingV4EarlyNotifications (the same prerequisites and work)
  std::function<std::optional<runtime::Future<void>>()> startEarlyNotifications{};
  std::function<runtime::Future<void>(OnboardingContextGetter)> complete{};  // none: completeOnboardingV5
};

class OnboardingV5FlowDefinition {
 public:
  // Fails with "Onboarding v5 flow context is no longer mounted", "Onboarding v5 flow config
  // references unregistered steps: [...]" or "... contains duplicate step ids: [...]".
  static runtime::Future<OnboardingFlowDefinition> create(
      OnboardingContextGetter screen, std::function<bool(const std::string&)> isCurrentStep,
      std::function<OnboardingV5NavigationDirection()> direction,
      std::function<std::optional<std::string>()> lastSource, OnboardingV5DefinitionOptions options = {});
};

// Finishes the v5 onboarding; `screenContext` serves only when the app has no navigator context
// (and then the notifications and the watch are left to the app's next start).
runtime::Future<void> completeOnboardingV5(OnboardingContextGetter screenContext);

}  // namespace tessarin
