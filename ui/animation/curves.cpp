/*
 * Computes the easing formulas and builds the shared instances that callers pick by name.
 * Curve::transform answers 0 and 1 itself, so the formulas here matter just between those ends,
 * and some of them, such as the elastic ones, would miss an end slightly on their own. The three
 * bounce classes mirror or halve one helper, and the named cubics are Cubic objects that differ in
 * their control points alone. No formula keeps state between calls.
 */
#include "ui/animation/curves.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double kPi = 3.14159265358979323846;

// One coordinate of a cubic Bézier whose end points are fixed at 0 and 1, so just the two inner
// control values are passed. With a = b = 0.25 and m = 0.5 it gives 0.09375 + 0.09375 + 0.125 =
// 0.3125.
double evaluateCubic(double a, double b, double m) { return 3 * a * (1 - m) * (1 - m) * m + 3 * b * (1 - m) * m * m + m * m * m; }

// Four parabolas that meet at 1. Since 7.5625 is 2.75 squared, the first reaches 1 at t = 1/2.75;
// the later ones dip to 0.75, 0.9375 and 0.984375 and return to 1. Changing one constant alone
// breaks the joins.
double bounce(double t) {
  if (t < 1.0 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}

class LinearCurve final : public Curve {
 protected:
  double transformInternal(double t) const override { return t; }
};
class DecelerateCurve final : public Curve {
 protected:
  double transformInternal(double t) const override {
    t = 1.0 - t;
    return 1.0 - t * t;
  }
};
class BounceInCurve final : public Curve {
 protected:
  double transformInternal(double t) const override { return 1.0 - bounce(1.0 - t); }
};
class BounceOutCurve final : public Curve {
 protected:
  double transformInternal(double t) const override { return bounce(t); }
};
class BounceInOutCurve final : public Curve {
 protected:
  double transformInternal(double t) const override {
    // Each half runs at double speed and half height, so both meet at 0.5.
    return t < 0.5 ? (1.0 - bounce(1.0 - t * 2.0)) * 0.5 : bounce(t * 2.0 - 1.0) * 0.5 + 0.5;
  }
};

CurvePtr cubic(double a, double b, double c, double d) { return std::make_shared<Cubic>(a, b, c, d); }
}  // namespace

// Finds the Bézier parameter whose x is close to t, then returns y there. Halving relies on x
// rising with the parameter, which holds while a and c lie in 0..1. For ease at t = 0.3125 the
// first midpoint, 0.5, already matches and gives 0.5375.
double Cubic::transformInternal(double t) const {
  // Bisection on x, as the toolkit does, to 0.001.
  double start = 0.0, end = 1.0;
  while (true) {
    double mid = (start + end) / 2;
    double estimate = evaluateCubic(a, c, mid);
    if (std::abs(t - estimate) < 0.001) return evaluateCubic(b, d, mid);
    if (estimate < t) {
      start = mid;
    } else {
      end = mid;
    }
  }
}

double Interval::transformInternal(double t) const {
  t = std::clamp((t - begin) / (end - begin), 0.0, 1.0);
  // The ends skip the inner curve, so a null curve and a set one agree there.
  if (t == 0.0 || t == 1.0) return t;
  return curve ? curve->transform(t) : t;
}

double SawTooth::transformInternal(double t) const {
  t *= count;
  // Keeps the fraction: with count 3, t = 0.5 becomes 1.5 and yields 0.5.
  return t - std::trunc(t);
}

double ElasticInCurve::transformInternal(double t) const {
  // A quarter-period shift puts the sine at -1 when the shifted t is 0, so the negated product
  // arrives at 1.
  double s = period / 4.0;
  t = t - 1.0;
  return -std::pow(2.0, 10.0 * t) * std::sin((t - s) * (kPi * 2.0) / period);
}

double ElasticOutCurve::transformInternal(double t) const {
  double s = period / 4.0;
  // The swing around 1 shrinks by 2^(-10t); at t near 0 the sine is -1, so the curve leaves from
  // 0.
  return std::pow(2.0, -10 * t) * std::sin((t - s) * (kPi * 2.0) / period) + 1.0;
}

