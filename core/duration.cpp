/*
 * Writes a Duration as signed clock text, working from its magnitude.
 */
#include "core/duration.h"

#include <fmt/format.h>

namespace core {

std::string Duration::toString() const {
  // Adding one before negating lets INT64_MIN through without signed overflow.
  uint64_t us = us_ < 0 ? static_cast<uint64_t>(-(us_ + 1)) + 1 : static_cast<uint64_t>(us_);
  uint64_t h = us / kMicrosPerHour;
  uint64_t m = us / kMicrosPerMinute % 60;
  uint64_t s = us / kMicrosPerSecond % 60;
  uint64_t f = us % kMicrosPerSecond;
  return fmt::format("{}{}:{:02}:{:02}.{:06}", us_ < 0 ? "-" : "", h, m, s, f);
}

}  // namespace core
