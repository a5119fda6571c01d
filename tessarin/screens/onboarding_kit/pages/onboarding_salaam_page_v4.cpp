/*
 * Plays a timelapse and then fades in a greeting with its button. Two controllers carry the page:
 * the first starts once its asset has loaded, and its ticks start the second, the reveal, which
 * build reads to scale, lift and fade. A tap shortens that path, while reduced motion, a failed
 * load or the failsafe timer jump to the end through showFinalState. An outcome is reported before
 * the controllers are sent to their end, because later ticks report as well and only the first
 * report counts.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_salaam_page_v4.h"

#include <algorithm>
#include <vector>

#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/components/onboarding_experiments/onboarding_experiments_preview_sheet.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_frame_v4.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/environment.h"
#include "ui/animation/curves.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

using namespace onboarding_v4;
using Page = OnboardingSalaamPageV4;

namespace {

bool holdLoads = false;
std::vector<std::function<void()>>& heldLoads() {
  static std::vector<std::function<void()>> loads;
  return loads;
}

// `_SalaamRevealContent`: the greeting, its two lines and "Bismillah", from the start edge. The
// flexible space above the button keeps at least the page's margin, the gap English leaves
// there: a language whose lines take more room grows the greeting area instead of closing it.
ui::WidgetPtr revealContent(const AppLocalizations& l10n, std::function<void()> onNext) {
  return ui::Column(
      {.children = {ui::SizedBox({.height = d(41)}),
                    ui::Text(l10n.assalamualaykum(), {.style = pageTitleStyle()}),
                    ui::SizedBox({.height = d(32)}),
                    ui::Text(l10n.onboardingSalaamIntroduction(), {.style = pageBodyStyle()}),
                    ui::SizedBox({.height = d(14)}),
                    ui::Text(l10n.onboardingSalaamSupport(), {.style = pageBodyStyle()}),
                    ui::SizedBox({.height = Page::buttonGap()}),
                    ui::Spacer(),
                    ui::Center({.child = onboardingButton(l10n.onboardingBismillah(), std::move(onNext))})},
       .crossAxisAlignment = ui::CrossAxisAlignment::start});
}

}  // namespace

// The content takes at least 0.42 H in build, so the area is at most 0.58 H high, and there the
// result is 0.54 H. A smaller area shrinks it in proportion: with H = 800, h = 464 gives 432 and h
// = 400 gives 432 * 400 / 464, about 372.
double Page::animationHeight(double H, double h) { return 0.54 * H * std::min(1.0, h / (0.58 * H)); }

// Scaling by 1.08 adds 8 % of the height, half of it above the box, so the box starts lower by
// that half plus 0.008 H. For H = 800 and h = 464 this is 432 * 0.04 + 6.4 = 23.68.
double Page::animationTop(double H, double h) { return animationHeight(H, h) * (1.08 - 1) / 2 + 0.008 * H; }

double Page::buttonGap() { return horizontalPadding(); }

// Ending the hold drops the queued loads without running them.
void Page::holdTimelapseLoadsForTesting(bool hold) {
  holdLoads = hold;
  if (!hold) heldLoads().clear();
}

// The queue is emptied before the first load runs, so a load queued meanwhile is neither lost nor
// run in this loop. The hold itself stays on.
void Page::releaseHeldTimelapseLoadsForTesting() {
  auto loads = std::move(heldLoads());
  heldLoads().clear();
  for (auto& load : loads) load();
}

std::unique_ptr<ui::StateBase> Page::createState() const { return std::make_unique<OnboardingSalaamPageV4State>(); }

OnboardingSalaamPageV4State::~OnboardingSalaamPageV4State() = default;

void OnboardingSalaamPageV4State::initState() {
  const auto& services = OnboardingServices::of(context());
  runtime::unawaited(services.analytics().track(AnalyticsEvent::onboardingViewedSalaamPage), "salaam viewed");
  outcome_ = std::make_unique<OnboardingAnimationOutcomeTracker>("salaam", "prayer_timelapse", widget().args.flow, services);
  outcome_->markShown();
  // Created without a duration, which is known only after the load; handleTimelapseLoaded sets it
  // before calling forward.
  timelapse_ = ui::AnimationController::create(vsync(), {});
  tickListener_ = timelapse_->addListener([this] { handleTimelapseTick(); });
  reveal_ = ui::AnimationController::create(vsync(), {.duration = Page::kReveal});
  contentOpacity_ = ui::CurvedAnimation::create(reveal_, std::make_shared<ui::Interval>(0.66, 1.0, ui::Curves::easeOutCubic));
  // Guards the load, not the playback: a finished load cancels it. The lifetime token is asked
  // first, since mounted() must not be called on a state that is gone.
  failsafe_ = runtime::Timer::run(Page::kFailsafe, [this, alive = lifetime()] {
    if (!alive.expired() && mounted()) showFinalState();
  });
}

void OnboardingSalaamPageV4State::didChangeDependencies() {
  auto* media = ui::MediaQuery::maybeOf(context());
  reducedMotion_ = media && media->disableAnimations;
  if (reducedMotion_) {
    // Must come before showFinalState, which would otherwise report "failsafe" for this case.
    outcome_->track("reduced_motion");
    showFinalState();
  }
}

void OnboardingSalaamPageV4State::dispose() {
  failsafe_.cancel();
  timelapse_->removeListener(tickListener_);
  timelapse_->dispose();
  reveal_->dispose();
}

void OnboardingSalaamPageV4State::handleTimelapseLoaded(core::Duration duration) {
  if (!mounted()) return;
  failsafe_.cancel();
  timelapse_->duration = duration;
  // After an early tap or with reduced motion the page is already past the playback, so a late
  // load jumps to the end instead of playing from 0.
  if (reducedMotion_ || revealStarted_) return showFinalState();
  runtime::unawaited(timelapse_->forward(0.0), "salaam timelapse");
}

void OnboardingSalaamPageV4State::handleLoadFailed() {
  if (!mounted()) return;
  setState([this] { failed_ = true; });
  ui::Binding::instance().addPostFrameCallback([this, alive = lifetime()](core::Duration) {
    if (!alive.expired() && mounted()) showFinalState();
  });
}

// Also runs on the ticks of a skip's animateTo, so both calls below must bear repetition. A 10 s
// timelapse would start the reveal at 8.8 s, and the reveal would end at 9.48 s, before the
// timelapse does.
void OnboardingSalaamPageV4State::handleTimelapseTick() {
  if (timelapse_->value() < Page::kRevealFrom) return;
  outcome_->track("completed");
  startReveal();
}

void OnboardingSalaamPageV4State::startReveal() {
  if (!revealStarted_) setState([this] { revealStarted_ = true; });
  // Ticks past 88 % come on every frame: one run of the reveal is enough.
  if (reducedMotion_ || reveal_->isAnimating() || reveal_->value() >= 1) return;
  runtime::unawaited(reveal_->forward(), "salaam reveal");
}

void OnboardingSalaamPageV4State::handleSkipTap() {
  if (revealStarted_) return;
  // Reported before the timelapse moves, as the quick run to 1 passes 0.88 and its ticks report
  // "completed".
  outcome_->track("skipped");
  timelapse_->stop();
  runtime::unawaited(timelapse_->animateTo(1, Page::kSkip, ui::Curves::easeOutCubic), "salaam skip");
  startReveal();
}

void OnboardingSalaamPageV4State::showFinalState() {
  outcome_->track("failsafe");  // sent only when nothing was reported before
  failsafe_.cancel();
  if (!revealStarted_) setState([this] { revealStarted_ = true; });
  // The timelapse is settled before the reveal: setting it to 1 can fire handleTimelapseTick,
  // which may start the reveal, and the stop below then ends that run.
  timelapse_->stop();
  timelapse_->setValue(1);
  reveal_->stop();
  reveal_->setValue(1);
}

ui::WidgetPtr OnboardingSalaamPageV4State::timelapseView() {
  if (failed_) return ui::Image::asset(Page::kStillAsset, {.fit = ui::BoxFit::contain, .excludeFromSemantics = true});
  return ui::raster::VectorAnimationView(
      {.asset = Page::kTimelapseAsset,
       .progress = timelapse_,
       .fit = ui::BoxFit::contain,
       .onLoaded = [this, alive = lifetime()](core::Duration duration) {
         auto deliver = [this, alive, duration] {
           if (!alive.expired()) handleTimelapseLoaded(duration);
         };
         if (holdLoads) heldLoads().push_back(deliver);
         else deliver();
       },
       .onError = [this, alive = lifetime()] {
         if (!alive.expired()) handleLoadFailed();
       },
       .key = ui::Key("salaam-timelapse")});
}

ui::WidgetPtr OnboardingSalaamPageV4State::build(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  // One shape of tree in every state, so the timelapse view is never made anew.
  ui::WidgetPtr animation = ui::ExcludeSemantics(
      {.excluding = revealStarted_,
       .child = ui::Semantics({.label = l10n.onboardingPreviewAnimationLabel(),
                               .hint = l10n.onboardingSkipAnimationHint(),
                               .button = true,
                               .onTap = [this] { handleSkipTap(); },
                               .excludeSemantics = true,
                               .child = ui::RepaintBoundary(timelapseView())})});
  ui::WidgetPtr greeting = ui::Padding({.padding = ui::EdgeInsets::symmetric(horizontalPadding(), 0),
                                        .child = revealContent(l10n, widget().args.onNext)});
  auto reveal = reveal_;
  auto opacity = contentOpacity_;
  // Only the reveal rebuilds this layout; the timelapse repaints inside its own boundary.
  ui::WidgetPtr layout = ui::LayoutBuilder([=](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
    const double H = c.maxHeight;
    return ui::AnimatedBuilder(
        {.listenable = ui::Listenable(reveal), .builder = [=](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
           // At reveal 0 the scale is 1.52 and the animation stands 0.18 H lower, 144 for H = 800;
           // at reveal 1 the scale is 1.08 and the lift is 0.
           const double t = ui::Curves::easeOutCubic->transform(reveal->value());
           const double o = opacity->value();
           const double scale = 1.52 + (1.08 - 1.52) * t;
           const double lift = 0.18 * H * (1 - t);
           ui::WidgetPtr area = ui::LayoutBuilder([=](ui::BuildContext&, const ui::BoxConstraints& ac) -> ui::WidgetPtr {
             const double h = ac.maxHeight;
             return ui::Stack({.children = {ui::Positioned(
                                   {.left = 0.0,
                                    .top = Page::animationTop(H, h) + lift,
                                    .right = 0.0,
                                    .height = Page::animationHeight(H, h),
                                    .child = ui::Transform::scale(scale, animation)})},
                               .clipBehavior = ui::Clip::none});
           });
           // Content at zero opacity stays out of the semantics tree, and below 0.1 taps pass
           // through it to the skip detector, so the button cannot be pressed while it is still
           // practically invisible.
           ui::WidgetPtr content = ui::ExcludeSemantics(
               {.excluding = o == 0,
                .child = ui::IgnorePointer({.ignoring = o < 0.1,
                                            .child = ui::Transform::translate(
                                                {0, 8 * (1 - o)}, ui::Opacity({.opacity = std::clamp(o, 0.0, 1.0), .child = greeting}))})});
           // The content gets its intrinsic height, but at least 0.42 H, and the area takes the
           // rest. IntrinsicHeight also gives the greeting's Spacer a bounded height to fill.
           return ui::Column(
               {.children = {ui::Expanded({.child = area}),
                             ui::ConstrainedBox({.constraints = ui::BoxConstraints{.minHeight = 0.42 * H},
                                                 .child = ui::IntrinsicHeight(content)})},
                .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
         }});
  });
  std::function<void()> longPress;
  if (widget().args.flow == OnboardingPageFlow::v4 && currentEnvironment() == Environment::staging) {
    longPress = [this] {
      ui::HapticFeedback::mediumImpact();
      runtime::unawaited(showOnboardingExperimentsPreviewSheet(this->context()), "experiments preview");
    };
  }
  // Kept out of the semantics tree because the timelapse's own node already offers the same skip
  // action.
  return ui::GestureDetector({.onTap = [this] { handleSkipTap(); },
                              .onLongPress = longPress,
                              .behavior = ui::HitTestBehavior::opaque,
                              .excludeFromSemantics = true,
                              .child = layout});
}

}  // namespace tessarin
