#pragma once
// Everything the v9 engine does to the world: the session facts (the watch asked for at most
// 3 s, the Live Activity nudge's and the alarm's availability cached), the route facts read
// fresh at every decision, the flow-start marks, the resume point "onboardingV9LastStepId",
// the flow's four events, the spoken step, the warm-up, the early notifications once nothing
// animates, and the completion. The stage creates one with a way to reach its own context
// (none once the screen is gone).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/future.h"
#include "tessarin/screens/onboarding_kit/onboarding_flow_effects.h"
#include "tessarin/screens/onboarding_v9/engine/onboarding_v9_engine.h"

namespace ui {
class BuildContext;
class NavigatorState;
}  // namespace ui

namespace tessarin {

// The outside answers the effects use; the production ones unless a test gives others.
struct OnboardingV9EffectsOptions {
  std::function<runtime::Future<bool>()> watchPaired{};
  std::function<runtime::Future<void>()> cacheLiveActivityAvailability{};
  std::function<runtime::Future<void>()> cacheAlarmAvailability{};
  std::function<bool()> liveActivityEligible{};
  std::function<bool()> alarmAvailable{};
  std::function<bool(const char* flag)> isEnabled{};  // "mosquePlatform", "fajrSmartAlarm", "prayerLaNudge"
  // Yields the scheduling work when it started any.
  std::function<std::optional<runtime::Future<void>>()> startEarlyNotifications{};
  // Another completion, given the app's navigator (or none); default: completeOnboardingV9.
  std::function<runtime::Future<void>(ui::NavigatorState*)> complete{};
};

class OnboardingV9Effects final : public onboarding_route::CommonFlowEffects<onboarding_v9::Flow> {
 public:
  static constexpr const char* kLastStepKey = "onboardingV9LastStepId";

  // `services`: the ones the stage was handed.
  OnboardingV9Effects(std::function<ui::BuildContext*()> context, OnboardingServices services,
                      OnboardingV9EffectsOptions options = {});

  runtime::Future<onboarding_v9::SessionFacts> environment() override;
  onboarding_v9::RouteFacts captureFacts(const onboarding_v9::SessionFacts& session) override;
  std::optional<std::string> readLastStepId() override;
  void saveLastStepId(onboarding_v9::StepId step) override;
  void trackStepPageViewed(onboarding_v9::StepId step, int pageIndex, int pageCount) override;
  void trackBack(onboarding_v9::StepId from, onboarding_v9::StepId to) override;
  void crossed(onboarding_v9::Crossing crossing) override;
  runtime::Future<void> complete() override;

 private:
  OnboardingV9EffectsOptions options_;
};

}  // namespace tessarin
