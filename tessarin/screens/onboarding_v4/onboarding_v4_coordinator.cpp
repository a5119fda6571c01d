#include "tessarin/screens/onboarding_v4/onboarding_v4_coordinator.h"

#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_kit/onboarding_pager_coordinator_impl.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_progress_storage.h"

namespace tessarin {

namespace {

// The v4 pager resumes where the user left; every change of its view model rebuilds it.
struct OnboardingV4Pager {
  using Direction = OnboardingV4NavigationDirection;
  using Storage = OnboardingV4ProgressStorage;
  static OnboardingPagerSpec spec() {
    return {.version = "v4",
            .generationKey = "hasCompletedOnboardingV4",
            .started = AnalyticsEvent::onboardingV4Started,
            .stepViewed = AnalyticsEvent::onboardingV4StepViewed,
            .moves = onboardingSlidingPagerMoves(),
            .rebuildsOnModelChange = true};
  }
};

class OnboardingV4CoordinatorState final
    : public PagerCoordinatorState<OnboardingV4Coordinator, OnboardingV4Pager, OnboardingV4CoordinatorState> {
 public:
  OnboardingV4PagerReport report() const {
    if (pager_.loading()) return {};
    const auto& m = pager_.model();
    return {m.currentStepId(),      m.currentPage(), m.totalSteps(),
            pager_.transitioning(), pager_.page(),   pager_.progress()};
  }

  // The views' and the benchmark's way to move the pager as a page's jump does.
  bool jumpTo(const std::string& id) { return pager_.jumpTo(id); }

  runtime::Future<void> initialize() {
    auto creating =
        OnboardingV4FlowDefinition::create(pager_.screen(), pager_.isCurrentStep(), pager_.lastDirection(),
                                           pager_.lastSourceStepId(), widget().args.definition);
    auto definition = co_await creating;
    pager_.start(std::move(definition));
  }
};

}  // namespace

template class PagerCoordinator<OnboardingV4Pager>;

std::unique_ptr<ui::StateBase> OnboardingV4Coordinator::createState() const {
  return std::make_unique<OnboardingV4CoordinatorState>();
}

std::optional<OnboardingV4PagerReport> currentOnboardingV4Pager() {
  auto* shown = OnboardingV4CoordinatorState::shown();
  if (!shown) return std::nullopt;
  return shown->report();
}

bool jumpOnboardingV4PagerTo(const std::string& stepId) {
  auto* shown = OnboardingV4CoordinatorState::shown();
  return shown && shown->jumpTo(stepId);
}

}  // namespace tessarin
