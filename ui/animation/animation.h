#pragma once
// Animations: values that change over time and tell their listeners. An AnimationController
// drives a double between bounds with a ticker (forward, reverse, repeat, animateTo, fling,
// stop); CurvedAnimation and tweens derive other values from it.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/duration.h"
#include "runtime/future.h"
#include "runtime/lifetime.h"
#include "ui/animation/curves.h"
#include "ui/animation/simulation.h"
#include "ui/animation/ticker.h"
#include "ui/foundation/color.h"
#include "ui/foundation/geometry.h"
#include "ui/foundation/listenable.h"

namespace ui {

enum class AnimationStatus { dismissed, forward, reverse, completed };
const char* animationStatusName(AnimationStatus s);

// Listener lists with the notifier's rules (snapshot, errors reported).
class ListenerList {
 public:
  ListenerId add(std::function<void()> fn);
  void remove(ListenerId id);
  void notify(const char* what);
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    ListenerId id{};
    std::shared_ptr<std::function<void()>> fn{};
  };
  std::vector<Entry> entries_;
  ListenerId next_ = 1;
  // A listener may destroy the list's owner; notify stops then.
  runtime::Lifetime lifetime_;
};

class AnimationBase : public ListenableSource {
 public:
  virtual AnimationStatus status() const = 0;
  virtual ListenerId addStatusListener(std::function<void(AnimationStatus)> listener) = 0;
  virtual void removeStatusListener(ListenerId id) = 0;
  bool isDismissed() const { return status() == AnimationStatus::dismissed; }
  bool isCompleted() const { return status() == AnimationStatus::completed; }
  bool isAnimating() const { return status() == AnimationStatus::forward || status() == AnimationStatus::reverse; }
  bool isForwardOrCompleted() const { return status() == AnimationStatus::forward || status() == AnimationStatus::completed; }
};

template <class T>
class Animation : public AnimationBase {
 public:
  virtual T value() const = 0;
};
template <class T>
using AnimationPtr = std::shared_ptr<Animation<T>>;

enum class AnimationBehavior { normal, preserve };

struct AnimationControllerArgs {
  std::optional<core::Duration> duration{};
  std::optional<core::Duration> reverseDuration{};
  double lowerBound = 0.0;
  double upperBound = 1.0;
  std::optional<double> value{};
  std::string debugLabel{};
};

class AnimationController final : public Animation<double> {
 public:
  AnimationController(TickerProvider& vsync, AnimationControllerArgs args = {});
  ~AnimationController() override;
  static std::shared_ptr<AnimationController> create(TickerProvider& vsync, AnimationControllerArgs args = {}) {
    return std::make_shared<AnimationController>(vsync, std::move(args));
  }
  // A controller without bounds (scroll physics).
  static std::shared_ptr<AnimationController> unbounded(TickerProvider& vsync, double value = 0.0);

  double value() const override { return value_; }
  // Stops the animation and jumps to `v` (clamped to the bounds).
  void setValue(double v);
  AnimationStatus status() const override { return status_; }
  double velocity() const;
  bool isAnimating() const { return ticker_ && ticker_->isActive(); }

  std::optional<core::Duration> duration;
  std::optional<core::Duration> reverseDuration;
  const double lowerBound, upperBound;
  const std::string debugLabel;

  // Each completes when the run ends: by itself, or cut short by stop(), setValue(), another
  // run or dispose(). None fails for being interrupted; read status() to know where it stopped.
  runtime::Future<void> forward(std::optional<double> from = std::nullopt);
  runtime::Future<void> reverse(std::optional<double> from = std::nullopt);
  runtime::Future<void> animateTo(double target, std::optional<core::Duration> d = std::nullopt, CurvePtr curve = Curves::linear);
  runtime::Future<void> animateBack(double target, std::optional<core::Duration> d = std::nullopt, CurvePtr curve = Curves::linear);
  // Runs from min to max (and back when `reverse`) over `period` (default: duration), for ever.
  runtime::Future<void> repeat(std::optional<double> min = std::nullopt, std::optional<double> max = std::nullopt,
                               bool reverse = false, std::optional<core::Duration> period = std::nullopt);
  // The repeat running now is at rest only `before` the end of each round (there and back when
  // it reverses), where a loop that closes on its still shows it: a picture of the screen at
  // rest catches it there, however long the round.
  void restAtRoundEnds(core::Duration before = core::Duration::milliseconds(1));
  runtime::Future<void> fling(double velocity = 1.0, std::optional<SpringDescription> spring = std::nullopt);
  runtime::Future<void> animateWith(SimulationPtr simulation);
  void reset() { setValue(lowerBound); }
  void stop();
  void dispose();
  bool disposed() const { return disposed_; }
  // Moves the controller to another ticker provider (a reparented state).
  void resync(TickerProvider& vsync);

