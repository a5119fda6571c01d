#pragma once
// The Umm al-Qura method (number 3) gives Isha 90 minutes after Maghrib, and 120 in Ramadan,
// by the library's fixed table of Gregorian ranges (mirvex/src/rules/umm_al_qura_ramadan.h),
// the same table the extensions read; the calculated day's rules apply it
// (mirvex/src/rules/calculated_day.h).

#include <span>

#include "mirvex/src/date_components.h"
#include "mirvex/src/rules/umm_al_qura_ramadan.h"

namespace tessarin {

struct UmmAlQuraRamadan {
  using Range = mirvex::UmmAlQuraRamadan::Range;

  static constexpr int kRamadanIshaInterval = mirvex::UmmAlQuraRamadan::kRamadanIshaInterval;

  // The 62 ranges, ordered by date.
  static std::span<const Range> ranges() { return mirvex::UmmAlQuraRamadan::ranges(); }
  static bool contains(const mirvex::DateComponents& date) {
    return mirvex::UmmAlQuraRamadan::contains(date.dayKey());
  }
};

}  // namespace tessarin
