#include "tessarin/screens/onboarding_v5/onboarding_v5_coordinator.h"

#include "core/json.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/screens/onboarding_kit/onboarding_flow_effects.h"
#include "tessarin/screens/onboarding_kit/onboarding_route_stage.h"
#include "tessarin/screens/onboarding_kit/onboarding_accessibility.h"
#include "tessarin/screens/onboarding_kit/onboarding_pager_chrome.h"
#include "tessarin/screens/onboarding_kit/onboarding_v3_step_properties.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_flow_config.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_progress_storage.h"
#include "ui/animation/curves.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {

namespace {

using Direction = OnboardingV5NavigationDirection;

class CoordinatorState;
CoordinatorState* shown = nullptr;

class CoordinatorState final : public ui::State<OnboardingV5Coordinator> {
 public:
  void initState() override {
    shown = this;
    runtime::unawaited(initialize(), "onboarding v5 start");
  }
  void dispose() override {
    if (shown == this) shown = nullptr;
    alive_.reset();
    if (initialized_) animator_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    if (loading_) return onboardingPagerLoading();
    return buildOnboardingPager({.screen = "onboarding_v5",
                                 .viewModel = viewModel_,
                                 .controller = pageController_.get(),
                                 .onPageChanged = [this](int p) { pageChanged(p); },
                                 .navigation = navigation(),
                                 .topInset = 52,
                                 .offset = offset_,
                                 .opacity = opacity_,
                                 .duration = duration_,
                                 .curve = curve_,
                                 .animator = animator_.get(),
                                 .onBack = [this] { handleBack(); },
                                 .onRewind = [this] { rewindToStart(); },
                                 .answers = answers_});
  }

  std::optional<OnboardingV5PagerReport> report() {
    if (loading_) return std::nullopt;
    return OnboardingV5PagerReport{viewModel_->currentStepId(), viewModel_->currentPage(), viewModel_->totalSteps(),
                                   transitioning_, opacity_, offset_, navigation(),
                                   pageController_->page().value_or(viewModel_->currentPage())};
  }

 private:
  bool alive(const std::weak_ptr<char>& a) const { return !a.expired() && mounted(); }

