/*
 * Answers how a scroll position reacts to a drag, an edge and a fling, computing everything from
 * the metrics passed in. The base class hands each question to its parent, and the last link
 * supplies the default, so a subclass overrides only what it changes. createBallisticSimulation
 * picks the motion that follows; null means there is none to run.
 */
#include "ui/widgets/scroll_physics.h"

#include <algorithm>
#include <cmath>

#include "ui/gestures/arena.h"
#include "ui/widgets/scroll_position.h"

namespace ui {

double ScrollMetrics::extentBefore() const { return std::max(pixels() - minScrollExtent(), 0.0); }
double ScrollMetrics::extentAfter() const { return std::max(maxScrollExtent() - pixels(), 0.0); }
// Starts from the whole viewport and takes off the part hanging past either edge: with a range of
// 0 to 1000, a viewport of 600 and pixels at -50, 550 is left.
double ScrollMetrics::extentInside() const {
  return viewportDimension() - std::clamp(minScrollExtent() - pixels(), 0.0, viewportDimension()) -
         std::clamp(pixels() - maxScrollExtent(), 0.0, viewportDimension());
}

FixedScrollMetrics::FixedScrollMetrics(const ScrollMetrics& m)
    : min_(m.minScrollExtent()), max_(m.maxScrollExtent()), pixels_(m.pixels()), viewport_(m.viewportDimension()),
      dpr_(m.devicePixelRatio()), dir_(m.axisDirection()) {}

double ScrollPhysics::applyPhysicsToUserOffset(const ScrollMetrics& position, double offset) const {
  return parent ? parent->applyPhysicsToUserOffset(position, offset) : offset;
}

bool ScrollPhysics::shouldAcceptUserOffset(const ScrollMetrics& position) const {
  if (!allowUserScrolling()) return false;
  if (!parent) return position.pixels() != 0.0 || position.minScrollExtent() != position.maxScrollExtent();
  return parent->shouldAcceptUserOffset(position);
}

double ScrollPhysics::applyBoundaryConditions(const ScrollMetrics& position, double value) const {
  return parent ? parent->applyBoundaryConditions(position, value) : 0.0;
}

SimulationPtr ScrollPhysics::createBallisticSimulation(const ScrollMetrics& position, double velocity) const {
  return parent ? parent->createBallisticSimulation(position, velocity) : nullptr;
}

SpringDescription ScrollPhysics::spring() const {
  return parent ? parent->spring() : SpringDescription::withDampingRatio(0.5, 100.0, 1.1);
}

Tolerance ScrollPhysics::toleranceFor(const ScrollMetrics& m) const {
  if (parent) return parent->toleranceFor(m);
  // A ratio of 0 or less counts as 1, which keeps the divisions finite. A ratio of 2 gives a
  // velocity of 10 and a distance of 0.5.
  double dpr = m.devicePixelRatio() > 0 ? m.devicePixelRatio() : 1.0;
  Tolerance t;
  t.velocity = 1.0 / (0.050 * dpr);
  t.distance = 1.0 / dpr;
  return t;
}

double ScrollPhysics::minFlingDistance() const { return parent ? parent->minFlingDistance() : kTouchSlop; }
double ScrollPhysics::minFlingVelocity() const { return parent ? parent->minFlingVelocity() : kMinFlingVelocity; }
double ScrollPhysics::maxFlingVelocity() const { return parent ? parent->maxFlingVelocity() : kMaxFlingVelocity; }
double ScrollPhysics::carriedMomentum(double v) const { return parent ? parent->carriedMomentum(v) : 0.0; }
bool ScrollPhysics::allowImplicitScrolling() const { return parent ? parent->allowImplicitScrolling() : true; }
bool ScrollPhysics::allowUserScrolling() const { return parent ? parent->allowUserScrolling() : true; }

// At or past an edge and moving further out, the whole move is refused; crossing an edge refuses
// only the excess. With a maximum of 1000, going from 990 to 1020 returns 20. Moves back towards
// the range return 0.
double ClampingScrollPhysics::applyBoundaryConditions(const ScrollMetrics& p, double value) const {
  double px = p.pixels(), mn = p.minScrollExtent(), mx = p.maxScrollExtent();
  if (value < px && px <= mn) return value - px;
  if (mx <= px && px < value) return value - px;
  if (value < mn && mn < px) return value - mn;
  if (px < mx && mx < value) return value - mx;
  return 0.0;
}

SimulationPtr ClampingScrollPhysics::createBallisticSimulation(const ScrollMetrics& p, double velocity) const {
  Tolerance t = toleranceFor(p);
  // Comes before the speed check, since a slow release outside the range must still spring back to
  // the edge.
  if (p.outOfRange()) {
    double end = p.pixels() > p.maxScrollExtent() ? p.maxScrollExtent() : p.minScrollExtent();
    return std::make_shared<ScrollSpringSimulation>(spring(), p.pixels(), end, std::min(0.0, velocity), t);
  }
  if (std::abs(velocity) < t.velocity) return nullptr;
  if (velocity > 0.0 && p.pixels() >= p.maxScrollExtent()) return nullptr;
  if (velocity < 0.0 && p.pixels() <= p.minScrollExtent()) return nullptr;
  return std::make_shared<ClampingScrollSimulation>(p.pixels(), velocity, 0.015, t);
}

// Falls from 0.52 at the edge to 0.13 at half a viewport past it.
double BouncingScrollPhysics::frictionFactor(double overscrollFraction) const {
  return 0.52 * std::pow(1 - overscrollFraction, 2);
}

double BouncingScrollPhysics::applyPhysicsToUserOffset(const ScrollMetrics& p, double offset) const {
  if (!p.outOfRange()) return offset;
  double pastStart = std::max(p.minScrollExtent() - p.pixels(), 0.0);
  double pastEnd = std::max(p.pixels() - p.maxScrollExtent(), 0.0);
  double past = std::max(pastStart, pastEnd);
  bool easing = (pastStart > 0.0 && offset < 0.0) || (pastEnd > 0.0 && offset > 0.0);
  double vd = p.viewportDimension() > 0 ? p.viewportDimension() : 1.0;
  // Easing reads the factor at the overscroll left after the move, so it resists less. With 100
  // past the edge, a viewport of 400 and an offset of 20, the factor is about 0.33 when easing and
  // 0.29 otherwise.
  double friction = easing ? frictionFactor((past - std::abs(offset)) / vd) : frictionFactor(past / vd);
  double direction = offset < 0 ? -1.0 : 1.0;
  // Resistance while outside the edge; what is left after reaching it moves freely.
  double absDelta = std::abs(offset), extentOutside = past, total = 0.0;
  if (extentOutside > 0) {
    // The finger travel that uses up the overscroll at this friction. With 10 outside and a
    // friction of 0.5 it is 20, so an offset of 15 gives 7.5 and one of 50 gives 10 + 30 = 40.
    double deltaToLimit = extentOutside / friction;
    if (absDelta < deltaToLimit) return direction * absDelta * friction;
    total += extentOutside;
    absDelta -= deltaToLimit;
  }
  return direction * (total + absDelta);
}

SimulationPtr BouncingScrollPhysics::createBallisticSimulation(const ScrollMetrics& p, double velocity) const {
  Tolerance t = toleranceFor(p);
  if (std::abs(velocity) >= t.velocity || p.outOfRange()) {
    return std::make_shared<BouncingScrollSimulation>(p.pixels(), velocity, p.minScrollExtent(), p.maxScrollExtent(),
                                                      spring(), t);
  }
  return nullptr;
}

double BouncingScrollPhysics::carriedMomentum(double v) const {
  double s = v < 0 ? -1.0 : (v > 0 ? 1.0 : 0.0);
  // The power takes the absolute value, as a negative base with a fractional exponent gives NaN;
  // the sign is put back here. A velocity of 1000 carries about 650.
  return s * std::min(0.000816 * std::pow(std::abs(v), 1.967), 40000.0);
}

SpringDescription BouncingScrollPhysics::spring() const { return ScrollPhysics::spring(); }

namespace {
double pageOf(const ScrollMetrics& p) {
  if (auto* pp = dynamic_cast<const PagePosition*>(&p)) return pp->page().value_or(0.0);
  double vd = p.viewportDimension() > 0 ? p.viewportDimension() : 1.0;
  return p.pixels() / vd;
}
// Must stay the inverse of pageOf, or a settled page would not land on its own pixels.
double pixelsOf(const ScrollMetrics& p, double page) {
  if (auto* pp = dynamic_cast<const PagePosition*>(&p)) return pp->getPixelsFromPage(page);
  return page * p.viewportDimension();
}
}  // namespace

SimulationPtr PageScrollPhysics::createBallisticSimulation(const ScrollMetrics& p, double velocity) const {
  // At or past an edge with no velocity back into the range, there is no page to settle on, so the
  // parent chain decides.
  if ((velocity <= 0.0 && p.pixels() <= p.minScrollExtent()) || (velocity >= 0.0 && p.pixels() >= p.maxScrollExtent())) {
    return ScrollPhysics::createBallisticSimulation(p, velocity);
  }
  Tolerance t = toleranceFor(p);
  double page = pageOf(p);
  // Half a page is added or taken before rounding, so a fast release turns the page early: 2.3
  // goes to 3 when flung forward, but to 2 when let go slowly.
  if (velocity < -t.velocity) {
    page -= 0.5;
  } else if (velocity > t.velocity) {
    page += 0.5;
  }
  double target = pixelsOf(p, std::round(page));
  if (target != p.pixels()) return std::make_shared<ScrollSpringSimulation>(spring(), p.pixels(), target, velocity, t);
  return nullptr;
}

}  // namespace ui
