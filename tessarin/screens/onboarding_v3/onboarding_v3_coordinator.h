#pragma once
// The screen of "/onboarding_v3": the v3 pager. It builds the flow, marks it started, shows its
// pages one at a time in a pager the user cannot swipe under the progress bar and the back
// button, gives every page the navigation and the answer store ("v3"), reports each page view
// once per 500 ms and hides a move of more than one page behind a short fade and shift
// (90 + 16 + 16 + 140 ms), during which requests are refused.

#include <memory>
#include <optional>
#include <string>

#include "core/duration.h"
#include "tessarin/screens/onboarding_kit/onboarding_pager_coordinator.h"
#include "tessarin/screens/onboarding_v3/components/onboarding_rewind_shortcut.h"
#include "tessarin/screens/onboarding_v3/onboarding_v3_flow.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingV3Coordinator : public ui::StatefulWidget, public OnboardingSlidingPagerTimes {
 public:
  struct Args {
    OnboardingV3FlowOptions flow{};  // none: production
    std::optional<std::string> startAt{};  // the views' first step (the route starts at the first)
    ui::Key key{};
  };
  OnboardingV3Coordinator() : OnboardingV3Coordinator(Args{}) {}
  explicit OnboardingV3Coordinator(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// What the host and the tests read of the v3 pager on screen.
struct OnboardingV3PagerReport : OnboardingPagerReport {
  // Jumps the pager as a page would (none when it is loading); for the host's views and tests.
  std::function<bool(const std::string&)> jumpToStep;
};
std::optional<OnboardingV3PagerReport> currentOnboardingV3Pager();

}  // namespace tessarin
