#pragma once
// The rules a calculated day takes over the method's preset and the user's settings, one stack
// for the app, the extensions and the shield. An official row comes first: a day the official
// timetable answers takes none of them. Then, in order:
// 1. the Turkish summer rule (method 23 from 45° to 60° north): its Fajr and Isha deltas added
//    to the adjustments, measured on a plain day each face computes on its own clock (the
//    face's `summerRule`);
// 2. the Umm al-Qura Ramadan Isha (method 3 on a day of the Ramadan table): Isha 120 minutes
//    after Maghrib;
// 3. method 3's rounding: the prayers' starts up, sunrise down.
// Where the faces differ the product asks them to (docs/prayer-day-sides.md).
//
// `Parameters` is either face's record (ishaInterval and rounding are the same on both).

#include <cstdint>
#include <optional>

#include "mirvex/src/calculation_vocabulary.h"
#include "mirvex/src/rules/diyanet_summer_rule.h"
#include "mirvex/src/rules/method_numbers.h"
#include "mirvex/src/rules/umm_al_qura_ramadan.h"

namespace mirvex {

// Whether the method rounds the prayers' starts up and sunrise down.
constexpr bool roundsStartsUpSunriseDown(int64_t methodNumber) {
  return methodNumber == method_number::ummAlQura;
}

// `p` with the calculated day's rules for the method, at the latitude, on the day
// (year·10000 + month·100 + day; none: no Ramadan Isha).
template <class Parameters, class SummerRule>
Parameters withCalculatedDayRules(Parameters p, int64_t methodNumber, double latitude,
                                  std::optional<int64_t> dayKey, SummerRule&& summerRule) {
  if (DiyanetSummerRule::appliesTo(methodNumber, latitude)) p = summerRule(p);
  if (dayKey && UmmAlQuraRamadan::appliesTo(methodNumber, *dayKey)) {
    p.ishaInterval = UmmAlQuraRamadan::kRamadanIshaInterval;
  }
  if (roundsStartsUpSunriseDown(methodNumber)) p.rounding = Rounding::startsUpSunriseDown;
  return p;
}

}  // namespace mirvex
