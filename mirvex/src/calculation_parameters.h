#pragma once
// How a caller tells the library to compute a day: the methods and their presets, the madhab,
// the high-latitude rule, rounding, the polar fallback and the minute adjustments.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "mirvex/src/coordinates.h"

namespace mirvex {

// Indices are stable: the app stores them and sends them to the extensions.
enum class CalculationMethod {
  muslim_world_league = 0,
  egyptian = 1,
  karachi = 2,
  umm_al_qura = 3,
  dubai = 4,
  moon_sighting_committee = 5,
  north_america = 6,
  kuwait = 7,
  qatar = 8,
  singapore = 9,
  turkey = 10,
  tehran = 11,
  unified_london_times = 12,
  other = 13,
  malaysia_official = 14,
};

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

// A mutable record: callers take a preset (getParameters) or construct one from the Fajr
// angle, then change fields by name.
struct CalculationParameters {
  explicit CalculationParameters(double fajrAngle) : fajrAngle(fajrAngle) {}

  double fajrAngle;
  CalculationMethod method = CalculationMethod::other;
  std::optional<double> maghribAngle;  // absent: Maghrib is sunset
  std::optional<double> ishaAngle;
  int ishaInterval = 0;  // minutes after sunset; from 1 on it replaces ishaAngle
  Madhab madhab = Madhab::shafi;
  HighLatitudeRule highLatitudeRule = HighLatitudeRule::middle_of_the_night;
  PrayerAdjustments adjustments;        // the user's
  PrayerAdjustments methodAdjustments;  // the method's; both are added
  Rounding rounding = Rounding::nearest;
  HourAngleCorrection hourAngleCorrection = HourAngleCorrection::iterative;
  PolarCircleResolution polarCircleResolution = PolarCircleResolution::aqrabBalad;

  // Throws core::FormatError("ishaAngle's value isn't define") for twilight_angle without an
  // Isha angle.
  NightPortions nightPortions() const;

  bool operator==(const CalculationParameters&) const = default;
};

// A fresh object with the method's preset angles and offsets; every other field at its default.
CalculationParameters getParameters(CalculationMethod method);
ShadowLength getShadowLength(Madhab madhab);

// The value's own name ("turkey") and its printed form ("CalculationMethod.turkey").
std::string_view name(CalculationMethod v);
std::string_view name(Madhab v);
std::string_view name(HighLatitudeRule v);
std::string_view name(PolarCircleResolution v);
std::string_view name(Rounding v);
std::string_view name(TimePrecision v);
std::string_view name(MinuteRounding v);
std::string_view name(HourAngleCorrection v);
std::string_view name(Shafaq v);
std::string toString(CalculationMethod v);
std::string toString(Madhab v);
std::string toString(HighLatitudeRule v);
std::string toString(PolarCircleResolution v);
std::string toString(Rounding v);
std::string toString(TimePrecision v);
std::string toString(MinuteRounding v);
std::string toString(HourAngleCorrection v);
std::string toString(Shafaq v);
std::ostream& operator<<(std::ostream& out, CalculationMethod v);
std::ostream& operator<<(std::ostream& out, Madhab v);
std::ostream& operator<<(std::ostream& out, HighLatitudeRule v);
std::ostream& operator<<(std::ostream& out, PolarCircleResolution v);
std::ostream& operator<<(std::ostream& out, Rounding v);
std::ostream& operator<<(std::ostream& out, TimePrecision v);
std::ostream& operator<<(std::ostream& out, MinuteRounding v);
std::ostream& operator<<(std::ostream& out, HourAngleCorrection v);
std::ostream& operator<<(std::ostream& out, Shafaq v);

}  // namespace mirvex
