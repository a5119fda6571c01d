#pragma once
// The words of a day's computation that both faces of the library share and the engine below
// them reads (internal/): the madhab and its shadow length, the high-latitude rule and the
// night portions, the Moonsighting Committee's evening twilight, the polar fallback, rounding
// and precision, the hour-angle correction and the minute adjustments. The app's face prints
// them ("Madhab.hanafi", calculation_parameters.h); the extensions' face gives them raw values.

#include <optional>

#include "mirvex/src/coordinates.h"

namespace mirvex {

enum class Madhab { shafi = 0, hanafi = 1 };

enum class HighLatitudeRule { middle_of_the_night = 0, seventh_of_the_night = 1, twilight_angle = 2 };

// The Moonsighting Committee's evening twilight: the general curve (the app's only one), or
// the red or white twilight that the extensions may choose.
enum class Shafaq { general = 0, ahmer = 1, abyad = 2 };

// What PrayerTimes does with a day the Sun does not allow: take the nearest latitude that
// computes, the nearest day that computes, or give up.
enum class PolarCircleResolution { aqrabBalad = 0, aqrabYaum = 1, unresolved = 2 };

enum class Rounding { nearest = 0, up = 1, none = 2, startsUpSunriseDown = 3 };

enum class TimePrecision { wholeSeconds = 0, microseconds = 1 };

enum class MinuteRounding { nearest = 0, up = 1, down = 2, none = 3 };

// One correction step for transit and hour angles, or up to ten; iterative also keeps the
// transit on the requested day far from Greenwich and runs the order check of a day.
enum class HourAngleCorrection { iterative = 0, singlePass = 1 };

// The Asr shadow factor. (`double` is a keyword, hence `double_`.)
struct ShadowLength {
  double value;
  static const ShadowLength single;
  static const ShadowLength double_;
  bool operator==(const ShadowLength&) const = default;
};
inline constexpr ShadowLength ShadowLength::single{1.0};
inline constexpr ShadowLength ShadowLength::double_{2.0};

// Minutes added to each time; may be negative.
struct PrayerAdjustments {
  int fajr = 0;
  int sunrise = 0;
  int dhuhr = 0;
  int asr = 0;
  int maghrib = 0;
  int isha = 0;
  bool operator==(const PrayerAdjustments&) const = default;
};

// Fractions of the night that bound Fajr and Isha.
struct NightPortions {
  double fajr;
  double isha;
};

// The rule's portions: 1/2, 1/7, or the angles over 60. Throws core::FormatError("ishaAngle's
// value isn't define") for twilight_angle without an Isha angle.
NightPortions nightPortionsOf(HighLatitudeRule rule, double fajrAngle, std::optional<double> ishaAngle);
// The rule a place gets when none is set: seventh of the night beyond 48° (either side),
// middle of the night otherwise, also at exactly 48° and for a latitude that is not a number.
HighLatitudeRule recommendedHighLatitudeRule(const Coordinates& coordinates);

// The Asr shadow of the madhab: single for shafi, double for hanafi.
ShadowLength getShadowLength(Madhab madhab);

}  // namespace mirvex
