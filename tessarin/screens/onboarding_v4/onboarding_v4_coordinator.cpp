#include "tessarin/screens/onboarding_v4/onboarding_v4_coordinator.h"

#include "tessarin/screens/onboarding_kit/onboarding_pager_coordinator_impl.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_progress_storage.h"

namespace tessarin {

namespace {

using OnboardingV4Pager = OnboardingPagerFlow<OnboardingV4NavigationDirection, OnboardingV4ProgressStorage>;

// The v4 pager: it resumes where the user left; every change of its view model rebuilds it.
OnboardingPagerTable v4PagerTable() {
  return {.names = {"v4", "hasCompletedOnboardingV4"},
          .events = {AnalyticsEvent::onboardingV4Started, AnalyticsEvent::onboardingV4StepViewed},
          .moves = onboardingSlidingPagerMoves(),
          .rebuildsOnModelChange = true};
}

class OnboardingV4CoordinatorState final
    : public PagerCoordinatorState<OnboardingV4Coordinator, OnboardingV4Pager, OnboardingV4CoordinatorState> {
 public:
  OnboardingV4CoordinatorState() : PagerCoordinatorState(v4PagerTable()) {}

  // An empty report while it loads.
  std::optional<OnboardingV4PagerReport> report() const {
    if (pager_.loading()) return OnboardingV4PagerReport{};
    return OnboardingV4PagerReport{pager_.report(), pager_.progress()};
  }

  // The views' and the benchmark's way to move the pager as a page's jump does.
  bool jumpTo(const std::string& id) { return pager_.jumpTo(id); }

  runtime::Future<void> initialize() {
    auto creating = pager_.define(OnboardingV4FlowDefinition::create, widget().args.definition);
    pager_.start(co_await creating);
  }
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingV4Coordinator::createState() const {
  return std::make_unique<OnboardingV4CoordinatorState>();
}

bool jumpOnboardingV4PagerTo(const std::string& stepId) {
  auto* shown = OnboardingV4CoordinatorState::shown();
  return shown && shown->jumpTo(stepId);
}

std::optional<OnboardingV4PagerReport> currentOnboardingV4Pager() {
  return OnboardingV4CoordinatorState::shownReport();
}

}  // namespace tessarin
