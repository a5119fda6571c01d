/*
 * Covers the main scaffold with a splash while it is built, then uncovers it. The host waits for
 * the route's entry to end, mounts its child under the splash and completes `childMounted_` a
 * frame later; the splash takes that as its play signal, plays, fades and calls back. The callback
 * drops the splash and completes `revealDone_`, which `waitForReveal` finds through an inherited
 * scope. Each wait can outlive its widget, so the code checks the state's lifetime after it before
 * touching members.
 */
#include "tessarin/screens/onboarding_kit/post_onboarding_splash_screen.h"

#include <algorithm>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/manager_theme_source.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/animation/curves.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

// Registering a post-frame callback does not itself ask for a frame, so one is scheduled too; on
// an idle screen the work would otherwise wait for some unrelated redraw.
void afterFrame(std::function<void()> work) {
  ui::Binding::instance().addPostFrameCallback([work = std::move(work)](core::Duration) { work(); });
  ui::Binding::instance().scheduleFrame();
}

// The reveal's end for the host's subtree; found by waiters without depending on it.
class PostOnboardingRevealScope final : public ui::InheritedWidget {
 public:
  PostOnboardingRevealScope(runtime::Future<void> revealDone, ui::WidgetPtr child)
      : InheritedWidget(std::move(child)), revealDone(std::move(revealDone)) {}
  runtime::Future<void> revealDone;
  // One completion per host: the future never changes.
  bool updateShouldNotify(const ui::InheritedWidget&) const override { return false; }
};

}  // namespace

// --- the splash ---

std::string PostOnboardingSplashScreen::assetPathFor(bool isNight) {
  return std::string("assets/onboarding/post_onboarding_splash_") + "premium" + "_" + (isNight ? "night" : "day") +
         ".json";
}

// Takes 72 % of the width up to 360, which is reached at a screen 500 wide: 400 gives a box of 288
// by about 57.2, and 500 or more gives 360 by about 71.5. A width of 0 gives an empty box.
ui::Size PostOnboardingSplashScreen::boxSizeFor(double screenWidth) {
  double w = std::min(screenWidth * 0.72, 360.0);
  return {w, w / kAspect};
}

runtime::Future<std::any> PostOnboardingSplashScreen::navigateToSplash(ui::NavigatorState& navigator) {
  std::map<std::string, std::any> arguments{{kRevealArgument, true}};
  // The predicate keeps no route, so the new root route ends up alone on the stack and there is
  // nothing to go back to.
  return navigator.pushNamedAndRemoveUntil("/", [](const ui::Route&) { return false; }, std::move(arguments));
}

std::unique_ptr<ui::StateBase> PostOnboardingSplashScreen::createState() const {
  return std::make_unique<PostOnboardingSplashScreenState>();
}

void PostOnboardingSplashScreenState::initState() {
  controller_ = ui::AnimationController::create(vsync());
  fade_ = ui::AnimationController::create(vsync(), {.duration = PostOnboardingSplashScreen::kFade});
  // The fade starts at full opacity and is only ever run in reverse, so the splash is opaque from
  // its first frame and hides the scaffold being built under it.
  fade_->setValue(1.0);
  opacity_ = ui::CurvedAnimation::create(fade_, ui::Curves::easeInOut);
  duration_ = std::make_shared<runtime::Completer<core::Duration>>();
}

void PostOnboardingSplashScreenState::dispose() {
  controller_->dispose();
  fade_->dispose();
}

// Picks the first answer in this order: the widget's own override, a fixed page theme, the prayer
// times for the current moment, the theme manager's own state. Without a theme manager, or on an
// error, it is day.
bool PostOnboardingSplashScreenState::resolveNight(ui::BuildContext& context) {
  if (widget().args.isNight) return *widget().args.isNight;
  try {
    auto* theme = ui::maybeRead<ThemeManager>(context);
    if (!theme) return false;
    switch (theme->pageTheme()) {
      case PrayerPageTheme::NIGHT: return true;
      case PrayerPageTheme::DAY: return false;
      case PrayerPageTheme::AUTO: break;
    }
    auto& prefs = OnboardingServices::of(context).prefs();
    auto* manager = ui::maybeRead<PrayerTimeManager>(context);
    // The prayer times are consulted only when both coordinates are stored; with just one of them
    // the choice falls through to the theme manager.
    if (manager && prefs.containsKey("latitude") && prefs.containsKey("longitude"))
      return ThemeManager::isCurrentlyNight(ManagerThemeSource(*manager), core::DateTime::now());
    return theme->isNight();
  } catch (...) {
    ZandrelLogger::error("Error resolving post-onboarding splash theme: " + describeError(std::current_exception()));
    return false;
  }
}

