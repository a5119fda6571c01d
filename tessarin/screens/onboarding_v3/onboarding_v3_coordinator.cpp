#include "tessarin/screens/onboarding_v3/onboarding_v3_coordinator.h"

#include "tessarin/screens/onboarding_kit/onboarding_pager_coordinator_impl.h"

namespace tessarin {

namespace {

// The v3 pager keeps no resume point and reads no direction.
using OnboardingV3Pager = OnboardingPagerFlow<OnboardingPagerDirection>;

// Its start event says nothing of a resume; a back target ends back even when the jump there fails.
OnboardingPagerTable v3PagerTable() {
  return {.names = {"v3", "hasCompletedOnboardingV3"},
          .events = {AnalyticsEvent::onboardingV3Started, AnalyticsEvent::onboardingV3StepViewed},
          .moves = onboardingSlidingPagerMoves(),
          .startedTellsResume = false,
          .topInset = 60,
          .backStopsAtTarget = true};
}

class OnboardingV3CoordinatorState final
    : public PagerCoordinatorState<OnboardingV3Coordinator, OnboardingV3Pager, OnboardingV3CoordinatorState> {
 public:
  OnboardingV3CoordinatorState() : PagerCoordinatorState(v3PagerTable()) {}

  runtime::Future<void> initialize() {
    auto creating = OnboardingV3Flow::create(OnboardingServices::of(context()), widget().args.flow);
    pager_.start(co_await creating, widget().args.startAt);
  }

  // An empty report while it loads.
  std::optional<OnboardingV3PagerReport> report() {
    if (pager_.loading()) return OnboardingV3PagerReport{};
    return OnboardingV3PagerReport{pager_.report(), pager_.navigation().jumpToStep};
  }
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingV3Coordinator::createState() const {
  return std::make_unique<OnboardingV3CoordinatorState>();
}

std::optional<OnboardingV3PagerReport> currentOnboardingV3Pager() {
  return OnboardingV3CoordinatorState::shownReport();
}

}  // namespace tessarin
