/*
 * Turns ticker callbacks into changing values and statuses, and tells listeners about them. A
 * controller's run begins in startSimulation(), which installs a simulation and starts the ticker;
 * tick() then samples it, clamps and stores the result, and notifies value listeners before status
 * listeners. A run that finishes, is stopped or is replaced ends in stopTicker(), which completes
 * its future. Because a callback may remove listeners or destroy their owner, ListenerList and the
 * controller's status loop walk snapshots and check a lifetime token before each call. The curved,
 * reversed, proxy and tween animations have no clock and derive their values from a parent.
 */
#include "ui/animation/animation.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "ui/foundation/error_sink.h"

namespace ui {

const char* animationStatusName(AnimationStatus s) {
  switch (s) {
    case AnimationStatus::dismissed: return "dismissed";
    case AnimationStatus::forward: return "forward";
    case AnimationStatus::reverse: return "reverse";
    case AnimationStatus::completed: return "completed";
  }
  return "?";
}

// Rounds to the nearest integer, halves away from zero: from 0 to 5 at t = 0.5 gives 2.5, hence 3.
int lerpValue(int a, int b, double t) { return int(std::lround(a + (b - a) * t)); }

ListenerId ListenerList::add(std::function<void()> fn) {
  // Ids start at 1 and are not reused, so removing a stale id, or the 0 that
  // AlwaysStoppedAnimation hands out, matches nothing.
  ListenerId id = next_++;
  entries_.push_back({id, std::make_shared<std::function<void()>>(std::move(fn))});
  return id;
}

void ListenerList::remove(ListenerId id) {
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void ListenerList::notify(const char* what) {
  // Listeners may add or remove entries while they run, which would invalidate iterators into
  // entries_. A listener added during the round is first called in the next one.
  auto copy = entries_;
  std::weak_ptr<void> alive = lifetime_.token();
  for (auto& e : copy) {
    if (alive.expired()) return;
    // A listener removed by an earlier one in this round is still in the copy, so it is looked up
    // in the live list and skipped if gone.
    bool present = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.id == e.id; });
    if (!present) continue;
    auto fn = e.fn;
    guarded(std::string("notifying listeners of ") + what, [&] { (*fn)(); });
  }
}

// AnimationController

namespace {

class InterpolationSimulation final : public Simulation {
 public:
  InterpolationSimulation(double begin, double end, core::Duration d, CurvePtr curve)
      : begin_(begin), end_(end), seconds_(double(d.inMicroseconds()) / 1e6), curve_(std::move(curve)) {}
  double x(double t) const override {
    // A zero duration counts as finished, which also avoids dividing by zero. The ends return the
    // exact bounds below, so neither the curve nor rounding can leave the value slightly off.
    double tt = seconds_ <= 0 ? 1.0 : std::clamp(t / seconds_, 0.0, 1.0);
    if (tt == 0.0) return begin_;
    if (tt == 1.0) return end_;
    return begin_ + (end_ - begin_) * (curve_ ? curve_->transform(tt) : tt);
  }
  double dx(double t) const override {
    // The slope is a central difference over x(), so it holds for any curve without needing its
    // derivative.
    double eps = tolerance.time;
    return (x(t + eps) - x(t - eps)) / (2 * eps);
  }
  // Done once the whole duration has passed (at the last frame of it, not the one after).
  bool isDone(double t) const override { return t >= seconds_; }

