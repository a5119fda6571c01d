#pragma once
// The Turkish method for Europe (method 23) has its own high-latitude rule between 45° and 60°
// north. Around midsummer, where the Sun does not sink 18° below the horizon, Fajr and Isha sit
// at a share of the night that moves from the spring share to the autumn share; before and
// after that, each prayer keeps the clock time of the ramp's first day and drifts by up to
// 20 minutes towards the night (Fajr earlier, Isha later), reaching at the boundary an anchor
// measured from the middle of the night. Elsewhere the day is the plain calculation.
//
// The rule computes no times itself: it gives minute deltas that are added to the day's user
// adjustments, and forces the library's middle_of_the_night rule, on which its own base times
// are computed too. Dates are midnight UTC; a day step is exactly 24 hours of UTC.
//
// The windows of a year are cached for the process (at most 16 keys; the 17th clears the
// cache). Safe to call from several threads.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "mirvex/src/calculation_parameters.h"
#include "mirvex/src/coordinates.h"
#include "mirvex/src/date_components.h"

namespace tessarin {

struct DiyanetSummerRule {
  DiyanetSummerRule() = delete;

  static constexpr int kMethodNumber = 23;
  static constexpr double kMinLatitude = 45.0;
  static constexpr double kMaxLatitude = 60.0;
  static constexpr int kRampMinutes = 20;
  static constexpr size_t kMaxCachedWindows = 16;

  enum class SummerPrayer { fajr, isha };

  // Midnight-UTC days as microseconds since the epoch.
  struct Ramp {
    int64_t startDay;    // the day farthest from summer on which the prayer is still unchanged
    int64_t endDay;      // the boundary day, where the full summer handling begins
    int64_t startValue;  // the prayer's base time on the start day (UTC microseconds)
    bool operator==(const Ramp&) const = default;
  };
  struct Window {
    SummerPrayer prayer;
    Ramp spring, autumn;
    double springShare, autumnShare;  // shares of the night at the two boundaries
  };
  struct Deltas {
    int fajr = 0;
    int isha = 0;
    bool operator==(const Deltas&) const = default;
  };

  // `p` unchanged unless p has an Isha angle, the method number is 23 and the latitude lies in
  // 45..60 (inclusive); then a copy whose Fajr and Isha user adjustments carry the deltas and
  // whose high-latitude rule is middle_of_the_night.
  static mirvex::CalculationParameters adjusted(const mirvex::CalculationParameters& p,
                                                const mirvex::Coordinates& coordinates,
                                                const mirvex::DateComponents& date, int methodNumber);
  // The deltas in whole minutes for the day (whatever the latitude: callers test the band).
  static Deltas shift(const mirvex::Coordinates& coordinates, const mirvex::DateComponents& date,
                      double fajrAngle, double ishaAngle);

  // The window of a prayer in a year; none when a side finds no boundary or no start day.
  // Not cached: for inspection (diagnostics, tests).
  static std::optional<Window> window(SummerPrayer prayer, const mirvex::Coordinates& coordinates, int64_t year,
                                      double fajrAngle, double ishaAngle);
  // Minutes of the anchor from the middle of the night at a latitude (Fajr after it, Isha
  // before it), interpolated in the anchor table and held at its ends.
  static double anchorMinutes(SummerPrayer prayer, double latitude);
  // Whether astronomical twilight ends in the night of a day (midnight UTC microseconds).
  static bool twilightEnds(int64_t day, double latitude);

  static size_t cachedWindowCount();
  static void clearCache();
};

}  // namespace tessarin
