/*
 * Runs the opening as one sweep that hands over to one reveal. didChangeDependencies() starts it,
 * and three paths lead to the final layout: the sweep reaching 0.9, a tap, or reduced motion, with
 * revealed_ letting only the first of them through. The reveal controller then drives both
 * SalaamLayout, which moves and shrinks the mock, and fadeIn(), which brings in the text and
 * button late in the same run. The weather loop starts together with an animated reveal; reduced
 * motion sets the end values and leaves it at rest.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_salaam_page_v9.h"

#include <algorithm>

#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/components/onboarding_experiments/onboarding_experiments_preview_sheet.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_animation_outcome_tracker.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_prayer_timelapse_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/environment.h"
#include "ui/animation/curves.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

using namespace onboarding_v9;

namespace {

// The mock's own screen size, handed to the time-lapse. frameRect() uses only the ratio, 366 / 800
// = 0.4575, so a mock 400 high is 183 wide.
constexpr double kFrameW = 366, kFrameH = 800;

// The ids given to LayoutId in build() and those used in performLayout() must match, so both go
// through this function.
int slot(SalaamSlot s) { return static_cast<int>(s); }

ui::Rect lerpRect(const ui::Rect& a, const ui::Rect& b, double t) {
  auto l = [t](double x, double y) { return x + (y - x) * t; };
  return ui::Rect::fromLTRB(l(a.left, b.left), l(a.top, b.top), l(a.right, b.right), l(a.bottom, b.bottom));
}

ui::TextStyle bodyStyle() {
  return ui::TextStyle{.color = ui::Colors::white.withOpacity(0.72),
                       .fontSize = onboardingV9Size(17.6),
                       .fontWeight = ui::FontWeight::w500,
                       .height = 1.45,
                       .fontFamily = kOnboardingV9Font};
}

// The greeting: "Salaam", the introduction and the support line, left-aligned.
ui::WidgetPtr salaamText(const AppLocalizations& l10n) {
  return ui::Column(
      {.children = {ui::Text(l10n.assalamualaykum(), {.style = OnboardingSalaamPageV9::greetingStyle()}),
                    ui::SizedBox({.height = onboardingV9Size(12)}),
                    ui::Text(l10n.onboardingSalaamIntroduction(), {.style = bodyStyle()}),
                    ui::SizedBox({.height = onboardingV9Size(6)}),
                    ui::Text(l10n.onboardingSalaamSupport(), {.style = bodyStyle()})},
       .mainAxisSize = ui::MainAxisSize::min,
       .crossAxisAlignment = ui::CrossAxisAlignment::start});
}

}  // namespace

ui::TextStyle OnboardingSalaamPageV9::greetingStyle() {
  return ui::TextStyle{.color = ui::Colors::white,
                       .fontSize = Dimensions::fontSize26(),
                       .fontWeight = ui::FontWeight::w600,
                       .height = 1.2,
                       .fontFamily = kOnboardingV9Font};
}

// --- layout ---

SalaamLayout::SalaamLayout(ui::AnimationPtr<double> reveal, double gap, double shift)
    : MultiChildLayoutDelegate(ui::Listenable(reveal)), reveal_(std::move(reveal)), gap_(gap), shift_(shift) {}

// Worked example for a 342 x 800 area with textTop 560, gap 24 and shift 0: the margin is 4.8 and
// the band above the text 555.2, so the final mock is min(488, 531.2) = 488 high, about 223 wide,
// centred at y 282.4. The start mock is min(592, 747.5) = 592 high, centred at y 400.
ui::Rect SalaamLayout::frameRect(ui::Size area, double textTop, double gap, double shift, double t) {
  const double W = area.width, H = area.height;
  const double m = 0.006 * H;
  // Both subtractions stop at 0, so a text block that leaves no room gives an empty final frame
  // and not a negative size.
  const double A = std::max(textTop - m, 0.0);
  const double hF = std::min(0.61 * H, std::max(A - gap, 0.0));
  const double wF = hF * kFrameW / kFrameH;
  const ui::Rect final = ui::Rect::fromCenter({W / 2, m + A / 2}, wF, hF);
  // The second limit is the height at which the mock is as wide as the area, so a narrow area
  // shrinks the mock instead of letting it run over the sides.
  const double hS = std::min(0.74 * H, W * kFrameH / kFrameW);
  const ui::Rect start = ui::Rect::fromCenter({W / 2, H / 2 + shift}, hS * kFrameW / kFrameH, hS);
  // The easing is applied here, so callers pass the raw controller value; easing it beforehand
  // would ease it twice.
  return lerpRect(start, final, ui::Curves::easeInOutCubic->transform(t));
}

// The text and button must be measured first: their heights fix the text's top, and the mock's
// rectangle is derived from that.
void SalaamLayout::performLayout(ui::Size size) {
  // The width is fixed to the full area and the height left open, so each child reports the height
  // it needs.
  const auto loose = ui::BoxConstraints(size.width, size.width, 0, std::numeric_limits<double>::infinity());
  const double hT = layoutChild(slot(SalaamSlot::text), loose).height;
  const double hB = layoutChild(slot(SalaamSlot::button), loose).height;
  // With a height of 800, a button of 56, a text of 150 and a gap of 24, the text starts at 800 -
  // 56 - 33.6 - 150 = 560.4.
  const double yT = size.height - hB - 1.4 * gap_ - hT;
  positionChild(slot(SalaamSlot::text), {0, yT});
  positionChild(slot(SalaamSlot::button), {0, size.height - hB});
  const auto r = frameRect(size, yT, gap_, shift_, reveal_ ? reveal_->value() : 0);
  layoutChild(slot(SalaamSlot::frame), ui::BoxConstraints::tight({r.width(), r.height()}));
  positionChild(slot(SalaamSlot::frame), r.topLeft());
}

// build() makes a new delegate each time, so the inputs are compared. The reveal is compared as an
// object, not by value, since its ticks reach the layout through the listenable given to the base
// class.
bool SalaamLayout::shouldRelayout(const ui::MultiChildLayoutDelegate& old) const {
  auto* o = dynamic_cast<const SalaamLayout*>(&old);
  return !o || o->reveal_ != reveal_ || o->gap_ != gap_ || o->shift_ != shift_;
}

// --- the page ---

std::unique_ptr<ui::StateBase> OnboardingSalaamPageV9::createState() const {
  return std::make_unique<OnboardingSalaamPageV9State>();
}

// Defined here because the header only forward-declares the outcome tracker, and destroying a
// unique_ptr needs the complete type.
OnboardingSalaamPageV9State::~OnboardingSalaamPageV9State() = default;

void OnboardingSalaamPageV9State::initState() {
  runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::onboardingViewedSalaamPage), "salaam viewed");
  outcome_ = std::make_unique<OnboardingAnimationOutcomeTracker>("salaam", "prayer_timelapse");
  outcome_->markShown();
  sweep_ = ui::AnimationController::create(vsync(), {.duration = OnboardingSalaamPageV9::kSweep});
  reveal_ = ui::AnimationController::create(vsync(), {.duration = OnboardingSalaamPageV9::kReveal});
  weather_ = ui::AnimationController::create(vsync(), {.duration = OnboardingSalaamPageV9::kWeatherCycle});
  // The content stays at opacity 0 for the first 55 % of the reveal, about 358 of 650 ms, so the
  // mock has mostly cleared the space before the text appears.
  contentOpacity_ = ui::CurvedAnimation::create(reveal_, std::make_shared<ui::Interval>(0.55, 1.0, ui::Curves::easeOutCubic));
  sweepListener_ = sweep_->addListener([this] { handleSweepTick(); });
}

// This can run again when an inherited value such as the media query changes; started_ keeps that
// from restarting the opening. Without a media query the animation plays.
void OnboardingSalaamPageV9State::didChangeDependencies() {
  if (started_) return;
  started_ = true;
  auto* media = ui::MediaQuery::maybeOf(context());
  if (media && media->disableAnimations) {
    report("reduced_motion");
    showFinalState();
  } else {
    runtime::unawaited(sweep_->forward(0.0), "salaam sweep");
  }
}

void OnboardingSalaamPageV9State::dispose() {
  sweep_->removeListener(sweepListener_);
  sweep_->dispose();
  reveal_->dispose();
  weather_->dispose();
}

// The threshold falls 3.6 s into the 4 s sweep, which runs on to its end behind the reveal. Later
// ticks do nothing because startReveal() has set revealed_.
void OnboardingSalaamPageV9State::handleSweepTick() {
  if (!revealed_ && sweep_->value() >= 0.9) {
    report("completed");
    startReveal();
  }
}

void OnboardingSalaamPageV9State::report(const std::string& outcome) {
  if (!reported_) reported_ = outcome;
  outcome_->track(outcome);
}

void OnboardingSalaamPageV9State::startReveal() {
  if (revealed_) return;
  revealed_ = true;
  runtime::unawaited(reveal_->forward(), "salaam reveal");
  weather_->setValue(onboardingV9WeatherFirstChange);
  // From the first change to the end, then whole cycles.
  auto weather = weather_;
  // The controller is a parameter and not a capture: the lambda object is gone after this
  // statement, while a coroutine keeps its parameters in its own frame across the awaits.
  runtime::unawaited(
      [](std::shared_ptr<ui::AnimationController> w) -> runtime::Future<void> {
        co_await w->forward();
        // The loop starts only if the first run really reached the end, not if it was stopped on
        // the way.
        if (w->value() >= 1) co_await w->repeat(0.0, 1.0);
      }(weather),
      "salaam weather");
  // revealed_ is already set; the empty setState() only asks for the rebuild that changes the
  // mock's semantics in build().
  if (mounted()) setState([] {});
}

// revealed_ has to be set before the sweep jumps to 1, because that change can call
// handleSweepTick(), which would otherwise report "completed" and animate the reveal.
void OnboardingSalaamPageV9State::showFinalState() {
  revealed_ = true;
  sweep_->stop();
  sweep_->setValue(1);
  reveal_->stop();
  reveal_->setValue(1);
}

// Reached from the page's tap area and from the mock's semantics action. The sweep is hurried to
// its end in 300 ms while the reveal already runs; as revealed_ is set by then, passing 0.9 does
// not report a second outcome.
void OnboardingSalaamPageV9State::handleSkipTap() {
  if (revealed_) return;
  report("skipped");
  runtime::unawaited(sweep_->animateTo(1, OnboardingSalaamPageV9::kSkipSweep, ui::Curves::easeOutCubic), "salaam skip");
  startReveal();
}

// The child is built once and only its wrappers follow the opacity. At 0 it is hidden from screen
// readers, and below 0.1 it takes no touches, so an early tap where the button will be skips the
// opening instead of continuing. It also rises as it fades: at 0.5 it sits 4 below its place.
ui::WidgetPtr OnboardingSalaamPageV9State::fadeIn(ui::WidgetPtr child) {
  auto opacity = contentOpacity_;
  return ui::AnimatedBuilder({.listenable = ui::Listenable(opacity),
                              .builder = [opacity](ui::BuildContext&, const ui::WidgetPtr& c) -> ui::WidgetPtr {
                                const double v = opacity->value();
                                return ui::ExcludeSemantics(
                                    {.excluding = v == 0,
                                     .child = ui::IgnorePointer(
                                         {.ignoring = v < 0.1,
                                          .child = ui::Transform::translate(
                                              ui::Offset(0, 8 * (1 - v)), ui::Opacity({.opacity = v, .child = c}))})});
                              },
                              .child = std::move(child)});
}

ui::WidgetPtr OnboardingSalaamPageV9State::build(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  const auto& view = ui::Binding::instance().view();
  // Half the difference of the insets moves the centre of the area between them to the centre of
  // the screen: 59 above and 34 below give -12.5, so the mock starts a little higher.
  const double shift = (view.viewPadding.bottom - view.viewPadding.top) / 2;
  ui::WidgetPtr frame = OnboardingPrayerTimelapseV9(
      {.sweep = sweep_, .weather = weather_, .screenSize = {kFrameW, kFrameH}, .sweepDuration = OnboardingSalaamPageV9::kSweep});
  // The page's gesture detector is left out of semantics, so until the reveal the mock itself is
  // the button with which a screen reader skips. Afterwards it is decoration and is hidden.
  if (!revealed_) {
    frame = ui::Semantics({.label = l10n.onboardingPreviewAnimationLabel(),
                           .hint = l10n.onboardingSkipAnimationHint(),
                           .button = true,
                           .onTap = [this] { handleSkipTap(); },
                           .excludeSemantics = true,
                           .child = frame});
  } else {
    frame = ui::ExcludeSemantics({.child = frame});
  }
  auto layout = ui::CustomMultiChildLayout(
      {.delegate = std::make_shared<SalaamLayout>(reveal_, 24, shift),
       .children = {ui::LayoutId(slot(SalaamSlot::frame), frame),
                    ui::LayoutId(slot(SalaamSlot::text), fadeIn(salaamText(l10n))),
                    ui::LayoutId(slot(SalaamSlot::button),
                                 fadeIn(OnboardingButtonV9({.label = l10n.onboardingBismillah(), .onTap = widget().args.onContinue})))}});
  // Stays empty outside staging, so a long press has no handler there.
  std::function<void()> longPress;
  if (currentEnvironment() == Environment::staging) {
    longPress = [this] {
      ui::HapticFeedback::mediumImpact();
      runtime::unawaited(showOnboardingExperimentsPreviewSheet(this->context()), "experiments preview");
    };
  }
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 0),
                      .child = ui::GestureDetector({.onTap = [this] { handleSkipTap(); },
                                                    .onLongPress = longPress,
                                                    .behavior = ui::HitTestBehavior::opaque,
                                                    .excludeFromSemantics = true,
                                                    .child = layout})});
}

}  // namespace tessarin
