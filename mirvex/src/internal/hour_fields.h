#pragma once
// A decimal hour cut into a clock reading as both faces cut it: whole hours ⌊x⌋, the whole
// minutes of the rest, the whole seconds of what is left, each a floor. A day cuts seven hours
// or more, so the floors are taken here rather than called from the C library, which a build
// for the baseline x86-64 cannot inline.

#include <cmath>
#include <cstdint>

namespace mirvex {

// std::floor(x), −0 and all: below 2^52 a double converts to a 64-bit integer exactly.
inline double floorOf(double x) {
  if (!(std::fabs(x) < 4503599627370496.0)) return std::floor(x);
  double n = static_cast<double>(static_cast<int64_t>(x));
  if (n > x) n -= 1;
  return n == 0 ? std::copysign(0.0, x) : n;
}

struct HourFields {
  double hours, minutes, seconds;
};

inline HourFields hourFields(double x) {
  const double hours = floorOf(x);
  const double minutes = floorOf((x - hours) * 60.0);
  const double seconds = floorOf((x - (hours + minutes / 60.0)) * 3600.0);
  return {hours, minutes, seconds};
}

}  // namespace mirvex
