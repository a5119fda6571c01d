#pragma once
// The Moonsighting Committee's seasonal twilight: minutes between sunrise and Fajr, or sunset
// and Isha, that grow with latitude and follow the days since the winter solstice.

#include <cstdint>

#include "core/date_time.h"
#include "mirvex/src/calculation_vocabulary.h"

namespace mirvex {

// Days since the solstice that opens the local winter (the December one in the north, the
// June one in the south).
int daysSinceSolstice(int dayOfYear, int year, double latitude);
// The seasonal minutes as whole seconds, rounded half away from zero: Fajr lies this long
// before sunrise, Isha this long after sunset (with the Shafaq's curve).
int64_t morningTwilightSeconds(int dayOfYear, int year, double latitude);
int64_t eveningTwilightSeconds(int dayOfYear, int year, double latitude, Shafaq shafaq = Shafaq::general);
core::DateTime seasonAdjustedMorningTwilight(int dayOfYear, int year, const core::DateTime& sunrise,
                                             double latitude);
core::DateTime seasonAdjustedEveningTwilight(int dayOfYear, int year, const core::DateTime& sunset,
                                             double latitude);

}  // namespace mirvex