void PostOnboardingSplashScreenState::didChangeDependencies() {
  // Dependencies can change more than once, but the run must start once and the night choice must
  // not switch the picture midway.
  if (started_) return;
  started_ = true;
  night_ = resolveNight(context());
  runtime::unawaited(playAndNavigate(), "post-onboarding splash");
}

// The view reports the length of the loaded file here, which wakes `playAndNavigate`. The
// completer may be completed only once, so a repeated report just updates the controller.
void PostOnboardingSplashScreenState::onLoaded(core::Duration d) {
  controller_->duration = d;
  if (!duration_->isCompleted()) duration_->complete(d);
}

runtime::Future<void> PostOnboardingSplashScreenState::playAndNavigate() {
  // The `alive` handle is taken before the first wait and tested before `mounted()`, because
  // `mounted()` is a member and may not be called once the state is gone.
  auto alive = lifetime();
  auto frame = ui::Binding::instance().endOfFrame();
  co_await frame;
  if (alive.expired() || !mounted()) co_return;
  // Without a signal the splash goes straight on. With one, it waits up to 2 s, so that the heavy
  // first layout of the scaffold does not fall into the animation.
  if (widget().args.playSignal) {
    try {
      co_await runtime::withTimeout(*widget().args.playSignal, PostOnboardingSplashScreen::kPlaySignalLimit);
    } catch (...) {
      // Played anyway: a slow scaffold does not hold the splash.
    }
    if (alive.expired() || !mounted()) co_return;
  }
  // The completer is filled by `onLoaded`, possibly before this point. If no length has come after
  // 3,800 ms, the wait yields the limit itself as the length, so the sequence still reaches its
  // end.
  auto loaded = runtime::withTimeout(duration_->future(), PostOnboardingSplashScreen::kDurationLimit,
                                     PostOnboardingSplashScreen::kDurationLimit);
  core::Duration d = co_await loaded;
  if (alive.expired() || !mounted()) co_return;
  // Needed for the fallback case, where `onLoaded` has not run and the controller has no duration
  // to play with.
  controller_->duration = d;
  co_await controller_->forward(0.0);
  if (alive.expired() || !mounted()) co_return;
  if (widget().args.fadeOutOnComplete && !ui::MediaQuery::disableAnimationsOf(context())) {
    co_await fade_->reverse();
    if (alive.expired() || !mounted()) co_return;
  }
  // Called last, since the callback may remove this widget: in the reveal host it rebuilds without
  // the splash.
  if (widget().args.onComplete) widget().args.onComplete();
}

ui::WidgetPtr PostOnboardingSplashScreenState::build(ui::BuildContext& context) {
  bool night = night_.value_or(false);
  auto* media = ui::MediaQuery::maybeOf(context);
  ui::Size box = PostOnboardingSplashScreen::boxSizeFor(media ? media->size.width : 0);
  return ScreenshotScope(
      {.labels = {{"screen", "post_onboarding_splash"}, {"view", "onboarding_complete"}},
       .child = ui::FadeTransition(
           {.opacity = opacity_,
            .child = ui::ColoredBox(
                {.color = night ? PostOnboardingSplashScreen::kNightBackground : PostOnboardingSplashScreen::kDayBackground,
                 .child = ui::SizedBox::expand(ui::Center(
                     {.child = ui::SizedBox({.width = box.width,
                                             .height = box.height,
                                             .child = ui::raster::VectorAnimationView(
                                                 {.asset = PostOnboardingSplashScreen::assetPathFor(night),
                                                  .progress = controller_,
                                                  .width = box.width,
                                                  .height = box.height,
                                                  .fit = ui::BoxFit::contain,
                                                  .onLoaded = [this](core::Duration d) { onLoaded(d); },
                                                  .key = ui::Key("post-onboarding-splash-animation")})})}))})})});
}

// --- the reveal host ---

