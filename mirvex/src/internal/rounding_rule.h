#pragma once
// How a decimal hour becomes an instant and how an instant is rounded to the minute, one
// constant rule per Rounding value.

#include <optional>

#include "core/date_time.h"
#include "mirvex/src/calculation_parameters.h"

namespace mirvex {

struct RoundingRule {
  TimePrecision precision;
  MinuteRounding startRounding;    // Fajr, Dhuhr, Asr, Maghrib and Isha
  MinuteRounding sunriseRounding;  // sunrise

  static const RoundingRule& of(Rounding rounding);

  // `date` (midnight UTC of the day) plus `hours`; absent for a non-finite hour.
  std::optional<core::DateTime> instant(const core::DateTime& date, double hours) const;
  core::DateTime start(const core::DateTime& t) const { return round(t, startRounding); }
  core::DateTime sunrise(const core::DateTime& t) const { return round(t, sunriseRounding); }

 private:
  core::DateTime round(const core::DateTime& t, MinuteRounding mode) const;
};

}  // namespace mirvex
