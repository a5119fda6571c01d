#include "tessarin/screens/onboarding_v3/onboarding_v3_coordinator.h"

#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_kit/onboarding_pager_coordinator_impl.h"

namespace tessarin {

namespace {

// The v3 pager keeps no resume point and reads no direction; a back target ends back.
struct OnboardingV3Pager {
  enum class Direction { forward, backward };
  using Storage = void;
  static OnboardingPagerSpec spec() {
    return {.version = "v3",
            .generationKey = "hasCompletedOnboardingV3",
            .started = AnalyticsEvent::onboardingV3Started,
            .stepViewed = AnalyticsEvent::onboardingV3StepViewed,
            .moves = onboardingSlidingPagerMoves(),
            .startedTellsResume = false,
            .topInset = 60,
            .backStopsAtTarget = true};
  }
};

class OnboardingV3CoordinatorState final
    : public PagerCoordinatorState<OnboardingV3Coordinator, OnboardingV3Pager, OnboardingV3CoordinatorState> {
 public:
  OnboardingV3PagerReport report() {
    if (pager_.loading()) return {};
    const auto& m = pager_.model();
    return {m.currentStepId(), m.currentPage(), m.totalSteps(), pager_.transitioning(),
            pager_.opacity(),  pager_.offset(), pager_.page(),  pager_.navigation().jumpToStep};
  }

  runtime::Future<void> initialize() {
    auto creating = OnboardingV3Flow::create(pager_.screen(), widget().args.flow);
    auto definition = co_await creating;
    pager_.start(std::move(definition), widget().args.startAt);
  }
};

}  // namespace

template class PagerCoordinator<OnboardingV3Pager>;

std::unique_ptr<ui::StateBase> OnboardingV3Coordinator::createState() const {
  return std::make_unique<OnboardingV3CoordinatorState>();
}

std::optional<OnboardingV3PagerReport> currentOnboardingV3Pager() {
  auto* shown = OnboardingV3CoordinatorState::shown();
  if (!shown) return std::nullopt;
  return shown->report();
}

}  // namespace tessarin
