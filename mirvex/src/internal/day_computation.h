#pragma once
// DayTimes::compute with the Sun's coordinates already at hand. The Sun's coordinates depend
// on the day only, so searches over latitudes or neighbouring days evaluate each day once.

#include <optional>

#include "mirvex/src/day_times.h"
#include "mirvex/src/internal/solar_time.h"

namespace mirvex {

// The Sun on the day before `date`, on `date`, and the two days after.
struct SunAround {
  const SolarCoordinates& yesterday;
  const SolarCoordinates& today;
  const SolarCoordinates& tomorrow;
  const SolarCoordinates& after;
};

std::optional<DayTimes> computeDay(const Coordinates& coordinates, const core::DateTime& date,
                                   const CalculationParameters& parameters, const SunAround& sun);

}  // namespace mirvex
