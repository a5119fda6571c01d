/*
 * Plays a timed celebration when a day is completed: a ring fills, a check mark appears, the group
 * shrinks upwards, then the streak number, week row, quotation and commit button follow. One
 * coroutine, started from initState, runs the animation controllers in turn, and the build methods
 * turn controller values into layers of a stack. Tapping the screen, or the platform's
 * reduced-motion setting, cuts the coroutine short and puts the controllers at their end values.
 * Either ending sets the same completion flag, which removes the tap catcher and arms the button.
 * The button then leads to the feedback screen, the badge screen or back, depending on the route's
 * arguments.
 */
#include "tessarin/screens/habits_screen/day_completion_celebration.h"

#include <cmath>
#include <vector>

#include "core/json.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "runtime/scope.h"
#include "runtime/timer.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/haptic_experiment_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/habits_screen/habits_feedback_screen.h"
#include "tessarin/screens/habits_screen/widgets/day_view_metric_day.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/animation/curves.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {


double dp(double v) { return Dimensions::dynamicSizeOf(v); }

// Holds the controllers, the curves derived from them and the flags that the sequence coroutine
// shares with the build methods. skipped_ and sequenceComplete_ start false and are never cleared,
// so one state object plays the celebration once.
class DayCompletionCelebrationState : public ui::State<DayCompletionCelebration> {
 public:
  void initState() override;
  void didChangeDependencies() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

 private:
  using Ptr = ui::AnimationControllerPtr;
  Ptr progress_, checkMark_, scaleTranslate_, streakNumber_, streakText_, dayStreakLabel_, streakColor_,
      currentDayProgress_, quote_, button_;
  // Repeats the ten controllers above so that dispose() and skip() can walk them. A controller
  // added to the class but not to this list would neither be released nor jump to its end value on
  // a skip.
  std::vector<Ptr> allControllers_;
  ui::AnimationPtr<double> progressAnimation_, checkMarkScale_, checkMarkOpacity_, circleScale_, circleTranslate_,
      streakTextOpacity_, streakTextScale_, dayStreakLabelOpacity_, currentDayProgressAnimation_, quoteOpacity_,
      buttonOpacity_, buttonSlide_, streakNumberCurve_;
  ui::AnimationPtr<ui::Color> streakColorAnimation_;

  // Raced against each wait of the sequence. skip() completes it once, and from then on a wait on
  // it ends at once.
  std::shared_ptr<runtime::Completer<void>> skipSignal_ = std::make_shared<runtime::Completer<void>>();
  bool skipped_ = false;
  bool sequenceComplete_ = false;
  bool showSkipHint_ = false;
  // Refreshed whenever dependencies change, but the sequence reads it a single time, after its
  // first pause. A change after that point does not affect a running celebration.
  bool reduceMotion_ = false;
  // Sampled when the sequence starts and used for its haptics; commit() asks for the setting again
  // instead of reading this copy.
  bool vibrate_ = true;
  int64_t startedMicros_ = 0;

  // Has to be tested after every co_await in the sequence, because a skip or an unmount can happen
  // during the wait and the next step would touch controllers that are already at their end or
  // disposed.
  bool sequenceAborted() const { return skipped_ || !mounted(); }
  // Used for log lines only; the steps are timed by the controllers and pauses, not by this value.
  int64_t elapsedMs() const { return (runtime::Loop::current().monotonicMicros() - startedMicros_) / 1000; }
  bool vibrateEnabled();
  int64_t streakNumberValue() const;

  // Waits until the step finishes or the user skips, whichever comes first. The step itself is not
  // cancelled here; skip() stops the controllers separately.
  runtime::Future<void> untilSkipped(runtime::Future<void> step);
  runtime::Future<void> pause(int64_t ms) {
    if (sequenceAborted()) return runtime::Future<void>::done();
    return untilSkipped(runtime::delay(core::Duration::milliseconds(ms)));
  }
  // Plays one controller to its end. The check comes before forward() because starting a
  // controller after a skip or after dispose would be wrong, and a finished future lets the caller
  // go straight to its own abort test.
  runtime::Future<void> run(const Ptr& c) {
    if (sequenceAborted()) return runtime::Future<void>::done();
    return untilSkipped(c->forward());
  }
  // Schedules a haptic alongside the animation rather than as a step of it, so the caller carries
  // on without waiting.
  void hapticAfter(int64_t ms, std::function<void()> haptic);
  runtime::Future<void> startAnimationSequence();
  void skip(const std::string& reason);
  void markSequenceComplete();
  runtime::Future<void> commit();

