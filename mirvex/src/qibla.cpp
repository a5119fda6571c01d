/*
 * Computes the bearing on a sphere from latitude and longitude alone.
 */
#include "mirvex/src/qibla.h"

#include <cmath>

#include "mirvex/src/internal/astronomical.h"

namespace mirvex {

const Coordinates& QiblaUtil::makkah() {
  static const Coordinates kaaba{21.4225241, 39.8261818};
  return kaaba;
}

double QiblaUtil::calculateQiblaDirection(const Coordinates& coordinates) {
  constexpr double kD2R = DoubleUtil::kDegreesToRadians;
  const Coordinates& k = makkah();
  double phi = coordinates.latitude * kD2R;
  double phiK = k.latitude * kD2R;
  double deltaLambda = (k.longitude - coordinates.longitude) * kD2R;
  double y = std::sin(deltaLambda);
  // Both atan2 arguments are the usual bearing terms divided by cos(phiK), which is positive, so
  // the quadrant is kept.
  double x = std::cos(phi) * std::tan(phiK) - std::sin(phi) * std::cos(deltaLambda);
  double bearing = std::atan2(y, x) * DoubleUtil::kRadiansToDegrees;
  // atan2 gives -180 to 180; -90 becomes 270.
  return DoubleUtil::unwindAngle(bearing);
}

}  // namespace mirvex
