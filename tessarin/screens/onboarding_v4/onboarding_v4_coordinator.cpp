#include "tessarin/screens/onboarding_v4/onboarding_v4_coordinator.h"

#include <cmath>

#include "core/json.h"
#include "runtime/change_notifier.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/screens/onboarding/onboarding_flow_effects.h"
#include "tessarin/screens/onboarding/onboarding_route_stage.h"
#include "tessarin/screens/onboarding_v3/components/onboarding_accessibility.h"
#include "tessarin/screens/onboarding_v3/components/onboarding_rewind_shortcut.h"
#include "tessarin/screens/onboarding_v3/providers/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_v4/components/onboarding_v4_components.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_progress_storage.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/provider.h"

namespace tessarin {

namespace {

constexpr ui::Color kBackground{0xFF002449};
constexpr ui::Color kCoral{0xFFFF8F6E};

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
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    if (loading_) {
      return ui::ColoredBox({.color = kBackground,
                             .child = ui::Center({.child = ui::CircularProgressIndicator({.color = kCoral})})});
    }
    const int count = int(definition_.steps.size());
    ui::WidgetList pages;
    const auto nav = navigation();
    const auto& s = definition_.steps[std::size_t(index_)];
    ui::WidgetPtr page = ScreenshotScope({.labels = {{"screen", "onboarding_v4"}, {"view", s.id},
                                                     {"page_index", std::to_string(index_)}},
                                          .active = true,
                                          .child = s.builder(nav)});
    const auto fade = core::Duration::milliseconds(140);
    ui::WidgetList layers{ui::Positioned::fill(ui::Padding(
        {.padding = ui::EdgeInsets::only(0, onboardingV9Size(52), 0, 0),
         .child = ui::AnimatedSlide({.offset = {slide_, 0}, .duration = fade, .curve = ui::Curves::easeInOut,
                                     .child = ui::AnimatedOpacity({.opacity = opacity_, .duration = fade,
                                                                   .curve = ui::Curves::easeInOut,
                                                                   .child = std::move(page)})})}))};
    ui::WidgetPtr bar = onboarding_route::progressBar(*progress_, [this] { return progressValue(); }, onboardingV9Size(10),
                                                      ui::Color(0x1A9E9E9E), kCoral);
    bar = OnboardingStepProgressSemantics(index_ + 1, count, bar);
    layers.push_back(ui::Positioned({.left = onboardingV9Size(70), .top = onboardingV9Size(20),
                                     .right = onboardingV9Size(70), .height = onboardingV9Size(10), .child = bar}));
    if (index_ > 0) {
      std::function<void()> rewind;
      if (isOnboardingRewindShortcutEnabled()) rewind = [this] { rewindToStart(); };
      layers.push_back(OnboardingBackButton({.onPressed = [this] { handleBack(); }, .onLongPress = rewind}));
    }
    return ui::ColoredBox(
        {.color = kBackground,
         .child = ui::SafeArea({.child = ui::ChangeNotifierProvider<OnboardingProviderV3>::value(
                                    answers_, ui::Stack({.children = std::move(layers), .fit = ui::StackFit::expand}))})});
  }

  OnboardingV4PagerReport report() const {
    if (loading_) return {};
    return {definition_.steps[std::size_t(index_)].id, index_, int(definition_.steps.size()), transitioning_};
  }

 private:
  double progressValue() const {
    return definition_.steps.empty() ? 0 : double(index_ + 1) / double(definition_.steps.size());
  }
  bool alive(const std::weak_ptr<char>& a) const { return !a.expired() && mounted(); }