  ui::WidgetPtr buildRingGroup(ui::Size screen);
  ui::WidgetPtr buildStreakBlock(const AppLocalizations& l10n);
  ui::WidgetPtr buildLowerBlock(const AppLocalizations& l10n);
  ui::WidgetPtr buildDayViewMetricContent(const AppLocalizations& l10n);
};

ui::AnimationControllerPtr makeController(ui::TickerProvider& vsync, int64_t ms) {
  return ui::AnimationController::create(vsync, {.duration = core::Duration::milliseconds(ms)});
}

// Maps the controller's 0 to 1 through the curve first and then onto from..to. Passing from
// greater than to is fine, as with the button slide, which runs from 20 down to 0.
ui::AnimationPtr<double> between(double from, double to, ui::AnimationPtr<double> parent, ui::CurvePtr curve) {
  return ui::Tween<double>(from, to).animate(ui::CurvedAnimation::create(std::move(parent), std::move(curve)));
}

void DayCompletionCelebrationState::initState() {
  auto& v = vsync();
  progress_ = makeController(v, 1200);
  checkMark_ = makeController(v, 600);
  scaleTranslate_ = makeController(v, 800);
  streakNumber_ = makeController(v, 1000);
  streakText_ = makeController(v, 400);
  dayStreakLabel_ = makeController(v, 400);
  streakColor_ = makeController(v, 1000);
  currentDayProgress_ = makeController(v, 1000);
  quote_ = makeController(v, 600);
  button_ = makeController(v, 500);
  // Order has no meaning here; the playing order is set by startAnimationSequence().
  allControllers_ = {progress_,   checkMark_,     scaleTranslate_,     streakNumber_, streakText_,
                     dayStreakLabel_, streakColor_, currentDayProgress_, quote_,        button_};

  using ui::Curves::easeOut;
  using ui::Curves::easeOutCubic;
  progressAnimation_ = ui::CurvedAnimation::create(progress_, easeOutCubic);
  // easeOutBack overshoots its target, so the mark grows slightly past full size before settling
  // at 1. The opacity on the same controller uses easeOut instead, which stays within 0 to 1 as an
  // opacity must.
  checkMarkScale_ = between(0.85, 1, checkMark_, ui::Curves::easeOutBack);
  checkMarkOpacity_ = ui::CurvedAnimation::create(checkMark_, easeOut);
  // Shrinks the ring to 53/90 of its size: the box of 180 units drawn in buildRingGroup() ends up
  // looking 106 units wide.
  circleScale_ = between(1, 53.0 / 90.0, scaleTranslate_, easeOutCubic);
  // Stays a plain 0 to 1 fraction because the distance to travel depends on the screen height,
  // which is known only at build time. buildRingGroup() does the multiplication.
  circleTranslate_ = ui::CurvedAnimation::create(scaleTranslate_, easeOutCubic);
  // Kept as a fraction as well; streakNumberValue() blends the two day counts with it.
  streakNumberCurve_ = ui::CurvedAnimation::create(streakNumber_, easeOutCubic);
  streakTextOpacity_ = ui::CurvedAnimation::create(streakText_, easeOut);
  streakTextScale_ = between(0.9, 1, streakText_, easeOut);
  dayStreakLabelOpacity_ = ui::CurvedAnimation::create(dayStreakLabel_, easeOut);
  // 0xFFFFBC91 (not the peach of the rest) at 10 % to the peach.
  streakColorAnimation_ = ui::ColorTween(ui::Color(0x1AFFBC91), ZandrelColor::peach)
                              .animate(ui::CurvedAnimation::create(streakColor_, ui::Curves::easeInOut));
  currentDayProgressAnimation_ = ui::CurvedAnimation::create(currentDayProgress_, easeOutCubic);
  quoteOpacity_ = ui::CurvedAnimation::create(quote_, easeOut);
  buttonOpacity_ = ui::CurvedAnimation::create(button_, easeOut);
  buttonSlide_ = between(20, 0, button_, easeOutCubic);
  // Comes last because the sequence drives the controllers created above, and a skip walks
  // allControllers_.
  runtime::unawaited(startAnimationSequence(), "day completion celebration");
}

