#include "tessarin/screens/onboarding_v4/onboarding_v4_coordinator.h"

#include <cmath>

#include "core/json.h"
#include "runtime/change_notifier.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/screens/onboarding_kit/onboarding_flow_effects.h"
#include "tessarin/screens/onboarding_kit/onboarding_route_stage.h"
#include "tessarin/screens/onboarding_kit/onboarding_accessibility.h"
#include "tessarin/screens/onboarding_kit/onboarding_pager_chrome.h"
#include "tessarin/screens/onboarding_kit/onboarding_flow.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_progress_storage.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {

namespace {


class CoordinatorState;
CoordinatorState* shown = nullptr;

class CoordinatorState final : public ui::State<OnboardingV4Coordinator> {
 public:
  void initState() override {
    shown = this;
    runtime::unawaited(initialize(), "onboarding v4 start");
  }
  void dispose() override {
    if (shown == this) shown = nullptr;
    alive_.reset();
    // The pager's controller goes with the state: the pager below may still let go of it.
    if (initialized_) {
      viewModel_->removeListener(listening_);
      animator_->dispose();
    }
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    if (loading_) return onboardingPagerLoading();
    return buildOnboardingPager({.screen = "onboarding_v4",
                                 .viewModel = viewModel_,
                                 .controller = pageController_.get(),
                                 .onPageChanged = [this](int p) { pageChanged(p); },
                                 .navigation = navigation(),
                                 .topInset = 52,
                                 .offset = slide_,
                                 .opacity = opacity_,
                                 .duration = OnboardingV4Coordinator::kFadeIn,
                                 .curve = ui::Curves::easeInOut,
                                 .animator = animator_.get(),
                                 .onBack = [this] { handleBack(); },
                                 .onRewind = [this] { rewindToStart(); },
                                 .answers = answers_});
  }

  OnboardingV4PagerReport report() const {
    if (loading_) return {};
    const auto page = pageController_->page();
    return {viewModel_->currentStepId(), viewModel_->currentPage(), viewModel_->totalSteps(), transitioning_,
            page.value_or(viewModel_->currentPage()), animator_->value()};
  }

  // The views' and the benchmark's way to move the pager as a page's jump does.
  bool jumpTo(const std::string& id) { return !loading_ && handleAnimateToStep(id); }

 private:
  bool alive(const std::weak_ptr<char>& a) const { return !a.expired() && mounted(); }