 private:
  double begin_, end_, seconds_;
  CurvePtr curve_;
};

class RepeatingSimulation final : public Simulation {
 public:
  RepeatingSimulation(double initial, double min, double max, bool reverse, core::Duration period,
                      std::function<void(bool)> directionSetter)
      : min_(min), max_(max), reverse_(reverse), period_(double(period.inMicroseconds()) / 1e6),
        setDirection_(std::move(directionSetter)) {
    // Turns the starting value into time already spent, so the loop continues from where the
    // controller stands. With min 0, max 1, a period of 2 s and an initial value of 0.5, it starts
    // 1 s in. Equal bounds would divide by zero, hence the 0.
    initialT_ = max == min ? 0.0 : (initial / (max - min)) * period_;
  }
  double x(double time) const override {
    double total = time + initialT_;
    if (period_ <= 0) return max_;
    double t = std::fmod(total / period_, 1.0);
    // The whole number of periods passed tells the leg, and odd legs run backwards. With min 0,
    // max 1, a period of 2 s and a total of 2.5 s, the quotient is 1.25: leg 1, t = 0.25, so a
    // reversing loop gives 0.75.
    bool playingReverse = (long long)(total / period_) % 2 == 1;
    if (reverse_ && playingReverse) {
      // Sampling has a side effect: this reaches the controller's status listeners before the
      // value is returned, so callers of x() must expect to be stopped or destroyed meanwhile.
      setDirection_(true);
      return max_ + (min_ - max_) * t;
    }
    setDirection_(false);
    return min_ + (max_ - min_) * t;
  }
  double dx(double) const override { return (max_ - min_) / (period_ > 0 ? period_ : 1); }
  bool isDone(double) const override { return false; }

 private:
  double min_, max_;
  bool reverse_;
  double period_;
  double initialT_;
  std::function<void(bool)> setDirection_;
};

}  // namespace

AnimationController::AnimationController(TickerProvider& vsync, AnimationControllerArgs args)
    : duration(args.duration), reverseDuration(args.reverseDuration), lowerBound(args.lowerBound),
      upperBound(args.upperBound), debugLabel(std::move(args.debugLabel)) {
  ticker_ = vsync.createTicker([this](core::Duration elapsed) { tick(elapsed); });
  // Sets value and status without notifying. Copying the status to lastReported_ afterwards keeps
  // the starting state, such as completed for a value at the upper bound, from being reported
  // later as a change.
  internalSetValue(args.value.value_or(lowerBound));
  lastReported_ = status_;
}

std::shared_ptr<AnimationController> AnimationController::unbounded(TickerProvider& vsync, double value) {
  AnimationControllerArgs a;
  a.lowerBound = -kInfinity;
  a.upperBound = kInfinity;
  a.value = value;
  return std::make_shared<AnimationController>(vsync, a);
}

AnimationController::~AnimationController() {
  // The ticker goes first because its callback captures this.
  ticker_.reset();
  // An interrupted run ends quietly, like one that was stopped.
  if (auto c = std::move(completer_)) c->complete();
}

void AnimationController::setValue(double v) {
  // The run must end before the jump, or its next tick would overwrite the new value.
  stop();
  internalSetValue(v);
  std::weak_ptr<void> alive = lifetime_.token();
  notify();
  if (!alive.expired()) checkStatusChanged();
}

void AnimationController::internalSetValue(double v) {
  value_ = std::clamp(v, lowerBound, upperBound);
  // The status follows from the value: a bound gives dismissed or completed, and anything between
  // takes the last direction even though nothing is running. That is why the controller's own
  // isAnimating() asks the ticker, not the status.
  if (value_ == lowerBound) {
    status_ = AnimationStatus::dismissed;
  } else if (value_ == upperBound) {
    status_ = AnimationStatus::completed;
  } else {
    status_ = direction_ == Direction::forward ? AnimationStatus::forward : AnimationStatus::reverse;
  }
}

double AnimationController::velocity() const {
  if (!isAnimating() || !simulation_) return 0.0;
  return simulation_->dx(double(lastElapsed_.inMicroseconds()) / 1e6);
}

runtime::Future<void> AnimationController::forward(std::optional<double> from) {
  direction_ = Direction::forward;
  // The jump comes before animateToInternal(), which scales the duration by the distance left from
  // the current value.
  if (from) setValue(*from);
  return animateToInternal(upperBound, std::nullopt, Curves::linear);
}

