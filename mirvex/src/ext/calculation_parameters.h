#pragma once
// The extensions' calculation vocabulary: the methods with their presets, the parameter
// record every calculation takes (with its JSON form), and the enumerations that steer it.
//
// Enumerations whose cases the app's face names alike are the same types here (Madhab,
// PolarCircleResolution, HourAngleCorrection, Rounding, TimePrecision, MinuteRounding, Shafaq,
// PrayerTimesSource); CalculationMethod, HighLatitudeRule and Prayer have the extensions' own
// names and order. A string raw value is the case name; Madhab's raw value is its shadow
// length (1 or 2). fromRawValue gives nothing for any other value.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/json_fwd.h"
#include "mirvex/src/calculation_parameters.h"
#include "mirvex/src/coordinates.h"
#include "mirvex/src/prayer_times_source.h"

namespace mirvex::ext {

using mirvex::Coordinates;
using mirvex::HourAngleCorrection;
using mirvex::isOfficial;
using mirvex::Madhab;
using mirvex::MinuteRounding;
using mirvex::PolarCircleResolution;
using mirvex::PrayerAdjustments;
using mirvex::PrayerTimesSource;
using mirvex::Rounding;
using mirvex::Shafaq;
using mirvex::TimePrecision;

enum class CalculationMethod {
  muslimWorldLeague,
  egyptian,
  karachi,
  ummAlQura,
  dubai,
  moonsightingCommittee,
  northAmerica,
  kuwait,
  qatar,
  singapore,
  tehran,
  turkey,
  other,
  unifiedLondonTimes,
  malaysiaOfficial,
};

enum class HighLatitudeRule { middleOfTheNight, seventhOfTheNight, twilightAngle };

// The six times of a day.
enum class Prayer { fajr, sunrise, dhuhr, asr, maghrib, isha };

struct CalculationParameters {
  CalculationMethod method = CalculationMethod::other;  // the entry points dispatch on it
  double fajrAngle = 0;                                 // always given
  std::optional<double> maghribAngle;                   // present: Maghrib at this depression
  double ishaAngle = 0;                                 // always given
  int ishaInterval = 0;                                 // minutes; from 1 on it replaces ishaAngle
  Madhab madhab = Madhab::shafi;
  std::optional<HighLatitudeRule> highLatitudeRule;  // absent: `recommended` at the coordinates
  PolarCircleResolution polarCircleResolution = PolarCircleResolution::aqrabBalad;
  HourAngleCorrection hourAngleCorrection = HourAngleCorrection::iterative;
  PrayerAdjustments adjustments;  // the user's
  Rounding rounding = Rounding::nearest;
  Shafaq shafaq = Shafaq::general;        // Isha's twilight under moonsightingCommittee
  std::optional<std::string> malaysiaZone;  // pins the zone instead of finding it
  PrayerAdjustments methodAdjustments;      // the method's own

  bool operator==(const CalculationParameters&) const = default;
};

// The method's preset (constant tables; allocates nothing).
CalculationParameters params(CalculationMethod method);

// seventhOfTheNight when the absolute latitude is above 48, middleOfTheNight otherwise (also
// at exactly 48 and for a latitude that is not a number).
HighLatitudeRule recommended(const Coordinates& coordinates);

// --- raw values and cases ---
std::string_view rawValue(CalculationMethod v);
std::string_view rawValue(HighLatitudeRule v);
std::string_view rawValue(PolarCircleResolution v);
std::string_view rawValue(HourAngleCorrection v);
std::string_view rawValue(Rounding v);
std::string_view rawValue(Shafaq v);
int rawValue(Madhab v);

template <class E>
std::optional<E> fromRawValue(std::string_view rawValue);
template <>
std::optional<CalculationMethod> fromRawValue<CalculationMethod>(std::string_view);
template <>
std::optional<HighLatitudeRule> fromRawValue<HighLatitudeRule>(std::string_view);
template <>
std::optional<PolarCircleResolution> fromRawValue<PolarCircleResolution>(std::string_view);
template <>
std::optional<HourAngleCorrection> fromRawValue<HourAngleCorrection>(std::string_view);
template <>
std::optional<Rounding> fromRawValue<Rounding>(std::string_view);
template <>
std::optional<Shafaq> fromRawValue<Shafaq>(std::string_view);
std::optional<Madhab> madhabFromRawValue(int64_t rawValue);

template <class E>
std::span<const E> allCases();
template <>
std::span<const CalculationMethod> allCases<CalculationMethod>();
template <>
std::span<const HighLatitudeRule> allCases<HighLatitudeRule>();
template <>
std::span<const Prayer> allCases<Prayer>();
template <>
std::span<const Madhab> allCases<Madhab>();
template <>
std::span<const PolarCircleResolution> allCases<PolarCircleResolution>();
template <>
std::span<const HourAngleCorrection> allCases<HourAngleCorrection>();
template <>
std::span<const Rounding> allCases<Rounding>();
template <>
std::span<const Shafaq> allCases<Shafaq>();

// The engine's vocabulary for the same rule.
mirvex::HighLatitudeRule sharedRule(HighLatitudeRule rule);

// --- JSON ---
// Every key is written except "maghribAngle", "highLatitudeRule" and "malaysiaZone" when
// absent. Decoding requires the other keys but "polarCircleResolution" and
// "hourAngleCorrection" (missing or null: aqrabBalad and iterative); a missing key, a value of
// the wrong JSON type or a raw value that is no case throws core::FormatError naming the key.
// Other keys are ignored. Nothing partial is produced.
core::Json toJson(const CalculationParameters& parameters);
core::Json toJson(const Coordinates& coordinates);       // {"latitude", "longitude"}
core::Json toJson(const PrayerAdjustments& adjustments);  // the six integer keys
// The enumerations encode as their raw values.
core::Json toJson(CalculationMethod v);
core::Json toJson(HighLatitudeRule v);
core::Json toJson(PolarCircleResolution v);
core::Json toJson(HourAngleCorrection v);
core::Json toJson(Rounding v);
core::Json toJson(Shafaq v);
core::Json toJson(Madhab v);

template <class T>
T fromJson(const core::Json& json);
template <>
CalculationMethod fromJson<CalculationMethod>(const core::Json&);
template <>
HighLatitudeRule fromJson<HighLatitudeRule>(const core::Json&);
template <>
PolarCircleResolution fromJson<PolarCircleResolution>(const core::Json&);
template <>
HourAngleCorrection fromJson<HourAngleCorrection>(const core::Json&);
template <>
Rounding fromJson<Rounding>(const core::Json&);
template <>
Shafaq fromJson<Shafaq>(const core::Json&);
template <>
Madhab fromJson<Madhab>(const core::Json&);
template <>
CalculationParameters fromJson<CalculationParameters>(const core::Json&);
template <>
Coordinates fromJson<Coordinates>(const core::Json&);
template <>
PrayerAdjustments fromJson<PrayerAdjustments>(const core::Json&);

}  // namespace mirvex::ext
