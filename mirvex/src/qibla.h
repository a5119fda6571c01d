#pragma once
// The direction of prayer: the initial great-circle bearing to the Kaaba, degrees clockwise
// from true north in [0, 360).

#include "mirvex/src/coordinates.h"

namespace mirvex {

struct QiblaUtil {
  QiblaUtil() = delete;
  static const Coordinates& makkah();  // 21.4225241, 39.8261818
  static double calculateQiblaDirection(const Coordinates& coordinates);
};

struct Qibla {
  explicit Qibla(const Coordinates& coordinates)
      : direction(QiblaUtil::calculateQiblaDirection(coordinates)) {}
  // A bearing the caller already has (the compass passes computed bearings on).
  explicit Qibla(double direction) : direction(direction) {}

  double direction;
};

}  // namespace mirvex
