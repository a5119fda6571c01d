#pragma once
// The Moonsighting Committee's seasonal twilight: minutes between sunrise and Fajr, or sunset
// and Isha, that grow with latitude and follow the days since the winter solstice.

#include "core/date_time.h"

namespace mirvex {

// Days since the solstice that opens the local winter (the December one in the north, the
// June one in the south).
int daysSinceSolstice(int dayOfYear, int year, double latitude);
core::DateTime seasonAdjustedMorningTwilight(int dayOfYear, int year, const core::DateTime& sunrise,
                                             double latitude);
core::DateTime seasonAdjustedEveningTwilight(int dayOfYear, int year, const core::DateTime& sunset,
                                             double latitude);

}  // namespace mirvex
