#include "mirvex/src/internal/astronomical.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/civil.h"
#include "mirvex/src/internal/solar_time.h"

namespace mirvex {

namespace {

constexpr double kD2R = DoubleUtil::kDegreesToRadians;
constexpr double kR2D = DoubleUtil::kRadiansToDegrees;
// NaN without std::nan, which parses its argument at every call.
constexpr double kNoHour = std::numeric_limits<double>::quiet_NaN();

double sinDeg(double x) { return std::sin(x * kD2R); }
double cosDeg(double x) { return std::cos(x * kD2R); }

// The sine and cosine of one angle (radians) from one call where the C library has one; its
// values are the two functions' own. (The compiler pairs them on its own only in some places.)
void sinCos(double x, double& sine, double& cosine) {
#if defined(__GLIBC__)
  ::sincos(x, &sine, &cosine);
#else
  sine = std::sin(x);
  cosine = std::cos(x);
#endif
}

// sin and cos of x + d from those of x, for a small d (|d| < kSmallTurn radians): the series
// of sin d and cos d to well below a double's last bit at that size.
constexpr double kSmallTurn = 0.02;
// Below this the series' first terms left out are within about a unit in the last place of a
// sine or cosine near 1: enough for terms weighted by thousandths.
constexpr double kWideTurn = 0.07;
// |cos H0| below which an hour-angle search is far from grazing.
constexpr double kSteadyCosine = 0.98;
// kMultiplied takes each term by a multiplication instead of a division, which differs in the
// last bit at most: for the steady searches, whose times do not turn on the last bits and
// whose steps the divisions would mostly be.
template <bool kMultiplied = false>
void turned(double sinX, double cosX, double d, double& sine, double& cosine) {
  const double d2 = d * d;
  double sinD, cosD;
  if constexpr (kMultiplied) {
    sinD = d * (1 - d2 * (1.0 / 6) * (1 - d2 * (1.0 / 20) * (1 - d2 * (1.0 / 42))));
    cosD = 1 - d2 * 0.5 * (1 - d2 * (1.0 / 12) * (1 - d2 * (1.0 / 30) * (1 - d2 * (1.0 / 56))));
  } else {
    sinD = d * (1 - d2 / 6 * (1 - d2 / 20 * (1 - d2 / 42)));
    cosD = 1 - d2 / 2 * (1 - d2 / 12 * (1 - d2 / 30 * (1 - d2 / 56)));
  }
  sine = sinX * cosD + cosX * sinD;
  cosine = cosX * cosD - sinX * sinD;
}

}  // namespace

// Within 900° the quotient's rounding cannot carry it across a half (180° and 540° divide
// exactly, and no double next to them lands on the half), so the turns are counted from x.
double DoubleUtil::turnsOf(double x) {
  if (!(std::fabs(x) < 900)) return std::round(x / 360);
  return static_cast<double>((x >= 180) + (x >= 540) - (x <= -180) - (x <= -540));
}

double DoubleUtil::unwoundNear(double x) { return x > 0 && x < 360 ? x : unwound(x); }

double DoubleUtil::unwindAngle(double x) {
  double r = x - 360.0 * std::floor(x / 360.0);
  // A tiny negative x rounds to 360 itself; that is the angle 0. No angle stays no angle.
  return r >= 360.0 ? 0.0 : r;
}

// x · (1/360) lies within three units in the last place of x / 360, so the two have the same
// floor unless a whole number lies that close; there the division is taken.
double DoubleUtil::unwound(double x) {
  const double q = x * (1.0 / 360.0);
  if (std::fabs(q) < 1e6) {
    double n = static_cast<double>(static_cast<int64_t>(q));
    if (n > q) n -= 1;
    if (q - n > 1e-9 && n + 1 - q > 1e-9) {
      double r = x - 360.0 * n;
      return r >= 360.0 ? 0.0 : r;
    }
  }
  return unwindAngle(x);
}

// The product's two roundings taken exactly (fused multiply-adds) give the double y nearest
// the cube and how far the cube lies from it; within 0.45 of y's unit in the last place, a
// power function that errs by under 0.55 of a unit (glibc's states 0.54) can give only y.
// Elsewhere (one day in ten) it is asked.
double DoubleUtil::powCube(double x) {
  const double square = x * x;
  const double squareError = std::fma(x, x, -square);
  const double product = square * x;
  const double productError = std::fma(square, x, -product);
  // x³ − product, to far below the product's last bit.
  const double rest = productError + squareError * x;
  const double y = product + rest;
  const double off = (product - y) + rest;  // x³ − y, as closely
  uint64_t bits;
  std::memcpy(&bits, &y, sizeof bits);
  const uint64_t exponent = bits & 0x7ff0000000000000ull;
  double binade;  // 2^e for 2^e ≤ |y| < 2^(e+1): a unit in the last place is 2^(e−52)
  std::memcpy(&binade, &exponent, sizeof binade);
  // Not at a power of two (whose unit below is half), nor below the normal numbers.
  if ((bits & 0x000fffffffffffffull) != 0 && exponent != 0 && std::fabs(off) < binade * (0.45 * 0x1p-52)) {
    return y;
  }
  return std::pow(x, 3);
}

double CalendricalHelper::julianDay(int year, int month, int day, double hours) {
  int Y = month > 2 ? year : year - 1;
  int M = month > 2 ? month : month + 12;
  double D = day + hours / 24.0;
  int A = Y / 100;
  int B = 2 - A + A / 4;
  double i0 = std::trunc(365.25 * (Y + 4716));
  double i1 = std::trunc(30.6001 * (M + 1));
  return i0 + i1 + D + B - 1524.5;
}

double CalendricalHelper::julianDayByDate(const core::DateTime& t) {
  if (t.isUtc()) {
    // The calendar fields of a UTC instant without the rest of DateTime::fields.
    int64_t us = t.microsecondsSinceEpoch();
    int64_t days = core::civil::floorDiv(us, core::Duration::kMicrosPerDay);
    int64_t rest = us - days * core::Duration::kMicrosPerDay;
    if (rest == 0) {
      if (auto jd = julianDayOfMidnight(days)) return *jd;
    }
    auto ymd = core::civil::civilFromDays(days);
    int hour = static_cast<int>(rest / core::Duration::kMicrosPerHour);
    int minute = static_cast<int>(rest / core::Duration::kMicrosPerMinute % 60);
    return julianDay(static_cast<int>(ymd.year), ymd.month, ymd.day, hour + minute / 60.0);
  }
  auto f = t.fields();
  return julianDay(static_cast<int>(f.year), f.month, f.day, f.hour + f.minute / 60.0);
}

double Astronomical::meanSolarLongitude(double T) {
  return DoubleUtil::unwound(280.4664567 + 36000.76983 * T + 0.0003032 * T * T);
}

double Astronomical::meanLunarLongitude(double T) { return DoubleUtil::unwound(218.3165 + 481267.8813 * T); }

double Astronomical::ascendingLunarNodeLongitude(double T) {
  return DoubleUtil::unwound(125.04452 - 1934.136261 * T + 0.0020708 * T * T + T * T * T / 450000.0);
}

double Astronomical::meanSolarAnomaly(double T) {
  return DoubleUtil::unwound(357.52911 + 35999.05029 * T - 0.0001537 * T * T);
}

double Astronomical::solarEquationOfTheCenter(double T, double M) {
  double Mrad = M * kD2R;
  double term1 = (1.914602 - 0.004817 * T - 0.000014 * T * T) * std::sin(Mrad);
  double term2 = (0.019993 - 0.000101 * T) * std::sin(2 * Mrad);
  double term3 = 0.000289 * std::sin(3 * Mrad);
  return term1 + term2 + term3;
}

double Astronomical::apparentSolarLongitude(double T, double L0) {
  double longitude = L0 + solarEquationOfTheCenter(T, meanSolarAnomaly(T));
  double omega = 125.04 - 1934.136 * T;
  double lambda = longitude - 0.00569 - 0.00478 * sinDeg(omega);
  return DoubleUtil::unwound(lambda);
}

double Astronomical::apparentObliquityOfTheEcliptic(double T, double meanObliquity) {
  double O = 125.04 - 1934.136 * T;
  return meanObliquity + 0.00256 * cosDeg(O);
}

double Astronomical::meanSiderealTime(double T) {
  double JD = T * 36525 + 2451545.0;
  double term1 = 280.46061837;
  double term2 = 360.98564736629 * (JD - 2451545);
  double term3 = 0.000387933 * T * T;
  double term4 = T * T * T / 38710000.0;
  return DoubleUtil::unwound(term1 + term2 + term3 - term4);
}

double Astronomical::nutationInLongitude(double L0, double Lp, double omega) {
  double term1 = (-17.2 / 3600) * sinDeg(omega);
  double term2 = (1.32 / 3600) * sinDeg(2 * L0);
  double term3 = (0.23 / 3600) * sinDeg(2 * Lp);
  double term4 = (0.21 / 3600) * sinDeg(2 * omega);
  return term1 - term2 - term3 + term4;
}

double Astronomical::nutationInObliquity(double L0, double Lp, double omega) {
  double term1 = (9.2 / 3600) * cosDeg(omega);
  double term2 = (0.57 / 3600) * cosDeg(2 * L0);
  double term3 = (0.10 / 3600) * cosDeg(2 * Lp);
  double term4 = (0.09 / 3600) * cosDeg(2 * omega);
  return term1 + term2 + term3 - term4;
}

double Astronomical::altitudeOfCelestialBody(double latitude, double declination, double hourAngle) {
  double term1 = sinDeg(latitude) * sinDeg(declination);
  double term2 = cosDeg(latitude) * cosDeg(declination) * cosDeg(hourAngle);
  return std::asin(term1 + term2) * kR2D;
}

double Astronomical::approximateTransit(HourAngleCorrection /*either*/, double longitude, double siderealTime,
                                        double rightAscension) {
  double Lw = longitude * -1;
  double m = (rightAscension + Lw - siderealTime) / 360;
  m = m - std::floor(m);
  // Far from Greenwich the fraction can land on the neighbouring day; keep the transit within
  // half a day of the local noon expected at this longitude, whatever the correction: left as
  // it came, near 180° the single pass gave one noon to two days in a row and none to the next.
  double expected = (12 - longitude / 15) / 24;
  expected = expected - std::floor(expected);
  if (m - expected > 0.5) return m - 1;
  if (expected - m > 0.5) return m + 1;
  return m;
}

double Astronomical::correctedTransit(double approximateTransit, double longitude, double siderealTime,
                                      double rightAscension, double previousRightAscension,
                                      double nextRightAscension) {
  return correctedTransit(track({}, HourAngleCorrection::iterative, approximateTransit, longitude,
                                siderealTime, rightAscension, previousRightAscension, nextRightAscension, 0,
                                0, 0));
}

double Astronomical::correctedTransit(const Track& t) {
  double m0 = t.approximateTransit;
  double theta = DoubleUtil::unwound(t.siderealTime + 360.985647 * m0);
  // interpolateAngles(α, α−1, α+1, m0), its steps' sum and difference kept.
  double a = DoubleUtil::unwoundNear(t.rightAscension +
                                     (m0 / 2) * (t.rightAscensionSum + m0 * t.rightAscensionTurn));
  double H = theta - t.westLongitude - a;
  if (!(H >= -180 && H <= 180)) H = H - 360 * DoubleUtil::turnsOf(H);
  return (m0 - H / 360) * 24;
}

Astronomical::Basis Astronomical::basis(double latitude, double declination) {
  double sinLatitude, cosLatitude;
  sinCos(latitude * kD2R, sinLatitude, cosLatitude);
  return basis(sinLatitude, cosLatitude, declination);
}

Astronomical::Basis Astronomical::basis(double sinLatitude, double cosLatitude, double declination) {
  Basis b;
  b.sinLatitude = sinLatitude;
  b.cosLatitude = cosLatitude;
  sinCos(declination * kD2R, b.sinDeclination, b.cosDeclination);
  return b;
}

Astronomical::Basis Astronomical::nearBasis(const Basis& near, double nearDeclination, double declination) {
  const double d = (declination - nearDeclination) * kD2R;
  if (!(std::fabs(d) < kSmallTurn)) return basis(near.sinLatitude, near.cosLatitude, declination);
  Basis b = near;
  turned<true>(near.sinDeclination, near.cosDeclination, d, b.sinDeclination, b.cosDeclination);
  return b;
}

Astronomical::Track Astronomical::track(const Basis& basis, HourAngleCorrection mode,
                                        double approximateTransit, double longitude, double siderealTime,
                                        double rightAscension, double previousRightAscension,
                                        double nextRightAscension, double declination,
                                        double previousDeclination, double nextDeclination) {
  Track t;
  t.basis = basis;
  t.mode = mode;
  t.approximateTransit = approximateTransit;
  t.westLongitude = longitude * -1;
  t.siderealTime = siderealTime;
  const double a = DoubleUtil::unwoundNear(rightAscension - previousRightAscension);
  const double b = DoubleUtil::unwoundNear(nextRightAscension - rightAscension);
  t.rightAscension = rightAscension;
  t.rightAscensionSum = a + b;
  t.rightAscensionTurn = b - a;
  const double da = declination - previousDeclination;
  const double db = nextDeclination - declination;
  t.declination = declination;
  t.declinationSum = da + db;
  t.declinationTurn = db - da;
  return t;
}

double Astronomical::correctedHourAngle(const Coordinates& observer, bool afterTransit,
                                        HourAngleCorrection mode, double approximateTransit, double angle,
                                        double siderealTime, double rightAscension,
                                        double previousRightAscension, double nextRightAscension,
                                        double declination, double previousDeclination,
                                        double nextDeclination) {
  return correctedHourAngle(track(basis(observer.latitude, declination), mode, approximateTransit,
                                  observer.longitude, siderealTime, rightAscension, previousRightAscension,
                                  nextRightAscension, declination, previousDeclination, nextDeclination),
                            afterTransit, angle);
}

double Astronomical::correctedHourAngle(const Track& t, bool afterTransit, double angle) {
  Ask one;
  ask(t, afterTransit, angle, sinDeg(angle), one);
  double hours;
  searchHourAngles(&one, 1, &hours);
  return hours;
}

double Astronomical::altitudeAt(const Track& t, double m) {
  const double theta = DoubleUtil::unwound(t.siderealTime + 360.985647 * m);
  const double a = DoubleUtil::unwound(t.rightAscension + (m / 2) * (t.rightAscensionSum + m * t.rightAscensionTurn));
  const double delta = t.declination + (m / 2) * (t.declinationSum + m * t.declinationTurn);
  const double H = theta - t.westLongitude - a;
  double sinDelta, cosDelta;
  sinCos(delta * kD2R, sinDelta, cosDelta);
  return std::asin(t.basis.sinLatitude * sinDelta + t.basis.cosLatitude * cosDelta * cosDeg(H)) * kR2D;
}

double Astronomical::altitudeAt(const Track& t, double m, double& rate) {
  const double theta = DoubleUtil::unwound(t.siderealTime + 360.985647 * m);
  const double a = DoubleUtil::unwound(t.rightAscension + (m / 2) * (t.rightAscensionSum + m * t.rightAscensionTurn));
  const double delta = t.declination + (m / 2) * (t.declinationSum + m * t.declinationTurn);
  const double H = theta - t.westLongitude - a;
  double sinDelta, cosDelta, sinH, cosH;
  sinCos(delta * kD2R, sinDelta, cosDelta);
  sinCos(H * kD2R, sinH, cosH);
  const Basis& b = t.basis;
  const double sinAltitude = b.sinLatitude * sinDelta + b.cosLatitude * cosDelta * cosH;
  // The interpolations' derivatives: of the declination, and of the hour angle (the sidereal
  // turn less the right ascension's move), degrees a day.
  const double declinationRate = (t.declinationSum + 2 * m * t.declinationTurn) / 2;
  const double hourAngleRate = 360.985647 - (t.rightAscensionSum + 2 * m * t.rightAscensionTurn) / 2;
  const double sinRate = (b.sinLatitude * cosDelta - b.cosLatitude * sinDelta * cosH) * declinationRate -
                         b.cosLatitude * cosDelta * sinH * hourAngleRate;
  rate = sinRate / std::sqrt((1 - sinAltitude) * (1 + sinAltitude));
  return std::asin(sinAltitude) * kR2D;
}

void Astronomical::ask(const Track& t, bool afterTransit, double angle, double sinAngle, Ask& out) {
  const Basis& b = t.basis;
  double term1 = sinAngle - b.sinLatitude * b.sinDeclination;
  double term2 = b.cosLatitude * b.cosDeclination;
  double cosH0 = term1 / term2;
  out.track = &t;
  out.afterTransit = afterTransit;
  out.angle = angle;
  out.H0 = std::acos(cosH0) * kR2D;
  out.cosH0 = cosH0;
}

void Astronomical::searchHourAngles(const Ask* asks, int n, double* hours) {
  constexpr int kMost = 8;
  for (; n > kMost; n -= kMost, asks += kMost, hours += kMost) searchHourAngles(asks, kMost, hours);
  // Each search's state; `live` lists the searches still stepping.
  double m[kMost], lastH[kMost], sinLastH[kMost], cosLastH[kMost];
  double sinDelta[kMost], cosDelta[kMost], sinH[kMost], cosH[kMost], h[kMost];
  bool steady[kMost];
  int iterations[kMost], live[kMost];
  int alive = 0;
  for (int k = 0; k < n; ++k) {
    const Ask& q = asks[k];
    const double H0 = q.H0, cosH0 = q.cosH0, m0 = q.track->approximateTransit;
    // The Sun never reaches the altitude; every step below would stay NaN.
    if (std::isnan(H0)) {
      hours[k] = H0;
      continue;
    }
    m[k] = q.afterTransit ? m0 + H0 / 360 : m0 - H0 / 360;
    // Each step's hour angle and declination lie close to the last step's (the first: ±H0 and
    // the day's declination), so their sines and cosines are turned from those rather than
    // computed. Not where the Sun only grazes the altitude: there the search turns on the last
    // bits, and the library's own calls keep it where it has always been.
    steady[k] = std::fabs(cosH0) < kSteadyCosine;
    lastH[k] = q.afterTransit ? H0 : -H0;
    sinLastH[k] = std::sqrt((1 - cosH0) * (1 + cosH0)) * (q.afterTransit ? 1 : -1);
    cosLastH[k] = cosH0;
    iterations[k] = q.track->mode == HourAngleCorrection::iterative ? 10 : 1;
    live[alive++] = k;
  }
  for (int i = 0; alive > 0; ++i) {
    for (int j = 0; j < alive; ++j) {
      const int k = live[j];
      const Track& t = *asks[k].track;
      double theta = DoubleUtil::unwound(t.siderealTime + 360.985647 * m[k]);
      // interpolateAngles(α, α−1, α+1, m) and interpolate(δ, δ−1, δ+1, m), with the steps'
      // sums and differences kept, and the declination's step from δ.
      double a = DoubleUtil::unwoundNear(t.rightAscension +
                                         (m[k] / 2) * (t.rightAscensionSum + m[k] * t.rightAscensionTurn));
      double step = (m[k] / 2) * (t.declinationSum + m[k] * t.declinationTurn);
      double delta = t.declination + step;
      double H = theta - t.westLongitude - a;
      // altitudeOfCelestialBody(φ, δ, H) with the latitude's sine and cosine at hand.
      const double dDelta = step * kD2R;
      if (steady[k] && std::fabs(dDelta) < kSmallTurn) {
        turned<true>(t.basis.sinDeclination, t.basis.cosDeclination, dDelta, sinDelta[k], cosDelta[k]);
      } else {
        sinCos(delta * kD2R, sinDelta[k], cosDelta[k]);
      }
      double dH = H - lastH[k];
      // Within half a turn the whole turns taken off are none (a −0 difference becomes +0, as
      // subtracting 360 · round(−0) makes it).
      dH = std::fabs(dH) < 179 ? (dH + 0.0) * kD2R : (dH - 360 * DoubleUtil::turnsOf(dH)) * kD2R;
      if (steady[k] && std::fabs(dH) < kSmallTurn) {
        turned<true>(sinLastH[k], cosLastH[k], dH, sinH[k], cosH[k]);
      } else {
        sinCos(H * kD2R, sinH[k], cosH[k]);
      }
      lastH[k] = H, sinLastH[k] = sinH[k], cosLastH[k] = cosH[k];
    }
    for (int j = 0; j < alive; ++j) {
      const int k = live[j];
      const Basis& b = asks[k].track->basis;
      h[k] = std::asin(b.sinLatitude * sinDelta[k] + b.cosLatitude * cosDelta[k] * cosH[k]) * kR2D;
    }
    int still = 0;
    for (int j = 0; j < alive; ++j) {
      const int k = live[j];
      double denominator = 360 * cosDelta[k] * asks[k].track->basis.cosLatitude * sinH[k];
      if (denominator == 0) {
        hours[k] = kNoHour;
        continue;
      }
      double dm = (h[k] - asks[k].angle) / denominator;
      m[k] = m[k] + dm;
      if (dm == 0 || std::fabs(dm) <= 0.01 || i + 1 == iterations[k]) {
        hours[k] = m[k] * 24;
      } else {
        live[still++] = k;
      }
    }
    alive = still;
  }
}

double Astronomical::interpolateAngles(double y2, double y1, double y3, double n) {
  double a = DoubleUtil::unwound(y2 - y1);
  double b = DoubleUtil::unwound(y3 - y2);
  double c = b - a;
  return y2 + (n / 2) * (a + b + n * c);
}

namespace {

// The three terms in T³ and the sidereal day count, which the two faces write differently
// (the results agree to the last bit or two of terms far below a second of time).
template <Side S>
double cube(double T) {
  if constexpr (S == Side::app) {
    return T * T * T;
  } else {
    return DoubleUtil::powCube(T);
  }
}

// The Astronomical steps written out, so that angles and their multiples share one sine and
// cosine: sin 2M and sin 3M from M's, the nutation's 2Ω from Ω's, the true obliquity's cosine
// from the apparent one's (they differ by a few thousandths of a degree). Each differs from
// its own call in the last bit at most, on terms that are themselves small.
//
// Up to four days at once, step by step across them: the days' steps are independent, and
// side by side the processor overlaps them (each day's sines, cosines and arcs wait mostly on
// the last result). Each day's arithmetic is its own, the same as alone.
constexpr int kMostSuns = 4;

template <Side S>
void fillSuns(SolarCoordinates* const* out, const double* julianDay, const bool* whole, int n) {
  double T[kMostSuns], T3[kMostSuns], L0[kMostSuns], sinM[kMostSuns], cosM[kMostSuns], sinO[kMostSuns],
      cosO[kMostSuns], lambdaLead[kMostSuns], lambda[kMostSuns], epsilonApparent[kMostSuns],
      sinEpsilon[kMostSuns], cosEpsilon[kMostSuns], sinLambda[kMostSuns], cosLambda[kMostSuns];
  for (int k = 0; k < n; ++k) {
    T[k] = (julianDay[k] - 2451545.0) / 36525;
    T3[k] = cube<S>(T[k]);
    L0[k] = Astronomical::meanSolarLongitude(T[k]);
    double M = Astronomical::meanSolarAnomaly(T[k]);
    sinCos(M * kD2R, sinM[k], cosM[k]);
    // apparentSolarLongitude and apparentObliquityOfTheEcliptic share this Ω.
    sinCos((125.04 - 1934.136 * T[k]) * kD2R, sinO[k], cosO[k]);
  }
  for (int k = 0; k < n; ++k) {
    const double sin2M = 2 * sinM[k] * cosM[k];
    const double sin3M = sinM[k] * (3 - 4 * sinM[k] * sinM[k]);
    const double t = T[k];
    double center = (1.914602 - 0.004817 * t - 0.000014 * t * t) * sinM[k] +
                    (0.019993 - 0.000101 * t) * sin2M + 0.000289 * sin3M;
    lambda[k] = DoubleUtil::unwoundNear(L0[k] + center - 0.00569 - 0.00478 * sinO[k]) * kD2R;
    lambdaLead[k] = center - 0.00569 - 0.00478 * sinO[k];  // λ − L0, for the nutation
    // The app's series multiplies the coefficient in first: ((c·T)·T)·T.
    double epsilon0 = S == Side::app
                          ? Astronomical::meanObliquityOfTheEcliptic(t)
                          : 23.439291 - 0.013004167 * t - 0.0000001639 * t * t + 0.0000005036 * T3[k];
    epsilonApparent[k] = (epsilon0 + 0.00256 * cosO[k]) * kD2R;
  }
  for (int k = 0; k < n; ++k) {
    sinCos(epsilonApparent[k], sinEpsilon[k], cosEpsilon[k]);
    sinCos(lambda[k], sinLambda[k], cosLambda[k]);
  }
  for (int k = 0; k < n; ++k) {
    out[k]->declination = std::asin(sinEpsilon[k] * sinLambda[k]) * kR2D;
    out[k]->rightAscension = DoubleUtil::unwound(std::atan2(cosEpsilon[k] * sinLambda[k], cosLambda[k]) * kR2D);
    out[k]->apparentSiderealTime = kNoHour;
  }
  for (int k = 0; k < n; ++k) {
    if (!whole[k]) continue;
    const double t = T[k];
    double Lp = Astronomical::meanLunarLongitude(t);
    double omega = DoubleUtil::unwound(125.04452 - 1934.136261 * t + 0.0020708 * t * t + T3[k] / 450000.0);
    double days = S == Side::app ? (t * 36525 + 2451545.0) - 2451545 : t * 36525;
    double theta0 = DoubleUtil::unwound(280.46061837 + 360.98564736629 * days + 0.000387933 * t * t - T3[k] / 38710000.0);
    double sinOmega, cosOmega, sin2L0, cos2L0, sin2Lp, cos2Lp;
    // The nutation's Ω lies within thousandths of a degree of the apparent terms' Ω, and 2L0
    // within 4° of 2λ: their sines and cosines are turned from those by the series' difference
    // where it is small (the terms they weigh are below 0.005°, so their last bits move no time).
    const double dOmega = (0.00452 - 0.000261 * t + 0.0020708 * t * t + T3[k] / 450000.0) * kD2R;
    if (std::fabs(dOmega) < kSmallTurn) {
      turned<true>(sinO[k], cosO[k], dOmega, sinOmega, cosOmega);
    } else {
      sinCos(omega * kD2R, sinOmega, cosOmega);
    }
    const double d2L0 = -2 * lambdaLead[k] * kD2R;  // 2L0 − 2λ
    if (std::fabs(d2L0) < kWideTurn) {
      const double sin2Lambda = 2 * sinLambda[k] * cosLambda[k];
      const double cos2Lambda = (cosLambda[k] - sinLambda[k]) * (cosLambda[k] + sinLambda[k]);
      turned<true>(sin2Lambda, cos2Lambda, d2L0, sin2L0, cos2L0);
    } else {
      sinCos(2 * L0[k] * kD2R, sin2L0, cos2L0);
    }
    sinCos(2 * Lp * kD2R, sin2Lp, cos2Lp);
    const double sin2Omega = 2 * sinOmega * cosOmega;
    const double cos2Omega = (cosOmega - sinOmega) * (cosOmega + sinOmega);
    double dPsi = (-17.2 / 3600) * sinOmega - (1.32 / 3600) * sin2L0 - (0.23 / 3600) * sin2Lp +
                  (0.21 / 3600) * sin2Omega;
    double dEpsilon =
        (9.2 / 3600) * cosOmega + (0.57 / 3600) * cos2L0 + (0.10 / 3600) * cos2Lp - (0.09 / 3600) * cos2Omega;
    // The true obliquity (mean plus nutation), not the apparent one.
    double sinTrue, cosTrue;
    turned(sinEpsilon[k], cosEpsilon[k], (dEpsilon - 0.00256 * cosO[k]) * kD2R, sinTrue, cosTrue);
    out[k]->apparentSiderealTime = theta0 + ((dPsi * 3600) * cosTrue) / 3600;
  }
}

}  // namespace

// Here rather than beside SolarTime so that the Astronomical steps inline into it and the
// compiler pairs the sines and cosines of equal angles.
void SolarCoordinates::fill(const double* julianDay, const SunPart* parts, int n, Side side,
                            SolarCoordinates* out) {
  for (; n > kMostSuns; n -= kMostSuns, julianDay += kMostSuns, parts += kMostSuns, out += kMostSuns) {
    fill(julianDay, parts, kMostSuns, side, out);
  }
  SolarCoordinates* into[kMostSuns];
  bool whole[kMostSuns];
  for (int k = 0; k < n; ++k) {
    into[k] = out + k;
    whole[k] = parts[k] == SunPart::whole;
  }
  if (side == Side::app) {
    fillSuns<Side::app>(into, julianDay, whole, n);
  } else {
    fillSuns<Side::extension>(into, julianDay, whole, n);
  }
}

SolarCoordinates::SolarCoordinates(double julianDay, Side side, SunPart part) {
  fill(&julianDay, &part, 1, side, this);
}

}  // namespace mirvex
