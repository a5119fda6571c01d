#pragma once
// The screen of "/onboarding_v5": it builds the flow, resumes at the stored step (or the given
// one), shows one page at a time in a pager the user cannot swipe under the progress bar and the
// back button, passes over the steps the personalisation hides (a next reports each one passed),
// saves the resume point at every page change and records each page view once per 500 ms.
// Every move is masked: 150 ms out (the page fades and slides 35 % against the direction of
// travel), the jump, the page placed 35 % on the other side, a frame, 150 ms in; requests that
// arrive meanwhile are dropped.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/duration.h"
#include "tessarin/screens/onboarding_kit/onboarding_animation_outcome_tracker.h"
#include "tessarin/screens/onboarding_kit/onboarding_pager_coordinator.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_flow_definition.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// What the v5 copy of the outcome tracker sends with "onboarding_v5_animation_completed".
using OnboardingV5AnimationProperties = OnboardingAnimationProperties;

class OnboardingV5Coordinator : public ui::StatefulWidget, public OnboardingMaskedPagerTimes {
 public:
  struct Args {
    std::optional<std::string> initialStepId{};  // when in the flow: the start, the stored one unread
    OnboardingV5DefinitionOptions definition{};  // none: production
    ui::Key key{};
  };
  OnboardingV5Coordinator() : OnboardingV5Coordinator(Args{}) {}
  explicit OnboardingV5Coordinator(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// What the host, the views and the tests read of the v5 pager on screen, and its requests as a
// page makes them (none while it is loading).
struct OnboardingV5PagerReport : OnboardingPagerReport {
  OnboardingNavigation navigation;
};
std::optional<OnboardingV5PagerReport> currentOnboardingV5Pager();

}  // namespace tessarin