runtime::Future<void> AnimationController::reverse(std::optional<double> from) {
  direction_ = Direction::reverse;
  if (from) setValue(*from);
  return animateToInternal(lowerBound, std::nullopt, Curves::linear);
}

runtime::Future<void> AnimationController::animateTo(double target, std::optional<core::Duration> d, CurvePtr curve) {
  direction_ = Direction::forward;
  return animateToInternal(target, d, std::move(curve));
}

runtime::Future<void> AnimationController::animateBack(double target, std::optional<core::Duration> d, CurvePtr curve) {
  direction_ = Direction::reverse;
  return animateToInternal(target, d, std::move(curve));
}

runtime::Future<void> AnimationController::animateToInternal(double target, std::optional<core::Duration> d, CurvePtr curve) {
  if (disposed_) throw core::StateError("AnimationController used after dispose(): " + debugLabel);
  core::Duration simDuration;
  if (!d) {
    double range = upperBound - lowerBound;
    // Without an explicit duration the full one is scaled by the share of the range left, so speed
    // stays constant: from 0.75 to 1 with 400 ms takes 100 ms. An infinite or empty range has no
    // such share and uses the whole duration.
    double remaining = std::isfinite(range) && range != 0 ? std::abs(target - value_) / range : 1.0;
    auto dir = (direction_ == Direction::reverse && reverseDuration) ? reverseDuration : duration;
    if (!dir) throw core::StateError("AnimationController has no duration: " + debugLabel);
    simDuration = core::Duration::microseconds(int64_t(std::llround(double(dir->inMicroseconds()) * remaining)));
  } else {
    // An explicit duration is not scaled; it is dropped only when the value is already at the
    // target.
    simDuration = target == value_ ? core::Duration::zero() : *d;
  }
  stop();
  // Nothing to animate, so the end state is applied at once without starting the ticker. Value
  // listeners still hear of a changed value, and status listeners of the end.
  if (simDuration <= core::Duration::zero()) {
    if (value_ != target) {
      value_ = std::clamp(target, lowerBound, upperBound);
      std::weak_ptr<void> alive = lifetime_.token();
      notify();
      if (alive.expired()) return runtime::Future<void>::done();
    }
    // The end status comes from the direction, not from the bounds: animateTo(0.5) ends as
    // completed at 0.5, and animateBack(0.5) as dismissed.
    status_ = direction_ == Direction::forward ? AnimationStatus::completed : AnimationStatus::dismissed;
    checkStatusChanged();
    return runtime::Future<void>::done();
  }
  return startSimulation(std::make_shared<InterpolationSimulation>(value_, target, simDuration, std::move(curve)));
}

runtime::Future<void> AnimationController::repeat(std::optional<double> min, std::optional<double> max, bool rev,
                                                  std::optional<core::Duration> period) {
  if (disposed_) throw core::StateError("AnimationController used after dispose(): " + debugLabel);
  double lo = min.value_or(lowerBound), hi = max.value_or(upperBound);
  auto p = period ? period : duration;
  if (!p) throw core::StateError("AnimationController.repeat needs a period or a duration: " + debugLabel);
  stop();
  auto run =
      startSimulation(std::make_shared<RepeatingSimulation>(value_, lo, hi, rev, *p, [this](bool reversing) {
        // The direction changes together with the status, because startSimulation() derives the
        // status from it again after the first sample.
        direction_ = reversing ? Direction::reverse : Direction::forward;
        status_ = reversing ? AnimationStatus::reverse : AnimationStatus::forward;
        checkStatusChanged();
      }));
  // A loop is settled once it has gone round once (there and back when it reverses); a long one
  // (a globe turning, a sky drifting) is a view's motion at rest, not its entrance, after 2 s.
  if (ticker_ && ticker_->isActive()) {
    round_ = rev ? *p * 2 : *p;
    // With a period of 5 s and reversing, round_ is 10 s while the cycle passed on is capped at 2
    // s.
    ticker_->setCycle(std::min(round_, core::Duration::seconds(2)));
  }
  return run;
}

