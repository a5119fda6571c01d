#include "tessarin/screens/onboarding_v3/onboarding_v3_coordinator.h"

#include <cmath>

#include "runtime/change_notifier.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/screens/onboarding_kit/onboarding_flow_effects.h"
#include "tessarin/screens/onboarding_kit/onboarding_route_stage.h"
#include "tessarin/screens/onboarding_v3/components/onboarding_accessibility.h"
#include "tessarin/screens/onboarding_v3/components/onboarding_pager_chrome.h"
#include "tessarin/screens/onboarding_v3/models/onboarding_v3_step_properties.h"
#include "tessarin/screens/onboarding_v3/providers/onboarding_provider_v3.h"
#include "ui/animation/curves.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {

namespace {


class CoordinatorState;
CoordinatorState* shown = nullptr;

class CoordinatorState final : public ui::State<OnboardingV3Coordinator> {
 public:
  void initState() override {
    shown = this;
    runtime::unawaited(initialize(), "onboarding v3 start");
  }
  void dispose() override {
    if (shown == this) shown = nullptr;
    alive_.reset();
    // The pager's controller goes with the state: the pager below may still let go of it.
    if (initialized_) animator_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    if (loading_) return onboardingPagerLoading();
    return buildOnboardingPager({.screen = "onboarding_v3",
                                 .viewModel = viewModel_,
                                 .controller = pageController_.get(),
                                 .onPageChanged = [this](int p) { pageChanged(p); },
                                 .navigation = navigation(),
                                 .topInset = 60,
                                 .offset = offset_,
                                 .opacity = opacity_,
                                 .duration = OnboardingV3Coordinator::kFadeIn,
                                 .curve = ui::Curves::easeInOut,
                                 .animator = animator_.get(),
                                 .onBack = [this] { handleBack(); },
                                 .onRewind = [this] { rewindToStart(); },
                                 .answers = answers_});
  }

  OnboardingV3PagerReport report() {
    if (loading_) return {};
    return {viewModel_->currentStepId(),
            viewModel_->currentPage(),
            viewModel_->totalSteps(),
            transitioning_,
            opacity_,
            offset_,
            pageController_->page().value_or(viewModel_->currentPage()),
            [this](const std::string& id) { return handleJumpToStep(id); }};
  }

 private:
  bool alive(const std::weak_ptr<char>& a) const { return !a.expired() && mounted(); }

