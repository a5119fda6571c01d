#pragma once
// The extensions' side of the Turkish summer rule for Europe (method 23, 45° to 60°): the plain
// days it measures on the extensions' clock. The rule is the library's (mirvex/src/rules/), the
// same the app applies; with the Umm al-Qura Ramadan Isha and method 3's rounding it is the
// calculated day's stack (mirvex/src/rules/calculated_day.h, applied by extensionDayTimes). None
// touches an official day.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "mirvex/src/ext/calculation_parameters.h"
#include "mirvex/src/ext/date_utilities.h"
#include "mirvex/src/rules/diyanet_summer_rule.h"

namespace ios {

struct DiyanetSummerRule {
  DiyanetSummerRule() = delete;

  // The place and angles of one schedule request, with the plain days it has computed: the
  // library's day for the `other` preset with these angles, middle of the night, unresolved,
  // single pass. Belongs to one request; not shared.
  class Solar {
   public:
    Solar(double latitude, double longitude, double fajrAngle, double ishaAngle);
    double latitude() const { return latitude_; }
    double longitude() const { return longitude_; }
    double fajrAngle() const { return fajrAngle_; }
    double ishaAngle() const { return ishaAngle_; }
    mirvex::DiyanetSummerRule::Base& base() { return base_; }

   private:
    double latitude_, longitude_, fajrAngle_, ishaAngle_;
    mirvex::DiyanetSummerRule::Base base_;
  };

  struct Deltas {
    int fajr = 0;
    int isha = 0;
    bool operator==(const Deltas&) const = default;
  };

  // The day's Fajr and Isha deltas in whole minutes (positive: later). A missing year, month
  // or day counts as 2000, 1 and 1; a date that cannot be formed as 2000-01-01. The year's
  // windows are cached for the process (16 keys; a new key when 16 are held empties it).
  static Deltas deltas(Solar& solar, const mirvex::ext::DateComponents& date);

  static size_t cachedWindowCount();
  static void clearCache();
};

}  // namespace ios
