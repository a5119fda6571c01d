#include "mirvex/src/internal/twilight.h"

#include <cmath>
#include <cstdint>

#include "core/civil.h"

namespace mirvex {

namespace {

struct Anchors {
  double a, b, c, e;
};

double seasonal(int d, const Anchors& k) {
  if (d < 91) return k.a + (k.b - k.a) / 91.0 * d;
  if (d < 137) return k.b + (k.c - k.b) / 46.0 * (d - 91);
  if (d < 183) return k.c + (k.e - k.c) / 46.0 * (d - 137);
  if (d < 229) return k.e + (k.c - k.e) / 46.0 * (d - 183);
  if (d < 275) return k.c + (k.b - k.c) / 46.0 * (d - 229);
  return k.b + (k.a - k.b) / 91.0 * (d - 275);
}

core::Duration minutesAsSeconds(double minutes) {
  return core::Duration::seconds(static_cast<int64_t>(std::round(minutes * 60.0)));
}

}  // namespace

int daysSinceSolstice(int dayOfYear, int year, double latitude) {
  int leap = core::civil::isLeapYear(year) ? 1 : 0;
  int daysInYear = 365 + leap;
  if (latitude >= 0) {
    int d = dayOfYear + 10;
    if (d >= daysInYear) d -= daysInYear;
    return d;
  }
  int d = dayOfYear - 172 - leap;
  if (d < 0) d += daysInYear;
  return d;
}

core::DateTime seasonAdjustedMorningTwilight(int dayOfYear, int year, const core::DateTime& sunrise,
                                             double latitude) {
  double A = std::fabs(latitude);
  Anchors k{75 + 28.65 / 55.0 * A, 75 + 19.44 / 55.0 * A, 75 + 32.74 / 55.0 * A, 75 + 48.10 / 55.0 * A};
  return sunrise - minutesAsSeconds(seasonal(daysSinceSolstice(dayOfYear, year, latitude), k));
}

core::DateTime seasonAdjustedEveningTwilight(int dayOfYear, int year, const core::DateTime& sunset,
                                             double latitude) {
  double A = std::fabs(latitude);
  Anchors k{75 + 25.60 / 55.0 * A, 75 + 2.050 / 55.0 * A, 75 - 9.21 / 55.0 * A, 75 + 6.14 / 55.0 * A};
  return sunset + minutesAsSeconds(seasonal(daysSinceSolstice(dayOfYear, year, latitude), k));
}

}  // namespace mirvex
