#pragma once
// The Sun on one calendar day at one place: its coordinates on the day and its neighbours,
// and the hours (decimal, after midnight UTC) of transit, rise, set and any other altitude.

#include <cmath>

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
  SolarCoordinates(double julianDay, Side side, SunPart part = SunPart::whole);
  SolarCoordinates() = default;  // uninitialised, for arrays that are filled before use

  // The Suns of several days, out[k] as SolarCoordinates(julianDay[k], side, parts[k]) gives
  // it: their steps are independent, and taken side by side (four at a time) the processor
  // overlaps them.
  static void fill(const double* julianDay, const SunPart* parts, int n, Side side, SolarCoordinates* out);
};

class SolarTime {
 public:
  // `date` is midnight UTC of the day.
  SolarTime(const core::DateTime& date, const Coordinates& observer, HourAngleCorrection correction);
  // The same from the coordinates of the day before, the day and the day after, so that
  // consecutive days can share them.
  SolarTime(const Coordinates& observer, HourAngleCorrection correction, const SolarCoordinates& prevSolar,
            const SolarCoordinates& solar, const SolarCoordinates& nextSolar);

  // Neither `sunrise` nor `sunset` (NaN; `transit` too unless withTransit), for a caller that
  // searches for them together with its other hour angles: the asks below, given to
  // Astronomical::searchHourAngles, give what the members and functions give. The asks point
  // into this object.
  static SolarTime unsearched(const Coordinates& observer, HourAngleCorrection correction,
                              const SolarCoordinates& prevSolar, const SolarCoordinates& solar,
                              const SolarCoordinates& nextSolar, bool withTransit);
  // The same with the sine and cosine of the observer's latitude at hand (a day's two
  // SolarTimes share them), or the whole basis of the day (Astronomical::basis of the latitude
  // and `solar`'s declination).
  static SolarTime unsearched(const Coordinates& observer, double sinLatitude, double cosLatitude,
                              HourAngleCorrection correction, const SolarCoordinates& prevSolar,
                              const SolarCoordinates& solar, const SolarCoordinates& nextSolar, bool withTransit);
  static SolarTime unsearched(const Coordinates& observer, const Astronomical::Basis& basis,
                              HourAngleCorrection correction, const SolarCoordinates& prevSolar,
                              const SolarCoordinates& solar, const SolarCoordinates& nextSolar,
                              bool withTransit);

  // The cosine of the horizon's hour angle (−50′) on a day of that basis: beyond ±1 the Sun
  // does not cross it; near ±1 it grazes it.
  static double horizonCosine(const Astronomical::Basis& basis);
  double horizonCosine() const { return horizonCosH0_; }
  // The sines and cosines of the latitude and the day's declination.
  const Astronomical::Basis& basis() const { return track_.basis; }

  // The hour at which the Sun is at `angle` degrees (negative below the horizon); NaN when it
  // never is.
  double hourAngle(double angle, bool afterTransit) const;
  // The hour of Asr for the shadow length; NaN when the Sun casts no such shadow after transit.
  double afternoon(ShadowLength shadowLength) const;

  // Whether the Sun crosses the horizon on the day (else `sunrise` and `sunset` are NaN).
  bool risesAndSets() const { return !std::isnan(horizonH0_); }
  // The searches of sunrise (afterTransit false), sunset and hourAngle, into `out`.
  void horizonAsk(bool afterTransit, Astronomical::Ask& out) const {
    out.track = &track_;
    out.afterTransit = afterTransit;
    out.angle = -50.0 / 60.0;  // refraction and the Sun's radius
    out.H0 = horizonH0_;
    out.cosH0 = horizonCosH0_;
  }
  void hourAngleAsk(double angle, bool afterTransit, Astronomical::Ask& out) const;
  // The same with the angle's sine at hand (a caller asking for many days takes it once).
  void hourAngleAsk(double angle, double sinAngle, bool afterTransit, Astronomical::Ask& out) const {
    Astronomical::ask(track_, afterTransit, angle, sinAngle, out);
  }
  // afternoon's search; false where afternoon is NaN without one. afternoonOf(hours) is
  // afternoon from what the search gave.
  bool afternoonAsk(ShadowLength shadowLength, Astronomical::Ask& out) const;
  double afternoonOf(double searched) const;

  // Asr's altitude for the shadow length (degrees).
  double asrAltitude(ShadowLength shadowLength) const;
  // The Sun's altitude at an hour of the day, by the day's interpolated position.
  double altitudeAtHour(double hours) const { return Astronomical::altitudeAt(track_, hours / 24); }
  // Where the Sun at transit stands within a quarter of a degree of the one-shadow altitude (or
  // below it), its altitude barely changes around Asr and an hour-angle search's steps may go
  // astray: there both shadows' Asr are asked of every day (asrNearNoonOf), which both madhabs'
  // days need alike. Away from it the Sun takes half an hour and more after transit to sink to
  // the one-shadow altitude.
  bool asrNearNoon() const;
  // The hour after transit at which the Sun first sinks through `altitude`, to a microsecond:
  // from the hour angle of the altitude on the day's declination, corrected by the altitude's
  // rate of the day's interpolated position; NaN where it does not reach the altitude after
  // transit, or does not sink under it before the lower transit.
  double descentThrough(double altitude) const;
  // The Asr on the Sun's descent through the shadow's altitude: the search `searched`
  // (afternoon's) where the Sun stands 20° or more high at noon or where it sinks through the
  // altitude within two minutes of the search, else descentThrough (a search that lands
  // elsewhere, or nowhere, where the Sun does sink through it). Which Asr a day takes, and the
  // two shadows' order, the day engine's finishedInOrder settles.
  double onDescent(ShadowLength shadowLength, double searched) const;
  // Near noon: onDescent with the iterative correction's refusals (an altitude of 16′ or less,
  // above the noon altitude, an Asr not after transit). (Those refusals cannot meet a day away
  // from noon: asrNearNoon takes those.)
  double asrNearNoonOf(ShadowLength shadowLength, double searched) const;
  // The Sun's descent through the shadow's altitude itself, with the same refusals.
  double asrDescent(ShadowLength shadowLength) const;
  // Whether the other shadow's Asr on the descent (within two minutes of the Sun's) may lie on
  // the wrong side of `t`, this shadow's (the one-shadow Asr first): only where the Sun, two
  // minutes on (or before), is already through (or not yet through) the other altitude.
  bool mayCross(ShadowLength shadowLength, double t) const;

  Coordinates observer;
  SolarCoordinates solar, prevSolar, nextSolar;
  double approximateTransit;
  HourAngleCorrection hourAngleCorrection;
  double transit, sunrise, sunset;  // NaN sunrise and sunset where the Sun stays up or down

 private:
  SolarTime(const Coordinates& observer, const Astronomical::Basis& basis, HourAngleCorrection correction,
            const SolarCoordinates& prevSolar, const SolarCoordinates& solar, const SolarCoordinates& nextSolar,
            bool withTransit, bool searched);
  // Whether the Sun sinks through `altitude` within two minutes of the hour `t`, after transit.
  bool landsOnDescent(double altitude, double t) const;
  // Whether the iterative correction refuses the altitude (asrNearNoonOf's refusals).
  bool refusesAltitude(double altitude) const;
  Astronomical::Track track_;
  double horizonH0_, horizonCosH0_;  // the horizon's hour angle (degrees) and its cosine
};

}  // namespace mirvex
