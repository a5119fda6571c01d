/*
 * Drives a looping counter animation from three inputs that can come in any order: the page
 * becoming active, the animation file being loaded and the reduced-motion setting. Each leads to
 * restartCounter(), which decides from the current state whether to loop, rest at 0 or show the
 * last frame. The controller's tick listener watches the progress and hands the outcome to the
 * tracker.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_global_users_page_v4.h"

#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_frame_v4.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace onboarding_v4;
using Page = OnboardingGlobalUsersPageV4;

std::unique_ptr<ui::StateBase> Page::createState() const { return std::make_unique<OnboardingGlobalUsersPageV4State>(); }

OnboardingGlobalUsersPageV4State::~OnboardingGlobalUsersPageV4State() = default;

void OnboardingGlobalUsersPageV4State::initState() {
  outcome_ = std::make_unique<OnboardingAnimationOutcomeTracker>("global_users_upsell", "user_counter_loop", widget().args.flow,
                                                                 OnboardingServices::of(context()));
  if (widget().args.isActive) outcome_->markShown();
  counter_ = ui::AnimationController::create(vsync(), {});
  tickListener_ = counter_->addListener([this] { handleCounterTick(); });
}

// reducedMotion_ starts false, so with normal motion the first call returns early and the counter
// waits for handleLoaded(). If the setting turns on while the page is inactive, nothing is redrawn
// until the page becomes active.
void OnboardingGlobalUsersPageV4State::didChangeDependencies() {
  auto* media = ui::MediaQuery::maybeOf(context());
  const bool reduced = media && media->disableAnimations;
  if (reduced == reducedMotion_) return;
  reducedMotion_ = reduced;
  if (widget().args.isActive || !reduced) restartCounter();
}

void OnboardingGlobalUsersPageV4State::didUpdateWidget(const OnboardingGlobalUsersPageV4& old) {
  if (!old.args.isActive && widget().args.isActive) {
    outcome_->markShown();
    restartCounter();
  } else if (old.args.isActive && !widget().args.isActive) {
    counter_->stop();
  }
}

// The listener captures this object, so it is removed before the controller is disposed.
void OnboardingGlobalUsersPageV4State::dispose() {
  counter_->removeListener(tickListener_);
  counter_->dispose();
}

// The loop length is known only now. An inactive page just keeps it, and the later activation
// starts the loop.
void OnboardingGlobalUsersPageV4State::handleLoaded(core::Duration duration) {
  if (!mounted()) return;
  counter_->duration = duration;
  if (widget().args.isActive) restartCounter();
}

void OnboardingGlobalUsersPageV4State::restartCounter() {
  counter_->stop();
  if (reducedMotion_) {
    // Still: the last frame, told once while the page is current (before the frame's tick).
    if (widget().args.isActive) outcome_->track("reduced_motion");
    // The value 1 lies above kCompletedFrom, so the tick listener would report "completed"; this
    // is why "reduced_motion" has to be tracked first.
    counter_->setValue(1);
    return;
  }
  counter_->setValue(0);
  // Before loading there is no duration to repeat over, so the counter rests at 0 until
  // handleLoaded() calls again.
  if (counter_->duration && widget().args.isActive) {
    runtime::unawaited(counter_->repeat(0.0, 1.0), "user counter");
    counter_->restAtRoundEnds(Page::kCounterFadeOut);
  }
}

// A repeating value can wrap round without a frame landing exactly on 1, hence a threshold. In a 3
// second loop, 0.98 is reached after 2.94 seconds.
void OnboardingGlobalUsersPageV4State::handleCounterTick() {
  if (widget().args.isActive && counter_->value() >= Page::kCompletedFrom) outcome_->track("completed");
}

ui::WidgetPtr OnboardingGlobalUsersPageV4State::build(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  return ui::ColoredBox(
      {.color = ZandrelColor::deepNavy,
       .child = setupPageScaffold(
           {ui::Text(l10n.onboardingGlobalTitle(), {.style = pageTitleStyle(), .textAlign = ui::TextAlign::start}),
            ui::SizedBox({.height = d(16)}),
            // Left-aligned in right-to-left languages too.
            ui::Text(l10n.onboardingGlobalGrowingBody(), {.style = pageBodyStyle(), .textAlign = ui::TextAlign::left}),
            ui::Spacer(),
            ui::SizedBox({.height = d(340),
                          .child = ui::ExcludeSemantics({.child = ui::raster::VectorAnimationView(
                                                             {.asset = Page::kCounterAsset,
                                                              .progress = counter_,
                                                              .height = d(340),
                                                              .fit = ui::BoxFit::contain,
                                                              .onLoaded = [this, alive = lifetime()](core::Duration d) {
                                                                // Loading may end after the state has gone. The
                                                                // token is checked first because even the mounted()
                                                                // test in handleLoaded() needs a living object.
                                                                if (!alive.expired()) handleLoaded(d);
                                                              },
                                                              .key = ui::Key("global-users-counter")})})}),
            ui::Spacer(),
            onboardingButton(l10n.onboardingNext(), widget().args.onNext)})});
}

}  // namespace tessarin