double ElasticInOutCurve::transformInternal(double t) const {
  double s = period / 4.0;
  // Rescales to -1..1 so that the growing and the decaying half join at 0.5.
  t = 2.0 * t - 1.0;
  if (t < 0.0) return -0.5 * std::pow(2.0, 10.0 * t) * std::sin((t - s) * (kPi * 2.0) / period);
  return std::pow(2.0, -10.0 * t) * std::sin((t - s) * (kPi * 2.0) / period) * 0.5 + 1.0;
}

namespace Curves {
const CurvePtr linear = std::make_shared<LinearCurve>();
const CurvePtr decelerate = std::make_shared<DecelerateCurve>();
const CurvePtr fastLinearToSlowEaseIn = cubic(0.18, 1.0, 0.04, 1.0);
const CurvePtr ease = cubic(0.25, 0.1, 0.25, 1.0);
const CurvePtr easeIn = cubic(0.42, 0.0, 1.0, 1.0);
const CurvePtr easeInToLinear = cubic(0.67, 0.03, 0.65, 0.09);
const CurvePtr easeInSine = cubic(0.47, 0.0, 0.745, 0.715);
const CurvePtr easeInQuad = cubic(0.55, 0.085, 0.68, 0.53);
const CurvePtr easeInCubic = cubic(0.55, 0.055, 0.675, 0.19);
const CurvePtr easeInQuart = cubic(0.895, 0.03, 0.685, 0.22);
const CurvePtr easeInQuint = cubic(0.755, 0.05, 0.855, 0.06);
const CurvePtr easeInExpo = cubic(0.95, 0.05, 0.795, 0.035);
const CurvePtr easeInCirc = cubic(0.6, 0.04, 0.98, 0.335);
// The negative y control value pulls the curve below 0 before it rises.
const CurvePtr easeInBack = cubic(0.6, -0.28, 0.735, 0.045);
const CurvePtr easeOut = cubic(0.0, 0.0, 0.58, 1.0);
const CurvePtr linearToEaseOut = cubic(0.35, 0.91, 0.33, 0.97);
const CurvePtr easeOutSine = cubic(0.39, 0.575, 0.565, 1.0);
const CurvePtr easeOutQuad = cubic(0.25, 0.46, 0.45, 0.94);
const CurvePtr easeOutCubic = cubic(0.215, 0.61, 0.355, 1.0);
const CurvePtr easeOutQuart = cubic(0.165, 0.84, 0.44, 1.0);
const CurvePtr easeOutQuint = cubic(0.23, 1.0, 0.32, 1.0);
const CurvePtr easeOutExpo = cubic(0.19, 1.0, 0.22, 1.0);
const CurvePtr easeOutCirc = cubic(0.075, 0.82, 0.165, 1.0);
const CurvePtr easeOutBack = cubic(0.175, 0.885, 0.32, 1.275);
const CurvePtr easeInOut = cubic(0.42, 0.0, 0.58, 1.0);
const CurvePtr easeInOutSine = cubic(0.445, 0.05, 0.55, 0.95);
const CurvePtr easeInOutQuad = cubic(0.455, 0.03, 0.515, 0.955);
const CurvePtr easeInOutCubic = cubic(0.645, 0.045, 0.355, 1.0);
const CurvePtr easeInOutQuart = cubic(0.77, 0.0, 0.175, 1.0);
const CurvePtr easeInOutQuint = cubic(0.86, 0.0, 0.07, 1.0);
const CurvePtr easeInOutExpo = cubic(1.0, 0.0, 0.0, 1.0);
const CurvePtr easeInOutCirc = cubic(0.785, 0.135, 0.15, 0.86);
const CurvePtr easeInOutBack = cubic(0.68, -0.55, 0.265, 1.55);
const CurvePtr fastOutSlowIn = cubic(0.4, 0.0, 0.2, 1.0);
const CurvePtr slowMiddle = cubic(0.15, 0.85, 0.85, 0.15);
const CurvePtr bounceIn = std::make_shared<BounceInCurve>();
const CurvePtr bounceOut = std::make_shared<BounceOutCurve>();
const CurvePtr bounceInOut = std::make_shared<BounceInOutCurve>();
const CurvePtr elasticIn = std::make_shared<ElasticInCurve>();
const CurvePtr elasticOut = std::make_shared<ElasticOutCurve>();
const CurvePtr elasticInOut = std::make_shared<ElasticInOutCurve>();
}  // namespace Curves

}  // namespace ui
