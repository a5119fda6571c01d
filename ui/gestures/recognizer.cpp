/*
 * Turns the events of tracked pointers into tap, long press, double tap and drag callbacks. A down
 * event enters through addPointer and leads to a route in the pointer router and an entry in the
 * arena. Later events arrive by the route at handleEvent, while the arena answers through
 * acceptGesture or rejectGesture. The two are independent: a tap can stop tracking at the up event
 * and win only at the sweep. Verdicts may call back before resolve returns, so the order of state
 * changes around it matters.
 */
#include "ui/gestures/recognizer.h"

#include <cmath>

#include "core/errors.h"
#include "ui/foundation/error_sink.h"

namespace ui {

namespace {
thread_local GestureBinding* currentGestureBinding = nullptr;
}

GestureBinding& GestureBinding::instance() {
  if (!currentGestureBinding) throw core::StateError("No binding: create a ui::Binding (or a WidgetTester) first");
  return *currentGestureBinding;
}
GestureBinding* GestureBinding::maybeInstance() { return currentGestureBinding; }
void GestureBinding::setInstance(GestureBinding* b) { currentGestureBinding = b; }

// GestureRecognizer

GestureRecognizer::~GestureRecognizer() {
  // Routes capture this and arenas hold raw pointers, so both are dropped here. removeMember is
  // used instead of a rejection, which would call virtual methods on a half-destroyed object. The
  // binding may already be gone.
  if (auto* b = GestureBinding::maybeInstance()) {
    for (auto& [p, id] : routes_) b->pointerRouter().removeRoute(p, id);
    b->gestureArena().removeMember(this);
  }
}

void GestureRecognizer::addPointer(const PointerEvent& down) {
  if (disposed_) return;
  if (isPointerAllowed(down)) addAllowedPointer(down);
}

void GestureRecognizer::dispose() {
  if (disposed_) return;
  // Set before the rejection, so callbacks it triggers, such as a cancel, are dropped by invoke.
  disposed_ = true;
  resolve(GestureDisposition::rejected);
  if (auto* b = GestureBinding::maybeInstance()) {
    for (auto& [p, id] : routes_) b->pointerRouter().removeRoute(p, id);
  }
  routes_.clear();
  tracked_.clear();
}

void GestureRecognizer::startTrackingPointer(int pointer, const Transform2D& transform) {
  auto& b = GestureBinding::instance();
  transforms_[pointer] = transform;
  if (!routes_.count(pointer)) {
    routes_[pointer] = b.pointerRouter().addRoute(pointer, [this, pointer](const PointerEvent& e) {
      auto it = transforms_.find(pointer);
      handleEvent(e.transformed(it == transforms_.end() ? Transform2D{} : it->second));
    });
  }
  tracked_.insert(pointer);
  if (!entries_.count(pointer)) entries_[pointer] = b.gestureArena().add(pointer, this);
}

void GestureRecognizer::stopTrackingPointer(int pointer) {
  auto it = routes_.find(pointer);
  if (it != routes_.end()) {
    if (auto* b = GestureBinding::maybeInstance()) b->pointerRouter().removeRoute(pointer, it->second);
    routes_.erase(it);
  }
  // The hook runs only when this call removed the last tracked pointer, so a second stop for the
  // same pointer does nothing. The arena entry stays, and the recognizer can still win.
  if (tracked_.erase(pointer) && tracked_.empty()) didStopTrackingLastPointer(pointer);
}

void GestureRecognizer::stopTrackingIfPointerNoLongerDown(const PointerEvent& e) {
  if (e.isUp() || e.isCancel()) stopTrackingPointer(e.pointer);
}

void GestureRecognizer::resolve(GestureDisposition d) {
  // Moved out first, since the arena may call back and reach resolve again; the nested call then
  // finds no entries.
  auto entries = std::move(entries_);
  entries_.clear();
  for (auto& [p, e] : entries) e.resolve(d);
}

void GestureRecognizer::resolvePointer(int pointer, GestureDisposition d) {
  auto it = entries_.find(pointer);
  if (it == entries_.end()) return;
  GestureArenaEntry e = it->second;
  entries_.erase(it);
  e.resolve(d);
}

GestureArenaEntry& GestureRecognizer::entryFor(int pointer) { return entries_[pointer]; }

// Callers capture details by reference, so fn has to run before this returns. An empty fn is
// skipped, which is how absent callbacks are passed.
void GestureRecognizer::invoke(const char* name, const std::function<void()>& fn) {
  if (disposed_ || !fn) return;
  guarded(std::string("handling a gesture (") + name + ")", fn);
}

// PrimaryPointerGestureRecognizer

void PrimaryPointerGestureRecognizer::addAllowedPointer(const PointerEvent& e) {
  startTrackingPointer(e.pointer, e.transform);
  if (state_ == GestureRecognizerState::ready) {
    state_ = GestureRecognizerState::possible;
    primaryPointer_ = e.pointer;
    initialGlobal_ = e.position;
    initialLocal_ = e.localPosition;
    gestureAccepted_ = false;
    if (deadline_) {
      // Renewed before the token is taken: stopTimer ends the lifetime, so a callback from a
      // stopped timer sees an expired token.
      timerLifetime_.renew();
      std::weak_ptr<void> token = timerLifetime_.token();
      timer_ = runtime::Timer::run(*deadline_, [this, token] {
        if (token.expired()) return;
        didExceedDeadline();
      });
    }
  }
}

void PrimaryPointerGestureRecognizer::handleEvent(const PointerEvent& e) {
  if (state_ == GestureRecognizerState::possible && primaryPointer_ && e.pointer == *primaryPointer_) {
    // Measured from the down position in global coordinates; an unset slop means no limit. With a
    // limit of 18, a move to 20 away rejects and one to exactly 18 does not.
    double moved = (e.position - initialGlobal_).distance();
    bool prePast = !gestureAccepted_ && preAcceptSlop_ && moved > *preAcceptSlop_;
    bool postPast = gestureAccepted_ && postAcceptSlop_ && moved > *postAcceptSlop_;
    if (e.isMove() && (prePast || postPast)) {
      resolve(GestureDisposition::rejected);
      stopTrackingPointer(*primaryPointer_);
    } else {
      handlePrimaryPointer(e);
    }
  }
  stopTrackingIfPointerNoLongerDown(e);
}

void PrimaryPointerGestureRecognizer::acceptGesture(int pointer) {
  if (primaryPointer_ && pointer == *primaryPointer_) {
    stopTimer();
    gestureAccepted_ = true;
  }
}

void PrimaryPointerGestureRecognizer::rejectGesture(int pointer) {
  if (primaryPointer_ && pointer == *primaryPointer_ && state_ == GestureRecognizerState::possible) {
    stopTimer();
    // Stays defunct, ignoring events and taking no new primary pointer, until the last tracked
    // pointer is released.
    state_ = GestureRecognizerState::defunct;
  }
}

void PrimaryPointerGestureRecognizer::didStopTrackingLastPointer(int) {
  stopTimer();
  // primaryPointer_ is kept: a verdict that arrives after the up event is still matched against
  // it.
  state_ = GestureRecognizerState::ready;
}

void PrimaryPointerGestureRecognizer::stopTimer() {
  timer_.cancel();
  timerLifetime_.end();
}

void PrimaryPointerGestureRecognizer::dispose() {
  stopTimer();
  GestureRecognizer::dispose();
}

// TapGestureRecognizer

bool TapGestureRecognizer::isPointerAllowed(const PointerEvent&) {
  return onTapDown || onTapUp || onTap || onTapCancel;
}

void TapGestureRecognizer::addAllowedPointer(const PointerEvent& e) {
  if (state_ == GestureRecognizerState::ready) {
    // The previous tap was released but still waits for its verdict; the new down replaces it
    // without a cancel callback.
    if (down_ && up_) reset();
    down_ = e;
  }
  if (down_) PrimaryPointerGestureRecognizer::addAllowedPointer(e);
}

void TapGestureRecognizer::handlePrimaryPointer(const PointerEvent& e) {
  if (e.isUp()) {
    up_ = e;
    checkUp();
  } else if (e.isCancel()) {
    resolve(GestureDisposition::rejected);
    // resolve may already have reported the cancel and reset, which clears sentTapDown_; the check
    // prevents a second report.
    if (sentTapDown_) checkCancel();
    reset();
  }
}

void TapGestureRecognizer::resolve(GestureDisposition d) {
  // After a win the arena is gone and will not call rejectGesture, so a late rejection, such as a
  // move past the post-accept slop, is reported here.
  if (wonArena_ && d == GestureDisposition::rejected) {
    checkCancel();
    reset();
  }
  PrimaryPointerGestureRecognizer::resolve(d);
}

void TapGestureRecognizer::acceptGesture(int pointer) {
  PrimaryPointerGestureRecognizer::acceptGesture(pointer);
  if (primaryPointer_ && pointer == *primaryPointer_) {
    // The down is reported before the up, and checkUp needs wonArena_. If the finger lifted before
    // the win, onTapDown, onTapUp and onTap all run from here; otherwise the up event completes
    // the tap.
    checkDown();
    wonArena_ = true;
    checkUp();
  }
}

void TapGestureRecognizer::rejectGesture(int pointer) {
  PrimaryPointerGestureRecognizer::rejectGesture(pointer);
  if (primaryPointer_ && pointer == *primaryPointer_) {
    if (sentTapDown_) checkCancel();
    reset();
  }
}

void TapGestureRecognizer::checkDown() {
  if (sentTapDown_ || !down_) return;
  TapDownDetails d{down_->position, down_->localPosition, down_->device};
  invoke("onTapDown", onTapDown ? std::function<void()>([&] { onTapDown(d); }) : nullptr);
  sentTapDown_ = true;
}

void TapGestureRecognizer::checkUp() {
  if (!wonArena_ || !up_ || !down_) return;
  TapUpDetails d{up_->position, up_->localPosition, down_->device};
  // Details and callbacks are copied and the state is reset before calling out, so a callback may
  // replace them or start over. If onTapUp disposes the recognizer, invoke drops onTap.
  auto onUp = onTapUp;
  auto tap = onTap;
  reset();
  invoke("onTapUp", onUp ? std::function<void()>([&] { onUp(d); }) : nullptr);
  invoke("onTap", tap);
}

void TapGestureRecognizer::checkCancel() { invoke("onTapCancel", onTapCancel); }

void TapGestureRecognizer::reset() {
  sentTapDown_ = false;
  wonArena_ = false;
  up_.reset();
  down_.reset();
}

// LongPressGestureRecognizer

bool LongPressGestureRecognizer::isPointerAllowed(const PointerEvent&) {
  return onLongPress || onLongPressStart || onLongPressEnd || onLongPressUp;
}

void LongPressGestureRecognizer::didExceedDeadline() {
  resolve(GestureDisposition::accepted);
  accepted_ = true;
  // This class overrides acceptGesture with nothing, so the base version is called by name: it
  // marks the gesture accepted, which switches to the post-accept slop.
  if (primaryPointer_) PrimaryPointerGestureRecognizer::acceptGesture(*primaryPointer_);
  LongPressStartDetails d{lastGlobal_, lastLocal_};
  invoke("onLongPressStart", onLongPressStart ? std::function<void()>([&] { onLongPressStart(d); }) : nullptr);
  invoke("onLongPress", onLongPress);
}

void LongPressGestureRecognizer::handlePrimaryPointer(const PointerEvent& e) {
  if (e.isDown()) {
    tracker_.emplace(e.device);
    lastGlobal_ = e.position;
    lastLocal_ = e.localPosition;
  }
  if (tracker_ && !e.isUp() && !e.isCancel()) tracker_->addPosition(e.timeStamp, e.localPosition);
  if (e.isMove()) {
    lastGlobal_ = e.position;
    lastLocal_ = e.localPosition;
  }
  if (e.isUp()) {
    if (accepted_) {
      LongPressEndDetails d{e.position, e.localPosition, tracker_ ? tracker_->getVelocity() : Velocity{}};
      invoke("onLongPressEnd", onLongPressEnd ? std::function<void()>([&] { onLongPressEnd(d); }) : nullptr);
      invoke("onLongPressUp", onLongPressUp);
    } else {
      resolve(GestureDisposition::rejected);
    }
    accepted_ = false;
    tracker_.reset();
  } else if (e.isCancel()) {
    resolve(GestureDisposition::rejected);
    accepted_ = false;
    tracker_.reset();
  }
}

// Winning the arena does not start the press: a lone member wins soon after the arena closes, and
// the base version would then stop the timer before its deadline.
void LongPressGestureRecognizer::acceptGesture(int) {}

void LongPressGestureRecognizer::rejectGesture(int pointer) {
  PrimaryPointerGestureRecognizer::rejectGesture(pointer);
  accepted_ = false;
}

// DoubleTapGestureRecognizer

DoubleTapGestureRecognizer::~DoubleTapGestureRecognizer() { stopTimer(); }

bool DoubleTapGestureRecognizer::isPointerAllowed(const PointerEvent&) { return onDoubleTap || onDoubleTapDown; }

void DoubleTapGestureRecognizer::addAllowedPointer(const PointerEvent& e) {
  if (firstTap_) {
    if ((e.position - firstTap_->initialGlobal).distance() > kDoubleTapSlop) return;
    // Measured from down to down. With the first at 0 ms, one at 30 ms starts over as a new first
    // tap, and one at 200 ms counts as the second.
    if (e.timeStamp - firstTap_->downTime < kDoubleTapMinTime) {
      reset();
      trackTap(e);
      return;
    }
    TapDownDetails d{e.position, e.localPosition, e.device};
    invoke("onDoubleTapDown", onDoubleTapDown ? std::function<void()>([&] { onDoubleTapDown(d); }) : nullptr);
  }
  trackTap(e);
}

void DoubleTapGestureRecognizer::trackTap(const PointerEvent& e) {
  stopTimer();
  Tracker t{e.pointer, e.position, e.timeStamp, {}, false};
  startTrackingPointer(e.pointer, e.transform);
  t.entry = entryFor(e.pointer);
  trackers_[e.pointer] = t;
}

void DoubleTapGestureRecognizer::handleEvent(const PointerEvent& e) { handleTrackerEvent(e); }

void DoubleTapGestureRecognizer::handleTrackerEvent(const PointerEvent& e) {
  auto it = trackers_.find(e.pointer);
  if (it == trackers_.end()) return;
  Tracker t = it->second;
  if (e.isUp()) {
    if (!firstTap_) {
      registerFirstTap(t);
    } else {
      registerSecondTap(t);
    }
  } else if (e.isMove()) {
    if ((e.position - t.initialGlobal).distance() > kDoubleTapTouchSlop) reject(t);
  } else if (e.isCancel()) {
    reject(t);
  }
}

void DoubleTapGestureRecognizer::rejectGesture(int pointer) {
  auto it = trackers_.find(pointer);
  if (it != trackers_.end()) {
    reject(it->second);
  } else if (firstTap_ && firstTap_->pointer == pointer) {
    reject(*firstTap_);
  }
}

// Takes the tracker by value, because callers pass one that lives in trackers_ or firstTap_, which
// this may destroy. Erasing it before the verdict keeps the arena's rejectGesture from finding it
// there again.
void DoubleTapGestureRecognizer::reject(Tracker t) {
  trackers_.erase(t.pointer);
  t.entry.resolve(GestureDisposition::rejected);
  freeze(t);
  if (firstTap_) {
    if (t.pointer == firstTap_->pointer) {
      reset();
    } else {
      invoke("onDoubleTapCancel", onDoubleTapCancel);
      if (trackers_.empty()) reset();
    }
  }
}

void DoubleTapGestureRecognizer::reset() {
  stopTimer();
  if (firstTap_) {
    if (!trackers_.empty()) invoke("onDoubleTapCancel", onDoubleTapCancel);
    Tracker t = *firstTap_;
    // Cleared before reject, which would otherwise call reset again. The arena is released last:
    // with this member out, a postponed sweep gives the pointer to another, for instance a single
    // tap that waited out the 300 ms.
    firstTap_.reset();
    reject(t);
    if (auto* b = GestureBinding::maybeInstance()) b->gestureArena().release(t.pointer);
  }
  clearTrackers();
}

void DoubleTapGestureRecognizer::registerFirstTap(Tracker t) {
  stopTimer();
  std::weak_ptr<void> token = lifetime_.token();
  timer_ = runtime::Timer::run(kDoubleTapTimeout, [this, token] {
    if (!token.expired()) reset();
  });
  // Holding the arena postpones its sweep, so a competing tap does not win by it while the second
  // tap may still come.
  GestureBinding::instance().gestureArena().hold(t.pointer);
  freeze(t);
  trackers_.erase(t.pointer);
  clearTrackers();
  // Set last: while firstTap_ is empty, the trackers rejected by clearTrackers cause no cancel and
  // no reset.
  firstTap_ = t;
}

void DoubleTapGestureRecognizer::registerSecondTap(Tracker t) {
  firstTap_->entry.resolve(GestureDisposition::accepted);
  t.entry.resolve(GestureDisposition::accepted);
  freeze(t);
  // Erased before reset, which takes a remaining tracker for an unfinished second tap and would
  // report a cancel.
  trackers_.erase(t.pointer);
  invoke("onDoubleTap", onDoubleTap);
  reset();
}

void DoubleTapGestureRecognizer::freeze(Tracker& t) {
  if (t.frozen) return;
  t.frozen = true;
  stopTrackingPointer(t.pointer);
}

void DoubleTapGestureRecognizer::clearTrackers() {
  auto list = trackers_;
  for (auto& [p, t] : list) reject(t);
}

void DoubleTapGestureRecognizer::stopTimer() { timer_.cancel(); }

void DoubleTapGestureRecognizer::dispose() {
  // Runs before the base disposal so that a held arena is released and a pending cancel can still
  // be reported.
  reset();
  stopTimer();
  GestureRecognizer::dispose();
}

// DragGestureRecognizer

Offset DragGestureRecognizer::deltaForDetails(Offset d) const {
  switch (kind_) {
    case Kind::horizontal: return {d.dx, 0};
    case Kind::vertical: return {0, d.dy};
    case Kind::pan: return d;
  }
  return d;
}

std::optional<double> DragGestureRecognizer::primaryValueOf(Offset v) const {
  switch (kind_) {
    case Kind::horizontal: return v.dx;
    case Kind::vertical: return v.dy;
    case Kind::pan: return std::nullopt;
  }
  return std::nullopt;
}

bool DragGestureRecognizer::hasSufficientDistance() const {
  // The sum is signed, hence abs. The defaults are 18 for one axis and 36 for pan, and reaching
  // them exactly is not enough.
  return std::abs(globalDistanceMoved_) > acceptSlop.value_or(kind_ == Kind::pan ? kPanSlop : kTouchSlop);
}

// Speed and distance must both exceed their limits. With the defaults, 60 px/s over 20 px is a
// fling and over 10 px is not. Pan compares squares, which avoids a root.
bool DragGestureRecognizer::isFling(const VelocityEstimate& e) const {
  double minV = minFlingVelocity.value_or(kMinFlingVelocity);
  double minD = minFlingDistance.value_or(kTouchSlop);
  switch (kind_) {
    case Kind::horizontal: return std::abs(e.pixelsPerSecond.dx) > minV && std::abs(e.offset.dx) > minD;
    case Kind::vertical: return std::abs(e.pixelsPerSecond.dy) > minV && std::abs(e.offset.dy) > minD;
    case Kind::pan:
      return e.pixelsPerSecond.distanceSquared() > minV * minV && e.offset.distanceSquared() > minD * minD;
  }
  return false;
}

void DragGestureRecognizer::addAllowedPointer(const PointerEvent& e) {
  startTrackingPointer(e.pointer, e.transform);
  trackers_.erase(e.pointer);
  trackers_.emplace(e.pointer, velocityTrackerBuilder ? velocityTrackerBuilder(e) : VelocityTracker(e.device));
  if (state_ == DragState::ready) {
    state_ = DragState::possible;
    initialGlobal_ = e.position;
    initialLocal_ = e.localPosition;
    lastGlobal_ = e.position;
    lastLocal_ = e.localPosition;
    pendingGlobal_ = pendingLocal_ = {};
    globalDistanceMoved_ = 0;
    lastPendingTs_ = e.timeStamp;
    DragDownDetails d{e.position, e.localPosition};
    invoke("onDown", onDown ? std::function<void()>([&] { onDown(d); }) : nullptr);
  } else if (state_ == DragState::accepted) {
    // The drag already runs, so an extra pointer is claimed at once; acceptGesture then returns
    // early and sends no second onStart.
    resolve(GestureDisposition::accepted);
  }
}

void DragGestureRecognizer::handleEvent(const PointerEvent& e) {
  auto tr = trackers_.find(e.pointer);
  if (tr != trackers_.end() && (e.isDown() || e.isMove())) tr->second.addPosition(e.timeStamp, e.localPosition);
  if (e.isMove()) {
    lastGlobal_ = e.position;
    lastLocal_ = e.localPosition;
    if (state_ == DragState::accepted) {
      Offset d = deltaForDetails(e.localDelta);
      checkUpdate(d, primaryValueOf(d), e.position, e.localPosition, e.timeStamp);
    } else {
      pendingGlobal_ += e.delta;
      pendingLocal_ += e.localDelta;
      lastPendingTs_ = e.timeStamp;
      Offset moved = deltaForDetails(e.localDelta);
      double sign = 1;
      // On one axis opposite moves cancel out: +10 and +10 give 20 and pass 18, while +10 and -10
      // give 0. Pan keeps the sign at 1 and sums the path length, so 20 out and 20 back pass 36.
      if (auto p = primaryValueOf(moved)) sign = *p >= 0 ? 1 : -1;
      globalDistanceMoved_ += moved.distance() * sign;
      // This move is already in the pending sums, so if acceptGesture runs from here it is neither
      // lost nor sent twice.
      if (hasSufficientDistance()) resolve(GestureDisposition::accepted);
    }
  }
  if (e.isUp() || e.isCancel()) stopTrackingPointer(e.pointer);
}

void DragGestureRecognizer::acceptGesture(int) {
  if (state_ == DragState::accepted) return;
  state_ = DragState::accepted;
  Offset pendingLocal = pendingLocal_;
  core::Duration ts = lastPendingTs_;
  Offset updateDelta;
  // For a horizontal drag from x = 100 with 20 pending, the start behavior reports onStart at 120
  // and no update; otherwise onStart is at 100, followed by onUpdate with delta 20.
  if (dragStartBehavior == DragStartBehavior::start) {
    initialGlobal_ = initialGlobal_ + pendingGlobal_;
    initialLocal_ = initialLocal_ + pendingLocal;
  } else {
    updateDelta = deltaForDetails(pendingLocal);
  }
  pendingGlobal_ = pendingLocal_ = {};
  checkStart(ts);
  if (!(updateDelta == Offset{}) && onUpdate) {
    checkUpdate(updateDelta, primaryValueOf(updateDelta), initialGlobal_ + updateDelta, initialLocal_ + updateDelta, ts);
  }
}

void DragGestureRecognizer::rejectGesture(int pointer) { stopTrackingPointer(pointer); }

void DragGestureRecognizer::didStopTrackingLastPointer(int pointer) {
  if (state_ == DragState::possible) {
    // The rejection comes back through rejectGesture to stopTrackingPointer, where tracked_ is
    // already empty, so onCancel runs once.
    resolve(GestureDisposition::rejected);
    invoke("onCancel", onCancel);
  } else if (state_ == DragState::accepted) {
    checkEnd(pointer);
  }
  trackers_.clear();
  state_ = DragState::ready;
}

void DragGestureRecognizer::checkStart(core::Duration ts) {
  DragStartDetails d{initialGlobal_, initialLocal_, ts, PointerDeviceKind::touch};
  invoke("onStart", onStart ? std::function<void()>([&] { onStart(d); }) : nullptr);
}

void DragGestureRecognizer::checkUpdate(Offset delta, std::optional<double> primaryDelta, Offset global, Offset local,
                                        core::Duration ts) {
  DragUpdateDetails d{delta, primaryDelta, global, local, ts};
  invoke("onUpdate", onUpdate ? std::function<void()>([&] { onUpdate(d); }) : nullptr);
}

void DragGestureRecognizer::checkEnd(int pointer) {
  DragEndDetails d;
  d.globalPosition = lastGlobal_;
  d.localPosition = lastLocal_;
  // This value stays for a slow release: 0 on one axis, empty for pan.
  d.primaryVelocity = primaryValueOf(Offset{});
  auto it = trackers_.find(pointer);
  if (it != trackers_.end()) {
    if (auto est = it->second.getVelocityEstimate(); est && isFling(*est)) {
      Velocity v = Velocity{est->pixelsPerSecond}.clampMagnitude(minFlingVelocity.value_or(kMinFlingVelocity),
                                                                 maxFlingVelocity.value_or(kMaxFlingVelocity));
      d.velocity = v;
      d.primaryVelocity = primaryValueOf(v.pixelsPerSecond);
    }
  }
  invoke("onEnd", onEnd ? std::function<void()>([&] { onEnd(d); }) : nullptr);
}

void EagerGestureRecognizer::addAllowedPointer(const PointerEvent& event) {
  startTrackingPointer(event.pointer, event.transform);
  // Claims the pointer on its down event. While the arena is open this marks the member as eager
  // winner, unless another accepted before it, and the rest are rejected at close.
  resolvePointer(event.pointer, GestureDisposition::accepted);
}

}  // namespace ui
