#pragma once
// The Qibla as the extensions compute it: the initial great-circle bearing to the Kaaba,
// degrees clockwise from true north. The arithmetic is written in the extensions' own order
// (the Kaaba's longitude in radians less the place's, a negative bearing plus 360, and no
// other wrapping), so a bearing may differ from the app's QiblaUtil in its last bits, and a
// bearing that rounds to 360 stays 360.

#include "mirvex/src/coordinates.h"

namespace mirvex::ext {

struct Qibla {
  explicit Qibla(const Coordinates& coordinates);
  double direction;
};

}  // namespace mirvex::ext