  ListenerId addListener(std::function<void()> listener) override { return listeners_.add(std::move(listener)); }
  void removeListener(ListenerId id) override { listeners_.remove(id); }
  ListenerId addStatusListener(std::function<void(AnimationStatus)> listener) override;
  void removeStatusListener(ListenerId id) override;

 private:
  enum class Direction { forward, reverse };
  runtime::Future<void> animateToInternal(double target, std::optional<core::Duration> d, CurvePtr curve);
  runtime::Future<void> startSimulation(SimulationPtr sim);
  void tick(core::Duration elapsed);
  void internalSetValue(double v);
  void checkStatusChanged();
  void notify() { listeners_.notify("AnimationController"); }
  void stopTicker();

  std::unique_ptr<Ticker> ticker_;
  SimulationPtr simulation_;
  double value_ = 0;
  AnimationStatus status_ = AnimationStatus::dismissed;
  AnimationStatus lastReported_ = AnimationStatus::dismissed;
  Direction direction_ = Direction::forward;
  core::Duration lastElapsed_;
  core::Duration round_;  // of the repeat running, else zero
  std::shared_ptr<runtime::Completer<void>> completer_;
  ListenerList listeners_;
  std::vector<std::pair<ListenerId, std::shared_ptr<std::function<void(AnimationStatus)>>>> statusListeners_;
  ListenerId nextStatusId_ = 1;
  bool disposed_ = false;
  // Listeners may destroy the controller; it stops touching itself then.
  runtime::Lifetime lifetime_;
};
using AnimationControllerPtr = std::shared_ptr<AnimationController>;

// Applies a curve to a parent animation (a reverse curve while it runs backwards).
class CurvedAnimation final : public Animation<double> {
 public:
  CurvedAnimation(AnimationPtr<double> parent, CurvePtr curve, CurvePtr reverseCurve = nullptr);
  ~CurvedAnimation() override;
  static std::shared_ptr<CurvedAnimation> create(AnimationPtr<double> parent, CurvePtr curve, CurvePtr reverseCurve = nullptr) {
    return std::make_shared<CurvedAnimation>(std::move(parent), std::move(curve), std::move(reverseCurve));
  }
  double value() const override;
  AnimationStatus status() const override { return parent_->status(); }
  ListenerId addListener(std::function<void()> l) override { return parent_->addListener(std::move(l)); }
  void removeListener(ListenerId id) override { parent_->removeListener(id); }
  ListenerId addStatusListener(std::function<void(AnimationStatus)> l) override { return parent_->addStatusListener(std::move(l)); }
  void removeStatusListener(ListenerId id) override { parent_->removeStatusListener(id); }
  const AnimationPtr<double>& parent() const { return parent_; }

 private:
  AnimationPtr<double> parent_;
  CurvePtr curve_, reverseCurve_;
  std::optional<AnimationStatus> curveDirection_;
  ListenerId statusId_ = 0;
};

// A fixed value; its status is "forward" unless it stands for one end of a run.
template <class T>
class AlwaysStoppedAnimation final : public Animation<T> {
 public:
  explicit AlwaysStoppedAnimation(T v, AnimationStatus status = AnimationStatus::forward)
      : v_(std::move(v)), status_(status) {}
  T value() const override { return v_; }
  AnimationStatus status() const override { return status_; }
  ListenerId addListener(std::function<void()>) override { return 0; }
  void removeListener(ListenerId) override {}
  ListenerId addStatusListener(std::function<void(AnimationStatus)>) override { return 0; }
  void removeStatusListener(ListenerId) override {}

 private:
  T v_;
  AnimationStatus status_;
};
AnimationPtr<double> alwaysCompleteAnimation();
AnimationPtr<double> alwaysDismissedAnimation();

// 1 − parent, with the status mirrored.
class ReverseAnimation final : public Animation<double> {
 public:
  explicit ReverseAnimation(AnimationPtr<double> parent) : parent_(std::move(parent)) {}
  double value() const override { return 1.0 - parent_->value(); }
  AnimationStatus status() const override;
  ListenerId addListener(std::function<void()> l) override { return parent_->addListener(std::move(l)); }
  void removeListener(ListenerId id) override { parent_->removeListener(id); }
  ListenerId addStatusListener(std::function<void(AnimationStatus)> l) override;
  void removeStatusListener(ListenerId id) override { parent_->removeStatusListener(id); }