void AnimationController::restAtRoundEnds(core::Duration before) {
  // At least a moment before the round ends: the loop's last frame, not its next round's first.
  before = std::max(before, core::Duration::microseconds(1));
  // Does nothing for runs that are not repeats, since round_ is then zero, nor when the margin
  // would swallow the whole round. For a 4 s round and 1 ms the ticker gets a cycle of 3.999 s and
  // a period of 4 s.
  if (!ticker_ || !ticker_->isActive() || round_ <= before) return;
  ticker_->setCycle(round_ - before, round_);
}

runtime::Future<void> AnimationController::fling(double velocity, std::optional<SpringDescription> spring) {
  SpringDescription s = spring.value_or(SpringDescription::withDampingRatio(1.0, 500.0, 1.0));
  direction_ = velocity < 0 ? Direction::reverse : Direction::forward;
  // The spring aims 0.01 past the bound, as a spring only creeps up to its target. With an upper
  // bound of 1 it heads for 1.01, and the clamp in tick() holds the value at exactly 1 once it
  // crosses.
  double target = velocity < 0 ? lowerBound - 0.01 : upperBound + 0.01;
  Tolerance tol;
  tol.distance = 0.01;
  auto sim = std::make_shared<SpringSimulation>(s, value_, target, velocity, tol);
  stop();
  return startSimulation(sim);
}

runtime::Future<void> AnimationController::animateWith(SimulationPtr simulation) {
  stop();
  direction_ = Direction::forward;
  return startSimulation(std::move(simulation));
}

runtime::Future<void> AnimationController::startSimulation(SimulationPtr sim) {
  // Callers stop the previous run first, since completer_ is overwritten below. The simulation is
  // installed before x(0.0) so that a listener calling stop() from inside it clears simulation_,
  // which the check after it detects.
  simulation_ = sim;
  lastElapsed_ = core::Duration::zero();
  std::weak_ptr<void> alive = lifetime_.token();
  double x = sim->x(0.0);
  // Stopped (or dropped) by a status listener that x() told of: like any stopped run, it is
  // over at once.
  if (alive.expired() || simulation_ != sim) return runtime::Future<void>::done();
  value_ = std::clamp(x, lowerBound, upperBound);
  completer_ = std::make_shared<runtime::Completer<void>>();
  auto f = completer_->future();
  ticker_->setCycle(core::Duration::zero());
  round_ = core::Duration::zero();
  ticker_->start();
  status_ = direction_ == Direction::forward ? AnimationStatus::forward : AnimationStatus::reverse;
  checkStatusChanged();
  return f;
}

void AnimationController::tick(core::Duration elapsed) {
  lastElapsed_ = elapsed;
  double seconds = double(elapsed.inMicroseconds()) / 1e6;
  // A repeat tells its status listeners from inside x(); one of them may stop, restart or
  // drop the controller. The simulation is kept alive for that call, and the tick ends when
  // it is no longer the running one.
  SimulationPtr sim = simulation_;
  std::weak_ptr<void> alive = lifetime_.token();
  double x = sim->x(seconds);
  if (alive.expired() || simulation_ != sim) return;
  value_ = std::clamp(x, lowerBound, upperBound);
  // The status is set before stopTicker() completes the future, and value listeners are told after
  // that, so whoever reacts to the end finds the final value and status in place.
  if (simulation_->isDone(seconds)) {
    status_ = direction_ == Direction::forward ? AnimationStatus::completed : AnimationStatus::dismissed;
    stopTicker();
  }
  notify();
  if (!alive.expired()) checkStatusChanged();
}

void AnimationController::stopTicker() {
  simulation_.reset();
  if (ticker_) ticker_->stop();
  // The completer is taken out of the member first, so anything that runs on completion finds the
  // controller with no run in progress and can start another without its completer being touched
  // here.
  auto c = std::move(completer_);
  completer_.reset();
  // Whether the run ended by itself or was interrupted (stop, another run, dispose), its
  // future completes: `unawaited(controller.forward())` never fails for being cut short.
  if (c) c->complete();
}

