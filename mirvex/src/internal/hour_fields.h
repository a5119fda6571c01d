#pragma once
// A decimal hour cut into a clock reading as both faces cut it: whole hours ⌊x⌋, the whole
// minutes of the rest, the whole seconds of what is left, each a floor. A day cuts seven hours
// or more: the chain of floors is taken here rather than in calls to the C library (which a
// build for the baseline x86-64 cannot inline), and the usual hour's seconds in one step.

#include <cmath>
#include <cstdint>
#include <optional>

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

// hours·3600 + minutes·60 + seconds of hourFields(x) in one step, where that is sure: for
// |x| < 100 the cut's roundings move its seconds by under 5e-11 and 3600·x rounds by under
// 4e-11, so where 3600·x lies more than 1e-9 from a whole number both are ⌊3600·x⌋. Nothing
// elsewhere (cut the hour). A day's hours are almost never that close.
inline std::optional<int64_t> wholeSecondsOf(double x) {
  if (!(std::fabs(x) < 100)) return std::nullopt;
  const double p = x * 3600.0;
  const double n = floorOf(p);
  if (!(p - n > 1e-9 && n + 1 - p > 1e-9)) return std::nullopt;
  return static_cast<int64_t>(n);
}

}  // namespace mirvex
