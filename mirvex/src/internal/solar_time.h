#pragma once
// The Sun on one calendar day at one place: its coordinates on the day and its neighbours,
// and the hours (decimal, after midnight UTC) of transit, rise, set and any other altitude.

#include "core/date_time.h"
#include "mirvex/src/calculation_vocabulary.h"
#include "mirvex/src/coordinates.h"
#include "mirvex/src/internal/astronomical.h"
#include "mirvex/src/internal/side.h"

namespace mirvex {

// A day's Sun whole, or only where it stands: the days around the one computed lend their
// declination and right ascension to its interpolations, never their sidereal time, whose
// nutation is half a Sun's sines and cosines.
enum class SunPart { whole, position };

struct SolarCoordinates {
  double declination;           // degrees
  double rightAscension;        // degrees, [0, 360)
  double apparentSiderealTime;  // degrees; NaN for a position

  // The app's series: T³ as T·T·T, the sidereal day count (T·36525 + 2451545) − 2451545.
  explicit SolarCoordinates(double julianDay) : SolarCoordinates(julianDay, Side::app) {}
  // The extensions' series differs only there: T³ by std::pow, the day count T·36525.
  // The last 64 days asked for are remembered per thread (astronomical.cpp).
  SolarCoordinates(double julianDay, Side side, SunPart part = SunPart::whole);
  SolarCoordinates() = default;  // uninitialised, for arrays that are filled before use
};

class SolarTime {
 public:
  // `date` is midnight UTC of the day.
  SolarTime(const core::DateTime& date, const Coordinates& observer, HourAngleCorrection correction);
  // The same from the coordinates of the day before, the day and the day after, so that
  // consecutive days can share them.
  SolarTime(const Coordinates& observer, HourAngleCorrection correction, const SolarCoordinates& prevSolar,
            const SolarCoordinates& solar, const SolarCoordinates& nextSolar);

  // Only `sunrise`; `transit` and `sunset` are NaN. For the next day's sunrise of a day.
  static SolarTime sunriseOnly(const Coordinates& observer, HourAngleCorrection correction,
                               const SolarCoordinates& prevSolar, const SolarCoordinates& solar,
                               const SolarCoordinates& nextSolar);

  // The hour at which the Sun is at `angle` degrees (negative below the horizon); NaN when it
  // never is.
  double hourAngle(double angle, bool afterTransit) const;
  // The hour of Asr for the shadow length; NaN when the Sun casts no such shadow after transit.
  double afternoon(ShadowLength shadowLength) const;

  Coordinates observer;
  SolarCoordinates solar, prevSolar, nextSolar;
  double approximateTransit;
  HourAngleCorrection hourAngleCorrection;
  double transit, sunrise, sunset;  // NaN sunrise and sunset where the Sun stays up or down

 private:
  SolarTime(const Coordinates& observer, HourAngleCorrection correction, const SolarCoordinates& prevSolar,
            const SolarCoordinates& solar, const SolarCoordinates& nextSolar, bool withSunset);
  Astronomical::Track track_;
};

}  // namespace mirvex
