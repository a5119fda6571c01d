#pragma once
// Everything the v8 engine does to the world, as the v9 effects do it, with v8's differences:
// the session facts come from the v4 flow configuration (resolved once, with the watch's answer
// and the stored v4 resume point), the route facts from the stored answers (gender, age, athan)
// and the Live Activity nudge experiment, the resume point is the v4 flow's, the crossings mark
// the hero-flow exposure and the nudge fork, and the flow ends in the v4 completion. The v4
// configuration, progress storage, early notifications and completion are the v4 flow's own
// (each replaceable through the options).

#include <functional>
#include <optional>
#include <string>

#include "runtime/future.h"
#include "tessarin/screens/onboarding_kit/onboarding_flow_effects.h"
#include "tessarin/screens/onboarding_v8/engine/onboarding_v8_engine.h"

namespace ui {
class NavigatorState;
}

namespace tessarin {

class OnboardingV4FlowConfig;

// What the v4 flow configuration says about the route.
struct OnboardingV8Configuration {
  bool heroPagesExcluded = false;  // every hero page id excluded
  bool watchSteps = false;         // "apple_watch_question" among the effective ids
  bool smartAlarmTreatment = false;
  bool operator==(const OnboardingV8Configuration&) const = default;
};

OnboardingV8Configuration onboardingV8Configuration(const OnboardingV4FlowConfig& config);

struct OnboardingV8EffectsOptions {
  std::function<runtime::Future<bool>()> watchPaired{};
  // The v4 flow configuration for the watch's answer and the stored resume point (no forced
  // watch steps, no forced smart-alarm treatment).
  std::function<runtime::Future<OnboardingV8Configuration>(bool watchPaired, std::optional<std::string> storedStep)>
      resolveConfiguration{};
  // The v4 progress storage's resume point.
  std::function<std::optional<std::string>()> readResumePoint{};
  std::function<void(const std::string& wire)> saveResumePoint{};
  std::function<bool()> alarmAvailable{};
  std::function<bool()> ageEligible{};
  std::function<bool()> laNudgeOptIn{};  // eligible, and the opt-in variant active
  std::function<void(onboarding_v8::Crossing)> cross{};
  std::function<std::optional<runtime::Future<void>>()> startEarlyNotifications{};
  // The v4 completion, given the flow's screen (none once it is gone).
  std::function<runtime::Future<void>(std::function<ui::BuildContext*()> screen)> complete{};
};

class OnboardingV8Effects final : public onboarding_route::CommonFlowEffects<onboarding_v8::Flow> {
 public:
  // `services`: the ones the stage was handed.
  OnboardingV8Effects(std::function<ui::BuildContext*()> context, OnboardingServices services,
                      OnboardingV8EffectsOptions options = {});

  runtime::Future<onboarding_v8::SessionFacts> environment() override;
  onboarding_v8::RouteFacts captureFacts(const onboarding_v8::SessionFacts& session) override;
  std::optional<std::string> readLastStepId() override;
  void saveLastStepId(onboarding_v8::StepId step) override;
  void trackStepPageViewed(onboarding_v8::StepId, int, int) override {}  // one page per step
  void trackBack(onboarding_v8::StepId, onboarding_v8::StepId) override {}
  void crossed(onboarding_v8::Crossing crossing) override;
  runtime::Future<void> complete() override;

  // Set once by the environment.
  const std::optional<OnboardingV8Configuration>& configuration() const { return state_->configuration; }
  const std::optional<bool>& watchPaired() const { return state_->watchPaired; }

 private:
  struct State {
    std::optional<OnboardingV8Configuration> configuration;
    std::optional<bool> watchPaired;
  };
  OnboardingV8EffectsOptions options_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace tessarin
