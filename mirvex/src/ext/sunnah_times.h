#pragma once
// The middle of the night and the beginning of its last third, from a day's Maghrib to the
// next day's Fajr (computed through the entry point with the same coordinates and
// parameters), rounded by the start rule of the parameters' rounding.

#include <optional>

#include "mirvex/src/ext/prayer_times.h"

namespace mirvex::ext {

struct SunnahTimes {
  Instant middleOfTheNight;
  Instant lastThirdOfTheNight;

  // Nothing when the day's date forms no instant or the next day has no times.
  static std::optional<SunnahTimes> init(const PrayerTimes& prayerTimes);
  // The split of the night from `maghrib` to the next day's `fajr`, rounded by `rounding`'s
  // start rule.
  static SunnahTimes ofNight(Instant maghrib, Instant nextFajr, Rounding rounding);
};

}  // namespace mirvex::ext
