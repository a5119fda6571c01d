#pragma once
// The six times of one calendar day as UTC instants, before presentation.

#include <optional>

#include "core/date_time.h"
#include "mirvex/src/calculation_parameters.h"
#include "mirvex/src/coordinates.h"

namespace mirvex {

struct DayTimes {
  core::DateTime fajr, sunrise, dhuhr, asr, maghrib, isha;

  // The day of `date` (midnight UTC) at `coordinates`, adjusted and rounded; absent when the
  // Sun does not allow it (no sunrise or sunset, no Asr, or, iterative only, times out of
  // order). Throws the night-portions FormatError of CalculationParameters, and
  // core::ArgumentError ("portion") for a twilight-angle portion that is no finite part of the
  // night (an angle that is not a number).
  static std::optional<DayTimes> compute(const Coordinates& coordinates, const core::DateTime& date,
                                         const CalculationParameters& parameters);

  // Every time moved by n × 24 hours.
  DayTimes shifted(int n) const;

  bool operator==(const DayTimes&) const = default;
};

}  // namespace mirvex
