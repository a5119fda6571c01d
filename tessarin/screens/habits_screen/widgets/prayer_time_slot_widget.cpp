/*
 * Turns touches on a prayer row into reported status changes. Touching an unmarked prayer starts
 * the progress controller and the vibration; then either the controller reaches its end and the
 * hold is reported, or the release is classed by its length. Outside menstruation mode a change
 * must pass the state machine before a callback hears of it. isHolding_ and holdCompleted_ carry
 * the press from one handler to the next, so a finished hold is not counted again on release.
 */
#include "tessarin/screens/habits_screen/widgets/prayer_time_slot_widget.h"

#include <fmt/format.h>

#include "platform/haptics.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/haptic_experiment_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/habits_screen/widgets/prayer_slot_row.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/gestures/arena.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

std::string_view interactionName(InteractionType type) {
  switch (type) {
    case InteractionType::tap: return "tap";
    case InteractionType::hold: return "hold";
    case InteractionType::holdCancelled: return "hold_cancelled";
    case InteractionType::menstruationMode: return "menstruation_mode";
  }
  return "tap";
}

std::string toString(InteractionType type) {
  switch (type) {
    case InteractionType::tap: return "InteractionType.tap";
    case InteractionType::hold: return "InteractionType.hold";
    case InteractionType::holdCancelled: return "InteractionType.holdCancelled";
    case InteractionType::menstruationMode: return "InteractionType.menstruationMode";
  }
  return "InteractionType.tap";
}

tracker_slot::PrayerStatus tracker_slot::fromInt(int64_t status) {
  if (status == 1) return PrayerStatus::completed;
  if (status == 2) return PrayerStatus::late;
  return PrayerStatus::unticked;
}

// A tap moves one step round the cycle whatever animationCompleted says. A hold counts from
// unticked with a finished animation: (unticked, hold, true) gives completed, while (unticked,
// hold, false) gives unticked → unticked. The results that keep the status have isValid false, so
// applies() rejects them.
PrayerTransition PrayerStateMachine::getNextState(tracker_slot::PrayerStatus current, InteractionType interaction,
                                                  bool animationCompleted) const {
  using S = tracker_slot::PrayerStatus;
  using I = InteractionType;
  bool tap = interaction == I::tap;
  switch (current) {
    case S::unticked:
      if (tap) return {S::unticked, S::completed, I::tap, true};
      if (interaction == I::hold && animationCompleted) return {S::unticked, S::completed, I::hold, true};
      return {S::unticked, S::unticked, I::holdCancelled, false};
    case S::completed:
      if (tap) return {S::completed, S::late, I::tap, true};
      return {S::completed, S::completed, I::hold, false};
    case S::late:
      if (tap) return {S::late, S::unticked, I::tap, true};
      return {S::late, S::late, I::hold, false};
  }
  return {current, current, I::holdCancelled, false};
}

namespace {

// A release after 199 ms still counts as a tap, one after 200 ms as a cancelled hold. This matters
// only for a press that began on an unmarked prayer.
constexpr int64_t kTapThresholdMs = 200;
constexpr auto kSecondImpactDelay = core::Duration::milliseconds(200);

void debugLog(std::string message) { ZandrelLogger::debug(std::move(message)); }

// The ring drawn while a hold runs.
class CircularProgressPainter : public ui::CustomPainter {
 public:
  CircularProgressPainter(double progress, bool isHolding, int64_t status)
      : progress(progress), isHolding(isHolding), status(status) {}
  double progress;
  bool isHolding;
  int64_t status;
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    // Nothing is drawn once the hold has ended, even while the controller still runs back from its
    // last value.
    if (!isHolding || progress == 0) return;
    paintHoldArc(canvas, size, progress);
  }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    auto* o = dynamic_cast<const CircularProgressPainter*>(&old);
    return !o || o->progress != progress || o->isHolding != isHolding || o->status != status;
  }
};

// Runs a released ring back to 0; holds the controller, not the slot, which may be gone.
runtime::Future<void> runBack(ui::AnimationControllerPtr controller) {
  co_await controller->reverse();
  // A new press may restart the controller before the run back ends; the dismissed test then keeps
  // this coroutine from setting the new hold to 0.
  if (!controller->disposed() && controller->status() == ui::AnimationStatus::dismissed) controller->setValue(0);
}

}  // namespace