std::unique_ptr<ui::StateBase> PostOnboardingRevealHost::createState() const {
  return std::make_unique<PostOnboardingRevealHostState>();
}

// Looks up the scope without subscribing, so the caller is not rebuilt on its account. A wait that
// exceeds 15 s ends normally instead of throwing, so callers cannot tell a timeout from a finished
// reveal.
runtime::Future<void> PostOnboardingRevealHost::waitForReveal(ui::BuildContext& context) {
  auto* scope = context.getInheritedWidgetOfExactType<PostOnboardingRevealScope>();
  if (!scope) co_return;
  try {
    co_await runtime::withTimeout(scope->revealDone, kRevealWaitLimit);
  } catch (...) {
    // The reveal took too long: the waiter goes on.
  }
}

void PostOnboardingRevealHostState::initState() {
  childMounted_ = std::make_shared<runtime::Completer<void>>();
  revealDone_ = std::make_shared<runtime::Completer<void>>();
}

// The route is read after the first frame, once. If its entry is still running, the child is
// mounted only when that has completed, which keeps the costly build out of the transition; with
// no route, no animation or one not moving forward, mounting is scheduled at once.
void PostOnboardingRevealHostState::didChangeDependencies() {
  if (dependenciesSeen_) return;
  dependenciesSeen_ = true;
  auto alive = lifetime();
  afterFrame([this, alive] {
    if (alive.expired() || !mounted()) return;
    auto* route = ui::ModalRoute::of(context());
    auto animation = route ? route->animation() : nullptr;
    if (!animation || animation->status() != ui::AnimationStatus::forward) {
      scheduleChildMount();
      return;
    }
    routeAnimation_ = animation;
    statusListener_ = animation->addStatusListener([this, alive](ui::AnimationStatus s) {
      if (s != ui::AnimationStatus::completed || alive.expired()) return;
      // The listener takes itself off and clears the pointer, so that `dispose` does not remove it
      // a second time.
      routeAnimation_->removeStatusListener(statusListener_);
      routeAnimation_ = nullptr;
      if (mounted()) scheduleChildMount();
    });
  });
}

// Works over two frames: the first callback sets `mountChild_`, and the nested one runs after the
// frame that builds the child. Completing the signal in the first callback would start the splash
// before the scaffold had been laid out.
void PostOnboardingRevealHostState::scheduleChildMount() {
  auto alive = lifetime();
  afterFrame([this, alive] {
    if (alive.expired() || !mounted()) return;
    setState([this] { mountChild_ = true; });
    afterFrame([this, alive] {
      if (alive.expired() || childMounted_->isCompleted()) return;
      childMounted_->complete();
    });
  });
}

// The state is changed before the future completes, so waiters resume with `revealed_` already
// true.
void PostOnboardingRevealHostState::revealComplete() {
  if (!mounted()) return;
  setState([this] { revealed_ = true; });
  if (!revealDone_->isCompleted()) revealDone_->complete();
}

void PostOnboardingRevealHostState::dispose() {
  if (routeAnimation_) routeAnimation_->removeStatusListener(statusListener_);
  routeAnimation_ = nullptr;
  // A host removed early still completes the future; its waiters would otherwise sit out their
  // full 15 s.
  if (!revealDone_->isCompleted()) revealDone_->complete();
}

// The child comes first in the stack and so lies under the splash. Until the reveal it is also
// kept out of the semantics tree and its screenshot scope is inactive, so the covered scaffold is
// not announced to screen readers.
ui::WidgetPtr PostOnboardingRevealHostState::build(ui::BuildContext&) {
  ui::WidgetList layers;
  if (mountChild_) {
    layers.push_back(ui::ExcludeSemantics(
        {.excluding = !revealed_,
         .child = ScreenshotScope({.labels = {}, .active = revealed_, .child = widget().args.child})}));
  }
  if (!revealed_) {
    layers.push_back(PostOnboardingSplashScreen({.isNight = widget().args.isNightOverride,
                                                 .onComplete = [this] { revealComplete(); },
                                                 .playSignal = childMounted_->future(),
                                                 .fadeOutOnComplete = true}));
  }
  return PostOnboardingRevealScope(revealDone_->future(),
                                   ui::Stack({.children = std::move(layers), .fit = ui::StackFit::expand}));
}

}  // namespace tessarin
