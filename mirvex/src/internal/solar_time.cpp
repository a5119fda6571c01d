#include "mirvex/src/internal/solar_time.h"

#include <cmath>

#include "mirvex/src/date_components.h"
#include "mirvex/src/internal/astronomical.h"

namespace mirvex {

namespace {

constexpr double kD2R = DoubleUtil::kDegreesToRadians;
constexpr double kR2D = DoubleUtil::kRadiansToDegrees;
constexpr double kHorizon = -50.0 / 60.0;  // refraction and the Sun's radius
constexpr double kMinimumAsrAltitude = 16.0 / 60.0;

SolarCoordinates coordinatesOn(const core::DateTime& t) {
  return SolarCoordinates(CalendricalHelper::julianDayByDate(t));
}

int64_t wholeSeconds(double hours) {
  auto c = TimeComponents::fromDouble(hours);
  return int64_t{c.hours} * 3600 + c.minutes * 60 + c.seconds;
}

}  // namespace

SolarCoordinates::SolarCoordinates(double julianDay) {
  double T = (julianDay - 2451545.0) / 36525;
  double L0 = Astronomical::meanSolarLongitude(T);
  double Lp = Astronomical::meanLunarLongitude(T);
  double omega = Astronomical::ascendingLunarNodeLongitude(T);
  double lambda = Astronomical::apparentSolarLongitude(T, L0) * kD2R;
  double theta0 = Astronomical::meanSiderealTime(T);
  double dPsi = Astronomical::nutationInLongitude(L0, Lp, omega);
  double dEpsilon = Astronomical::nutationInObliquity(L0, Lp, omega);
  double epsilon0 = Astronomical::meanObliquityOfTheEcliptic(T);
  double epsilonApparent = Astronomical::apparentObliquityOfTheEcliptic(T, epsilon0) * kD2R;
  declination = std::asin(std::sin(epsilonApparent) * std::sin(lambda)) * kR2D;
  rightAscension = DoubleUtil::unwindAngle(
      std::atan2(std::cos(epsilonApparent) * std::sin(lambda), std::cos(lambda)) * kR2D);
  // The true obliquity (mean plus nutation), not the apparent one.
  apparentSiderealTime = theta0 + ((dPsi * 3600) * std::cos((epsilon0 + dEpsilon) * kD2R)) / 3600;
}

SolarTime::SolarTime(const core::DateTime& date, const Coordinates& observer, HourAngleCorrection correction)
    : SolarTime(observer, correction, coordinatesOn(date.subtract(core::Duration::hours(24))),
                coordinatesOn(date), coordinatesOn(date.add(core::Duration::hours(24)))) {}

SolarTime::SolarTime(const Coordinates& observer, HourAngleCorrection correction,
                     const SolarCoordinates& prevSolar, const SolarCoordinates& solar,
                     const SolarCoordinates& nextSolar)
    : observer(observer),
      solar(solar),
      prevSolar(prevSolar),
      nextSolar(nextSolar),
      approximateTransit(Astronomical::approximateTransit(correction, observer.longitude,
                                                          solar.apparentSiderealTime, solar.rightAscension)),
      hourAngleCorrection(correction),
      transit(Astronomical::correctedTransit(approximateTransit, observer.longitude,
                                             solar.apparentSiderealTime, solar.rightAscension,
                                             prevSolar.rightAscension, nextSolar.rightAscension)),
      sunrise(hourAngle(kHorizon, false)),
      sunset(hourAngle(kHorizon, true)) {}

double SolarTime::hourAngle(double angle, bool afterTransit) const {
  return Astronomical::correctedHourAngle(observer, afterTransit, hourAngleCorrection, approximateTransit, angle,
                                          solar.apparentSiderealTime, solar.rightAscension,
                                          prevSolar.rightAscension, nextSolar.rightAscension, solar.declination,
                                          prevSolar.declination, nextSolar.declination);
}

double SolarTime::afternoon(ShadowLength shadowLength) const {
  double tangent = std::fabs(observer.latitude - solar.declination);
  double inverse = shadowLength.value + std::tan(tangent * kD2R);
  double angle = std::atan(1.0 / inverse) * kR2D;
  if (hourAngleCorrection == HourAngleCorrection::singlePass) return hourAngle(angle, true);
  if (angle <= kMinimumAsrAltitude ||
      angle > Astronomical::altitudeOfCelestialBody(observer.latitude, solar.declination, 0)) {
    return std::nan("");
  }
  double t = hourAngle(angle, true);
  // An Asr at or before transit is the hour-angle search landing on the wrong side of noon.
  if (!std::isfinite(t) || !std::isfinite(transit) || wholeSeconds(t) <= wholeSeconds(transit)) {
    return std::nan("");
  }
  return t;
}

}  // namespace mirvex