std::unique_ptr<ui::StateBase> PrayerTimeSlotWidget::createState() const {
  return std::make_unique<PrayerTimeSlotWidgetState>();
}

void PrayerTimeSlotWidgetState::initState() {
  animationDurationMs_ = HapticExperimentManager::instance().currentPrayerHoldDurationMs();
  progressController_ =
      ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(animationDurationMs_)});
  // The full ring is noticed here and not on release, so the prayer completes under the finger.
  // Other statuses are ignored, as the run back and the resets to 0 must not report anything.
  progressController_->addStatusListener([this](ui::AnimationStatus s) {
    if (s == ui::AnimationStatus::completed) onHoldCompleted();
  });
}

void PrayerTimeSlotWidgetState::didUpdateWidget(const PrayerTimeSlotWidget&) {
  int64_t ms = HapticExperimentManager::instance().currentPrayerHoldDurationMs();
  if (ms == animationDurationMs_) return;
  animationDurationMs_ = ms;
  // A running hold keeps its course; the new length applies from its next tick.
  progressController_->duration = core::Duration::milliseconds(ms);
}

void PrayerTimeSlotWidgetState::dispose() {
  // The timer's callback holds a bare this, so it must be cancelled before the state goes. The
  // stop request below covers a slot removed in the middle of a hold.
  hapticStartTimer_.cancel();
  stopContinuousHaptic();
  progressController_->dispose();
}

bool PrayerTimeSlotWidgetState::vibrateEnabled() {
  // Read at every use: the setting can change between two touches.
  auto* manager = ui::maybeRead<PrayerTimeManager>(context());
  return manager ? manager->vibrateEnabled() : true;
}

// Prepares a press; only an unmarked prayer goes on to a hold. For status 1, 2 or 3 just the start
// time is stored and isHolding_ is not set, so handlePressEnd takes the release as a tap however
// long the finger stayed.
void PrayerTimeSlotWidgetState::handlePressStart() {
  const auto& w = widget().args;
  if (w.isFutureDay) return;
  if (w.isMenstruationMode) {
    setState([&] { isHolding_ = false; });
    return;
  }
  int64_t started = core::nowMicros();
  pressStartMicros_ = started;
  if (w.status != 0) return;  // a marked prayer: the release is a tap
  // Both are reset before the controller starts: a leftover true would turn the next release into
  // mere cleanup, and a leftover value would start the ring part-filled.
  holdCompleted_ = false;
  progressController_->setValue(0);
  bool vibrate = vibrateEnabled();
  if (vibrate) {
    hapticStartTimer_.cancel();
    // The zero-length timer lets this handler finish before the pattern is looked up and played.
    // The handle is kept so that a release, a cancel or dispose can stop a start that is still
    // waiting.
    hapticStartTimer_ = runtime::Timer::run(core::Duration::zero(), [this] { startContinuousHaptic(); });
  }
  setState([&] { isHolding_ = true; });
  runtime::unawaited(progressController_->forward(), "slot hold progress");
  debugLog(fmt::format("[HAPTIC_TIMING] press start at {} ms, vibrate {}, handled in {} us", started / 1000,
                       vibrate, core::nowMicros() - started));
}

void PrayerTimeSlotWidgetState::startContinuousHaptic() {
  if (isHapticRunning_) {
    debugLog("[HAPTIC_TIMING] continuous haptic already running");
    return;
  }
  isHapticRunning_ = true;
  int64_t started = core::nowMicros();
  auto& manager = HapticExperimentManager::instance();
  VibrationPatternPtr record = manager.getPrayerHoldPatternData(manager.prayerHoldPattern());
  if (!record) return;
  if (record->useDuration) {
    debugLog(fmt::format("[HAPTIC_TIMING] fixed vibration of {} ms", record->duration));
  } else {
    debugLog(fmt::format("[HAPTIC_TIMING] pattern of {} segments, {} intensities", record->pattern.size(),
                         record->intensities.size()));
  }
  runtime::unawaited(playVibrationRecord(*record), "slot hold vibration");
  debugLog(fmt::format("[HAPTIC_TIMING] vibration requested in {} us", core::nowMicros() - started));
}

void PrayerTimeSlotWidgetState::stopContinuousHaptic() {
  isHapticRunning_ = false;
  runtime::unawaited(HapticExperimentManager::instance().cancel(), "slot hold vibration stop");
}

