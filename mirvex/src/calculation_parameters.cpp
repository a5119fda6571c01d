#include "mirvex/src/calculation_parameters.h"

#include <cmath>
#include <ostream>

#include "core/errors.h"
#include "mirvex/src/enum_names.h"

namespace mirvex {

namespace {

constexpr std::string_view kMethods[] = {
    "muslim_world_league",
    "egyptian",
    "karachi",
    "umm_al_qura",
    "dubai",
    "moon_sighting_committee",
    "north_america",
    "kuwait",
    "qatar",
    "singapore",
    "turkey",
    "tehran",
    "unified_london_times",
    "other",
    "malaysia_official",
};
constexpr std::string_view kMadhabs[] = {"shafi", "hanafi"};
constexpr std::string_view kHighLatitudeRules[] = {"middle_of_the_night", "seventh_of_the_night",
                                                   "twilight_angle"};
constexpr std::string_view kPolarResolutions[] = {"aqrabBalad", "aqrabYaum", "unresolved"};
constexpr std::string_view kRoundings[] = {"nearest", "up", "none", "startsUpSunriseDown"};
constexpr std::string_view kPrecisions[] = {"wholeSeconds", "microseconds"};
constexpr std::string_view kMinuteRoundings[] = {"nearest", "up", "down", "none"};
constexpr std::string_view kCorrections[] = {"iterative", "singlePass"};
constexpr std::string_view kShafaqs[] = {"general", "ahmer", "abyad"};

PrayerAdjustments offsets(int fajr, int sunrise, int dhuhr, int asr, int maghrib, int isha) {
  return {fajr, sunrise, dhuhr, asr, maghrib, isha};
}

}  // namespace

NightPortions CalculationParameters::nightPortions() const {
  return nightPortionsOf(highLatitudeRule, fajrAngle, ishaAngle);
}

CalculationParameters getParameters(CalculationMethod method) {
  using M = CalculationMethod;
  CalculationParameters p(0);
  p.method = method;
  switch (method) {
    case M::muslim_world_league:
      p.fajrAngle = 18, p.ishaAngle = 17, p.methodAdjustments = offsets(0, 0, 1, 0, 0, 0);
      break;
    case M::egyptian:
      p.fajrAngle = 19.5, p.ishaAngle = 17.5, p.methodAdjustments = offsets(0, 0, 1, 0, 0, 0);
      break;
    case M::karachi:
      p.fajrAngle = 18, p.ishaAngle = 18, p.methodAdjustments = offsets(0, 0, 1, 0, 0, 0);
      break;
    case M::umm_al_qura:
      p.fajrAngle = 18.5, p.ishaInterval = 90;
      break;
    case M::dubai:
      p.fajrAngle = 18.2, p.ishaAngle = 18.2, p.methodAdjustments = offsets(0, -3, 3, 3, 3, 0);
      break;
    case M::moon_sighting_committee:
      p.fajrAngle = 18, p.ishaAngle = 18, p.methodAdjustments = offsets(0, 0, 5, 0, 3, 0);
      break;
    case M::north_america:
      p.fajrAngle = 15, p.ishaAngle = 15, p.methodAdjustments = offsets(0, 0, 1, 0, 0, 0);
      break;
    case M::kuwait:
      p.fajrAngle = 18, p.ishaAngle = 17.5;
      break;
    case M::qatar:
      p.fajrAngle = 18, p.ishaInterval = 90;
      break;
    case M::singapore:
      p.fajrAngle = 20, p.ishaAngle = 18, p.methodAdjustments = offsets(0, 0, 1, 0, 0, 0);
      break;
    case M::turkey:
      p.fajrAngle = 18, p.ishaAngle = 17, p.methodAdjustments = offsets(0, -7, 5, 4, 7, 0);
      break;
    case M::tehran:
      p.fajrAngle = 17.7, p.ishaAngle = 14, p.maghribAngle = 4.5;
      break;
    case M::unified_london_times:
    case M::other:
      p.fajrAngle = 0, p.ishaAngle = 0;
      break;
    case M::malaysia_official:
      p.fajrAngle = 18, p.ishaAngle = 18, p.methodAdjustments = offsets(1, -1, 3, 1, 2, 1);
      break;
  }
  return p;
}

MIRVEX_ENUM_TEXT(CalculationMethod, kMethods)
MIRVEX_ENUM_TEXT(Madhab, kMadhabs)
MIRVEX_ENUM_TEXT(HighLatitudeRule, kHighLatitudeRules)
MIRVEX_ENUM_TEXT(PolarCircleResolution, kPolarResolutions)
MIRVEX_ENUM_TEXT(Rounding, kRoundings)
MIRVEX_ENUM_TEXT(TimePrecision, kPrecisions)
MIRVEX_ENUM_TEXT(MinuteRounding, kMinuteRoundings)
MIRVEX_ENUM_TEXT(HourAngleCorrection, kCorrections)
MIRVEX_ENUM_TEXT(Shafaq, kShafaqs)

}  // namespace mirvex
