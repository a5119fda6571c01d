#pragma once
// The prayer-time benchmarks' pair: a straight C++ rendering of the library's formulas for one
// day (Meeus's low-precision Sun, the three-day interpolation, the iterative hour-angle
// correction, the night-portion bounds of Fajr and Isha, whole seconds rounded to the nearest
// minute), written as a plain program would write it: the Sun of the day (and of its
// neighbours) found once for today and once for tomorrow's sunrise, and each time solved on
// its own from it, with nothing shared between the times or between the two days. It knows
// only angle-based methods with the Shafi'i shadow and the middle-of-the-night bounds, and no
// polar fallback. It is built on its own (mirvex_straight_day.cpp) with the library's math
// options, so that the pair compares the code and not the compiler's freedom with it.

#include <cstdint>
#include <optional>

namespace mirvex::bench::straight {

// Seconds since 1970 (UTC) of the six times, or nothing when the day has no sunrise, sunset,
// Asr, or times five minutes apart.
struct Times {
  int64_t fajr, sunrise, dhuhr, asr, maghrib, isha;
};

// A method: its twilight angles and the minutes it adds to each time (Fajr to Isha).
struct Method {
  double fajrAngle, ishaAngle;
  int minutes[6];
};

std::optional<Times> day(double latitude, double longitude, int year, int month, int dayOfMonth,
                         const Method& method);

}  // namespace mirvex::bench::straight
