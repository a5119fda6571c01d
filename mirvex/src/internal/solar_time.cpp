#include "mirvex/src/internal/solar_time.h"

#include <cmath>
#include <limits>

#include "mirvex/src/date_components.h"
#include "mirvex/src/internal/astronomical.h"
#include "mirvex/src/internal/hour_fields.h"

namespace mirvex {

namespace {

constexpr double kD2R = DoubleUtil::kDegreesToRadians;
constexpr double kR2D = DoubleUtil::kRadiansToDegrees;
constexpr double kHorizon = -50.0 / 60.0;  // refraction and the Sun's radius
constexpr double kMinimumAsrAltitude = 16.0 / 60.0;
// asrNearNoon's margin (degrees). descentThrough: the Sun's highest point taken up to an hour
// after transit (days), its descent to within a microsecond (days), and its corrections at
// most (a few where the Sun sinks steadily, the halvings of half a day where it grazes).
constexpr double kNearNoonAltitude = 0.25;
constexpr double kLatestHighPoint = 1.0 / 24;
constexpr double kDescentPrecision = 1e-11;
constexpr int kDescentSteps = 60;
constexpr double kPolarStep = 5.0 / 1440;
constexpr double kLowestCosine = 0.98;
// |φ − δ| up to which an Asr search is taken as it lands.
constexpr double kSteadyAsrTangent = 70;
// NaN without std::nan, which parses its argument at every call.
constexpr double kNoHour = std::numeric_limits<double>::quiet_NaN();

SolarCoordinates coordinatesOn(const core::DateTime& t) {
  return SolarCoordinates(CalendricalHelper::julianDayByDate(t));
}

int64_t wholeSeconds(double hours) {
  if (auto s = wholeSecondsOf(hours)) return *s;
  auto c = TimeComponents::fromDouble(hours);
  return int64_t{c.hours} * 3600 + c.minutes * 60 + c.seconds;
}

}  // namespace

SolarTime::SolarTime(const core::DateTime& date, const Coordinates& observer, HourAngleCorrection correction)
    : SolarTime(observer, correction, coordinatesOn(date.subtract(core::Duration::hours(24))),
                coordinatesOn(date), coordinatesOn(date.add(core::Duration::hours(24)))) {}

SolarTime::SolarTime(const Coordinates& observer, HourAngleCorrection correction,
                     const SolarCoordinates& prevSolar, const SolarCoordinates& solar,
                     const SolarCoordinates& nextSolar)
    : SolarTime(observer, Astronomical::basis(observer.latitude, solar.declination), correction, prevSolar, solar,
                nextSolar, true, true) {}

SolarTime SolarTime::unsearched(const Coordinates& observer, HourAngleCorrection correction,
                                const SolarCoordinates& prevSolar, const SolarCoordinates& solar,
                                const SolarCoordinates& nextSolar, bool withTransit) {
  return SolarTime(observer, Astronomical::basis(observer.latitude, solar.declination), correction, prevSolar, solar,
                   nextSolar, withTransit, false);
}

SolarTime SolarTime::unsearched(const Coordinates& observer, double sinLatitude, double cosLatitude,
                                HourAngleCorrection correction, const SolarCoordinates& prevSolar,
                                const SolarCoordinates& solar, const SolarCoordinates& nextSolar, bool withTransit) {
  return SolarTime(observer, Astronomical::basis(sinLatitude, cosLatitude, solar.declination), correction, prevSolar,
                   solar, nextSolar, withTransit, false);
}

SolarTime SolarTime::unsearched(const Coordinates& observer, const Astronomical::Basis& basis,
                                HourAngleCorrection correction, const SolarCoordinates& prevSolar,
                                const SolarCoordinates& solar, const SolarCoordinates& nextSolar,
                                bool withTransit) {
  return SolarTime(observer, basis, correction, prevSolar, solar, nextSolar, withTransit, false);
}

double SolarTime::horizonCosine(const Astronomical::Basis& b) {
  static const double kSinHorizon = std::sin(kHorizon * kD2R);
  return (kSinHorizon - b.sinLatitude * b.sinDeclination) / (b.cosLatitude * b.cosDeclination);
}

SolarTime::SolarTime(const Coordinates& observer, const Astronomical::Basis& basis, HourAngleCorrection correction,
                     const SolarCoordinates& prevSolar, const SolarCoordinates& solar,
                     const SolarCoordinates& nextSolar, bool withTransit, bool searched)
    : observer(observer),
      solar(solar),
      prevSolar(prevSolar),
      nextSolar(nextSolar),
      approximateTransit(Astronomical::approximateTransit(correction, observer.longitude,
                                                          solar.apparentSiderealTime, solar.rightAscension)),
      hourAngleCorrection(correction),
      sunrise(kNoHour),
      sunset(kNoHour),
      track_(Astronomical::track(basis, correction,
                                 approximateTransit, observer.longitude, solar.apparentSiderealTime,
                                 solar.rightAscension, prevSolar.rightAscension, nextSolar.rightAscension,
                                 solar.declination, prevSolar.declination, nextSolar.declination)) {
  transit = withTransit ? Astronomical::correctedTransit(track_) : kNoHour;
  // Rise and set share the horizon's hour angle.
  horizonCosH0_ = horizonCosine(track_.basis);
  horizonH0_ = std::acos(horizonCosH0_) * kR2D;
  if (!searched) return;
  Astronomical::Ask asks[2];
  horizonAsk(false, asks[0]);
  horizonAsk(true, asks[1]);
  double hours[2];
  Astronomical::searchHourAngles(asks, 2, hours);
  sunrise = hours[0];
  sunset = hours[1];
}

void SolarTime::hourAngleAsk(double angle, bool afterTransit, Astronomical::Ask& out) const {
  Astronomical::ask(track_, afterTransit, angle, std::sin(angle * kD2R), out);
}

double SolarTime::hourAngle(double angle, bool afterTransit) const {
  Astronomical::Ask ask;
  hourAngleAsk(angle, afterTransit, ask);
  double hours;
  Astronomical::searchHourAngles(&ask, 1, &hours);
  return hours;
}

bool SolarTime::afternoonAsk(ShadowLength shadowLength, Astronomical::Ask& out) const {
  double tangent = std::fabs(observer.latitude - solar.declination);
  double inverse = shadowLength.value + std::tan(tangent * kD2R);
  double angle = std::atan(1.0 / inverse) * kR2D;
  // Asr's angle changes from day to day: its sine is not kept.
  if (hourAngleCorrection == HourAngleCorrection::iterative) {
    if (angle <= kMinimumAsrAltitude) return false;
    // The noon altitude, altitudeOfCelestialBody(φ, δ, 0), from the sines and cosines at hand.
    // It is 90° − |φ − δ| within far less than a degree, so an angle a degree below that is
    // under it.
    if (angle > 89 - tangent) {
      const Astronomical::Basis& b = track_.basis;
      double noon =
          std::asin(b.sinLatitude * b.sinDeclination + b.cosLatitude * b.cosDeclination * 1.0) * kR2D;
      if (angle > noon) return false;
    }
  }
  Astronomical::ask(track_, true, angle, std::sin(angle * kD2R), out);
  return true;
}

double SolarTime::afternoonOf(double t) const {
  if (hourAngleCorrection == HourAngleCorrection::singlePass) return t;
  // An Asr at or before transit is the hour-angle search landing on the wrong side of noon.
  // Two seconds after it (the usual Asr, hours after) its whole second is later for sure.
  if (t - transit > 2.0 / 3600 && t < 100 && transit > -100) return t;
  if (!std::isfinite(t) || !std::isfinite(transit) || wholeSeconds(t) <= wholeSeconds(transit)) {
    return kNoHour;
  }
  return t;
}

double SolarTime::asrAltitude(ShadowLength shadowLength) const {
  double tangent = std::fabs(observer.latitude - solar.declination);
  return std::atan(1.0 / (shadowLength.value + std::tan(tangent * kD2R))) * kR2D;
}

bool SolarTime::asrNearNoon() const {
  // The noon altitude by the day's declination is 90° − |φ − δ|, and the one-shadow altitude
  // lies more than a degree under it wherever |φ − δ| ≤ 80°; the Sun's own noon differs from
  // it by its declination's move to transit, under 0.7°.
  const double tangent = std::fabs(observer.latitude - solar.declination);
  if (!(tangent > 80)) return false;
  const double one = asrAltitude(ShadowLength::single);
  if (!(altitudeAtHour(transit) - one >= kNearNoonAltitude)) return true;
  // Where the iterative correction refuses either altitude (over the noon altitude by the day's
  // declination, or 16′ and under), both madhabs' days meet the refusal alike.
  return one > 90 - tangent || asrAltitude(ShadowLength::double_) <= kMinimumAsrAltitude;
}

double SolarTime::descentThrough(double altitude) const {
  if (!std::isfinite(transit) || !std::isfinite(altitude)) return kNoHour;
  const Astronomical::Basis& b = track_.basis;
  auto at = [&](double m, double& rate) { return Astronomical::altitudeAt(track_, m, rate); };
  double rate;
  // `lo`: a moment from transit on with the Sun at or above the altitude.
  double lo = transit / 24;
  if (at(lo, rate) < altitude) {
    // Under it at transit: it may still climb to it where the declination rises through the
    // day, its highest point a little after transit, where the rate has fallen to nothing at the
    // altitude's curvature (the hour angle turning 2π a day).
    if (!(rate > 0)) return kNoHour;
    constexpr double kTurn = 2 * 3.141592653589793 * 1.0027379;
    const double curvature = b.cosLatitude * b.cosDeclination * kTurn * kTurn * kR2D;
    const double top = lo + rate / curvature;
    if (!(top - lo <= kLatestHighPoint) || at(top, rate) < altitude) return kNoHour;
    lo = top;
  }
  // Up to the next lower transit: beyond it the Sun climbs again.
  const double end = transit / 24 + 0.5;
  // From the hour angle at which the day's declination puts the Sun at the altitude, Newton's
  // corrections (the altitude over its rate), kept between a moment above the altitude and one
  // below it once there is one, else halved.
  const double cosH0 = (std::sin(altitude * kD2R) - b.sinLatitude * b.sinDeclination) / (b.cosLatitude * b.cosDeclination);
  double m = cosH0 >= 1 ? lo : transit / 24 + std::acos(cosH0) * kR2D / 360;
  double hi = kNoHour;
  if (cosH0 < -kLowestCosine) {
    // On the day's declination the Sun stays above the altitude all day or barely dips under it
    // near the lower transit (near a pole), where its own move through the day may take it
    // under elsewhere: in steps of five minutes.
    for (m = lo + kPolarStep; at(m, rate) >= altitude; m += kPolarStep) {
      if (m >= end) return kNoHour;
      lo = m;
    }
    hi = m;
  }
  for (int step = 0; step < kDescentSteps; ++step) {
    const double off = at(m, rate) - altitude;
    if (off >= 0) {
      if (m >= end) return kNoHour;  // above it half a day after transit: no afternoon descent
      lo = std::max(lo, m);
    } else {
      hi = std::isnan(hi) ? m : std::min(hi, m);
    }
    const double newton = m - off / rate;
    if (rate < 0 && std::fabs(newton - m) <= kDescentPrecision) return newton * 24;
    if (hi - lo <= kDescentPrecision) return (lo + hi) / 2 * 24;
    m = rate < 0 && newton > lo && newton < (std::isnan(hi) ? end : hi) ? newton
        : std::isnan(hi)                                               ? end
                                                                       : (lo + hi) / 2;
  }
  return std::isnan(hi) ? kNoHour : (lo + hi) / 2 * 24;
}

bool SolarTime::refusesAltitude(double altitude) const {
  if (hourAngleCorrection != HourAngleCorrection::iterative) return false;
  const Astronomical::Basis& b = track_.basis;
  const double noon = std::asin(b.sinLatitude * b.sinDeclination + b.cosLatitude * b.cosDeclination * 1.0) * kR2D;
  return altitude <= kMinimumAsrAltitude || altitude > noon;
}

double SolarTime::asrNearNoonOf(ShadowLength shadowLength, double searched) const {
  if (refusesAltitude(asrAltitude(shadowLength))) return kNoHour;
  // The search where it lands on the descent, as away from noon.
  return afternoonOf(onDescent(shadowLength, searched));
}

double SolarTime::asrDescent(ShadowLength shadowLength) const {
  const double angle = asrAltitude(shadowLength);
  if (refusesAltitude(angle)) return kNoHour;
  return afternoonOf(descentThrough(angle));
}

bool SolarTime::landsOnDescent(double altitude, double t) const {
  constexpr double kSlack = 2.0 / 60;  // hours
  return std::isfinite(t) && t > transit && altitudeAtHour(t - kSlack) >= altitude &&
         altitudeAtHour(t + kSlack) <= altitude;
}

double SolarTime::onDescent(ShadowLength shadowLength, double t) const {
  // Where the Sun stands 20° and more high at noon the searches land within half a minute of
  // its descent (over the globe, every third day of a year, either correction).
  if (!(std::fabs(observer.latitude - solar.declination) > kSteadyAsrTangent)) return t;
  const double angle = asrAltitude(shadowLength);
  return landsOnDescent(angle, t) ? t : descentThrough(angle);
}

bool SolarTime::mayCross(ShadowLength shadowLength, double t) const {
  if (!(std::fabs(observer.latitude - solar.declination) > kSteadyAsrTangent) || !std::isfinite(t)) return false;
  const bool single = shadowLength == ShadowLength::single;
  const double otherAngle = asrAltitude(single ? ShadowLength::double_ : ShadowLength::single);
  constexpr double kSlack = 2.0 / 60;
  return single ? !(altitudeAtHour(t + kSlack) > otherAngle) : !(altitudeAtHour(t - kSlack) < otherAngle);
}

double SolarTime::afternoon(ShadowLength shadowLength) const {
  Astronomical::Ask ask;
  if (!afternoonAsk(shadowLength, ask)) return kNoHour;
  double hours;
  Astronomical::searchHourAngles(&ask, 1, &hours);
  return afternoonOf(hours);
}

}  // namespace mirvex
