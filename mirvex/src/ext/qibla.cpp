#include "mirvex/src/ext/qibla.h"

#include <cmath>

namespace mirvex::ext {

namespace {

constexpr double kPi = 3.141592653589793;
// Only these two values of the Kaaba's position (21.4225241° N, 39.8261818° E) enter.
const double kMakkahLongitude = 39.8261818 * kPi / 180;
const double kMakkahLatitudeTangent = std::tan(21.4225241 * kPi / 180);

}  // namespace

Qibla::Qibla(const Coordinates& c) {
  double dL = kMakkahLongitude - c.longitude * kPi / 180;
  double phi = c.latitude * kPi / 180;
  double y = std::sin(dL);
  double x = std::cos(phi) * kMakkahLatitudeTangent - std::sin(phi) * std::cos(dL);
  double d = std::atan2(y, x) * 180 / kPi;
  direction = d - std::floor(d / 360) * 360;
}

}  // namespace mirvex::ext
