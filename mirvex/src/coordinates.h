#pragma once
// A place on the Earth in degrees, north and east positive. No range check here: the callers
// that need one (the day's times, the Malaysian zones) apply their own.

namespace mirvex {

struct Coordinates {
  double latitude = 0;
  double longitude = 0;

  bool operator==(const Coordinates&) const = default;
};

}  // namespace mirvex
