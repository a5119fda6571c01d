#pragma once
// The hold-to-complete behaviour of the tracker tutorial's practice slots. The user presses and
// holds a slot: its ring fills over 800 ms while the hold pattern vibrates (a medium impact at
// the touch, the pattern 5 ms later), and when the ring is full the vibration stops and a heavy
// impact confirms it (a second one 200 ms later with doubleTapAtEnd). Releasing early stops the
// vibration and runs the ring back at the forward rate. The behaviour draws nothing: the ring
// is the slot's own, drawn from progressController.
//
// A slot's state includes it as HapticHoldBehaviorMixin<Slot> instead of ui::State<Slot> and
// follows this order:
//   initState:   initializeHapticController(); then a status listener on progressController
//                that, on completion, calls stopContinuousHaptic(), triggerSuccessHaptic(vibrate)
//                and the slot's own completion step;
//   press down:  startHoldGesture(vibrate), unless the slot is done;
//   release or cancelled press: endHoldGesture(), when not done and isHolding;
//   dispose:     disposeHapticController() before the state's own disposal.
// `vibrate` is the user's vibrate setting, read by the slot at the moment of the call.

#include "runtime/future.h"
#include "runtime/timer.h"
#include "ui/animation/animation.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class HapticHoldBehavior {
 public:
  static constexpr core::Duration kHoldDuration = core::Duration::milliseconds(800);
  static constexpr core::Duration kVibrationStartDelay = core::Duration::milliseconds(5);
  static constexpr core::Duration kSecondImpactDelay = core::Duration::milliseconds(200);

  virtual ~HapticHoldBehavior() = default;

  // The ring's fill, 0 to 1 over 800 ms, linear; completed when the hold has succeeded.
  ui::AnimationControllerPtr progressController;
  // A hold is in progress (the slot draws itself as held).
  bool isHolding = false;
  // The hold vibration has been started and not yet stopped.
  bool isVibrating = false;
  // The pending start of the hold vibration.
  runtime::Timer hapticStartTimer;

  void initializeHapticController();
  // Progress to 0; with vibration on, a medium impact now and the hold pattern in 5 ms (a
  // pending start replaced); held, redrawn; the progress runs forward.
  void startHoldGesture(bool vibrateEnabled);
  // The current hold pattern record, played without waiting; at most once per hold.
  void startContinuousHaptic();
  // Clears isVibrating and cancels the vibration.
  runtime::Future<void> stopContinuousHaptic();
  // Not held, redrawn, the pending start cancelled, the vibration stopped; a completed progress
  // resets at once, any other runs back to 0 (value × 800 ms).
  void endHoldGesture();
  // With vibration on: a heavy impact, and with doubleTapAtEnd a second one 200 ms later
  // (that timer runs on even if the slot goes away).
  void triggerSuccessHaptic(bool vibrateEnabled);
  void disposeHapticController();

 protected:
  // The including state's animation clock and redraw.
  virtual ui::TickerProvider& holdTickerProvider() = 0;
  virtual void redrawHold() = 0;
};

template <class W>
class HapticHoldBehaviorMixin : public ui::State<W>, public HapticHoldBehavior {
 protected:
  ui::TickerProvider& holdTickerProvider() final { return this->vsync(); }
  void redrawHold() final {
    if (this->mounted()) this->setState();
  }
};

}  // namespace tessarin