  runtime::Future<void> initialize() {
    std::weak_ptr<char> a = alive_;
    auto screen = [this, a]() -> ui::BuildContext* { return alive(a) ? &context() : nullptr; };
    auto creating = OnboardingV4FlowDefinition::create(
        screen, [this, a](const std::string& id) { return alive(a) && initialized_ && report().step == id; },
        [this, a] { return alive(a) ? direction_ : OnboardingV4NavigationDirection::forward; },
        [this, a]() -> std::optional<std::string> {
          if (!alive(a) || !initialized_ || !lastSource_ || *lastSource_ >= int(definition_.steps.size())) {
            return std::nullopt;
          }
          return definition_.steps[std::size_t(*lastSource_)].id;
        },
        widget().args.definition);
    auto definition = co_await creating;
    if (!alive(a)) co_return;
    const auto stored = OnboardingV4ProgressStorage::readLastStepId();
    std::vector<std::string> ids;
    for (const auto& s : definition.steps) ids.push_back(s.id);
    definition_ = std::move(definition);
    index_ = OnboardingV4ProgressStorage::resumePageFor(ids, stored);
    onboarding_route::markOnboardingFlowStarted();
    core::Json started{{"resumed", stored.has_value()}};
    if (stored) started["resumed_step_id"] = *stored;
    runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::onboardingV4Started, started),
                       "onboarding v4 started");
    trackView(index_);
    initialized_ = true;
    loading_ = false;
    setState([] {});
  }

  OnboardingNavigation navigation() {
    OnboardingNavigation nav;
    nav.next = [this] { handleNext(); };
    nav.skip = nav.next;
    nav.back = [this] { handleBack(); };
    nav.jumpToStep = [this](const std::string& id) { return handleAnimateToStep(id); };
    nav.animateToStep = nav.jumpToStep;
    return nav;
  }

  void record(int from, int to) {
    lastSource_ = from;
    direction_ = to < from ? OnboardingV4NavigationDirection::backward : OnboardingV4NavigationDirection::forward;
  }

  // The view model moves and runs the target's arrival hook on forward moves and jumps; the
  // page change that follows runs it again (the hook takes repeated calls).
  void pageChanged(int i, bool hookFromMove) {
    index_ = i;
    setState([] {});
    progress_->notifyListeners();
    trackView(i);
    if (auto* c = &context()) announceOnboardingStepChange(*c, i + 1, int(definition_.steps.size()));
    const auto& s = definition_.steps[std::size_t(i)];
    runtime::unawaited(OnboardingV4ProgressStorage::saveLastStepId(s.id), "onboarding resume point");
    if (s.onEnter) {
      if (hookFromMove) runtime::unawaited(s.onEnter(), "onboarding step hook");
      runtime::unawaited(s.onEnter(), "onboarding step hook");
    }
  }

  void handleNext() {
    if (transitioning_ || index_ + 1 >= int(definition_.steps.size())) return;
    record(index_, index_ + 1);
    pageChanged(index_ + 1, true);
  }

  void handleBack() {
    if (transitioning_) return;
    const auto& s = definition_.steps[std::size_t(index_)];
    if (s.backTarget) {
      if (auto target = s.backTarget(); target && handleAnimateToStep(*target)) return;
    }
    if (index_ == 0) return;
    record(index_, index_ - 1);
    pageChanged(index_ - 1, false);
  }

  // The testers' rewind: back to the first page, every answer kept.
  void rewindToStart() {
    if (transitioning_ || index_ == 0 || definition_.steps.empty()) return;
    ui::HapticFeedback::heavyImpact();
    handleAnimateToStep(definition_.steps.front().id);
  }

  bool handleAnimateToStep(const std::string& id) {
    if (transitioning_) return false;
    auto target = definition_.indexOf(id);
    if (!target) return false;
    const int from = index_;
    record(from, *target);
    if (std::abs(*target - from) > 1) {
      runtime::unawaited(maskedTransition(*target, from), "onboarding v4 jump");
    } else {
      pageChanged(*target, true);
    }
    return true;
  }

  runtime::Future<void> maskedTransition(int target, int from) {
    if (transitioning_) co_return;
    transitioning_ = true;
    std::weak_ptr<char> a = alive_;
    const double d = target < from ? -1 : 1;
    try {
      setState([&] {
        opacity_ = 0;
        slide_ = 0.05 * d;
      });
      co_await runtime::delay(OnboardingV4Coordinator::kFadeOut);
      if (!alive(a)) co_return;
      pageChanged(target, true);
      co_await runtime::delay(OnboardingV4Coordinator::kFrame);
      if (!alive(a)) co_return;
      setState([&] { slide_ = -0.05 * d; });
      co_await runtime::delay(OnboardingV4Coordinator::kFrame);
      if (!alive(a)) co_return;
      setState([&] {
        opacity_ = 1;
        slide_ = 0;
      });
      co_await runtime::delay(OnboardingV4Coordinator::kFadeIn);
      if (!alive(a)) co_return;
    } catch (...) {
      if (alive(a)) transitioning_ = false;
      throw;
    }
    transitioning_ = false;
  }

  void trackView(int i) {
    if (i < 0 || i >= int(definition_.steps.size())) return;
    const auto now = runtime::Loop::current().now();
    if (lastTracked_ == i && lastTrackedAt_ && now - *lastTrackedAt_ < OnboardingV4Coordinator::kViewDedup) return;
    lastTracked_ = i;
    lastTrackedAt_ = now;
    runtime::unawaited(AnalyticsService::instance().trackWithMap(
                           AnalyticsEvent::onboardingV4StepViewed,
                           {{"step_id", definition_.steps[std::size_t(i)].id},
                            {"step_number", i + 1},
                            {"total_steps", int(definition_.steps.size())}}),
                       "onboarding v4 step viewed");
  }

  OnboardingFlowDefinition definition_;
  std::shared_ptr<OnboardingProviderV3> answers_ = std::make_shared<OnboardingProviderV3>("v4");
  std::shared_ptr<runtime::ChangeNotifier> progress_ = std::make_shared<runtime::ChangeNotifier>();
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
  bool initialized_ = false;
  bool loading_ = true;
  bool transitioning_ = false;
  double opacity_ = 1;
  double slide_ = 0;
  int index_ = 0;
  OnboardingV4NavigationDirection direction_ = OnboardingV4NavigationDirection::forward;
  std::optional<int> lastSource_;
  std::optional<int> lastTracked_;
  std::optional<core::DateTime> lastTrackedAt_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingV4Coordinator::createState() const { return std::make_unique<CoordinatorState>(); }

std::optional<OnboardingV4PagerReport> currentOnboardingV4Pager() {
  if (!shown) return std::nullopt;
  return shown->report();
}

}  // namespace tessarin
