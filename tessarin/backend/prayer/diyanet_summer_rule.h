#pragma once
// The Turkish method for Europe (method 23) has its own high-latitude rule between 45° and 60°
// north. Around midsummer, where the Sun does not sink 18° below the horizon, Fajr and Isha sit
// at a share of the night that moves from the spring share to the autumn share; before and
// after that, each prayer keeps the clock time of the ramp's first day and drifts by up to
// 20 minutes towards the night (Fajr earlier, Isha later), reaching at the boundary an anchor
// measured from the middle of the night. Elsewhere the day is the plain calculation.
//
// The rule itself is the library's (mirvex/src/rules/diyanet_summer_rule.h, shared with the
// extensions); this is the app's side of it: the plain days are the app's library day with the
// app's engine options and the rule middle_of_the_night, and the deltas are added to the day's
// user adjustments. Dates are midnight UTC; a day step is exactly 24 hours of UTC.
//
// The windows of a year are cached for the process (at most 16 keys; the 17th clears the
// cache). Safe to call from several threads.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "mirvex/src/calculation_parameters.h"
#include "mirvex/src/coordinates.h"
#include "mirvex/src/date_components.h"
#include "mirvex/src/rules/diyanet_summer_rule.h"
#include "mirvex/src/rules/method_numbers.h"

namespace tessarin {

struct DiyanetSummerRule {
  DiyanetSummerRule() = delete;

  static constexpr int kMethodNumber = mirvex::method_number::diyanetEurope;
  static constexpr double kMinLatitude = mirvex::DiyanetSummerRule::kMinLatitude;
  static constexpr double kMaxLatitude = mirvex::DiyanetSummerRule::kMaxLatitude;
  static constexpr int kRampMinutes = mirvex::DiyanetSummerRule::kRampMinutes;
  static constexpr size_t kMaxCachedWindows = mirvex::DiyanetSummerRule::kMaxCachedWindows;

  using SummerPrayer = mirvex::DiyanetSummerRule::SummerPrayer;
  using Ramp = mirvex::DiyanetSummerRule::Ramp;
  using Window = mirvex::DiyanetSummerRule::Window;
  using Deltas = mirvex::DiyanetSummerRule::Deltas;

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
  static std::optional<Window> window(SummerPrayer prayer, const mirvex::Coordinates& coordinates,
                                      int64_t year, double fajrAngle, double ishaAngle);
  // Minutes of the anchor from the middle of the night at a latitude (Fajr after it, Isha
  // before it), interpolated in the anchor table and held at its ends.
  static double anchorMinutes(SummerPrayer prayer, double latitude) {
    return mirvex::DiyanetSummerRule::anchorMinutes(prayer, latitude);
  }
  // Whether astronomical twilight ends in the night of a day (midnight UTC microseconds).
  static bool twilightEnds(int64_t day, double latitude) {
    return mirvex::DiyanetSummerRule::twilightEnds(day, latitude);
  }

  static size_t cachedWindowCount();
  static void clearCache();
};

}  // namespace tessarin