// Runs from the status listener while the finger is still down. It leaves isHolding_ set; the
// later release finds holdCompleted_ and only cleans up through stopHold.
void PrayerTimeSlotWidgetState::onHoldCompleted() {
  if (!mounted()) return;
  holdCompleted_ = true;
  int64_t elapsed = pressStartMicros_ ? (core::nowMicros() - *pressStartMicros_) / 1000 : animationDurationMs_;
  debugLog(fmt::format("📊 [INTERACTION] Detected: hold (duration: {}ms, animation completed)", elapsed));
  // The status is read afresh, because the parent may have rebuilt the slot during the hold. If it
  // is now 2, the machine answers late → late, not valid, and neither impact nor callback follows.
  PrayerTransition t = stateMachine_.getNextState(tracker_slot::fromInt(widget().args.status), InteractionType::hold, true);
  stopContinuousHaptic();
  bool completes = t.to == tracker_slot::PrayerStatus::completed && t.applies();
  if (completes && vibrateEnabled()) {
    platform::Haptics::instance().heavyImpact();
    if (HapticExperimentManager::instance().doubleTapAtEnd()) {
      // Neither a release nor the slot's removal stops the second impact.
      runtime::Timer::run(kSecondImpactDelay, [] { platform::Haptics::instance().heavyImpact(); }).detach();
      debugLog("✅ [HAPTIC] Double tap for prayer completion (animation 100%)");
    } else {
      debugLog("✅ [HAPTIC] Heavy impact for prayer completion (animation 100%)");
    }
  }
  if (completes) {
    debugLog("🎯 [PRAYER] Prayer marked as completed (hold)");
    if (widget().args.onCompleted) widget().args.onCompleted(InteractionType::hold);
  }
}

void PrayerTimeSlotWidgetState::stopHold(bool completed) {
  setState([&] { isHolding_ = false; });
  // The timer is cancelled before the vibration is stopped, so that a start still waiting cannot
  // follow the stop.
  hapticStartTimer_.cancel();
  stopContinuousHaptic();
  if (completed) {
    progressController_->setValue(0);
  } else {
    runtime::unawaited(runBack(progressController_), "slot hold progress");
  }
}

// Chooses impact and callback by the target status alone, so t must have passed applies(): an
// unticked → unticked result would otherwise call onUnticked. Removing a mark gives no impact.
void PrayerTimeSlotWidgetState::apply(const PrayerTransition& t, InteractionType interaction, bool vibrate) {
  const auto& w = widget().args;
  switch (t.to) {
    case tracker_slot::PrayerStatus::completed:
      if (vibrate) platform::Haptics::instance().heavyImpact();
      debugLog("✅ [HAPTIC] Heavy impact for tap - marking prayer as completed");
      if (w.onCompleted) w.onCompleted(interaction);
      break;
    case tracker_slot::PrayerStatus::late:
      if (vibrate) platform::Haptics::instance().mediumImpact();
      debugLog("📳 [HAPTIC] Medium impact for tap - marking prayer as late");
      if (w.onMarkedLate) w.onMarkedLate(interaction);
      break;
    case tracker_slot::PrayerStatus::unticked:
      debugLog("🔄 [PRAYER] Unmarking prayer (tap from late to unticked)");
      if (w.onUnticked) w.onUnticked(interaction);
      break;
  }
}

// Ends a press, or serves the accessibility action, which comes without a touch-down. Released at
// 150 ms, an unmarked prayer becomes completed as a tap; released at 450 ms with the ring not yet
// full, it gives holdCancelled and stays unmarked.
void PrayerTimeSlotWidgetState::handlePressEnd() {
  pressOrigin_.reset();
  const auto& w = widget().args;
  if (w.isFutureDay) return;
  if (w.isMenstruationMode) {
    if (w.onCompleted) w.onCompleted(InteractionType::menstruationMode);
    return;
  }
  // Status 3 maps to unticked here although handlePressStart starts no hold for it, so an excused
  // prayer can be completed by a tap but not by holding.
  tracker_slot::PrayerStatus current = tracker_slot::fromInt(w.status);
  bool vibrate = vibrateEnabled();
  if (isHolding_) {
    int64_t elapsed = pressStartMicros_ ? (core::nowMicros() - *pressStartMicros_) / 1000 : 0;
    bool completed = holdCompleted_;
    stopHold(completed);
    if (completed) {
      debugLog("🔄 [PRAYER] User released after completion - cleanup only");
      return;
    }
    InteractionType interaction = elapsed >= kTapThresholdMs ? InteractionType::holdCancelled : InteractionType::tap;
    debugLog(fmt::format("📊 [INTERACTION] Detected: {} (duration: {}ms, threshold: {}ms)", interactionName(interaction),
                         elapsed, kTapThresholdMs));
    PrayerTransition t = stateMachine_.getNextState(current, interaction, false);
    if (!t.applies()) {
      debugLog("\u23F8\uFE0F [PRAYER] Hold cancelled - staying in current state");
      return;
    }
    apply(t, interaction, vibrate);
    return;
  }
  // Reached by the release on a marked prayer and by the accessibility action: status 1 leads to
  // onMarkedLate, status 2 to onUnticked and status 0 to onCompleted.
  PrayerTransition t = stateMachine_.getNextState(current, InteractionType::tap, false);
  if (t.applies()) apply(t, InteractionType::tap, vibrate);
}

