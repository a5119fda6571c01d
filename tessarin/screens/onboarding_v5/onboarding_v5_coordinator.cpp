#include "tessarin/screens/onboarding_v5/onboarding_v5_coordinator.h"

#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_kit/onboarding_pager_coordinator_impl.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_flow_config.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_progress_storage.h"

namespace tessarin {

namespace {

// Only next reports the steps it passes over.
void trackSkippedSteps(const OnboardingViewModel& model, int from, int to) {
  for (int i = from + 1; i < to; ++i) {
    const auto& id = model.definition().stepAt(i).id;
    if (auto rule = OnboardingV5Personalization::hiddenReason(id)) {
      runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::onboardingV5StepSkipped,
                                                                   {{"step_id", id}, {"rule", *rule}}),
                         "onboarding v5 step skipped");
    }
  }
}

// The v5 pager passes over the steps the personalisation hides and masks every move.
struct OnboardingV5Pager {
  using Direction = OnboardingV5NavigationDirection;
  using Storage = OnboardingV5ProgressStorage;
  static OnboardingPagerSpec spec() {
    return {.version = "v5",
            .generationKey = "hasCompletedOnboardingV5",
            .started = AnalyticsEvent::onboardingV5Started,
            .stepViewed = AnalyticsEvent::onboardingV5StepViewed,
            .moves = onboardingMaskedPagerMoves(OnboardingV5Coordinator::kTransitionHalf,
                                                OnboardingV5Coordinator::kTransitionShift),
            .viewDedup = OnboardingV5Coordinator::kViewDedup,
            .visible = OnboardingV5Personalization::isStepVisible,
            .passedOver = trackSkippedSteps};
  }
};

class OnboardingV5CoordinatorState final
    : public PagerCoordinatorState<OnboardingV5Coordinator, OnboardingV5Pager, OnboardingV5CoordinatorState> {
 public:
  std::optional<OnboardingV5PagerReport> report() {
    if (pager_.loading()) return std::nullopt;
    const auto& m = pager_.model();
    return OnboardingV5PagerReport{m.currentStepId(),      m.currentPage(),  m.totalSteps(),
                                   pager_.transitioning(), pager_.opacity(), pager_.offset(),
                                   pager_.navigation(),    pager_.page()};
  }

  runtime::Future<void> initialize() {
    auto creating =
        OnboardingV5FlowDefinition::create(pager_.screen(), pager_.isCurrentStep(), pager_.lastDirection(),
                                           pager_.lastSourceStepId(), widget().args.definition);
    auto definition = co_await creating;
    pager_.start(std::move(definition), widget().args.initialStepId);
  }
};

}  // namespace

template class PagerCoordinator<OnboardingV5Pager>;

std::unique_ptr<ui::StateBase> OnboardingV5Coordinator::createState() const {
  return std::make_unique<OnboardingV5CoordinatorState>();
}

std::optional<OnboardingV5PagerReport> currentOnboardingV5Pager() {
  auto* shown = OnboardingV5CoordinatorState::shown();
  if (!shown) return std::nullopt;
  return shown->report();
}

}  // namespace tessarin
