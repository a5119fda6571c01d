/*
 * Works out one day's six times by evaluating the Sun at 0h UTC on three successive days and
 * solving each time from those positions. day() drives it: the date becomes a Julian Day, sunOn()
 * gives angles in degrees, and the solvers turn them into hours after midnight UTC, then Unix
 * seconds. A time that cannot be found travels as NaN through the hours and as an empty optional
 * after seconds(). Fajr and Isha then fall back to a bound taken from the night, while a missing
 * sunrise, transit, Asr or sunset leaves the day without a result.
 */
#include "bench/mirvex_straight_day.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace mirvex::bench::straight {

namespace {

double rad(double d) { return d * 0.017453292519943295; }
double deg(double r) { return r * 57.29577951308232; }
// Brings an angle into [0, 360). The last test is for tiny negative input: -1e-20 plus 360 rounds
// to exactly 360, which becomes 0.
double unwind(double x) {
  double r = x - 360.0 * std::floor(x / 360.0);
  return r >= 360.0 ? 0.0 : r;
}

// January and February count as months 13 and 14 of the year before, so the leap day falls at the
// year's end. For 2000-01-01, y = 1999, m = 13 and b = -13, giving 2451544.5, the Julian Day at 0h
// UTC.
double julianDay(int year, int month, int day) {
  int y = month > 2 ? year : year - 1;
  int m = month > 2 ? month : month + 12;
  int a = y / 100;
  int b = 2 - a + a / 4;
  return std::trunc(365.25 * (y + 4716)) + std::trunc(30.6001 * (m + 1)) + day + b - 1524.5;
}

struct Sun {
  double declination, rightAscension, siderealTime;
};

Sun sunOn(double jd) {
  double T = (jd - 2451545.0) / 36525;
  double L0 = unwind(280.4664567 + 36000.76983 * T + 0.0003032 * T * T);
  double Lp = unwind(218.3165 + 481267.8813 * T);
  double omega = unwind(125.04452 - 1934.136261 * T + 0.0020708 * T * T + T * T * T / 450000.0);
  double M = unwind(357.52911 + 35999.05029 * T - 0.0001537 * T * T);
  double C = (1.914602 - 0.004817 * T - 0.000014 * T * T) * std::sin(rad(M)) +
             (0.019993 - 0.000101 * T) * std::sin(2 * rad(M)) + 0.000289 * std::sin(3 * rad(M));
  double lambda = rad(unwind(L0 + C - 0.00569 - 0.00478 * std::sin(rad(125.04 - 1934.136 * T))));
  double theta0 = unwind(280.46061837 + 360.98564736629 * ((T * 36525 + 2451545.0) - 2451545) + 0.000387933 * T * T -
                         T * T * T / 38710000.0);
  double dPsi = (-17.2 / 3600) * std::sin(rad(omega)) - (1.32 / 3600) * std::sin(rad(2 * L0)) -
                (0.23 / 3600) * std::sin(rad(2 * Lp)) + (0.21 / 3600) * std::sin(rad(2 * omega));
  double dEps = (9.2 / 3600) * std::cos(rad(omega)) + (0.57 / 3600) * std::cos(rad(2 * L0)) +
                (0.10 / 3600) * std::cos(rad(2 * Lp)) - (0.09 / 3600) * std::cos(rad(2 * omega));
  double eps0 = 23.439291 - 0.013004167 * T - 0.0000001639 * T * T + 0.0000005036 * T * T * T;
  double eps = rad(eps0 + 0.00256 * std::cos(rad(125.04 - 1934.136 * T)));
  return {deg(std::asin(std::sin(eps) * std::sin(lambda))),
          unwind(deg(std::atan2(std::cos(eps) * std::sin(lambda), std::cos(lambda)))),
          theta0 + ((dPsi * 3600) * std::cos(rad(eps0 + dEps))) / 3600};
}

// The middle value comes first, then the one before and the one after. n is the fraction of a day
// from the middle, so n = 1 gives y3 and n = -1 gives y1.
double interpolate(double y2, double y1, double y3, double n) {
  double a = y2 - y1, b = y3 - y2;
  return y2 + (n / 2) * (a + b + n * (b - a));
}
// Right ascension falls from 360 to 0 once a year, so the steps are unwound: 359.5 to 0.4 counts
// as 0.9, not -359.1. This holds only for angles that grow, and the result can pass 360, so
// callers unwind it.
double interpolateAngles(double y2, double y1, double y3, double n) {
  double a = unwind(y2 - y1), b = unwind(y3 - y2);
  return y2 + (n / 2) * (a + b + n * (b - a));
}

// The Sun of the day before, the day and the day after, which each time of the day reads.
struct ThreeDays {
  Sun before, day, after;
  explicit ThreeDays(double jd) : before(sunOn(jd - 1)), day(sunOn(jd)), after(sunOn(jd + 1)) {}
};

double approximateTransit(const ThreeDays& s, double longitude) {
  double m = (s.day.rightAscension - longitude - s.day.siderealTime) / 360;
  m -= std::floor(m);
  // Wrapping m into [0, 1) can put the transit a day off, so it is moved to within half a day of
  // mean noon at this longitude. At 180 degrees east mean noon is 0, and m = 0.998 becomes -0.002.
  double expected = (12 - longitude / 15) / 24;
  expected -= std::floor(expected);
  if (m - expected > 0.5) return m - 1;
  if (expected - m > 0.5) return m + 1;
  return m;
}

// Hours after midnight UTC.
double transitHours(const ThreeDays& s, double longitude) {
  double m0 = approximateTransit(s, longitude);
  double theta = unwind(s.day.siderealTime + 360.985647 * m0);
  double a = unwind(interpolateAngles(s.day.rightAscension, s.before.rightAscension, s.after.rightAscension, m0));
  double H = theta + longitude - a;
  if (!(H >= -180 && H <= 180)) H -= 360 * std::round(H / 360);
  return (m0 - H / 360) * 24;
}

// The hour at which the Sun stands at `altitude` before or after transit; NaN if it never does.
double altitudeHours(const ThreeDays& s, double latitude, double longitude, double altitude,
                            bool afterTransit) {
  double m0 = approximateTransit(s, longitude);
  double H0 = deg(std::acos((std::sin(rad(altitude)) - std::sin(rad(latitude)) * std::sin(rad(s.day.declination))) /
                            (std::cos(rad(latitude)) * std::cos(rad(s.day.declination)))));
  if (std::isnan(H0)) return H0;
  double m = afterTransit ? m0 + H0 / 360 : m0 - H0 / 360;
  for (int i = 0; i < 10; ++i) {
    double theta = unwind(s.day.siderealTime + 360.985647 * m);
    double a = unwind(interpolateAngles(s.day.rightAscension, s.before.rightAscension, s.after.rightAscension, m));
    double delta = interpolate(s.day.declination, s.before.declination, s.after.declination, m);
    double H = theta + longitude - a;
    double h = deg(std::asin(std::sin(rad(latitude)) * std::sin(rad(delta)) +
                             std::cos(rad(latitude)) * std::cos(rad(delta)) * std::cos(rad(H))));
    double denominator = 360 * std::cos(rad(delta)) * std::cos(rad(latitude)) * std::sin(rad(H));
    if (denominator == 0) return std::nan("");
    double dm = (h - altitude) / denominator;
    m += dm;
    // The step is applied before this test, so the correction that ends the loop, at most 0.01 day
    // or 14.4 minutes, is already counted in m.
    if (std::fabs(dm) <= 0.01) break;
  }
  return m * 24;
}

double asrHours(const ThreeDays& s, double latitude, double longitude) {
  // The shadow is one object length longer than at noon. With the Sun overhead at noon the tangent
  // is 0 and the altitude is 45 degrees.
  double altitude = deg(std::atan(1.0 / (1 + std::tan(rad(std::fabs(latitude - s.day.declination))))));
  return altitudeHours(s, latitude, longitude, altitude, true);
}

// Whole seconds since midnight UTC of the hour, as the library cuts an hour.
std::optional<int64_t> seconds(double hours) {
  if (!std::isfinite(hours)) return std::nullopt;
  // Flooring keeps minutes and seconds from going negative for an hour before midnight: -0.25
  // becomes -1 hour plus 45 minutes, which is -900 seconds.
  double h = std::floor(hours);
  double m = std::floor((hours - h) * 60.0);
  double s = std::floor((hours - (h + m / 60.0)) * 3600.0);
  return int64_t(h) * 3600 + int64_t(m) * 60 + int64_t(s);
}

int64_t nearestMinute(int64_t s) {
  // The remainder is made non-negative so that times before 1970 round alike: -31 has r = 29 and
  // goes to -60. An exact half minute goes up.
  int64_t r = ((s % 60) + 60) % 60;
  return r >= 30 ? s - r + 60 : s - r;
}

}  // namespace

