#include "mirvex/src/calculation_vocabulary.h"

#include <cmath>

#include "core/errors.h"

namespace mirvex {

NightPortions nightPortionsOf(HighLatitudeRule rule, double fajrAngle, std::optional<double> ishaAngle) {
  switch (rule) {
    case HighLatitudeRule::middle_of_the_night:
      return {1.0 / 2.0, 1.0 / 2.0};
    case HighLatitudeRule::seventh_of_the_night:
      return {1.0 / 7.0, 1.0 / 7.0};
    case HighLatitudeRule::twilight_angle:
      if (!ishaAngle) throw core::FormatError("ishaAngle's value isn't define");
      return {fajrAngle / 60.0, *ishaAngle / 60.0};
  }
  return {1.0 / 2.0, 1.0 / 2.0};
}

HighLatitudeRule recommendedHighLatitudeRule(const Coordinates& coordinates) {
  return std::fabs(coordinates.latitude) > 48 ? HighLatitudeRule::seventh_of_the_night
                                              : HighLatitudeRule::middle_of_the_night;
}

ShadowLength getShadowLength(Madhab madhab) {
  return madhab == Madhab::hanafi ? ShadowLength::double_ : ShadowLength::single;
}

}  // namespace mirvex