void DayCompletionCelebrationState::didChangeDependencies() {
  // Reading the setting here, not in initState, registers the dependency on the media query, so
  // the flag follows later changes.
  reduceMotion_ = ui::MediaQuery::disableAnimationsOf(context());
}

void DayCompletionCelebrationState::dispose() {
  for (auto& c : allControllers_) c->dispose();
}

// Vibration counts as enabled when no PrayerTimeManager is provided above this widget.
bool DayCompletionCelebrationState::vibrateEnabled() {
  auto* manager = ui::maybeRead<PrayerTimeManager>(context());
  return manager ? manager->vibrateEnabled() : true;
}

// Interpolates from the previous streak to the new one and rounds to the nearest day, halves away
// from zero. Going from 6 to 7, the text shows 6 while the curve is below 0.5 and 7 from there on;
// going from 0 to 10, a curve value of 0.25 gives 2.5 and shows 3.
int64_t DayCompletionCelebrationState::streakNumberValue() const {
  double from = double(widget().args.previousStreakDays), to = double(widget().args.streakDays);
  return int64_t(std::llround(from + (to - from) * streakNumberCurve_->value()));
}

runtime::Future<void> DayCompletionCelebrationState::untilSkipped(runtime::Future<void> step) {
  // Bound to the state: when the view goes, the sequence's frame is dropped without resuming.
  co_await scope().bind(runtime::firstOf(std::vector<runtime::Future<void>>{std::move(step), skipSignal_->future()}));
}

void DayCompletionCelebrationState::hapticAfter(int64_t ms, std::function<void()> haptic) {
  // The timer belongs to the state's scope, since its callback uses this. The abort test runs when
  // the timer fires, so a skip during the delay silences the haptic.
  scope().add(runtime::Timer::run(core::Duration::milliseconds(ms), [this, haptic = std::move(haptic)] {
    if (!sequenceAborted()) haptic();
  }));
}

// Runs the steps strictly one after another. The nominal times add up as 200 + 1200 + 600 + 300 +
// 800 + 400 + 1000 + 400 + 50 + 1000 + 600 + 500 = 7050 ms, the figure in the closing log line, so
// changing a duration in initState or a pause here means updating that text too.
runtime::Future<void> DayCompletionCelebrationState::startAnimationSequence() {
  startedMicros_ = runtime::Loop::current().monotonicMicros();
  auto& haptics = HapticExperimentManager::instance();
  vibrate_ = vibrateEnabled();
  runtime::unawaited(haptics.triggerDayCompletionHaptic(vibrate_), "day completion haptic");
  // Besides delaying the ring, this wait gives didChangeDependencies() time to set reduceMotion_,
  // because the sequence is started from initState, which runs earlier.
  co_await pause(200);
  if (!mounted() || skipped_) co_return;
  // Reduced motion takes the same path as a tap, so the final picture appears and the button works
  // after about 200 ms. The opening haptic has already been triggered by then.
  if (reduceMotion_) {
    skip("reduce_motion");
    co_return;
  }
  co_await run(progress_);
  if (sequenceAborted()) co_return;
  ZandrelLogger::debug("🎉 [CELEBRATION] progress done: " + std::to_string(elapsedMs()) + "ms");
  // The hint appears only once the ring is full, nominally 1400 ms in, though the tap catcher
  // accepts a skip from the first build.
  setState([&] { showSkipHint_ = true; });
  co_await run(checkMark_);
  if (sequenceAborted()) co_return;
  co_await pause(300);
  if (sequenceAborted()) co_return;
  co_await run(scaleTranslate_);
  if (sequenceAborted()) co_return;
  ZandrelLogger::debug("🎉 [CELEBRATION] scale+translate done: " + std::to_string(elapsedMs()) + "ms");
  co_await run(streakText_);
  if (sequenceAborted()) co_return;
  streakNumber_->reset();
  // A local copy lets the timer callbacks hold the setting by value without capturing the state.
  bool vibrate = vibrate_;
  // Fires 125 ms into the one-second count, nominally 3625 ms after the start.
  hapticAfter(125, [&haptics, vibrate] {
    runtime::unawaited(haptics.triggerStreakCompletionHaptic(vibrate), "streak completion haptic");
  });
  // Number and colour start together and the step ends when both are done. This goes to
  // untilSkipped() directly because run() takes a single controller; the abort test just above
  // stands in for the one in run().
  co_await untilSkipped(runtime::waitAll(std::vector<runtime::Future<void>>{streakNumber_->forward(), streakColor_->forward()}));
  if (sequenceAborted()) co_return;
  // Lands halfway through the 400 ms fade of the label, before the day cell starts to fill.
  hapticAfter(200, [&haptics, vibrate] {
    runtime::unawaited(haptics.triggerCurrentDayProgressHaptic(vibrate), "current day haptic");
  });
  co_await run(dayStreakLabel_);
  if (sequenceAborted()) co_return;
  co_await pause(50);
  if (sequenceAborted()) co_return;
  co_await run(currentDayProgress_);
  if (sequenceAborted()) co_return;
  co_await run(quote_);
  if (sequenceAborted()) co_return;
  co_await run(button_);
  if (sequenceAborted()) co_return;
  ZandrelLogger::debug("🎉 [CELEBRATION] animation sequence complete: " + std::to_string(elapsedMs()) +
                       "ms (expected ~7050ms)");
  markSequenceComplete();
}

