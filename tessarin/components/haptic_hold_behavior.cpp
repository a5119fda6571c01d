/*
 * Runs a press-and-hold gesture by keeping a progress animation, a delayed vibration start and the
 * manager's vibration in step. startHoldGesture sets them going and endHoldGesture winds them
 * down, whether or not the progress completed. They share progressController, which
 * initializeHapticController must create first, and isVibrating, which blocks a second pattern
 * until the first is stopped.
 */
#include "tessarin/components/haptic_hold_behavior.h"

#include "platform/haptics.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/haptic_experiment_manager.h"

namespace tessarin {

namespace {

// Holds the controller, not the slot: the slot may be gone when the run ends.
runtime::Future<void> runBack(ui::AnimationControllerPtr controller) {
  co_await controller->reverse();
  // Only a run back that reached 0 by itself resets; a new hold may have taken over.
  if (!controller->disposed() && controller->status() == ui::AnimationStatus::dismissed) controller->setValue(0);
}

}  // namespace

void HapticHoldBehavior::initializeHapticController() {
  progressController = ui::AnimationController::create(holdTickerProvider(), {.duration = kHoldDuration});
}

void HapticHoldBehavior::startHoldGesture(bool vibrateEnabled) {
  progressController->setValue(0);
  if (vibrateEnabled) {
    platform::Haptics::instance().mediumImpact();
    hapticStartTimer = runtime::Timer::run(kVibrationStartDelay, [this] { startContinuousHaptic(); });
  }
  isHolding = true;
  redrawHold();
  runtime::unawaited(progressController->forward(), "hold progress");
}

void HapticHoldBehavior::startContinuousHaptic() {
  if (isVibrating) return;
  isVibrating = true;
  auto& manager = HapticExperimentManager::instance();
  VibrationPatternPtr record = manager.getPrayerHoldPatternData(manager.prayerHoldPattern());
  runtime::unawaited(playVibrationRecord(*record), "hold vibration");
}

runtime::Future<void> HapticHoldBehavior::stopContinuousHaptic() {
  // The flag is cleared during the call itself, not when the returned future completes, so a new
  // hold can start its pattern without waiting for the cancel.
  isVibrating = false;
  return HapticExperimentManager::instance().cancel();
}

void HapticHoldBehavior::endHoldGesture() {
  bool completed = progressController->status() == ui::AnimationStatus::completed;
  isHolding = false;
  redrawHold();
  hapticStartTimer.cancel();
  runtime::unawaited(stopContinuousHaptic(), "hold vibration stop");
  if (completed) {
    progressController->setValue(0);
  } else {
    // A release after 300 ms leaves the value at 300 / 800 = 0.375, so the way back also takes 300
    // ms.
    runtime::unawaited(runBack(progressController), "hold progress");
  }
}

void HapticHoldBehavior::triggerSuccessHaptic(bool vibrateEnabled) {
  if (!vibrateEnabled) return;
  platform::Haptics::instance().heavyImpact();
  if (HapticExperimentManager::instance().doubleTapAtEnd()) {
    runtime::Timer::run(kSecondImpactDelay, [] { platform::Haptics::instance().heavyImpact(); }).detach();
  }
}

void HapticHoldBehavior::disposeHapticController() {
  // The timer's callback captures this, so it must not fire once the state is gone.
  hapticStartTimer.cancel();
  runtime::unawaited(stopContinuousHaptic(), "hold vibration stop");
  progressController->dispose();
}

}  // namespace tessarin
