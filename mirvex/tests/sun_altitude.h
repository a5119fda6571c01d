#pragma once
// The Sun's altitude at an instant, from the same solar theory the library computes with:
// a check of computed times that does not go through the hour-angle search.

#include "core/date_time.h"
#include "mirvex/src/coordinates.h"
#include "mirvex/src/internal/astronomical.h"
#include "mirvex/src/internal/solar_time.h"

namespace mirvex::testing {

inline double sunAltitudeAt(const core::DateTime& t, const Coordinates& place) {
  auto f = t.toUtc().fields();
  double hours = f.hour + f.minute / 60.0 + (f.second + f.millisecond / 1e3 + f.microsecond / 1e6) / 3600.0;
  SolarCoordinates sun(CalendricalHelper::julianDay(static_cast<int>(f.year), f.month, f.day, hours));
  double hourAngle = sun.apparentSiderealTime + place.longitude - sun.rightAscension;
  return Astronomical::altitudeOfCelestialBody(place.latitude, sun.declination, hourAngle);
}

}  // namespace mirvex::testing