// Ends the sequence early and shows the finished screen. Only the first call has an effect, so
// repeated taps send one analytics event.
void DayCompletionCelebrationState::skip(const std::string& reason) {
  if (skipped_) return;
  // Set before the signal completes, so that the coroutine, whenever it resumes, finds
  // sequenceAborted() true and stops instead of starting the next step.
  skipped_ = true;
  if (!skipSignal_->isCompleted()) skipSignal_->complete();
  // Every animation shows its end value (setValue stops the run and notifies).
  for (auto& c : allControllers_) c->setValue(1);
  ZandrelLogger::debug("🎉 [CELEBRATION] sequence skipped (" + reason + ")");
  runtime::unawaited(AnalyticsService::instance().trackWithMap(
      AnalyticsEvent::celebrationSkipped, core::Json{{"reason", reason}, {"current_streak", widget().args.streakDays}}));
  if (mounted()) {
    // The coroutine returns without reaching markSequenceComplete() after a skip, so the
    // completion flag must be set here; otherwise the tap catcher would stay on top of the button.
    setState([&] {
      showSkipHint_ = false;
      sequenceComplete_ = true;
    });
  }
}

// The ending for a sequence that played to its last step. Does nothing if the view is gone or the
// flag is already set.
void DayCompletionCelebrationState::markSequenceComplete() {
  if (!mounted() || sequenceComplete_) return;
  setState([&] {
    showSkipHint_ = false;
    sequenceComplete_ = true;
  });
}

// Leaves the celebration by one of three ways: feedback first, with the badge after it if there is
// one; the badge alone; or a plain pop when there is neither.
runtime::Future<void> DayCompletionCelebrationState::commit() {
  ZandrelLogger::debug("🎉 [CELEBRATION] \"I'm Committed\" tapped");
  int64_t tapped = runtime::Loop::current().monotonicMicros();
  runtime::unawaited(HapticExperimentManager::instance().triggerStreakCompletionHaptic(vibrateEnabled()),
                     "streak completion haptic");
  if (!mounted()) co_return;
  ZandrelLogger::debug("🎉 [CELEBRATION] navigating away: " +
                       std::to_string((runtime::Loop::current().monotonicMicros() - tapped) / 1000) + "ms after tap");
  // Everything the next screens need, taken from the view before it goes.
  const auto args = widget().args;
  ui::NavigatorState& navigator = ui::Navigator::of(context());
  // Dereferences badgeToUnlock, so it may be called only where a badge is known to be present;
  // both call sites below test that first. The callback given to the badge screen reports the
  // badge as shown before popping.
  auto unlockArgs = [args, &navigator] {
    return BadgeUnlockScreen::fromData(*args.badgeToUnlock, [args, &navigator] {
      if (args.onBadgeModalShown) args.onBadgeModalShown();
      navigator.pop();
    });
  };
  if (args.offerFeedback) {
    runtime::unawaited(AnalyticsService::instance().trackWithMap(
        AnalyticsEvent::trackerFeedbackModalShown,
        core::Json{{"current_streak", args.streakDays}, {"trigger_reason", "streak_milestone"}}));
    // The feedback screen may complete much later, when this state no longer exists. The callback
    // therefore carries its own copy of the arguments and uses this weak pointer to find out
    // whether the navigator still lives before pushing the badge.
    std::weak_ptr<void> navigatorAlive = navigator.lifetime();
    runtime::unawaited(navigator.pushReplacement(habitsFeedbackRoute({.onComplete = [args, &navigator, navigatorAlive, unlockArgs] {
      if (args.onFeedbackModalShown) args.onFeedbackModalShown();
      // Pushes on top instead of replacing, and only after the feedback callback has run.
      if (args.badgeToUnlock && !navigatorAlive.expired()) runtime::unawaited(navigator.push(badgeUnlockRoute(unlockArgs())));
    }})));
  } else if (!args.badgeToUnlock) {
    navigator.pop();
  } else {
    runtime::unawaited(navigator.pushReplacement(badgeUnlockRoute(unlockArgs())));
  }
}

