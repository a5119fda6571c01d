#pragma once
// The screen of "/onboarding_v4": the v4 pager. It builds the flow definition, resumes at the
// stored step, shows one page at a time under the progress bar with the back button, carries
// out the pages' navigation requests (a neighbour slides in over 300 ms; a jump over several
// pages is hidden by a short fade and shift, during which requests are dropped), moves the bar
// with the progress animator and records each page view once per 500 ms.

#include <memory>
#include <optional>
#include <string>

#include "core/duration.h"
#include "tessarin/screens/onboarding_kit/onboarding_pager_coordinator.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_flow_definition.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingV4Coordinator : public ui::StatefulWidget, public OnboardingSlidingPagerTimes {
 public:
  struct Args {
    OnboardingV4DefinitionOptions definition{};  // none: production
    ui::Key key{};
  };
  OnboardingV4Coordinator() : OnboardingV4Coordinator(Args{}) {}
  explicit OnboardingV4Coordinator(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// What the host and the tests read of the pager on screen.
struct OnboardingV4PagerReport : OnboardingPagerReport {
  double progress = 0;  // the bar's value as drawn
};
std::optional<OnboardingV4PagerReport> currentOnboardingV4Pager();
// Moves the pager on screen to a step as a page's jump does (a neighbour slides in, a farther page
// is masked); false when no pager is shown, it is loading or masked, or the step is not in it.
bool jumpOnboardingV4PagerTo(const std::string& stepId);

}  // namespace tessarin
