/*
 * Runs the v5 onboarding screen by handing a table of v5 rules to the shared pager. The table
 * gives the names, events, masked moves, visibility rule and a hook for passed steps. The state
 * first builds the definition, then starts the pager at the given step. Until then the report read
 * by the host and tests is empty.
 */
#include "tessarin/screens/onboarding_v5/onboarding_v5_coordinator.h"

#include "tessarin/screens/onboarding_kit/onboarding_pager_coordinator_impl.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_flow_config.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_progress_storage.h"

namespace tessarin {

namespace {

// Only next reports the steps it passes over.
void trackSkippedSteps(const OnboardingServices& services, const OnboardingViewModel& model, int from,
                       int to) {
  // Both ends are left out: a move from 2 to 5 looks at steps 3 and 4, and a move to the neighbour
  // at none.
  for (int i = from + 1; i < to; ++i) {
    const auto& id = model.definition().stepAt(i).id;
    // A step without a hiding rule sends nothing.
    if (auto rule = OnboardingV5Personalization::hiddenReason(services, id)) {
      runtime::unawaited(services.analytics().trackWithMap(AnalyticsEvent::onboardingV5StepSkipped,
                                                           {{"step_id", id}, {"rule", *rule}}),
                         "onboarding v5 step skipped");
    }
  }
}

// The v5 pager: it passes over the steps the personalisation hides and masks every move.
OnboardingPagerTable v5PagerTable() {
  return {.names = {"v5", "hasCompletedOnboardingV5"},
          .events = {AnalyticsEvent::onboardingV5Started, AnalyticsEvent::onboardingV5StepViewed},
          .moves = onboardingMaskedPagerMoves(),
          .viewDedup = OnboardingV5Coordinator::kViewDedup,
          .visible = OnboardingV5Personalization::isStepVisible,
          .passedOver = trackSkippedSteps};
}

class OnboardingV5CoordinatorState final
    : public PagerCoordinatorState<
          OnboardingV5Coordinator,
          OnboardingPagerFlow<OnboardingV5NavigationDirection, OnboardingV5ProgressStorage>,
          OnboardingV5CoordinatorState> {
 public:
  OnboardingV5CoordinatorState() : PagerCoordinatorState(v5PagerTable()) {}

  runtime::Future<void> initialize() {
    // The pager can start only once the definition exists, so it counts as loading during this
    // wait.
    auto creating = pager_.define(OnboardingV5FlowDefinition::create, widget().args.definition);
    pager_.start(co_await creating, widget().args.initialStepId);
  }

  // None while it loads.
  std::optional<OnboardingV5PagerReport> report() {
    if (pager_.loading()) return std::nullopt;
    return OnboardingV5PagerReport{pager_.report(), pager_.navigation()};
  }
};

}  // namespace

std::optional<OnboardingV5PagerReport> currentOnboardingV5Pager() {
  return OnboardingV5CoordinatorState::shownReport();
}

std::unique_ptr<ui::StateBase> OnboardingV5Coordinator::createState() const {
  return std::make_unique<OnboardingV5CoordinatorState>();
}

}  // namespace tessarin