ui::WidgetPtr DayCompletionCelebrationState::buildRingGroup(ui::Size screen) {
  // The distance from the screen's middle to a point dp(160) below the top. If the height is 800
  // and dp(160) is 160, this is -240, moving the centre from 400 up to 160.
  double rise = dp(160) - screen.height / 2;
  // The painter receives the progress animation as its listenable, so the ring repaints by itself
  // as it fills. That is why progress_ is missing from the merged listenable below: the widgets
  // need no rebuild during that step.
  auto painter = std::make_shared<progress_ring::CircularProgressPainter>(0, dp(18), ZandrelColor::peach, ui::Color(0x00000000),
                                                                          ui::Listenable(progressAnimation_));
  painter->animation = progressAnimation_;
  return ui::AnimatedBuilder(
      {.listenable = ui::Listenable::merge({checkMark_, scaleTranslate_}),
       .builder =
           [this, rise, painter](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
             double s = circleScale_->value();
             double ty = circleTranslate_->value() * rise;
             // The translation wraps the scale, so the ring travels the full distance in screen
             // units, unaffected by its own shrinking.
             return ui::Center({.child = ui::Transform(
                                    {.transform = ui::Transform2D::translation(0, ty),
                                     .child = ui::Transform::scale(
                                         s, ui::SizedBox(
                                                {.width = dp(180),
                                                 .height = dp(180),
                                                 .child = ui::CustomPaint(
                                                     {.painter = painter,
                                                      .size = ui::Size(dp(180), dp(180)),
                                                      .child = ui::Center(
                                                          {.child = ui::Opacity(
                                                               {.opacity = checkMarkOpacity_->value(),
                                                                .child = ui::Transform::scale(
                                                                    checkMarkScale_->value(),
                                                                    SVGImage({.assetName = "check_celebration.svg",
                                                                              .color = ZandrelColor::peach,
                                                                              .width = dp(70)}))})})})}))})});
           }});
}

ui::WidgetPtr DayCompletionCelebrationState::buildStreakBlock(const AppLocalizations& l10n) {
  int64_t streakDays = widget().args.streakDays;
  // The label is worded for the final streak from the start, while the number above it still
  // counts up.
  std::string label = l10n.celebrationDayStreak(streakDays);
  return ui::AnimatedBuilder(
      {.listenable = ui::Listenable::merge({scaleTranslate_, streakNumber_, streakText_, dayStreakLabel_, streakColor_}),
       .builder = [this, label](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
         // Nothing is laid out until the ring has finished moving up. scaleTranslate_ is part of
         // the merged listenable so that the builder runs again when it reaches 1, which a skip
         // triggers as well.
         if (scaleTranslate_->value() < 1) return ui::SizedBox::shrink();
         return ui::Positioned(
             {.left = 0,
              .top = dp(248),
              .right = 0,
              .child = ui::Column(
                  {.children = {
                       ui::Opacity({.opacity = streakTextOpacity_->value(),
                                    .child = ui::Transform::scale(
                                        streakTextScale_->value(),
                                        ui::Text(std::to_string(streakNumberValue()),
                                                 {.style = ui::TextStyle{.color = streakColorAnimation_->value(),
                                                                         .fontSize = dp(150),
                                                                         .fontWeight = ui::FontWeight::w600,
                                                                         .height = 1.0},
                                                  .textAlign = ui::TextAlign::center,
                                                  .textDirection = ui::TextDirection::ltr}))}),
                       ui::SizedBox({.height = dp(8)}),
                       ui::Opacity({.opacity = dayStreakLabelOpacity_->value(),
                                    .child = ui::Text(label, {.style = ui::TextStyle{.color = ZandrelColor::peach,
                                                                                     .fontSize = dp(24),
                                                                                     .fontWeight = ui::FontWeight::w600,
                                                                                     .letterSpacing = 0.5},
                                                              .textAlign = ui::TextAlign::center})}),
                   },
                   .mainAxisSize = ui::MainAxisSize::min})});
       }});
}

