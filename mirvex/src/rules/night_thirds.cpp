#include "mirvex/src/rules/night_thirds.h"

namespace mirvex {
namespace {

constexpr int64_t kMicrosPerMinute = 60'000'000;
constexpr int64_t kMicrosPerDay = 86'400'000'000;

int64_t wallOf(int64_t us, const core::TimeZone& zone) { return us + zone.offsetSecondsAt(us) * int64_t(1'000'000); }

int64_t floorMod(int64_t a, int64_t b) {
  int64_t r = a % b;
  return r < 0 ? r + b : r;
}

// Drops the seconds and fractions of the clock in `zone`. Stepping back from the instant keeps
// the offset in force, so a time in the repeated hour of an autumn change stays in it.
int64_t floorToMinute(int64_t us, const core::TimeZone& zone) {
  return us - floorMod(wallOf(us, zone), kMicrosPerMinute);
}

int64_t atFraction(int64_t numerator, int64_t denominator, int64_t maghrib, int64_t fajr) {
  const int64_t nextFajr = fajr > maghrib ? fajr : fajr + kMicrosPerDay;
  return maghrib + numerator * (nextFajr - maghrib) / denominator;
}

}  // namespace

int64_t middleOfTheNight(int64_t maghrib, int64_t fajr, const core::TimeZone& zone) {
  return floorToMinute(atFraction(1, 2, maghrib, fajr), zone) - kMicrosPerMinute;
}

int64_t lastThirdOfTheNight(int64_t maghrib, int64_t fajr, const core::TimeZone& zone) {
  return floorToMinute(atFraction(2, 3, maghrib, fajr), zone) + kMicrosPerMinute;
}

}  // namespace mirvex