  runtime::Future<void> initialize() {
    std::weak_ptr<char> a = alive_;
    auto screen = [this, a]() -> ui::BuildContext* { return alive(a) ? &context() : nullptr; };
    auto isCurrent = [this, a](const std::string& id) { return alive(a) && initialized_ && viewModel_->currentStepId() == id; };
    auto direction = [this, a] { return alive(a) ? direction_ : Direction::forward; };
    auto lastSource = [this, a]() -> std::optional<std::string> {
      if (!alive(a) || !initialized_ || !lastSource_ || *lastSource_ < 0 || *lastSource_ >= viewModel_->totalSteps()) {
        return std::nullopt;
      }
      return viewModel_->definition().stepAt(*lastSource_).id;
    };
    auto definition = co_await OnboardingV5FlowDefinition::create(screen, isCurrent, direction, lastSource,
                                                                  widget().args.definition);
    if (!alive(a)) co_return;
    const auto& initial = widget().args.initialStepId;
    const auto stored = initial ? std::nullopt : OnboardingV5ProgressStorage::readLastStepId();
    std::optional<int> first = initial ? definition.indexOf(*initial) : std::nullopt;
    if (!first) {
      std::vector<std::string> ids;
      for (const auto& s : definition.steps) ids.push_back(s.id);
      first = OnboardingV5ProgressStorage::resumePageFor(ids, stored);
    }
    // The start index stands even when its step is hidden now.
    viewModel_ = std::make_shared<OnboardingViewModel>(std::move(definition), *first, OnboardingV5Personalization::isStepVisible);
    pageController_ = std::make_unique<ui::PageController>(viewModel_->currentPage());
    animator_ = std::make_unique<OnboardingProgressAnimator>(vsync(), viewModel_->calculateProgress());
    onboarding_route::markOnboardingFlowStarted("hasCompletedOnboardingV5");
    runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::onboardingV5Started,
                                                                 onboarding_route::onboardingStartedProperties(stored)),
                       "onboarding v5 started");
    trackStep(viewModel_->currentPage());
    initialized_ = true;
    loading_ = false;
    setState([] {});
  }

  // What pages and steps move the pager with: a call that comes after the pager went (a page's
  // late timer, a completion that outlived the screen) does nothing.
  OnboardingNavigation navigation() {
    OnboardingNavigation nav;
    std::weak_ptr<char> a = alive_;
    nav.next = [this, a] {
      if (alive(a)) handleNext();
    };
    nav.skip = nav.next;
    nav.back = [this, a] {
      if (alive(a)) handleBack();
    };
    nav.jumpToStep = [this, a](const std::string& id) { return alive(a) && handleNavigateToStep(id); };
    nav.animateToStep = nav.jumpToStep;
    return nav;
  }

  // The jump of a transition lands here; the start page does not (its entry hook and resume
  // point wait for the first change).
  void pageChanged(int p) {
    const int count = viewModel_->totalSteps();
    if (p < 0 || p >= count) return;
    setState([&] { viewModel_->updateCurrentPage(p); });
    animator_->onPageChanged(p, count);
    trackStep(p);
    announceOnboardingStepChange(context(), p + 1, count);
    const auto& s = viewModel_->definition().stepAt(p);
    runtime::unawaited(OnboardingV5ProgressStorage::saveLastStepId(s.id), "onboarding v5 resume point");
    if (s.onEnter) runtime::unawaited(s.onEnter(), "onboarding v5 step entry");
  }

  void record(int from, int to) {
    lastSource_ = from;
    direction_ = to < from ? Direction::backward : Direction::forward;
  }

  void handleNext() {
    if (transitioning_ || !viewModel_->canGoForward()) return;
    const int from = viewModel_->currentPage();
    auto target = viewModel_->nextVisiblePageAfter(from);
    if (!target) return;
    std::optional<int> moved;
    setState([&] {
      record(from, *target);
      moved = viewModel_->navigateNext();
    });
    if (!moved) return;
    trackSkippedSteps(from, *moved);
    runtime::unawaited(runMaskedTransition(*moved, from), "onboarding v5 next");
  }

  // Only next reports the steps it passes over.
  void trackSkippedSteps(int from, int to) {
    for (int i = from + 1; i < to; ++i) {
      const auto& id = viewModel_->definition().stepAt(i).id;
      if (auto rule = OnboardingV5Personalization::hiddenReason(id)) {
        runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::onboardingV5StepSkipped,
                                                                     {{"step_id", id}, {"rule", *rule}}),
                           "onboarding v5 step skipped");
      }
    }
  }

  void handleBack() {
    if (transitioning_) return;
    const int from = viewModel_->currentPage();
    const auto& s = viewModel_->definition().stepAt(from);
    if (s.backTarget) {
      if (auto target = s.backTarget(); target && handleNavigateToStep(*target)) return;
    }
    if (from == 0) return;
    auto target = viewModel_->previousVisiblePageBefore(from);
    if (!target) return;
    std::optional<int> moved;
    setState([&] {
      record(from, *target);
      moved = viewModel_->navigateBack();
    });
    if (moved) runtime::unawaited(runMaskedTransition(*moved, from), "onboarding v5 back");
  }

  // True when the flow moved there or was there already; a hidden step leads to the next shown.
  bool handleNavigateToStep(const std::string& id) {
    if (transitioning_) return false;
    auto index = viewModel_->definition().indexOf(id);
    if (!index) return false;
    int target = *index;
    if (!viewModel_->isPageVisible(target)) {
      auto shownAfter = viewModel_->nextVisiblePageAfter(target);
      if (!shownAfter) return false;
      target = *shownAfter;
    }
    const int from = viewModel_->currentPage();
    if (target != from) {
      setState([&] {
        record(from, target);
        viewModel_->navigateToPage(target);
      });
      runtime::unawaited(runMaskedTransition(target, from), "onboarding v5 jump");
    }
    return true;
  }

  void rewindToStart() {
    if (transitioning_ || viewModel_->currentPage() == 0) return;
    ui::HapticFeedback::heavyImpact();
    handleNavigateToStep(viewModel_->definition().stepAt(0).id);
  }

  runtime::Future<void> runMaskedTransition(int target, int from) {
    if (transitioning_) co_return;
    transitioning_ = true;
    std::weak_ptr<char> a = alive_;
    const double s = target < from ? -1 : 1;
    const double shift = OnboardingV5Coordinator::kTransitionShift;
    try {
      setState([&] {
        duration_ = OnboardingV5Coordinator::kTransitionHalf;
        curve_ = ui::Curves::easeIn;
        opacity_ = 0;
        offset_ = -shift * s;
      });
      co_await runtime::delay(OnboardingV5Coordinator::kTransitionHalf);
      if (!alive(a)) {
        if (!a.expired()) transitioning_ = false;
        co_return;
      }
      pageController_->jumpToPage(target);
      setState([&] {
        duration_ = core::Duration::zero();
        offset_ = shift * s;
      });
      co_await ui::Binding::instance().endOfFrame();
      if (!alive(a)) {
        if (!a.expired()) transitioning_ = false;
        co_return;
      }
      setState([&] {
        duration_ = OnboardingV5Coordinator::kTransitionHalf;
        curve_ = ui::Curves::easeOut;
        opacity_ = 1;
        offset_ = 0;
      });
      co_await runtime::delay(OnboardingV5Coordinator::kTransitionHalf);
    } catch (...) {
      if (!a.expired()) transitioning_ = false;
      throw;
    }
    if (!a.expired()) transitioning_ = false;
  }

  void trackStep(int i) {
    const int count = viewModel_->totalSteps();
    if (i < 0 || i >= count) return;
    if (!viewed_.admit(i, runtime::Loop::current().now(), OnboardingV5Coordinator::kViewDedup)) return;
    auto properties = std::make_shared<OnboardingV3StepProperties>(viewModel_->definition().stepAt(i).id, i + 1, count);
    runtime::unawaited(AnalyticsService::instance().trackWithProperties(AnalyticsEvent::onboardingV5StepViewed, properties),
                       "onboarding v5 step viewed");
  }

  std::shared_ptr<OnboardingViewModel> viewModel_;
  std::unique_ptr<ui::PageController> pageController_;
  std::unique_ptr<OnboardingProgressAnimator> animator_;
  std::shared_ptr<OnboardingProviderV3> answers_ = std::make_shared<OnboardingProviderV3>("v5");
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
  bool initialized_ = false;
  bool loading_ = true;
  bool transitioning_ = false;
  double opacity_ = 1;
  double offset_ = 0;
  core::Duration duration_ = OnboardingV5Coordinator::kTransitionHalf;
  ui::CurvePtr curve_ = ui::Curves::easeInOut;
  Direction direction_ = Direction::forward;
  std::optional<int> lastSource_;
  OnboardingViewDedup viewed_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingV5Coordinator::createState() const { return std::make_unique<CoordinatorState>(); }

std::optional<OnboardingV5PagerReport> currentOnboardingV5Pager() {
  if (!shown) return std::nullopt;
  return shown->report();
}

}  // namespace tessarin
