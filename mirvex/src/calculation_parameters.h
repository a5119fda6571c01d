#pragma once
// How a caller tells the library to compute a day: the methods and their presets and the
// app's parameter record (the madhab, the high-latitude rule, rounding, the polar fallback and
// the minute adjustments are the vocabulary both faces share, calculation_vocabulary.h), and
// the printed forms of them all.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "mirvex/src/calculation_vocabulary.h"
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