std::optional<Times> day(double latitude, double longitude, int year, int month, int dayOfMonth,
                         const Method& method) {
  const double fajrAngle = method.fajrAngle, ishaAngle = method.ishaAngle;
  constexpr double kHorizon = -50.0 / 60.0;
  const double jd = julianDay(year, month, dayOfMonth);
  const ThreeDays today(jd), tomorrow(jd + 1);
  const int64_t midnight = int64_t(std::llround((jd - 2440587.5) * 86400));
  auto at = [&](double hours, int64_t dayStart) -> std::optional<int64_t> {
    auto s = seconds(hours);
    if (!s) return std::nullopt;
    return dayStart + *s;
  };
  auto sunrise = at(altitudeHours(today, latitude, longitude, kHorizon, false), midnight);
  auto sunset = at(altitudeHours(today, latitude, longitude, kHorizon, true), midnight);
  auto transit = at(transitHours(today, longitude), midnight);
  auto tomorrowSunrise = at(altitudeHours(tomorrow, latitude, longitude, kHorizon, false), midnight + 86400);
  auto asr = at(asrHours(today, latitude, longitude), midnight);
  if (!sunrise || !sunset || !transit || !tomorrowSunrise || !asr || *asr <= *transit) return std::nullopt;
  // Microseconds keep half of an odd night exact: 36,001 s halves to 18,000.5 s.
  const int64_t nightUs = (*tomorrowSunrise - *sunset) * 1000000;
  const int64_t half = int64_t(std::round(double(nightUs) * 0.5));
  auto fajr = at(altitudeHours(today, latitude, longitude, -fajrAngle, false), midnight);
  int64_t safeFajrUs = *sunrise * 1000000 - half;
  // The Fajr of the angle is kept only if it is no earlier than the night's bound and at least 300
  // s before sunrise; otherwise, or when there is none, the bound is used. Isha mirrors this after
  // sunset.
  int64_t fajrUs = fajr && *fajr * 1000000 >= safeFajrUs && *sunrise - *fajr >= 300 ? *fajr * 1000000 : safeFajrUs;
  auto isha = at(altitudeHours(today, latitude, longitude, -ishaAngle, true), midnight);
  int64_t safeIshaUs = *sunset * 1000000 + half;
  int64_t ishaUs = isha && *isha - *sunset >= 300 && *isha * 1000000 <= safeIshaUs ? *isha * 1000000 : safeIshaUs;
  auto apart = [](int64_t aUs, int64_t bUs) { return bUs - aUs >= 300 * 1000000; };
  if (!apart(fajrUs, *sunrise * 1000000) || *transit - *sunrise < 300 || *asr - *transit < 300 || *sunset - *asr < 300 ||
      !apart(*sunset * 1000000, ishaUs)) {
    return std::nullopt;
  }
  // Whole seconds (a bound of the night can fall between them), then the nearest minute.
  auto wholeSeconds = [](int64_t us) { return us >= 0 ? us / 1000000 : -((-us + 999999) / 1000000); };
  // k follows the order of method.minutes, from 0 for Fajr to 5 for Isha. Adding whole minutes
  // before rounding does not change which way the seconds round.
  auto finish = [&](int64_t s, int k) { return nearestMinute(s + int64_t{method.minutes[k]} * 60); };
  return Times{finish(wholeSeconds(fajrUs), 0), finish(*sunrise, 1), finish(*transit, 2),
               finish(*asr, 3),                 finish(*sunset, 4),  finish(wholeSeconds(ishaUs), 5)};
}

}  // namespace mirvex::bench::straight
