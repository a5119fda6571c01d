/*
 * Drives per-frame callbacks by registering one frame callback at a time and renewing it on each
 * tick. The current scheduler and the list of active tickers are per thread, so a ticker must be
 * started, stopped and destroyed on the same thread. The list holds raw pointers, which stop and
 * the destructor remove.
 */
#include "ui/animation/ticker.h"

#include <algorithm>
#include <vector>

#include "core/errors.h"

namespace ui {

namespace {
thread_local FrameScheduler* currentScheduler = nullptr;
// The thread's active tickers, for the settled-screen check.
thread_local std::vector<const Ticker*> activeTickers;

void forget(const Ticker* t) { std::erase(activeTickers, t); }

// A loop that rests at instants rests in the frame before each too: a settle that steps there
// lands on it, one that runs a display's frames meets it within one.
constexpr core::Duration kRestWindow = core::Duration::milliseconds(17);
}

FrameScheduler& FrameScheduler::instance() {
  if (!currentScheduler) throw core::StateError("No binding: create a ui::Binding (or a WidgetTester) first");
  return *currentScheduler;
}
FrameScheduler* FrameScheduler::maybeInstance() { return currentScheduler; }
void FrameScheduler::setInstance(FrameScheduler* s) { currentScheduler = s; }

Ticker::Ticker(std::function<void(core::Duration)> onTick) : onTick_(std::move(onTick)) {}

Ticker::~Ticker() {
  if (active_) forget(this);
  unscheduleTick();
}

bool Ticker::inFlight() const {
  if (!active_ || muted_) return false;
  if (period_ > core::Duration::zero() && hasStart_) {
    // Adding the window before the modulo makes the last 17 ms up to each rest count as resting.
    // With cycle 1000 ms and period 500 ms, 990 and 1000 ms rest, while 1001 ms is in flight
    // again.
    const int64_t z = (elapsed_ - cycle_ + kRestWindow).inMicroseconds();
    if (z <= 0) return true;
    const int64_t m = z % period_.inMicroseconds();
    return !(m > 0 && m <= kRestWindow.inMicroseconds());
  }
  return cycle_ <= core::Duration::zero() || !hasStart_ || elapsed_ < cycle_;
}

bool Ticker::anyInFlight() {
  return std::any_of(activeTickers.begin(), activeTickers.end(),
                     [](const Ticker* t) { return t->inFlight(); });
}

std::optional<core::Duration> Ticker::nextRestIn() {
  std::optional<core::Duration> next;
  for (const Ticker* t : activeTickers) {
    if (t->period_ <= core::Duration::zero() || !t->hasStart_ || !t->inFlight()) continue;
    // With cycle 1000 ms, period 400 ms and 1100 ms elapsed, the next rest is 400 - 100 = 300 ms
    // away.
    const core::Duration in =
        t->elapsed_ < t->cycle_
            ? t->cycle_ - t->elapsed_
            : t->period_ - core::Duration::microseconds((t->elapsed_ - t->cycle_).inMicroseconds() % t->period_.inMicroseconds());
    if (!next || in < *next) next = in;
  }
  return next;
}

void Ticker::start() {
  if (active_) throw core::StateError("A ticker was started twice.");
  active_ = true;
  hasStart_ = false;
  elapsed_ = core::Duration::zero();
  activeTickers.push_back(this);
  auto* s = FrameScheduler::maybeInstance();
  if (s) {
    SchedulerPhase ph = s->schedulerPhase();
    // Outside a frame the time stamp is left open, and the first tick sets it, so that tick
    // reports zero elapsed.
    if (ph != SchedulerPhase::idle && ph != SchedulerPhase::postFrameCallbacks) {
      start_ = s->currentFrameTimeStamp();
      hasStart_ = true;
    }
  }
  if (!muted_) scheduleTick();
}

void Ticker::stop() {
  if (!active_) return;
  active_ = false;
  hasStart_ = false;
  forget(this);
  unscheduleTick();
}

void Ticker::setMuted(bool m) {
  if (m == muted_) return;
  // start_ is kept while muted, so elapsed time jumps forward on the first tick after unmuting.
  muted_ = m;
  if (muted_) {
    unscheduleTick();
  } else if (active_) {
    scheduleTick();
  }
}

void Ticker::scheduleTick() {
  // An id of 0 means nothing is pending, so the scheduler must hand out nonzero ids. This check
  // prevents double registration.
  if (callbackId_ != 0) return;
  auto* s = FrameScheduler::maybeInstance();
  if (!s) return;
  std::weak_ptr<void> alive = lifetime_.token();
  callbackId_ = s->scheduleFrameCallback([this, alive](core::Duration ts) {
    // The token expires with the ticker, so this must come before any member is touched.
    if (alive.expired()) return;
    // Cleared before tick, or scheduleTick would see a pending callback and the ticker would
    // stall.
    callbackId_ = 0;
    tick(ts);
  });
}

void Ticker::unscheduleTick() {
  if (callbackId_ == 0) return;
  if (auto* s = FrameScheduler::maybeInstance()) s->cancelFrameCallback(callbackId_);
  callbackId_ = 0;
}

void Ticker::tick(core::Duration ts) {
  if (!active_ || muted_) return;
  if (!hasStart_) {
    start_ = ts;
    hasStart_ = true;
  }
  std::weak_ptr<void> alive = lifetime_.token();
  // Ask for the next frame first, as the toolkit does: the callback may stop the ticker.
  scheduleTick();
  elapsed_ = ts - start_;
  onTick_(elapsed_);
  (void)alive;
}

}  // namespace ui
