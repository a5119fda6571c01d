#pragma once
// Physics simulations: position x(t) and velocity dx(t) over time in seconds, and when they
// are done. Springs, friction and the scroll simulations (bouncing and clamping).

#include <cmath>
#include <limits>
#include <memory>

namespace ui {

struct Tolerance {
  double distance = 1e-3;
  double time = 1e-3;
  double velocity = 1e-3;
  static Tolerance defaults() { return {}; }
};

class Simulation {
 public:
  explicit Simulation(Tolerance t = {}) : tolerance(t) {}
  virtual ~Simulation() = default;
  virtual double x(double time) const = 0;
  virtual double dx(double time) const = 0;
  virtual bool isDone(double time) const = 0;
  Tolerance tolerance;
};
using SimulationPtr = std::shared_ptr<Simulation>;

struct SpringDescription {
  double mass = 1, stiffness = 100, damping = 10;
  // damping = ratio · 2·√(mass·stiffness); ratio 1 is critical.
  static SpringDescription withDampingRatio(double mass, double stiffness, double ratio = 1.0) {
    return {mass, stiffness, ratio * 2.0 * std::sqrt(mass * stiffness)};
  }
};

class SpringSimulation : public Simulation {
 public:
  SpringSimulation(SpringDescription spring, double start, double end, double velocity, Tolerance t = {});
  double x(double time) const override;
  double dx(double time) const override;
  bool isDone(double time) const override;

 protected:
  double end_;
  // The spring's motion relative to `end_`.
  double cx(double t) const;
  double cdx(double t) const;

 private:
  enum class Kind { critical, over, under } kind_;
  double r1_ = 0, r2_ = 0, c1_ = 0, c2_ = 0, w_ = 0, r_ = 0;
};

// A spring that reports its end position exactly once done.
class ScrollSpringSimulation final : public SpringSimulation {
 public:
  using SpringSimulation::SpringSimulation;
  double x(double time) const override { return isDone(time) ? end_ : SpringSimulation::x(time); }
};

class FrictionSimulation final : public Simulation {
 public:
  FrictionSimulation(double drag, double position, double velocity, Tolerance t = {});
  double x(double time) const override;
  double dx(double time) const override;
  bool isDone(double time) const override { return std::abs(dx(time)) < tolerance.velocity; }
  double finalX() const { return position_ - velocity_ / dragLog_; }
  // When the motion reaches `x` (infinity when it never does).
  double timeAtX(double x) const;

 private:
  double drag_, dragLog_, position_, velocity_;
};

// The iOS scroll: friction within the extents, a spring back from outside them.
class BouncingScrollSimulation final : public Simulation {
 public:
  BouncingScrollSimulation(double position, double velocity, double leadingExtent, double trailingExtent,
                           SpringDescription spring, Tolerance t = {});
  double x(double time) const override;
  double dx(double time) const override;
  bool isDone(double time) const override;

 private:
  const Simulation& at(double time, double& offset) const;
  std::shared_ptr<Simulation> friction_, spring_;
  double springTime_ = std::numeric_limits<double>::infinity();
};

// The Android scroll: a fling that decelerates to a stop.
class ClampingScrollSimulation final : public Simulation {
 public:
  ClampingScrollSimulation(double position, double velocity, double friction = 0.015, Tolerance t = {});
  double x(double time) const override;
  double dx(double time) const override;
  bool isDone(double time) const override { return time >= duration_; }

 private:
  double position_, velocity_, duration_, distance_;
};

}  // namespace ui
