#pragma once
// The day beyond 65° of latitude that the Sun gives no times (the polar day and night, or times
// out of order): the day at 65° of the place's hemisphere and longitude; where the Sun stands so
// low at noon that even there the day's times are not in order, a degree nearer the equator at a
// time down to 60°, so a polar place never goes without times. One fallback for every face: the
// app takes it for every calculated day its library refuses, the extensions where their own polar
// resolution gives nothing, so that they show the day the app shows.
//
// `DayAt(latitude)` computes the day at that latitude (a face's day, with its own parameters and
// day): an optional, empty where the library gives no day.

#include <cmath>
#include <optional>
#include <type_traits>
#include <utility>

namespace mirvex::latitude_clamp {

constexpr double kLatitude = 65;        // beyond it the day may be clamped; the first tried
constexpr double kLowestLatitude = 60;  // the last tried

constexpr bool appliesAt(double latitude) { return std::fabs(latitude) > kLatitude; }

template <class Day>
struct ClampedDay {
  double latitude;  // the latitude the day came from, signed as the place's
  Day day;
};

// The first day from 65° to 60°, with its latitude; none within 65° or where none gives a day.
template <class DayAt>
auto clampedDay(double latitude, DayAt&& dayAt)
    -> std::optional<ClampedDay<typename std::invoke_result_t<DayAt&, double>::value_type>> {
  if (!appliesAt(latitude)) return std::nullopt;
  for (double clamped = kLatitude; clamped >= kLowestLatitude; clamped -= 1) {
    const double signedLatitude = latitude < 0 ? -clamped : clamped;
    if (auto day = dayAt(signedLatitude)) return ClampedDay<std::decay_t<decltype(*day)>>{signedLatitude, std::move(*day)};
  }
  return std::nullopt;
}

}  // namespace mirvex::latitude_clamp