void PrayerTimeSlotWidgetState::handlePressCancel() {
  // Clearing the origin makes the rest of this touch inert, since further moves and the final
  // pointer-up test it first. A hold that had already completed was reported then and is not taken
  // back.
  pressOrigin_.reset();
  if (isHolding_) stopHold(holdCompleted_);
}

std::string PrayerTimeSlotWidgetState::accessibilityStatus(ui::BuildContext& context) const {
  const auto* l10n = AppLocalizations::of(context);
  if (!l10n) return "";
  switch (widget().args.status) {
    case 1: return l10n->accessibilityPrayerCompleted();
    case 2: return l10n->accessibilityPrayerMadeUp();
    case 3: return l10n->accessibilityPrayerExcused();
    default: return l10n->accessibilityPrayerNotMarked();
  }
}

ui::WidgetPtr PrayerTimeSlotWidgetState::build(ui::BuildContext& context) {
  const auto& w = widget().args;
  const auto* l10n = AppLocalizations::of(context);
  auto mark = ui::AnimatedBuilder(
      {.listenable = ui::Listenable(progressController_),
       .builder = [this](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
         // Read through widget() and not through w, as the builder also runs on ticks after
         // build() has returned, when that local reference is gone.
         int64_t status = widget().args.status;
         // While holding the mark is drawn as unmarked, except for a prayer already completed.
         bool heldOpen = isHolding_ && status != 1;
         SlotMarkLook look;
         // Status 1 and 2 have the accent border, 0 and 3 do not. When a hold completes and the
         // parent passes status 1, heldOpen turns false and the check shows before the finger
         // lifts.
         look.accentBorder = !(heldOpen || status == 0 || status == 3);
         if (!heldOpen) {
           if (status == 1) look.inside = SlotMarkInside::check;
           else if (status != 0 && status != 3) look.inside = SlotMarkInside::lateDot;
         }
         return buildSlotMark(look, std::make_shared<CircularProgressPainter>(progressController_->value(), isHolding_,
                                                                             isHolding_ ? 0 : status));
       }});
  ui::WidgetPtr row = buildSlotRow(mark, w.prayerName, w.timeText);
  ui::WidgetPtr touch = ui::Listener(
      {.onPointerDown =
           [this](const ui::PointerEvent& e) {
             pressOrigin_ = e.position;
             handlePressStart();
           },
       .onPointerMove =
           [this](const ui::PointerEvent& e) {
             // A finger that slides away (or a pager swipe taking over) cancels the press.
             if (pressOrigin_ && (e.position - *pressOrigin_).distance() > ui::kTouchSlop) handlePressCancel();
           },
       .onPointerUp =
           [this](const ui::PointerEvent&) {
             if (pressOrigin_) handlePressEnd();
           },
       .onPointerCancel = [this](const ui::PointerEvent&) { handlePressCancel(); },
       .behavior = ui::HitTestBehavior::opaque,
       .child = row});
  std::function<void()> activate;
  // On a future day the action stays empty, so the semantics node offers no tap.
  if (!w.isFutureDay) activate = [this] { handlePressEnd(); };
  return ui::Semantics({.label = l10n ? l10n->accessibilityPrayerLabel(w.prayerName, w.timeText)
                                      : w.prayerName + ", " + w.timeText,
                        .value = accessibilityStatus(context),
                        .button = true,
                        .enabled = !w.isFutureDay,
                        .onTap = std::move(activate),
                        .excludeSemantics = true,
                        .child = touch});
}

}  // namespace tessarin
