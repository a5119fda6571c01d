#pragma once
// Scroll physics: how a scroll position answers the user's finger and a fling. Physics
// chain: each may defer to its parent, and applyTo(ancestor) copies one over another while
// keeping its own fields. Subclass ScrollPhysicsOf<YourPhysics> for custom physics hooks.

#include <memory>
#include <optional>

#include "ui/animation/simulation.h"
#include "ui/foundation/geometry.h"

namespace ui {

// What physics see of a scroll position.
class ScrollMetrics {
 public:
  virtual ~ScrollMetrics() = default;
  virtual double minScrollExtent() const = 0;
  virtual double maxScrollExtent() const = 0;
  virtual double pixels() const = 0;
  virtual double viewportDimension() const = 0;
  virtual AxisDirection axisDirection() const = 0;
  virtual double devicePixelRatio() const = 0;
  virtual bool hasContentDimensions() const = 0;
  virtual bool hasPixels() const = 0;
  virtual bool hasViewportDimension() const = 0;
  Axis axis() const { return axisOf(axisDirection()); }
  bool outOfRange() const { return pixels() < minScrollExtent() || pixels() > maxScrollExtent(); }
  bool atEdge() const { return pixels() == minScrollExtent() || pixels() == maxScrollExtent(); }
  double extentBefore() const;
  double extentAfter() const;
  double extentInside() const;
};

// A frozen copy of a position's metrics (what notifications carry).
class FixedScrollMetrics final : public ScrollMetrics {
 public:
  FixedScrollMetrics() = default;
  explicit FixedScrollMetrics(const ScrollMetrics& m);
  double minScrollExtent() const override { return min_; }
  double maxScrollExtent() const override { return max_; }
  double pixels() const override { return pixels_; }
  double viewportDimension() const override { return viewport_; }
  AxisDirection axisDirection() const override { return dir_; }
  double devicePixelRatio() const override { return dpr_; }
  bool hasContentDimensions() const override { return true; }
  bool hasPixels() const override { return true; }
  bool hasViewportDimension() const override { return true; }

 private:
  double min_ = 0, max_ = 0, pixels_ = 0, viewport_ = 0, dpr_ = 1;
  AxisDirection dir_ = AxisDirection::down;
};

class ScrollPhysics {
 public:
  explicit ScrollPhysics(std::shared_ptr<const ScrollPhysics> parent = nullptr) : parent(std::move(parent)) {}
  virtual ~ScrollPhysics() = default;
  std::shared_ptr<const ScrollPhysics> parent;

  // This physics over `ancestor`: a copy whose chain ends in the ancestor.
  std::shared_ptr<const ScrollPhysics> applyTo(std::shared_ptr<const ScrollPhysics> ancestor) const {
    return withParent(buildParent(std::move(ancestor)));
  }
  std::shared_ptr<const ScrollPhysics> buildParent(std::shared_ptr<const ScrollPhysics> ancestor) const {
    return parent ? parent->applyTo(std::move(ancestor)) : ancestor;
  }
  // A copy of this physics (its own fields kept) with another parent.
  virtual std::shared_ptr<const ScrollPhysics> withParent(std::shared_ptr<const ScrollPhysics> parent) const = 0;

  // The part of a finger movement that moves the content.
  virtual double applyPhysicsToUserOffset(const ScrollMetrics& position, double offset) const;
  virtual bool shouldAcceptUserOffset(const ScrollMetrics& position) const;
  // The part of a proposed move that must not happen (overscroll), 0 to allow it all.
  virtual double applyBoundaryConditions(const ScrollMetrics& position, double value) const;
  virtual SimulationPtr createBallisticSimulation(const ScrollMetrics& position, double velocity) const;
  virtual SpringDescription spring() const;
  virtual Tolerance toleranceFor(const ScrollMetrics& metrics) const;
  virtual double minFlingDistance() const;
  virtual double minFlingVelocity() const;
  virtual double maxFlingVelocity() const;
  virtual double carriedMomentum(double existingVelocity) const;
  virtual bool allowImplicitScrolling() const;
  virtual bool allowUserScrolling() const;
};
using ScrollPhysicsPtr = std::shared_ptr<const ScrollPhysics>;

template <class D>
class ScrollPhysicsOf : public ScrollPhysics {
 public:
  using ScrollPhysics::ScrollPhysics;
  std::shared_ptr<const ScrollPhysics> withParent(std::shared_ptr<const ScrollPhysics> p) const override {
    auto copy = std::make_shared<D>(static_cast<const D&>(*this));
    copy->parent = std::move(p);
    return copy;
  }
};

class AlwaysScrollableScrollPhysics : public ScrollPhysicsOf<AlwaysScrollableScrollPhysics> {
 public:
  using ScrollPhysicsOf::ScrollPhysicsOf;
  bool shouldAcceptUserOffset(const ScrollMetrics&) const override { return true; }
};

class NeverScrollableScrollPhysics : public ScrollPhysicsOf<NeverScrollableScrollPhysics> {
 public:
  using ScrollPhysicsOf::ScrollPhysicsOf;
  bool shouldAcceptUserOffset(const ScrollMetrics&) const override { return false; }
  bool allowImplicitScrolling() const override { return false; }
  bool allowUserScrolling() const override { return false; }
};

// Stops at the edges (no overscroll shown).
class ClampingScrollPhysics : public ScrollPhysicsOf<ClampingScrollPhysics> {
 public:
  using ScrollPhysicsOf::ScrollPhysicsOf;
  double applyBoundaryConditions(const ScrollMetrics& position, double value) const override;
  SimulationPtr createBallisticSimulation(const ScrollMetrics& position, double velocity) const override;
};

// Goes past the edges with growing resistance and springs back (the iOS behaviour).
class BouncingScrollPhysics : public ScrollPhysicsOf<BouncingScrollPhysics> {
 public:
  using ScrollPhysicsOf::ScrollPhysicsOf;
  double frictionFactor(double overscrollFraction) const;
  double applyPhysicsToUserOffset(const ScrollMetrics& position, double offset) const override;
  double applyBoundaryConditions(const ScrollMetrics&, double) const override { return 0.0; }
  SimulationPtr createBallisticSimulation(const ScrollMetrics& position, double velocity) const override;
  double minFlingVelocity() const override { return kMinFlingVelocity * 2.0; }
  double carriedMomentum(double existingVelocity) const override;
  SpringDescription spring() const override;

 private:
  static constexpr double kMinFlingVelocity = 50.0;
};

// Settles on whole pages.
class PageScrollPhysics : public ScrollPhysicsOf<PageScrollPhysics> {
 public:
  using ScrollPhysicsOf::ScrollPhysicsOf;
  SimulationPtr createBallisticSimulation(const ScrollMetrics& position, double velocity) const override;
  bool allowImplicitScrolling() const override { return false; }
};

}  // namespace ui
