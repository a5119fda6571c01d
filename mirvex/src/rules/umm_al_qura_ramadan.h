#pragma once
// The Umm al-Qura method gives Isha 90 minutes after Maghrib, and 120 in Ramadan. Ramadan comes
// from a fixed table of Gregorian ranges, Hijri years 1439 to 1500, as the authority publishes
// them: not from a Hijri conversion and not from the user's Hijri offset. One table for the app
// and the extensions.

#include <cstdint>
#include <span>

namespace mirvex {

struct UmmAlQuraRamadan {
  UmmAlQuraRamadan() = delete;

  // One Ramadan; both days are year·10000 + month·100 + day, both inclusive.
  struct Range {
    int64_t firstDay;
    int hijriYear;
    int64_t lastDay;
  };

  static constexpr int kRamadanIshaInterval = 120;

  // The 62 ranges, ordered by date.
  static std::span<const Range> ranges();
  // Whether the day key (year·10000 + month·100 + day) lies in a Ramadan of the table.
  static bool contains(int64_t dayKey);
  // Whether a calculated day takes the Ramadan Isha: method 3 on a day of the table.
  static bool appliesTo(int64_t methodNumber, int64_t dayKey);
};

}  // namespace mirvex
