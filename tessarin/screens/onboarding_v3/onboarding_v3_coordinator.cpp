#include "tessarin/screens/onboarding_v3/onboarding_v3_coordinator.h"

#include <cmath>

#include "platform/shared_preferences.h"
#include "runtime/change_notifier.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/environment_manager.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/screens/onboarding/onboarding_route_stage.h"
#include "tessarin/screens/onboarding_v3/components/onboarding_accessibility.h"
#include "tessarin/screens/onboarding_v3/models/onboarding_v3_step_properties.h"
#include "tessarin/screens/onboarding_v3/providers/onboarding_provider_v3.h"
// The earlier flows' back button and progress semantics until `OnboardingBackButton` and
// `OnboardingStepProgressSemantics` land: the same look and nodes.
#include "tessarin/screens/onboarding_v9/components/onboarding_chrome_v9.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/onboarding_guard.h"
#include "tessarin/utils/prefs_store_gate.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/animation/curves.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {

bool isOnboardingRewindShortcutEnabled() {
  auto& environment = EnvironmentManager::instance();
  const auto source = environment.installReferrer();
  if (source == platform::InstallSource::appStore) return false;
  if (source == platform::InstallSource::testFlight) return true;
  return environment.isStaging();
}

namespace {

constexpr ui::Color kBackground{0xFF002449};
constexpr ui::Color kCoral{0xFFFF8F6E};

double scaled(double v) { return Dimensions::dynamicSizeOf(v); }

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
    pageController_.reset();
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    if (loading_) {
      return ui::ColoredBox({.color = kBackground, .child = ui::Center({.child = ui::CircularProgressIndicator({.color = kCoral})})});
    }
    const int count = int(definition_.steps.size());
    const auto nav = navigation();
    auto pager = ui::PageView({.controller = pageController_.get(),
                               .physics = std::make_shared<ui::NeverScrollableScrollPhysics>(),
                               .onPageChanged = [this](int p) { pageChanged(p); },
                               .itemBuilder = [this, nav](ui::BuildContext&, int i) -> ui::WidgetPtr {
                                 const auto& s = definition_.steps[std::size_t(i)];
                                 return ScreenshotScope({.labels = {{"screen", "onboarding_v3"},
                                                                    {"view", s.id},
                                                                    {"page_index", std::to_string(i)}},
                                                         .active = i == index_,
                                                         .child = s.builder(nav)});
                               },
                               .itemCount = count});
    const auto fade = OnboardingV3Coordinator::kFadeIn;
    ui::WidgetList layers{ui::Positioned::fill(ui::Padding(
        {.padding = ui::EdgeInsets::only(0, scaled(60), 0, 0),
         .child = ui::AnimatedSlide({.offset = {offset_, 0},
                                     .duration = fade,
                                     .curve = ui::Curves::easeInOut,
                                     .child = ui::AnimatedOpacity({.opacity = opacity_,
                                                                   .duration = fade,
                                                                   .curve = ui::Curves::easeInOut,
                                                                   .child = pager})})}))};
    // Stand-in for `OnboardingProgressAnimator`: the bar follows the page at once.
    ui::WidgetPtr bar = onboarding_route::progressBar(*progress_, [this] { return progressValue(); }, scaled(10),
                                                      ui::Color(0x1A9E9E9E), kCoral);
    bar = OnboardingStepProgressSemanticsV9({.step = index_ + 1, .count = count, .progressBar = bar});
    layers.push_back(ui::Positioned({.left = scaled(70), .top = scaled(20), .right = scaled(70), .height = scaled(10), .child = bar}));
    if (index_ > 0) {
      std::function<void()> longPress;
      if (isOnboardingRewindShortcutEnabled()) longPress = [this] { rewindToStart(); };
      layers.push_back(OnboardingBackButtonV9({.onPressed = [this] { handleBack(); }, .onLongPress = longPress}));
    }
    return ui::ColoredBox(
        {.color = kBackground,
         .child = ui::SafeArea({.child = ui::ChangeNotifierProvider<OnboardingProviderV3>::value(
                                    answers_, ui::Stack({.children = std::move(layers), .fit = ui::StackFit::expand}))})});
  }

  OnboardingV3PagerReport report() {
    if (loading_) return {};
    return {definition_.steps[std::size_t(index_)].id,
            index_,
            int(definition_.steps.size()),
            transitioning_,
            opacity_,
            offset_,
            [this](const std::string& id) { return handleJumpToStep(id); }};
  }

 private:
  double progressValue() const {
    return definition_.steps.empty() ? 0 : double(index_ + 1) / double(definition_.steps.size());
  }
  bool alive(const std::weak_ptr<char>& a) const { return !a.expired() && mounted(); }

  runtime::Future<void> initialize() {
    std::weak_ptr<char> a = alive_;
    auto screen = [this, a]() -> ui::BuildContext* { return alive(a) ? &context() : nullptr; };
    auto definition = co_await OnboardingV3Flow::create(screen, widget().args.flow);
    if (!alive(a)) co_return;
    definition_ = std::move(definition);
    index_ = 0;
    pageController_ = std::make_unique<ui::PageController>(index_);
    auto& prefs = platform::SharedPrefs::instance();
    if (OnboardingGuard::markFlowStarted(prefs, !PrefsStoreGate::isStoreTrusted())) {
      runtime::unawaited(WidgetDataManager::syncOnboardingState(false), "onboarding app group");
    }
    runtime::unawaited(prefs.setBool("hasCompletedOnboardingV3", true), "onboarding v3 mark");
    // A stored opt-out stays: the start never switches analytics back on over it.
    if (prefs.getBool(AnalyticsService::kConsentKey) != false) {
      runtime::unawaited(prefs.setBool(AnalyticsService::kConsentKey, true), "analytics consent");
      runtime::unawaited(AnalyticsService::instance().enable(), "analytics enable");
    }
    runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::onboardingV3Started), "onboarding v3 started");
    trackStep(index_);
    initialized_ = true;
    loading_ = false;
    setState([] {});
  }

  OnboardingNavigation navigation() {
    OnboardingNavigation nav;
    nav.next = [this] { handleNext(); };
    nav.skip = nav.next;
    nav.back = [this] { handleBack(); };
    nav.jumpToStep = [this](const std::string& id) { return handleJumpToStep(id); };
    nav.animateToStep = nav.jumpToStep;
    return nav;
  }

  // The view model's moves (stand-in for `OnboardingViewModel`): a move into a page starts its
  // entry action; the page change the pager reports starts it again (entries take that).
  void enter(int i) {
    const auto& s = definition_.steps[std::size_t(i)];
    if (s.onEnter) runtime::unawaited(s.onEnter(), "onboarding step entry");
  }

  void pageChanged(int p) {
    if (p < 0 || p >= int(definition_.steps.size())) return;
    setState([&] { index_ = p; });
    progress_->notifyListeners();
    trackStep(p);
    announceOnboardingStepChange(context(), p + 1, int(definition_.steps.size()));
    enter(p);
  }

  void animateTo(int target) {
    runtime::unawaited(pageController_->animateToPage(target, OnboardingV3Coordinator::kPageMove, ui::Curves::easeInOut),
                       "onboarding v3 page move");
  }

  void handleNext() {
    if (transitioning_ || index_ + 1 >= int(definition_.steps.size())) return;
    setState([&] { index_ += 1; });
    enter(index_);
    animateTo(index_);
  }

  void handleBack() {
    if (transitioning_) return;
    const auto& s = definition_.steps[std::size_t(index_)];
    if (s.backTargetStepId) {
      if (auto target = s.backTargetStepId()) {
        handleJumpToStep(*target);
        return;
      }
    }
    if (index_ <= 0) return;
    const int previous = index_ - 1;
    setState([&] { index_ = previous; });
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
    auto target = definition_.indexOf(id);
    if (!target) return false;
    const int from = index_;
    setState([&] { index_ = *target; });
    if (*target != from) enter(*target);
    if (std::abs(*target - from) > 1) {
      runtime::unawaited(maskedTransition(*target, from), "onboarding v3 jump");
    } else {
      animateTo(*target);
    }
    return true;
  }

  void rewindToStart() {
    if (transitioning_ || index_ == 0) return;
    ui::HapticFeedback::heavyImpact();
    handleJumpToStep(definition_.steps.front().id);
  }

  runtime::Future<void> maskedTransition(int target, int from) {
    if (transitioning_) co_return;
    transitioning_ = true;
    std::weak_ptr<char> a = alive_;
    const double d = target < from ? -1 : 1;
    try {
      setState([&] {
        opacity_ = 0;
        offset_ = 0.05 * d;
      });
      co_await runtime::delay(OnboardingV3Coordinator::kFadeOut);
      if (!alive(a)) co_return;
      pageController_->jumpToPage(target);
      co_await runtime::delay(OnboardingV3Coordinator::kFrame);
      if (!alive(a)) co_return;
      setState([&] { offset_ = -0.05 * d; });
      co_await runtime::delay(OnboardingV3Coordinator::kFrame);
      if (!alive(a)) co_return;
      setState([&] {
        opacity_ = 1;
        offset_ = 0;
      });
      co_await runtime::delay(OnboardingV3Coordinator::kFadeIn);
    } catch (...) {
      if (!a.expired()) transitioning_ = false;
      throw;
    }
    if (!a.expired()) transitioning_ = false;
  }

  void trackStep(int i) {
    if (i < 0 || i >= int(definition_.steps.size())) return;
    const auto now = runtime::Loop::current().now();
    if (lastTracked_ == i && lastTrackedAt_ && now - *lastTrackedAt_ < OnboardingV3Coordinator::kViewDedup) return;
    lastTracked_ = i;
    lastTrackedAt_ = now;
    auto properties = std::make_shared<OnboardingV3StepProperties>(definition_.steps[std::size_t(i)].id, i + 1,
                                                                   int(definition_.steps.size()));
    runtime::unawaited(AnalyticsService::instance().trackWithProperties(AnalyticsEvent::onboardingV3StepViewed, properties),
                       "onboarding v3 step viewed");
  }

  OnboardingFlowDefinition definition_;
  std::unique_ptr<ui::PageController> pageController_;
  std::shared_ptr<OnboardingProviderV3> answers_ = std::make_shared<OnboardingProviderV3>("v3");
  std::shared_ptr<runtime::ChangeNotifier> progress_ = std::make_shared<runtime::ChangeNotifier>();
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
  bool initialized_ = false;
  bool loading_ = true;
  bool transitioning_ = false;
  double opacity_ = 1;
  double offset_ = 0;
  int index_ = 0;
  std::optional<int> lastTracked_;
  std::optional<core::DateTime> lastTrackedAt_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingV3Coordinator::createState() const { return std::make_unique<CoordinatorState>(); }

std::optional<OnboardingV3PagerReport> currentOnboardingV3Pager() {
  if (!shown) return std::nullopt;
  return shown->report();
}

}  // namespace tessarin
