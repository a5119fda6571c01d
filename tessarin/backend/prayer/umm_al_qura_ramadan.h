#pragma once
// The Umm al-Qura method (number 3) gives Isha 90 minutes after Maghrib, and 120 in Ramadan.
// Ramadan comes from a fixed table of Gregorian ranges, Hijri years 1439 to 1500, as the
// authority publishes them: not from a Hijri conversion and not from the user's Hijri offset.

#include <cstdint>
#include <span>

#include "mirvex/src/date_components.h"

namespace tessarin {

struct UmmAlQuraRamadan {
  // One Ramadan; both days are year·10000 + month·100 + day, both inclusive.
  struct Range {
    int64_t firstDay;
    int hijriYear;
    int64_t lastDay;
  };

  static constexpr int kRamadanIshaInterval = 120;

  // The 62 ranges, ordered by date.
  static std::span<const Range> ranges();
  static bool contains(const mirvex::DateComponents& date);
  // 120 for method 3 on a Ramadan day; otherwise `interval` unchanged.
  static int ishaInterval(int interval, const mirvex::DateComponents& date, int methodNumber);
};

}  // namespace tessarin
