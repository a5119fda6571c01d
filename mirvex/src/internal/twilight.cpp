/*
 * Computes twilight lengths from a piecewise linear curve over the days since the local winter
 * solstice. The day is first turned into that count, the curve is then evaluated for the absolute
 * latitude, and the minutes become whole seconds. The DateTime versions subtract the morning
 * length from sunrise or add the evening length to sunset.
 */
#include "mirvex/src/internal/twilight.h"

#include <cmath>

#include "core/civil.h"

namespace mirvex {

namespace {

// The curve's four values at t = 0, 91, 137 and 183 days: base + slope·|φ| minutes each.
struct Curve {
  double base;
  double a, b, c, d;
};

// The slopes are 28.65/55 …, written as the doubles those quotients round to.
constexpr Curve kMorning{75, 0.5209090909090909, 0.35345454545454547, 0.5952727272727273, 0.8745454545454546};
// Indexed by the numeric value of Shafaq, so the rows must stay in the enum's order.
constexpr Curve kEvening[] = {
    {75, 0.46545454545454545, 0.03727272727272727, -0.16745454545454547, 0.11163636363636363},  // general
    {62, 0.31636363636363635, -0.13018181818181818, 0.0930909090909091, 0.35345454545454547},   // ahmer
    {75, 0.46545454545454545, 0.13018181818181818, 0.6698181818181819, 1.488},                 // abyad
};

// The second half mirrors the first, d at 183 falling back through c and b to a. At latitude 55
// the morning's a is 75 + 28.65 = 103.65 minutes.
double seasonal(int t, const Curve& k, double latitude) {
  double A = std::fabs(latitude);
  double a = k.base + k.a * A, b = k.base + k.b * A, c = k.base + k.c * A, d = k.base + k.d * A;
  if (t < 91) return a + (b - a) / 91.0 * t;
  if (t < 137) return b + (c - b) / 46.0 * (t - 91);
  if (t < 183) return c + (d - c) / 46.0 * (t - 137);
  if (t < 229) return d + (c - d) / 46.0 * (t - 183);
  if (t < 275) return c + (b - c) / 46.0 * (t - 229);
  return b + (a - b) / 91.0 * (t - 275);
}

int64_t asSeconds(double minutes) { return static_cast<int64_t>(std::round(minutes * 60.0)); }

}  // namespace

int daysSinceSolstice(int dayOfYear, int year, double latitude) {
  int leap = core::civil::isLeapYear(year) ? 1 : 0;
  int daysInYear = 365 + leap;
  if (latitude >= 0) {
    int d = dayOfYear + 10;
    if (d >= daysInYear) d -= daysInYear;
    return d;
  }
  // Day 172 of a common year gives 0; 1 January gives -171, which wraps to 194.
  int d = dayOfYear - 172 - leap;
  if (d < 0) d += daysInYear;
  return d;
}

int64_t morningTwilightSeconds(int dayOfYear, int year, double latitude) {
  return asSeconds(seasonal(daysSinceSolstice(dayOfYear, year, latitude), kMorning, latitude));
}

int64_t eveningTwilightSeconds(int dayOfYear, int year, double latitude, Shafaq shafaq) {
  const Curve& curve = kEvening[static_cast<int>(shafaq)];
  return asSeconds(seasonal(daysSinceSolstice(dayOfYear, year, latitude), curve, latitude));
}

core::DateTime seasonAdjustedMorningTwilight(int dayOfYear, int year, const core::DateTime& sunrise,
                                             double latitude) {
  return sunrise - core::Duration::seconds(morningTwilightSeconds(dayOfYear, year, latitude));
}

core::DateTime seasonAdjustedEveningTwilight(int dayOfYear, int year, const core::DateTime& sunset,
                                             double latitude) {
  // No Shafaq is passed, so the general curve applies.
  return sunset + core::Duration::seconds(eveningTwilightSeconds(dayOfYear, year, latitude));
}

}  // namespace mirvex
