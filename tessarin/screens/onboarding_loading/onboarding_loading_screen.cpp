/*
 * Plays a badge animation while choosing the onboarding route, then replaces itself with that
 * route. A coroutine started in initState drives the steps: wait for the foreground, reload the
 * preferences, leave if onboarding is complete, otherwise start the decision and play the badge
 * alongside it. The badge view reports its length through a completer on which the coroutine
 * waits. After each wait the coroutine checks that the state is still there before using it.
 */
#include "tessarin/screens/onboarding_loading/onboarding_loading_screen.h"

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/services/onboarding/onboarding_rollouts.h"
#include "tessarin/services/onboarding/onboarding_version_decider.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/foreground_gate.h"
#include "tessarin/utils/onboarding_guard.h"
#include "tessarin/utils/prefs_store_gate.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/navigator.h"

namespace tessarin {

// The default decision, used when the widget's arguments supply none. An error in either step
// reaches whoever awaits the result.
runtime::Future<std::string> decideOnboardingRoute() {
  auto deciding = OnboardingVersionDecider::decide();
  OnboardingVersion version = co_await deciding;
  auto routing = OnboardingV9Rollout::routeFor(version);
  co_return co_await routing;
}

namespace {

// Consent for a user who reaches the decision: on, unless an opt-out is stored (a user sent back
// into onboarding keeps it). The write is skipped when the start-up could not read the store.
void switchAnalyticsOn(const OnboardingServices& services) {
  auto& prefs = services.prefs();
  if (prefs.getBool(AnalyticsService::kConsentKey) == false) return;
  if (PrefsStoreGate::isStoreTrusted()) {
    runtime::unawaited(prefs.setBool(AnalyticsService::kConsentKey, true), "analytics consent");
  }
  runtime::unawaited(services.analytics().enable(), "enabling analytics");
}

}  // namespace

OnboardingLoadingScreen::OnboardingLoadingScreen() : OnboardingLoadingScreen(Args{}) {}

std::unique_ptr<ui::StateBase> OnboardingLoadingScreen::createState() const {
  return std::make_unique<OnboardingLoadingScreenState>();
}

// The controller and completer are made before the coroutine starts, since both it and build use
// them. The controller has no duration until the badge's length is known.
void OnboardingLoadingScreenState::initState() {
  badge_ = ui::AnimationController::create(vsync());
  badgeLoaded_ = std::make_shared<runtime::Completer<core::Duration>>();
  runtime::unawaited(decideAndNavigate(), "onboarding loading");
}

void OnboardingLoadingScreenState::dispose() { badge_->dispose(); }

bool OnboardingLoadingScreenState::gone() const { return !mounted(); }

// Only the first report counts, as a completer can be completed once. The duration is set before
// completing, so it is in place when the waiting coroutine resumes.
void OnboardingLoadingScreenState::onBadgeLoaded(core::Duration duration) {
  if (badgeLoaded_->isCompleted()) return;
  badge_->duration = duration;
  badgeLoaded_->complete(duration);
}

runtime::Future<void> OnboardingLoadingScreenState::playBadgeOnce() {
  auto alive = lifetime();
  // The limit serves twice: as the longest wait, and as the duration to play when no load is
  // reported in time. A badge that never loads therefore can't hold the screen forever.
  auto waiting = runtime::withTimeout(badgeLoaded_->future(), OnboardingLoadingScreen::kBadgeWaitLimit,
                                      OnboardingLoadingScreen::kBadgeWaitLimit);
  core::Duration duration = co_await waiting;
  // The lifetime is tested first because gone() reads this object, which may have been destroyed
  // during the wait; gone() then covers a state that exists but is unmounted.
  if (alive.expired() || gone()) co_return;
  badgeDuration_ = duration;
  badge_->duration = duration;
  auto running = badge_->forward(0.0);
  co_await running;
}

runtime::Future<void> OnboardingLoadingScreenState::decideAndNavigate() {
  auto alive = lifetime();
  // Taken before the first wait, while the context is still in use; the later steps keep this
  // copy.
  const auto services = OnboardingServices::of(context());
  auto foreground = ForegroundGate::whenForeground();
  co_await foreground;
  if (alive.expired() || gone()) co_return;

  auto& prefs = services.prefs();
  // Refreshes the cached values from the platform store, so the completion check below doesn't
  // rely on an old copy.
  auto reloading = prefs.reload();
  co_await reloading;
  if (alive.expired() || gone()) co_return;
  if (OnboardingGuard::isOnboardingComplete(prefs)) {
    // The predicate rejects every route, so the whole stack is removed and going back can't return
    // to onboarding.
    runtime::unawaited(ui::Navigator::of(context()).pushNamedAndRemoveUntil("/", [](const ui::Route&) { return false; }),
                       "leaving onboarding");
    co_return;
  }

  switchAnalyticsOn(services);
  // Started here but awaited only after the badge, so the two overlap. If the badge takes 2 s and
  // the decision 0.5 s, the screen leaves after about 2 s; if the decision takes 3 s, after about
  // 3 s.
  runtime::Future<std::string> route = widget().args.decide ? widget().args.decide() : decideOnboardingRoute();
  // Lets the background change as soon as the route is known, even while the badge plays. The
  // error test precedes get(), and the lifetime is captured because this callback can run after
  // the state is gone.
  route.onComplete([this, alive](const runtime::Future<std::string>& decided) {
    if (alive.expired() || gone() || decided.errorOrNull()) return;
    if (decided.get() != OnboardingV9Rollout::kRoute) return;
    setState([this] { background_ = OnboardingLoadingScreen::kV9Background; });
  });

  // Lets a frame finish first, so the badge view has been built before its playback is awaited.
  auto frame = ui::Binding::instance().endOfFrame();
  co_await frame;
  if (alive.expired() || gone()) co_return;
  auto playing = playBadgeOnce();
  co_await playing;
  if (alive.expired() || gone()) co_return;

  std::string next = co_await route;
  if (alive.expired() || gone()) co_return;
  // Replacing rather than pushing keeps this screen from lying beneath the onboarding.
  runtime::unawaited(ui::Navigator::of(context()).pushReplacementNamed(next), "opening onboarding");
}

ui::WidgetPtr OnboardingLoadingScreenState::build(ui::BuildContext&) {
  const double width = Dimensions::dynamicSizeOf(OnboardingLoadingScreen::kBadgeWidth);
  const double height = Dimensions::dynamicSizeOf(OnboardingLoadingScreen::kBadgeHeight);
  ui::WidgetPtr badge = ui::Semantics(
      {.label = "Zandrel",
       .image = true,
       .excludeSemantics = true,
       .child = ui::SizedBox({.width = width,
                              .height = height,
                              .child = ui::raster::VectorAnimationView(
                                  {.asset = OnboardingLoadingScreen::kBadgeAsset,
                                   .progress = badge_,
                                   .fit = ui::BoxFit::contain,
                                   .onLoaded = [this](core::Duration d) { onBadgeLoaded(d); },
                                   .key = ui::Key("onboarding-loading-badge")})})});
  // A new background_ makes the builder fade from the colour now showing to the new one. The badge
  // is passed as the child, so the steps of the fade reuse it instead of building it again.
  return ScreenshotScope(
      {.labels = {{"screen", "onboarding_loading"}, {"view", "loading"}},
       .child = ui::TweenAnimationBuilder<ui::Color>(
           {.tween = ui::ColorTween(OnboardingLoadingScreen::kBackground, background_),
            .duration = OnboardingLoadingScreen::kBackgroundFade,
            .builder = [](ui::BuildContext&, const ui::Color& color, const ui::WidgetPtr& child) -> ui::WidgetPtr {
              return ui::ColoredBox({.color = color, .child = ui::SizedBox::expand(ui::Center({.child = child}))});
            },
            .child = badge})});
}

}  // namespace tessarin
