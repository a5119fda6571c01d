/*
 * Compares the afternoon times of two shadow lengths under the same Sun.
 */
#include "mirvex/src/internal/asr_shift.h"

#include "mirvex/src/internal/solar_time.h"

namespace mirvex {

namespace {

// Any factor other than 2 counts as the single shadow.
ShadowLength shadowLength(int factor) { return factor == 2 ? ShadowLength::double_ : ShadowLength::single; }

}  // namespace

double asrShiftMinutes(Side side, double julianDay, const Coordinates& place, HourAngleCorrection correction,
                       int wantedShadow, int publishedShadow) {
  const SolarCoordinates before(julianDay - 1, side), day(julianDay, side), after(julianDay + 1, side);
  const SolarTime solar(place, correction, before, day, after);
  // Hours become minutes: 16.25 wanted against 15.5 published gives 45.
  return (solar.afternoon(shadowLength(wantedShadow)) - solar.afternoon(shadowLength(publishedShadow))) * 60;
}

}  // namespace mirvex
