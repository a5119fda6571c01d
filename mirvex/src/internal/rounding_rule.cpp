#include "mirvex/src/internal/rounding_rule.h"

#include <cmath>

#include "core/civil.h"
#include "mirvex/src/date_components.h"

namespace mirvex {

using core::DateTime;

namespace {

constexpr RoundingRule kNearest{TimePrecision::wholeSeconds, MinuteRounding::nearest,
                                MinuteRounding::nearest};
constexpr RoundingRule kUp{TimePrecision::wholeSeconds, MinuteRounding::up, MinuteRounding::up};
constexpr RoundingRule kNone{TimePrecision::wholeSeconds, MinuteRounding::none, MinuteRounding::none};
constexpr RoundingRule kStartsUpSunriseDown{TimePrecision::microseconds, MinuteRounding::up,
                                            MinuteRounding::down};

}  // namespace

const RoundingRule& RoundingRule::of(Rounding rounding) {
  switch (rounding) {
    case Rounding::nearest:
      return kNearest;
    case Rounding::up:
      return kUp;
    case Rounding::none:
      return kNone;
    case Rounding::startsUpSunriseDown:
      return kStartsUpSunriseDown;
  }
  return kNearest;
}

std::optional<DateTime> RoundingRule::instantOfFields(const DateTime& date, double hours,
                                                      TimePrecision precision) {
  // Hours beyond two billion (a huge twilight angle) are no time of any day, and casting them to
  // a clock reading or a microsecond count would overflow.
  constexpr double kReachHours = 2e9;
  if (!std::isfinite(hours) || std::fabs(hours) > kReachHours) return std::nullopt;
  if (precision == TimePrecision::wholeSeconds) {
    // TimeComponents::fromDouble's reading; within that reach its hours are an int.
    const HourFields f = hourFields(hours);
    return TimeComponents{static_cast<int>(f.hours), static_cast<int>(f.minutes), static_cast<int>(f.seconds)}
        .dateComponents(date);
  }
  return date.add(core::Duration::microseconds(static_cast<int64_t>(std::floor(hours * 3'600'000'000.0))));
}

}  // namespace mirvex
