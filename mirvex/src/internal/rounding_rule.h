#pragma once
// How a decimal hour becomes an instant and how an instant is rounded to the minute, one
// constant rule per Rounding value.

#include <optional>

#include "core/date_time.h"
#include "mirvex/src/calculation_vocabulary.h"

namespace mirvex {

struct RoundingRule {
  TimePrecision precision;
  MinuteRounding startRounding;    // Fajr, Dhuhr, Asr, Maghrib and Isha
  MinuteRounding sunriseRounding;  // sunrise

  static const RoundingRule& of(Rounding rounding);

  // `date` (midnight UTC of the day) plus `hours`; absent for a non-finite hour.
  std::optional<core::DateTime> instant(const core::DateTime& date, double hours) const {
    return instantAt(date, hours, precision);
  }
  core::DateTime start(const core::DateTime& t) const { return rounded(t, startRounding, precision); }
  core::DateTime sunrise(const core::DateTime& t) const { return rounded(t, sunriseRounding, precision); }

  // With wholeSeconds the hours are floored to a second (TimeComponents), with microseconds to
  // a microsecond.
  static std::optional<core::DateTime> instantAt(const core::DateTime& date, double hours, TimePrecision precision);
  // The minute rounding of `t`; with wholeSeconds the fraction of a second is dropped first.
  static core::DateTime rounded(const core::DateTime& t, MinuteRounding mode, TimePrecision precision);
};

}  // namespace mirvex