// Builds the week row, Monday first. weekday() is taken as 1 to 7, so arrays are indexed with
// weekday - 1.
ui::WidgetPtr DayCompletionCelebrationState::buildDayViewMetricContent(const AppLocalizations& l10n) {
  const std::string initials[7] = {l10n.mondayInitial(),   l10n.tuesdayInitial(), l10n.wednesdayInitial(),
                                   l10n.thursdayInitial(), l10n.fridayInitial(),  l10n.saturdayInitial(),
                                   l10n.sundayInitial()};
  int celebrated = widget().args.celebratedDay.weekday();
  ui::WidgetList days;
  for (int weekday = 1; weekday <= 7; ++weekday) {
    // The celebrated day takes its progress from the animation and its entry in weekFractions is
    // ignored. If weekday 3 is celebrated, the third cell fills from 0 to 1 while the others show
    // their stored fractions unchanged.
    double progress = weekday == celebrated ? currentDayProgressAnimation_->value()
                                            : widget().args.weekFractions[size_t(weekday - 1)];
    days.push_back(DayViewMetricDay({.weekday = weekday, .progress = progress, .label = initials[weekday - 1]}));
  }
  return ui::Row({.children = std::move(days), .mainAxisAlignment = ui::MainAxisAlignment::spaceAround});
}

