/*
 * Evaluates motion in closed form: constructors turn the starting conditions into coefficients,
 * and x, dx and isDone then compute from the given time alone, so times may be asked for in any
 * order. The spring solves for the offset from its end position, while friction decays velocity
 * exponentially. The bouncing scroll chains those two, choosing the hand-over time up front, and
 * the clamping scroll follows a fixed polynomial scaled to its own duration and distance.
 */
#include "ui/animation/simulation.h"

#include <algorithm>

namespace ui {

namespace {
bool nearZero(double v, double tolerance) { return std::abs(v) < tolerance; }
}

SpringSimulation::SpringSimulation(SpringDescription s, double start, double end, double velocity, Tolerance t)
    : Simulation(t), end_(end) {
  double distance = start - end;
  // The sign of this discriminant picks the form of the solution. The default spring (1, 100, 10)
  // gives 100 - 400 = -300, which oscillates; damping 20 gives exactly 0.
  double cmk = s.damping * s.damping - 4 * s.mass * s.stiffness;
  if (cmk == 0.0) {
    kind_ = Kind::critical;
    r1_ = -s.damping / (2.0 * s.mass);
    c1_ = distance;
    // Chosen so that the derivative at time 0, r1_ * c1_ + c2_, equals the starting velocity.
    c2_ = velocity - r1_ * distance;
  } else if (cmk > 0.0) {
    kind_ = Kind::over;
    // Two real decay rates. Mass 1, stiffness 100 and damping 25 give -20 and -5; the coefficients
    // below make the offset and velocity at time 0 match the inputs.
    r1_ = (-s.damping - std::sqrt(cmk)) / (2.0 * s.mass);
    r2_ = (-s.damping + std::sqrt(cmk)) / (2.0 * s.mass);
    c2_ = (velocity - r1_ * distance) / (r2_ - r1_);
    c1_ = distance - c2_;
  } else {
    kind_ = Kind::under;
    // w_ is the angular frequency of the swing and r_ its decay rate; the default spring has about
    // 8.66 and -5.
    w_ = std::sqrt(4.0 * s.mass * s.stiffness - s.damping * s.damping) / (2.0 * s.mass);
    r_ = -(s.damping / (2.0 * s.mass));
    c1_ = distance;
    c2_ = (velocity - r_ * distance) / w_;
  }
}

double SpringSimulation::cx(double t) const {
  switch (kind_) {
    case Kind::critical: return (c1_ + c2_ * t) * std::exp(r1_ * t);
    case Kind::over: return c1_ * std::exp(r1_ * t) + c2_ * std::exp(r2_ * t);
    case Kind::under: return std::exp(r_ * t) * (c1_ * std::cos(w_ * t) + c2_ * std::sin(w_ * t));
  }
  return 0;
}

// The exact time derivative of cx for each kind, so a change to one must be mirrored in the other.
double SpringSimulation::cdx(double t) const {
  switch (kind_) {
    case Kind::critical: {
      double p = std::exp(r1_ * t);
      return r1_ * (c1_ + c2_ * t) * p + c2_ * p;
    }
    case Kind::over: return c1_ * r1_ * std::exp(r1_ * t) + c2_ * r2_ * std::exp(r2_ * t);
    case Kind::under: {
      double p = std::exp(r_ * t);
      double cosine = std::cos(w_ * t), sine = std::sin(w_ * t);
      return p * (c2_ * w_ * cosine - c1_ * w_ * sine) + r_ * p * (c2_ * sine + c1_ * cosine);
    }
  }
  return 0;
}

double SpringSimulation::x(double time) const { return end_ + cx(time); }
double SpringSimulation::dx(double time) const { return cdx(time); }
bool SpringSimulation::isDone(double time) const {
  // Both tests are needed: a swinging spring passes its end at speed, and it stands still for an
  // instant at each turning point.
  return nearZero(cx(time), tolerance.distance) && nearZero(cdx(time), tolerance.velocity);
}

// drag is the share of velocity left after one second. Between 0 and 1 its logarithm is negative,
// which makes finalX lie ahead in the direction of travel.
FrictionSimulation::FrictionSimulation(double drag, double position, double velocity, Tolerance t)
    : Simulation(t), drag_(drag), dragLog_(std::log(drag)), position_(position), velocity_(velocity) {}

double FrictionSimulation::x(double time) const {
  // The integral of dx; at time 0 the two velocity terms cancel and leave position_.
  return position_ + velocity_ * std::pow(drag_, time) / dragLog_ - velocity_ / dragLog_;
}
double FrictionSimulation::dx(double time) const { return velocity_ * std::pow(drag_, time); }

double FrictionSimulation::timeAtX(double x) const {
  if (x == position_) return 0.0;
  double fx = finalX();
  // Targets behind the start or past the resting point are turned away before the logarithm below.
  // With drag 0.135 and velocity 1000 the motion covers about 499, so a target 600 ahead yields
  // infinity.
  if (velocity_ == 0.0 || (velocity_ > 0 ? (x < position_ || x > fx) : (x > position_ || x < fx)))
    return std::numeric_limits<double>::infinity();
  return std::log(dragLog_ * (x - position_) / velocity_ + 1.0) / dragLog_;
}

BouncingScrollSimulation::BouncingScrollSimulation(double position, double velocity, double leading, double trailing,
                                                   SpringDescription spring, Tolerance t)
    : Simulation(t) {
  constexpr double maxSpringTransferVelocity = 5000.0;
  if (position < leading) {
    spring_ = std::make_shared<ScrollSpringSimulation>(spring, position, leading, velocity, t);
    // Negative infinity makes the spring apply from the first moment; friction_ stays null in this
    // case.
    springTime_ = -std::numeric_limits<double>::infinity();
  } else if (position > trailing) {
    spring_ = std::make_shared<ScrollSpringSimulation>(spring, position, trailing, velocity, t);
    springTime_ = -std::numeric_limits<double>::infinity();
  } else {
    auto f = std::make_shared<FrictionSimulation>(0.135, position, velocity, t);
    friction_ = f;
    double finalX = f->finalX();
    // The spring is built just when friction would overrun the extent. From 900 at velocity 1000
    // with trailing 1000, friction would rest near 1399, so the spring takes over after about 0.11
    // s at a velocity near 800.
    if (velocity > 0 && finalX > trailing) {
      springTime_ = f->timeAtX(trailing);
      // Start and end are both the extent, so the incoming velocity alone drives the overshoot.
      spring_ = std::make_shared<ScrollSpringSimulation>(spring, trailing, trailing,
                                                         std::min(f->dx(springTime_), maxSpringTransferVelocity), t);
    } else if (velocity < 0 && finalX < leading) {
      springTime_ = f->timeAtX(leading);
      spring_ = std::make_shared<ScrollSpringSimulation>(spring, leading, leading,
                                                         std::min(f->dx(springTime_), maxSpringTransferVelocity), t);
    }
  }
}

// Picks the active phase and writes the time at which it began into offset, which callers
// subtract. At exactly springTime_ friction still answers.
const Simulation& BouncingScrollSimulation::at(double time, double& offset) const {
  if (spring_ && time > springTime_) {
    // Subtracting negative infinity would give an infinite time, so a spring active from the
    // outset uses 0.
    offset = std::isfinite(springTime_) ? springTime_ : 0.0;
    return *spring_;
  }
  offset = 0;
  return *friction_;
}

double BouncingScrollSimulation::x(double time) const {
  double o;
  const Simulation& s = at(time, o);
  return s.x(time - o);
}
double BouncingScrollSimulation::dx(double time) const {
  double o;
  const Simulation& s = at(time, o);
  return s.dx(time - o);
}
bool BouncingScrollSimulation::isDone(double time) const {
  double o;
  const Simulation& s = at(time, o);
  return s.isDone(time - o);
}

namespace {
constexpr double kDecelerationRate = 2.358201818;  // ln(0.78) / ln(0.9)
constexpr double kInitialVelocityPenetration = 3.065;
double decelerationForFriction(double friction) { return friction * 61774.04968; }
double flingDistancePenetration(double t) { return 1.2 * t * t * t - 3.27 * t * t + kInitialVelocityPenetration * t; }
// The derivative of flingDistancePenetration; keep their coefficients in step.
double flingVelocityPenetration(double t) { return 3.6 * t * t - 6.54 * t + kInitialVelocityPenetration; }
}  // namespace

ClampingScrollSimulation::ClampingScrollSimulation(double position, double velocity, double friction, Tolerance t)
    : Simulation(t), position_(position), velocity_(velocity) {
  double scaledFriction = friction * decelerationForFriction(0.84);
  double deceleration = std::log(0.35 * std::abs(velocity) / scaledFriction);
  // At the default friction a velocity of 1000 gives about 0.555 s, and a distance_ of about 181.
  duration_ = std::exp(deceleration / (kDecelerationRate - 1.0));
  // Dividing by the initial slope makes dx(0) equal the given velocity.
  distance_ = std::abs(velocity * duration_ / kInitialVelocityPenetration);
}

double ClampingScrollSimulation::x(double time) const {
  // Clamping holds the position at its final value once the duration has passed.
  double t = std::clamp(time / duration_, 0.0, 1.0);
  return position_ + distance_ * flingDistancePenetration(t) * (velocity_ < 0 ? -1.0 : 1.0);
}

double ClampingScrollSimulation::dx(double time) const {
  double t = std::clamp(time / duration_, 0.0, 1.0);
  // Dividing by duration_ turns a slope over normalized time into velocity per second.
  return distance_ * flingVelocityPenetration(t) * (velocity_ < 0 ? -1.0 : 1.0) / duration_;
}

}  // namespace ui
