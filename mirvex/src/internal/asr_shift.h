#pragma once
// How much later the Asr of one shadow length falls than that of another at a place on a day:
// what an official row published for the other school is shifted by, on both faces.

#include "mirvex/src/calculation_vocabulary.h"
#include "mirvex/src/coordinates.h"
#include "mirvex/src/internal/side.h"

namespace mirvex {

// (afternoon(wanted) − afternoon(published)) in minutes for the day whose midnight UTC has
// the Julian day `julianDay`; NaN when the Sun reaches either shadow length not at all.
double asrShiftMinutes(Side side, double julianDay, const Coordinates& place, HourAngleCorrection correction,
                       int wantedShadow, int publishedShadow);

}  // namespace mirvex