void AnimationController::stop() { stopTicker(); }

void AnimationController::dispose() {
  if (disposed_) return;
  stop();
  // Marked after stop(), so the pending future is completed first. From here on
  // animateToInternal() and repeat() throw, and a second dispose() returns early.
  disposed_ = true;
  ticker_.reset();
  listeners_.clear();
  statusListeners_.clear();
}

void AnimationController::resync(TickerProvider& vsync) {
  bool active = ticker_ && ticker_->isActive();
  // Cycle and period live in the ticker, so they are read before it is replaced. The simulation
  // and the pending future stay in the controller, and an active run carries on under the new
  // ticker.
  const core::Duration cycle = ticker_ ? ticker_->cycle() : core::Duration::zero();
  const core::Duration period = ticker_ ? ticker_->period() : core::Duration::zero();
  ticker_ = vsync.createTicker([this](core::Duration e) { tick(e); });
  ticker_->setCycle(cycle, period);
  if (active) ticker_->start();
}

ListenerId AnimationController::addStatusListener(std::function<void(AnimationStatus)> l) {
  ListenerId id = nextStatusId_++;
  statusListeners_.push_back({id, std::make_shared<std::function<void(AnimationStatus)>>(std::move(l))});
  return id;
}

void AnimationController::removeStatusListener(ListenerId id) {
  std::erase_if(statusListeners_, [id](const auto& e) { return e.first == id; });
}

void AnimationController::checkStatusChanged() {
  // Only a change from the last reported status is passed on. lastReported_ is updated before the
  // calls, so a listener that changes the status again starts a nested report instead of repeating
  // this one.
  if (status_ == lastReported_) return;
  lastReported_ = status_;
  // The status is copied so that each listener in this round gets the same value, even if an
  // earlier one starts another run.
  AnimationStatus s = status_;
  auto copy = statusListeners_;
  std::weak_ptr<void> alive = lifetime_.token();
  for (auto& [id, fn] : copy) {
    if (alive.expired()) return;
    bool present = std::any_of(statusListeners_.begin(), statusListeners_.end(), [&](const auto& x) { return x.first == id; });
    if (!present) continue;
    auto f = fn;
    guarded("notifying status listeners of AnimationController", [&] { (*f)(s); });
  }
}

// CurvedAnimation

CurvedAnimation::CurvedAnimation(AnimationPtr<double> parent, CurvePtr curve, CurvePtr reverseCurve)
    : parent_(std::move(parent)), curve_(std::move(curve)), reverseCurve_(std::move(reverseCurve)) {
  // Remembers the direction in which the run left its resting end, until an end is reached again.
  // If a forward run is turned round at 0.4, the forward curve stays in use; switching to the
  // reverse curve there would make the value jump.
  auto update = [this](AnimationStatus s) {
    switch (s) {
      case AnimationStatus::dismissed:
      case AnimationStatus::completed: curveDirection_.reset(); break;
      case AnimationStatus::forward:
        if (!curveDirection_) curveDirection_ = AnimationStatus::forward;
        break;
      case AnimationStatus::reverse:
        if (!curveDirection_) curveDirection_ = AnimationStatus::reverse;
        break;
    }
  };
  update(parent_->status());
  statusId_ = parent_->addStatusListener(update);
}

// The status listener captures this, and the parent may outlive this object, so it has to be
// removed.
CurvedAnimation::~CurvedAnimation() { parent_->removeStatusListener(statusId_); }

double CurvedAnimation::value() const {
  const CurvePtr& active =
      (!reverseCurve_ || curveDirection_.value_or(parent_->status()) != AnimationStatus::reverse) ? curve_ : reverseCurve_;
  double t = parent_->value();
  // The ends bypass the curve, so 0 and 1 come out exact whatever the curve returns there.
  if (!active || t == 0.0 || t == 1.0) return t;
  return active->transform(t);
}