 private:
  AnimationPtr<double> parent_;
};

// Stands for another animation that can be swapped (a route's secondary animation).
class ProxyAnimation final : public Animation<double> {
 public:
  explicit ProxyAnimation(AnimationPtr<double> parent = nullptr);
  ~ProxyAnimation() override;
  void setParent(AnimationPtr<double> parent);
  const AnimationPtr<double>& parent() const { return parent_; }
  double value() const override { return parent_ ? parent_->value() : 0.0; }
  AnimationStatus status() const override { return parent_ ? parent_->status() : AnimationStatus::dismissed; }
  ListenerId addListener(std::function<void()> l) override { return listeners_.add(std::move(l)); }
  void removeListener(ListenerId id) override { listeners_.remove(id); }
  ListenerId addStatusListener(std::function<void(AnimationStatus)> l) override;
  void removeStatusListener(ListenerId id) override;

 private:
  AnimationPtr<double> parent_;
  ListenerId parentListener_ = 0, parentStatus_ = 0;
  ListenerList listeners_;
  std::vector<std::pair<ListenerId, std::function<void(AnimationStatus)>>> statusListeners_;
  ListenerId nextStatus_ = 1;
  std::optional<AnimationStatus> lastStatus_;
};

// Linear interpolation of the value types the kit animates.
inline double lerpValue(double a, double b, double t) { return a + (b - a) * t; }
inline Offset lerpValue(Offset a, Offset b, double t) { return Offset::lerp(a, b, t); }
inline Size lerpValue(Size a, Size b, double t) { return Size::lerp(a, b, t); }
inline EdgeInsets lerpValue(const EdgeInsets& a, const EdgeInsets& b, double t) { return EdgeInsets::lerp(a, b, t); }
inline Alignment lerpValue(Alignment a, Alignment b, double t) { return Alignment::lerp(a, b, t); }
inline Color lerpValue(Color a, Color b, double t) { return Color::lerp(a, b, t); }
inline Rect lerpValue(const Rect& a, const Rect& b, double t) {
  return Rect::fromLTRB(lerpValue(a.left, b.left, t), lerpValue(a.top, b.top, t), lerpValue(a.right, b.right, t),
                        lerpValue(a.bottom, b.bottom, t));
}
int lerpValue(int a, int b, double t);

template <class T>
class Tween {
 public:
  Tween() = default;
  Tween(T begin, T end) : begin(std::move(begin)), end(std::move(end)) {}
  T begin{}, end{};
  T lerp(double t) const { return lerpValue(begin, end, t); }
  T transform(double t) const {
    if (t == 0.0) return begin;
    if (t == 1.0) return end;
    return lerp(t);
  }
  T evaluate(const Animation<double>& a) const { return transform(a.value()); }
  // An animation of T that follows `parent`.
  AnimationPtr<T> animate(AnimationPtr<double> parent) const;
};

using ColorTween = Tween<Color>;

template <class T>
class TweenAnimation final : public Animation<T> {
 public:
  TweenAnimation(AnimationPtr<double> parent, std::function<T(double)> transform, std::optional<CurvePtr> curve = std::nullopt)
      : parent_(std::move(parent)), transform_(std::move(transform)), curve_(curve.value_or(nullptr)) {}
  T value() const override {
    double t = parent_->value();
    if (curve_) t = curve_->transform(t);
    return transform_(t);
  }
  AnimationStatus status() const override { return parent_->status(); }
  ListenerId addListener(std::function<void()> l) override { return parent_->addListener(std::move(l)); }
  void removeListener(ListenerId id) override { parent_->removeListener(id); }
  ListenerId addStatusListener(std::function<void(AnimationStatus)> l) override { return parent_->addStatusListener(std::move(l)); }
  void removeStatusListener(ListenerId id) override { parent_->removeStatusListener(id); }

 private:
  AnimationPtr<double> parent_;
  std::function<T(double)> transform_;
  CurvePtr curve_;
};

template <class T>
AnimationPtr<T> Tween<T>::animate(AnimationPtr<double> parent) const {
  Tween<T> copy = *this;
  return std::make_shared<TweenAnimation<T>>(std::move(parent), [copy](double t) { return copy.transform(t); });
}

// `parent` through a curve (CurveTween), as a new animation.
AnimationPtr<double> curveTween(AnimationPtr<double> parent, CurvePtr curve);

}  // namespace ui