// Lays out the week row, quotation and commit button, under the same gate as the streak block.
ui::WidgetPtr DayCompletionCelebrationState::buildLowerBlock(const AppLocalizations& l10n) {
  std::string quotation = l10n.celebrationPrayerQuotation();
  std::string commitLabel = l10n.trackerTutorialCommit();
  return ui::AnimatedBuilder(
      {.listenable = ui::Listenable::merge({scaleTranslate_, dayStreakLabel_, currentDayProgress_, quote_, button_}),
       .builder = [this, &l10n, quotation, commitLabel](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
         if (scaleTranslate_->value() < 1) return ui::SizedBox::shrink();
         ui::WidgetPtr button = ui::Semantics(
             {.label = commitLabel,
              .button = true,
              .enabled = sequenceComplete_,
              .onTap = sequenceComplete_ ? std::function<void()>([this] { runtime::unawaited(commit()); }) : nullptr,
              .excludeSemantics = true,
              .child = ui::GestureDetector(
                  {.onTap = [this] {
                     // Tested when the tap arrives, so a tap before completion does nothing even
                     // though the button is already in the tree at zero opacity.
                     if (sequenceComplete_) runtime::unawaited(commit());
                   },
                   .child = ui::Container({.alignment = ui::Alignment::center(),
                                           .decoration = ui::BoxDecoration{.color = ZandrelColor::peach,
                                                                           .borderRadius = ui::BorderRadius::circular(dp(12))},
                                           .height = dp(56),
                                           .child = ui::Text(commitLabel, {.style = ui::TextStyle{.color = ZandrelColor::navy,
                                                                                                  .fontSize = dp(18),
                                                                                                  .fontWeight = ui::FontWeight::w600}})})})});
         return ui::Positioned(
             {.left = dp(24),
              .top = dp(470),
              .right = dp(24),
              .bottom = dp(50),
              .child = ui::Opacity(
                  {.opacity = dayStreakLabelOpacity_->value(),
                   .child = ui::Column(
                       {.children = {
                            ui::Container({.padding = ui::EdgeInsets::all(dp(15)),
                                           .decoration = ui::BoxDecoration{.border = ui::Border::all(ui::Color(0x1AFFFFFF), 1),
                                                                           .borderRadius = ui::BorderRadius::circular(dp(12.5))},
                                           .child = buildDayViewMetricContent(l10n)}),
                            ui::SizedBox({.height = dp(24)}),
                            ui::Opacity({.opacity = quoteOpacity_->value(),
                                         .child = ui::Text(quotation, {.style = ui::TextStyle{.color = ZandrelColor::peach,
                                                                                              .fontSize = dp(14),
                                                                                              .fontWeight = ui::FontWeight::w500,
                                                                                              .height = 1.4},
                                                                       .textAlign = ui::TextAlign::center})}),
                            ui::Spacer(),
                            ui::Opacity({.opacity = buttonOpacity_->value(),
                                         .child = ui::Transform({.transform = ui::Transform2D::translation(0, dp(buttonSlide_->value())),
                                                                 .child = button})}),
                        },
                        .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
       }});
}

// Stacks the layers from back to front. Position in the list matters, since the last one is drawn
// on top and is offered taps first.
ui::WidgetPtr DayCompletionCelebrationState::build(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  ui::Size screen = ui::MediaQuery::sizeOf(context);
  double topInset = ui::MediaQuery::paddingOf(context).top;
  ui::WidgetList layers{
      buildRingGroup(screen),
      buildStreakBlock(l10n),
      buildLowerBlock(l10n),
      ui::Positioned({.left = 0,
                      .top = topInset + dp(12),
                      .right = 0,
                      // The tap catcher below speaks the hint.
                      .child = ui::IgnorePointer({.child = ui::ExcludeSemantics({.child = ui::AnimatedOpacity(
                                                      {.opacity = showSkipHint_ ? 1.0 : 0.0,
                                                       .duration = core::Duration::milliseconds(250),
                                                       .curve = ui::Curves::easeOut,
                                                       .child = ui::Text(l10n.celebrationTapToSkip(),
                                                                         {.style = ui::TextStyle{.color = ui::Color(0x73FFFFFF),
                                                                                                 .fontSize = dp(13),
                                                                                                 .fontWeight = ui::FontWeight::w500,
                                                                                                 .letterSpacing = 0.3},
                                                                          .textAlign = ui::TextAlign::center})})})})}),
  };
  // While the sequence runs, an opaque layer over everything turns a tap anywhere into a skip,
  // covering the commit button too. Completion triggers a rebuild without it, which uncovers the
  // button.
  if (!sequenceComplete_) {
    layers.push_back(ui::Positioned::fill(ui::Semantics(
        {.label = l10n.celebrationTapToSkip(),
         .button = true,
         .onTap = [this] { skip("tap"); },
         .child = ui::GestureDetector({.onTap = [this] { skip("tap"); },
                                       .behavior = ui::HitTestBehavior::opaque,
                                       .child = ui::SizedBox::expand()})})));
  }
  return ScreenshotScope({.labels = {{"screen", "tracker"}, {"view", "day_completion"}},
                          .active = true,
                          .child = ui::ColoredBox({.color = ZandrelColor::navy,
                                                   .child = ui::Stack({.children = std::move(layers),
                                                                       .fit = ui::StackFit::expand})})});
}

}  // namespace

std::unique_ptr<ui::StateBase> DayCompletionCelebration::createState() const {
  return std::make_unique<DayCompletionCelebrationState>();
}

// Wraps the celebration in a route that fades in over 250 ms and out over 300 ms.
std::unique_ptr<ui::Route> dayCompletionCelebrationRoute(DayCompletionCelebration::Args args) {
  return std::make_unique<ui::PageRouteBuilder>(ui::PageRouteBuilder::Args{
      .settings = {.name = "day_completion"},
      .pageBuilder = [args = std::move(args)](ui::BuildContext&, ui::AnimationPtr<double>, ui::AnimationPtr<double>) {
        // The arguments are copied into the widget, not moved, so the builder can run more than
        // once.
        return ui::WidgetPtr(DayCompletionCelebration(args));
      },
      .transitionsBuilder = [](ui::BuildContext&, ui::AnimationPtr<double> a, ui::AnimationPtr<double>, ui::WidgetPtr child) {
        return ui::WidgetPtr(ui::FadeTransition(
            {.opacity = ui::CurvedAnimation::create(std::move(a), ui::Curves::easeOut), .child = std::move(child)}));
      },
      .transitionDuration = core::Duration::milliseconds(250),
      .reverseTransitionDuration = core::Duration::milliseconds(300),
      .opaque = false});
}

}  // namespace tessarin