  runtime::Future<void> initialize() {
    std::weak_ptr<char> a = alive_;
    auto screen = [this, a]() -> ui::BuildContext* { return alive(a) ? &context() : nullptr; };
    auto creating = OnboardingV4FlowDefinition::create(
        screen, [this, a](const std::string& id) { return alive(a) && initialized_ && viewModel_->currentStepId() == id; },
        [this, a] { return alive(a) ? direction_ : OnboardingV4NavigationDirection::forward; },
        [this, a]() -> std::optional<std::string> {
          if (!alive(a) || !initialized_ || !lastSource_ || *lastSource_ < 0 || *lastSource_ >= viewModel_->totalSteps()) {
            return std::nullopt;
          }
          return viewModel_->definition().stepAt(*lastSource_).id;
        },
        widget().args.definition);
    auto definition = co_await creating;
    if (!alive(a)) co_return;
    const auto stored = OnboardingV4ProgressStorage::readLastStepId();
    std::vector<std::string> ids;
    for (const auto& s : definition.steps) ids.push_back(s.id);
    const int first = OnboardingV4ProgressStorage::resumePageFor(ids, stored);
    viewModel_ = std::make_shared<OnboardingViewModel>(std::move(definition), first);
    pageController_ = std::make_unique<ui::PageController>(first);
    animator_ = std::make_unique<OnboardingProgressAnimator>(vsync(), viewModel_->calculateProgress());
    onboarding_route::markOnboardingFlowStarted();
    core::Json started{{"resumed", stored.has_value()}};
    if (stored) started["resumed_step_id"] = *stored;
    runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::onboardingV4Started, started),
                       "onboarding v4 started");
    trackView(first);
    listening_ = viewModel_->addListener([this, a] {
      if (alive(a)) setState([] {});
    });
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
    nav.jumpToStep = [this, a](const std::string& id) { return alive(a) && handleAnimateToStep(id); };
    nav.animateToStep = nav.jumpToStep;
    return nav;
  }

  void record(int from, int to) {
    lastSource_ = from;
    direction_ = to < from ? OnboardingV4NavigationDirection::backward : OnboardingV4NavigationDirection::forward;
    setState([] {});
  }

  // The pager settled on page i (midway through a slide, or at once after a masked jump). The
  // view model already ran the arrival hook on forward moves and jumps; it runs again here (the
  // hook takes repeated calls).
  void pageChanged(int i) {
    const int count = viewModel_->totalSteps();
    if (i < 0 || i >= count) return;
    viewModel_->updateCurrentPage(i);
    animator_->onPageChanged(i, count);
    setState([] {});
    trackView(i);
    announceOnboardingStepChange(context(), i + 1, count);
    const auto& s = viewModel_->definition().stepAt(i);
    runtime::unawaited(OnboardingV4ProgressStorage::saveLastStepId(s.id), "onboarding resume point");
    if (s.onEnter) runtime::unawaited(s.onEnter(), "onboarding step hook");
  }

  void slideTo(int page) {
    runtime::unawaited(pageController_->animateToPage(page, OnboardingV4Coordinator::kPageMove, ui::Curves::easeInOut),
                       "onboarding v4 page move");
  }

  void handleNext() {
    if (transitioning_ || !viewModel_->canGoForward()) return;
    const int current = viewModel_->currentPage();
    record(current, current + 1);
    if (auto next = viewModel_->navigateNext()) slideTo(*next);
  }

  void handleBack() {
    if (transitioning_) return;
    const int current = viewModel_->currentPage();
    const auto& s = viewModel_->definition().stepAt(current);
    if (s.backTarget) {
      if (auto target = s.backTarget(); target && handleAnimateToStep(*target)) return;
    }
    if (current == 0) return;
    record(current, current - 1);
    auto back = viewModel_->navigateBack();
    if (!back) return;
    const auto page = pageController_->page();
    const int shownPage = page ? int(std::lround(*page)) : *back + 1;
    if (std::abs(*back - shownPage) > 1) {
      runtime::unawaited(maskedTransition(*back, shownPage), "onboarding v4 back");
    } else {
      slideTo(*back);
    }
  }

  // The testers' rewind: back to the first page, every answer kept.
  void rewindToStart() {
    if (transitioning_ || viewModel_->currentPage() == 0) return;
    ui::HapticFeedback::heavyImpact();
    handleAnimateToStep(viewModel_->definition().stepAt(0).id);
  }

  bool handleAnimateToStep(const std::string& id) {
    if (transitioning_) return false;
    auto target = viewModel_->definition().indexOf(id);
    if (!target) return false;
    const int from = viewModel_->currentPage();
    record(from, *target);
    viewModel_->navigateToPage(*target);
    if (std::abs(*target - from) > 1) {
      runtime::unawaited(maskedTransition(*target, from), "onboarding v4 jump");
    } else {
      slideTo(*target);
    }
    return true;
  }

  runtime::Future<void> maskedTransition(int target, int from) {
    if (transitioning_) co_return;
    transitioning_ = true;
    std::weak_ptr<char> a = alive_;
    try {
      const bool ended = co_await runOnboardingFadeShift(
          target, from,
          {.fadeOut = OnboardingV4Coordinator::kFadeOut,
           .frame = OnboardingV4Coordinator::kFrame,
           .fadeIn = OnboardingV4Coordinator::kFadeIn,
           .alive = [this, a] { return alive(a); },
           .show = [this](std::optional<double> opacity, double offset) {
             setState([&] {
               if (opacity) opacity_ = *opacity;
               slide_ = offset;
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

  void trackView(int i) {
    const int count = viewModel_->totalSteps();
    if (i < 0 || i >= count) return;
    if (!viewed_.admit(i, runtime::Loop::current().now(), OnboardingV4Coordinator::kViewDedup)) return;
    runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::onboardingV4StepViewed,
                                                                 {{"step_id", viewModel_->definition().stepAt(i).id},
                                                                  {"step_number", i + 1},
                                                                  {"total_steps", count}}),
                       "onboarding v4 step viewed");
  }

  std::shared_ptr<OnboardingViewModel> viewModel_;
  std::unique_ptr<ui::PageController> pageController_;
  std::unique_ptr<OnboardingProgressAnimator> animator_;
  runtime::ChangeNotifier::ListenerId listening_{};
  std::shared_ptr<OnboardingProviderV3> answers_ = std::make_shared<OnboardingProviderV3>("v4");
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
  bool initialized_ = false;
  bool loading_ = true;
  bool transitioning_ = false;
  double opacity_ = 1;
  double slide_ = 0;
  OnboardingV4NavigationDirection direction_ = OnboardingV4NavigationDirection::forward;
  std::optional<int> lastSource_;
  OnboardingViewDedup viewed_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingV4Coordinator::createState() const { return std::make_unique<CoordinatorState>(); }

std::optional<OnboardingV4PagerReport> currentOnboardingV4Pager() {
  if (!shown) return std::nullopt;
  return shown->report();
}

bool jumpOnboardingV4PagerTo(const std::string& stepId) { return shown && shown->jumpTo(stepId); }

}  // namespace tessarin
