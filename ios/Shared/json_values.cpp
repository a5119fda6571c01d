/*
 * Turns a JSON number into a signed 64-bit integer when it holds exactly such a value, and gives
 * nothing for other kinds of value, fractions and numbers out of range.
 */
#include "ios/Shared/json_values.h"

#include <cmath>

#include "core/json.h"

namespace ios {

std::optional<int64_t> exactInteger(const core::Json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<int64_t>();
  if (value.is_number_unsigned()) {
    const auto u = value.get<uint64_t>();
    // From 2^63 up, the cast below would give a negative number.
    if (u > uint64_t(INT64_MAX)) return std::nullopt;
    return int64_t(u);
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // Whole and inside [-2^63, 2^63): the conversion below is exact.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) {
      return std::nullopt;
    }
    return int64_t(d);
  }
  return std::nullopt;
}

}  // namespace ios