// Each reports its end's status: a route with nothing above it reads its secondary animation
// as dismissed, not as running.
AnimationPtr<double> alwaysCompleteAnimation() {
  // One instance serves all callers; it holds a constant and ignores listeners, so they cannot
  // affect each other.
  static auto a = std::make_shared<AlwaysStoppedAnimation<double>>(1.0, AnimationStatus::completed);
  return a;
}
AnimationPtr<double> alwaysDismissedAnimation() {
  static auto a = std::make_shared<AlwaysStoppedAnimation<double>>(0.0, AnimationStatus::dismissed);
  return a;
}

namespace {
AnimationStatus mirror(AnimationStatus s) {
  switch (s) {
    case AnimationStatus::forward: return AnimationStatus::reverse;
    case AnimationStatus::reverse: return AnimationStatus::forward;
    case AnimationStatus::completed: return AnimationStatus::dismissed;
    case AnimationStatus::dismissed: return AnimationStatus::completed;
  }
  return s;
}
}  // namespace

AnimationStatus ReverseAnimation::status() const { return mirror(parent_->status()); }
ListenerId ReverseAnimation::addStatusListener(std::function<void(AnimationStatus)> l) {
  // The listener is wrapped to receive the mirrored status, but the id is the parent's own, which
  // is why removal can be passed straight on.
  return parent_->addStatusListener([l = std::move(l)](AnimationStatus s) { l(mirror(s)); });
}

ProxyAnimation::ProxyAnimation(AnimationPtr<double> parent) { setParent(std::move(parent)); }

ProxyAnimation::~ProxyAnimation() {
  if (parent_) {
    parent_->removeListener(parentListener_);
    parent_->removeStatusListener(parentStatus_);
  }
}

void ProxyAnimation::setParent(AnimationPtr<double> parent) {
  if (parent == parent_) return;
  // Value and status are read before the swap, to tell afterwards whether listeners would see a
  // difference. Going from no parent (0.0, dismissed) to the always-complete animation (1.0,
  // completed) notifies both kinds; a swap between equal states notifies neither.
  double oldValue = value();
  AnimationStatus oldStatus = status();
  if (parent_) {
    parent_->removeListener(parentListener_);
    parent_->removeStatusListener(parentStatus_);
  }
  parent_ = std::move(parent);
  if (parent_) {
    // The proxy subscribes once to the parent and relays to its own lists, so its listeners stay
    // registered when the parent is swapped.
    parentListener_ = parent_->addListener([this] { listeners_.notify("ProxyAnimation"); });
    parentStatus_ = parent_->addStatusListener([this](AnimationStatus s) {
      auto copy = statusListeners_;
      for (auto& [id, fn] : copy) guarded("notifying status listeners of ProxyAnimation", [&] { fn(s); });
    });
  }
  if (value() != oldValue) listeners_.notify("ProxyAnimation");
  if (status() != oldStatus) {
    auto s = status();
    auto copy = statusListeners_;
    for (auto& [id, fn] : copy) guarded("notifying status listeners of ProxyAnimation", [&] { fn(s); });
  }
}

ListenerId ProxyAnimation::addStatusListener(std::function<void(AnimationStatus)> l) {
  ListenerId id = nextStatus_++;
  statusListeners_.push_back({id, std::move(l)});
  return id;
}

void ProxyAnimation::removeStatusListener(ListenerId id) {
  std::erase_if(statusListeners_, [id](const auto& e) { return e.first == id; });
}

AnimationPtr<double> curveTween(AnimationPtr<double> parent, CurvePtr curve) {
  // The function is the identity, so only the curve shapes the value. Unlike CurvedAnimation, the
  // curve is applied at 0 and 1 too, and in both directions.
  return std::make_shared<TweenAnimation<double>>(std::move(parent), [](double t) { return t; }, std::move(curve));
}

}  // namespace ui
