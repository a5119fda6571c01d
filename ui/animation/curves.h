/*
 * Callers enter through the public transform, which settles the two ends and hands other values to
 * the protected override of the concrete class. Parameters are const members set at construction,
 * so a curve never changes and one instance can serve many animations through CurvePtr. Interval
 * and FlippedCurve wrap another curve and call its transform, not its override, so the ends of the
 * inner curve are settled too.
 */
#pragma once
// Easing curves: map 0..1 to 0..1 (some overshoot). The standard set by name, cubic
// Béziers, intervals, thresholds and flips, as the toolkit defines them.

#include <memory>

namespace ui {

class Curve {
 public:
  virtual ~Curve() = default;
  // 0 and 1 map to themselves; everything else goes to transformInternal.
  double transform(double t) const {
    // The exact comparison makes an animation finish on its precise end value. ElasticOutCurve
    // with period 0.4 would compute about 1.00098 at t = 1. Input outside 0..1 is not clamped
    // here.
    if (t == 0.0 || t == 1.0) return t;
    return transformInternal(t);
  }

 protected:
  virtual double transformInternal(double t) const = 0;
};
using CurvePtr = std::shared_ptr<const Curve>;

// (a, b) is the first inner control point and (c, d) the second, each as x then y. Keep a and c
// within 0..1; b and d may leave that range to overshoot.
class Cubic final : public Curve {
 public:
  constexpr Cubic(double a, double b, double c, double d) : a(a), b(b), c(c), d(d) {}
  const double a, b, c, d;

 protected:
  double transformInternal(double t) const override;
};

// Runs `curve` between `begin` and `end` (fractions of the whole), 0 before and 1 after.
class Interval final : public Curve {
 public:
  // A null curve means linear progress inside the interval. begin and end must differ, because
  // their difference is a divisor.
  Interval(double begin, double end, CurvePtr curve = nullptr) : begin(begin), end(end), curve(std::move(curve)) {}
  const double begin, end;
  const CurvePtr curve;

 protected:
  double transformInternal(double t) const override;
};

class Threshold final : public Curve {
 public:
  explicit Threshold(double threshold) : threshold(threshold) {}
  const double threshold;

 protected:
  // At t equal to the threshold the result is already 1. With a threshold of 0, t = 0 still gives
  // 0, because transform answers it first.
  double transformInternal(double t) const override { return t < threshold ? 0.0 : 1.0; }
};

// Repeats a 0-to-1 ramp count times, dropping back to 0 at each restart; the last ramp ends on 1
// because transform returns 1 for t = 1.
class SawTooth final : public Curve {
 public:
  explicit SawTooth(int count) : count(count) {}
  const int count;

 protected:
  double transformInternal(double t) const override;
};

// The curve run backwards: 1 − curve(1 − t).
class FlippedCurve final : public Curve {
 public:
  explicit FlippedCurve(CurvePtr curve) : curve(std::move(curve)) {}
  const CurvePtr curve;

 protected:
  // The wrapped curve must not be null. Flipping decelerate at t = 0.5 gives 1 - 0.75 = 0.25.
  double transformInternal(double t) const override { return 1.0 - curve->transform(1.0 - t); }
};

class ElasticInCurve final : public Curve {
 public:
  explicit ElasticInCurve(double period = 0.4) : period(period) {}
  // Length of one oscillation as a fraction of the run, so smaller values wobble more often. It is
  // a divisor and must not be 0.
  const double period;

 protected:
  double transformInternal(double t) const override;
};
class ElasticOutCurve final : public Curve {
 public:
  explicit ElasticOutCurve(double period = 0.4) : period(period) {}
  const double period;

 protected:
  double transformInternal(double t) const override;
};
class ElasticInOutCurve final : public Curve {
 public:
  explicit ElasticInOutCurve(double period = 0.4) : period(period) {}
  const double period;

 protected:
  double transformInternal(double t) const override;
};

namespace Curves {
// These pointers are filled during static initialization, so a static initializer in another
// source file may run before they are set.
extern const CurvePtr linear;
extern const CurvePtr decelerate;
extern const CurvePtr fastLinearToSlowEaseIn;
extern const CurvePtr ease;
extern const CurvePtr easeIn;
extern const CurvePtr easeInToLinear;
extern const CurvePtr easeInSine;
extern const CurvePtr easeInQuad;
extern const CurvePtr easeInCubic;
extern const CurvePtr easeInQuart;
extern const CurvePtr easeInQuint;
extern const CurvePtr easeInExpo;
extern const CurvePtr easeInCirc;
extern const CurvePtr easeInBack;
extern const CurvePtr easeOut;
extern const CurvePtr linearToEaseOut;
extern const CurvePtr easeOutSine;
extern const CurvePtr easeOutQuad;
extern const CurvePtr easeOutCubic;
extern const CurvePtr easeOutQuart;
extern const CurvePtr easeOutQuint;
extern const CurvePtr easeOutExpo;
extern const CurvePtr easeOutCirc;
extern const CurvePtr easeOutBack;
extern const CurvePtr easeInOut;
extern const CurvePtr easeInOutSine;
extern const CurvePtr easeInOutQuad;
extern const CurvePtr easeInOutCubic;
extern const CurvePtr easeInOutQuart;
extern const CurvePtr easeInOutQuint;
extern const CurvePtr easeInOutExpo;
extern const CurvePtr easeInOutCirc;
extern const CurvePtr easeInOutBack;
extern const CurvePtr fastOutSlowIn;
extern const CurvePtr slowMiddle;
extern const CurvePtr bounceIn;
extern const CurvePtr bounceOut;
extern const CurvePtr bounceInOut;
extern const CurvePtr elasticIn;
extern const CurvePtr elasticOut;
extern const CurvePtr elasticInOut;
}  // namespace Curves

}  // namespace ui