  runtime::Future<void> initialize() {
    std::weak_ptr<char> a = alive_;
    auto screen = [this, a]() -> ui::BuildContext* { return alive(a) ? &context() : nullptr; };
    auto definition = co_await OnboardingV3Flow::create(screen, widget().args.flow);
    if (!alive(a)) co_return;
    const int first = widget().args.startAt ? definition.indexOf(*widget().args.startAt).value_or(0) : 0;
    viewModel_ = std::make_shared<OnboardingViewModel>(std::move(definition), first);
    pageController_ = std::make_unique<ui::PageController>(viewModel_->currentPage());
    animator_ = std::make_unique<OnboardingProgressAnimator>(vsync(), viewModel_->calculateProgress());
    onboarding_route::markOnboardingFlowStarted("hasCompletedOnboardingV3");
    runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::onboardingV3Started), "onboarding v3 started");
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
    nav.jumpToStep = [this, a](const std::string& id) { return alive(a) && handleJumpToStep(id); };
    nav.animateToStep = nav.jumpToStep;
    return nav;
  }

  // The view model starts a page's entry action when it moves there; the page change the
  // pager reports starts it again (entries take that).
  void pageChanged(int p) {
    const int count = viewModel_->totalSteps();
    if (p < 0 || p >= count) return;
    setState([&] { viewModel_->updateCurrentPage(p); });
    animator_->onPageChanged(p, count);
    trackStep(p);
    announceOnboardingStepChange(context(), p + 1, count);
    const auto& s = viewModel_->definition().stepAt(p);
    if (s.onEnter) runtime::unawaited(s.onEnter(), "onboarding step entry");
  }

  void animateTo(int target) {
    runtime::unawaited(pageController_->animateToPage(target, OnboardingV3Coordinator::kPageMove, ui::Curves::easeInOut),
                       "onboarding v3 page move");
  }

  void handleNext() {
    if (transitioning_) return;
    std::optional<int> next;
    setState([&] { next = viewModel_->navigateNext(); });
    if (next) animateTo(*next);
  }

  void handleBack() {
    if (transitioning_) return;
    const auto& s = viewModel_->definition().stepAt(viewModel_->currentPage());
    if (s.backTarget) {
      if (auto target = s.backTarget()) {
        handleJumpToStep(*target);
        return;
      }
    }
    std::optional<int> back;
    setState([&] { back = viewModel_->navigateBack(); });
    if (!back) return;
    const int previous = *back;
    const auto page = pageController_->page();
    const int shownPage = page ? int(std::lround(*page)) : previous + 1;
    if (std::abs(previous - shownPage) > 1) {
      runtime::unawaited(maskedTransition(previous, shownPage), "onboarding v3 back");
    } else {
      animateTo(previous);
    }
  }

  bool handleJumpToStep(const std::string& id) {
    if (transitioning_) return false;
    auto target = viewModel_->definition().indexOf(id);
    if (!target) return false;
    const int from = viewModel_->currentPage();
    setState([&] { viewModel_->navigateToPage(*target); });
    if (std::abs(*target - from) > 1) {
      runtime::unawaited(maskedTransition(*target, from), "onboarding v3 jump");
    } else {
      animateTo(*target);
    }
    return true;
  }

  void rewindToStart() {
    if (transitioning_ || viewModel_->currentPage() == 0) return;
    ui::HapticFeedback::heavyImpact();
    handleJumpToStep(viewModel_->definition().stepAt(0).id);
  }

  runtime::Future<void> maskedTransition(int target, int from) {
    if (transitioning_) co_return;
    transitioning_ = true;
    std::weak_ptr<char> a = alive_;
    try {
      const bool ended = co_await runOnboardingFadeShift(
          target, from,
          {.fadeOut = OnboardingV3Coordinator::kFadeOut,
           .frame = OnboardingV3Coordinator::kFrame,
           .fadeIn = OnboardingV3Coordinator::kFadeIn,
           .alive = [this, a] { return alive(a); },
           .show = [this](std::optional<double> opacity, double offset) {
             setState([&] {
               if (opacity) opacity_ = *opacity;
               offset_ = offset;
             });
           },
           .jump = [this, target] { pageController_->jumpToPage(target); }});
      if (!ended) co_return;
    } catch (...) {
      if (!a.expired()) transitioning_ = false;
      throw;
    }
    if (!a.expired()) transitioning_ = false;
  }

  void trackStep(int i) {
    const int count = viewModel_->totalSteps();
    if (i < 0 || i >= count) return;
    if (!viewed_.admit(i, runtime::Loop::current().now(), OnboardingV3Coordinator::kViewDedup)) return;
    auto properties = std::make_shared<OnboardingV3StepProperties>(viewModel_->definition().stepAt(i).id, i + 1, count);
    runtime::unawaited(AnalyticsService::instance().trackWithProperties(AnalyticsEvent::onboardingV3StepViewed, properties),
                       "onboarding v3 step viewed");
  }

  std::shared_ptr<OnboardingViewModel> viewModel_;
  std::unique_ptr<ui::PageController> pageController_;
  std::unique_ptr<OnboardingProgressAnimator> animator_;
  std::shared_ptr<OnboardingProviderV3> answers_ = std::make_shared<OnboardingProviderV3>("v3");
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
  bool initialized_ = false;
  bool loading_ = true;
  bool transitioning_ = false;
  double opacity_ = 1;
  double offset_ = 0;
  OnboardingViewDedup viewed_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingV3Coordinator::createState() const { return std::make_unique<CoordinatorState>(); }

std::optional<OnboardingV3PagerReport> currentOnboardingV3Pager() {
  if (!shown) return std::nullopt;
  return shown->report();
}

}  // namespace tessarin
