#pragma once
// The low-precision solar theory of Meeus's Astronomical Algorithms: Julian Day, solar
// coordinates with nutation, sidereal time, three-point interpolation, transit and hour-angle
// corrections. Pure functions on doubles in degrees.

#include <cstdint>
#include <optional>

#include "core/date_time.h"
#include "mirvex/src/calculation_vocabulary.h"
#include "mirvex/src/coordinates.h"

namespace mirvex {

struct DoubleUtil {
  DoubleUtil() = delete;
  static constexpr double kDegreesToRadians = 0.017453292519943295;
  static constexpr double kRadiansToDegrees = 57.29577951308232;
  // x − 360·⌊x/360⌋, in [0, 360).
  static double unwindAngle(double x);
  // unwindAngle's value, bit for bit, without its division: what the library's steps call.
  static double unwound(double x);
  // unwound(x) for an angle that mostly lies within [0, 360) already (an unwound angle moved by
  // a few degrees), which unwound leaves as it is.
  static double unwoundNear(double x);
  // std::round(x / 360), bit for bit, mostly without the call: the whole turns in x.
  static double turnsOf(double x);
  // std::pow(x, 3), the extensions' T³, mostly without the call: the same bits at every
  // midnight of the years −100,000 to 100,000 (and wherever the power function errs by under
  // 0.55 of a unit in the last place).
  static double powCube(double x);
};

struct CalendricalHelper {
  CalendricalHelper() = delete;
  // The Julian Day of a Gregorian day at `hours` (decimal, UTC).
  static double julianDay(int year, int month, int day, double hours = 0);
  // julianDay of the date-time's day at hour + minute/60 of its clock.
  static double julianDayByDate(const core::DateTime& t);
  // The Julian Day of 0:00 UTC of a day number (days since 1970-01-01), which each face's
  // julianDay gives exactly (a sum of whole and half days) from the year 1 to beyond the year
  // 97,000; nothing outside, where their integer arithmetic parts.
  static std::optional<double> julianDayOfMidnight(int64_t days) {
    if (days < -719162 || days > 35'000'000) return std::nullopt;
    return static_cast<double>(days) + 2440587.5;
  }
};

struct Astronomical {
  Astronomical() = delete;
  // T is Julian centuries from J2000.
  static double meanSolarLongitude(double T);
  static double meanLunarLongitude(double T);
  static double ascendingLunarNodeLongitude(double T);
  static double meanSolarAnomaly(double T);
  static double solarEquationOfTheCenter(double T, double M);
  static double apparentSolarLongitude(double T, double L0);
  static double meanObliquityOfTheEcliptic(double T) {
    return 23.439291 - 0.013004167 * T - 0.0000001639 * T * T + 0.0000005036 * T * T * T;
  }
  static double apparentObliquityOfTheEcliptic(double T, double meanObliquity);
  static double meanSiderealTime(double T);
  static double nutationInLongitude(double L0, double Lp, double omega);
  static double nutationInObliquity(double L0, double Lp, double omega);
  static double altitudeOfCelestialBody(double latitude, double declination, double hourAngle);
  // The fraction of the day at which the Sun transits, kept within half a day of the local
  // noon expected at the longitude (the same for either correction).
  static double approximateTransit(HourAngleCorrection mode, double longitude, double siderealTime,
                                   double rightAscension);
  // Decimal hours.
  static double correctedTransit(double approximateTransit, double longitude, double siderealTime,
                                 double rightAscension, double previousRightAscension,
                                 double nextRightAscension);
  // Decimal hours at which the Sun is at `angle` before or after transit; NaN when it is never.
  static double correctedHourAngle(const Coordinates& observer, bool afterTransit, HourAngleCorrection mode,
                                   double approximateTransit, double angle, double siderealTime,
                                   double rightAscension, double previousRightAscension,
                                   double nextRightAscension, double declination, double previousDeclination,
                                   double nextDeclination);
  // The sines and cosines that every hour angle of one day at one place shares.
  struct Basis {
    double sinLatitude, cosLatitude, sinDeclination, cosDeclination;
  };
  static Basis basis(double latitude, double declination);
  // The same from the latitude's sine and cosine, which a day's two Suns at a place share.
  static Basis basis(double sinLatitude, double cosLatitude, double declination);
  // The basis of `declination` from that of a declination near it (a neighbouring day's): its
  // sine and cosine turned by the difference, within a unit or two in the last place of
  // basis()'s. For tests whose bounds lie far from the last bits.
  static Basis nearBasis(const Basis& near, double nearDeclination, double declination);
  // Everything else the hour angles of one day at one place share, taken once: the approximate
  // transit, and the sums and differences of the neighbouring days' steps that every
  // interpolation adds (a + b and b − a of interpolateAngles and interpolate).
  struct Track {
    Basis basis;
    HourAngleCorrection mode;
    double approximateTransit, westLongitude, siderealTime;
    double rightAscension, rightAscensionSum, rightAscensionTurn;
    double declination, declinationSum, declinationTurn;
  };
  static Track track(const Basis& basis, HourAngleCorrection mode, double approximateTransit,
                     double longitude, double siderealTime, double rightAscension,
                     double previousRightAscension, double nextRightAscension, double declination,
                     double previousDeclination, double nextDeclination);
  static double correctedTransit(const Track& track);
  static double correctedHourAngle(const Track& track, bool afterTransit, double angle);
  // The Sun's altitude (degrees) at the fraction `m` of the day, from the day's interpolated
  // position: what each step of correctedHourAngle measures.
  static double altitudeAt(const Track& track, double m);
  // The same, and how fast it changes there (degrees a day): the hour angle's turn and the
  // declination's move through the day, of the same interpolated position.
  static double altitudeAt(const Track& track, double m, double& rate);
  // One of correctedHourAngle's searches: on the day of `track`, before or after transit, for
  // the altitude `angle`, from the hour angle H0 (degrees) at which the Sun would be there on
  // the day's declination, and its cosine (hour angles of one altitude share them).
  struct Ask {
    const Track* track;
    bool afterTransit;
    double angle, H0, cosH0;
  };
  // The ask of correctedHourAngle(track, afterTransit, angle) with the angle's sine, into
  // `out` (asks are filled in place: a copy of one just written stalls the processor).
  static void ask(const Track& track, bool afterTransit, double angle, double sinAngle, Ask& out);
  // Each ask's hours into hours[k]. The searches are taken side by side, step by step across
  // them: they are independent, and the processor overlaps them. Each gives what it gives alone.
  static void searchHourAngles(const Ask* asks, int n, double* hours);
  // y2 today, y1 yesterday, y3 tomorrow; n the fraction of the day.
  static double interpolate(double y2, double y1, double y3, double n) {
    double a = y2 - y1;
    double b = y3 - y2;
    double c = b - a;
    return y2 + (n / 2) * (a + b + n * c);
  }
  static double interpolateAngles(double y2, double y1, double y3, double n);
};

}  // namespace mirvex
