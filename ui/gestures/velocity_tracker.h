#pragma once
// Estimates a pointer's velocity from its recent positions: a least-squares fit of a
// quadratic over the samples of the last 100 ms (a gap of 40 ms or more ends the window).

#include <optional>
#include <vector>

#include "core/duration.h"
#include "ui/foundation/geometry.h"
#include "ui/gestures/events.h"

namespace ui {

struct Velocity {
  Offset pixelsPerSecond{};
  static Velocity zero() { return {}; }
  // Keeps the direction, with the speed clamped to [minValue, maxValue].
  Velocity clampMagnitude(double minValue, double maxValue) const;
  bool operator==(const Velocity&) const = default;
};

struct VelocityEstimate {
  Offset pixelsPerSecond{};
  double confidence = 0;
  core::Duration duration{};
  Offset offset{};  // newest position minus oldest in the window
};

class VelocityTracker {
 public:
  explicit VelocityTracker(PointerDeviceKind kind = PointerDeviceKind::touch) : kind_(kind) {}
  void addPosition(core::Duration time, Offset position);
  std::optional<VelocityEstimate> getVelocityEstimate() const;
  Velocity getVelocity() const;
  PointerDeviceKind kind() const { return kind_; }

 private:
  struct Sample {
    core::Duration time{};
    Offset position{};
  };
  PointerDeviceKind kind_;
  std::vector<Sample> samples_;  // ring of the last 20
  size_t index_ = 0;
};

}  // namespace ui
