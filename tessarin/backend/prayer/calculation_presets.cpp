/*
 * Maps a method number to a fresh parameter set and to a display name. Low numbers go to the
 * mirvex presets, and the app's own go to a switch that builds them from angle pairs or altered
 * library presets. The settings functions build on that lookup and treat method 22 apart. Names
 * come from a table indexed by the same number, unless an official source supplies one. Unknown
 * numbers throw on the preset side and give an empty optional on the name side.
 */
#include "tessarin/backend/prayer/calculation_presets.h"

#include <limits>
#include <string>

#include "tessarin/backend/prayer/language_code.h"

namespace tessarin {

namespace {

using mirvex::CalculationMethod;
using mirvex::CalculationParameters;
using mirvex::PrayerAdjustments;
namespace method = mirvex::method_number;

// The library's presets keep their CalculationMethod numbers.
static_assert(method::muslimWorldLeague == int(CalculationMethod::muslim_world_league) &&
              method::ummAlQura == int(CalculationMethod::umm_al_qura) && method::dubai == int(CalculationMethod::dubai) &&
              method::qatar == int(CalculationMethod::qatar) && method::turkey == int(CalculationMethod::turkey));

// Sets the two angles only; everything else keeps what the CalculationParameters constructor
// gives.
CalculationParameters plain(double fajrAngle, double ishaAngle) {
  CalculationParameters p(fajrAngle);
  p.ishaAngle = ishaAngle;
  return p;
}

[[noreturn]] void invalidMethod(int paramInt) {
  throw core::ArgumentError("Invalid calculation method for paramInt: " + std::to_string(paramInt), "paramInt",
                            std::to_string(paramInt));
}

// The position is the method number, so entry 22 has to be the Malaysian one. Member pointers hold
// no text, which leaves the language to the MethodNameTexts given at the call.
constexpr MethodNameGetter kNames[] = {
    &MethodNameTexts::muslimWorldLeagueMethodName,
    &MethodNameTexts::egyptMethodName,
    &MethodNameTexts::karachiMethodName,
    &MethodNameTexts::ummAlQuraMethodName,
    &MethodNameTexts::dubaiMethodName,
    &MethodNameTexts::moonsightingMethodName,
    &MethodNameTexts::iSNAMethodName,
    &MethodNameTexts::kuwaitMethodName,
    &MethodNameTexts::qatarMethodName,
    &MethodNameTexts::singaporeMethodName,
    &MethodNameTexts::turkeyMethodName,
    &MethodNameTexts::franceMethodName,
    &MethodNameTexts::parisMethodName,
    &MethodNameTexts::australiaMethodName,
    &MethodNameTexts::indoMethodName,
    &MethodNameTexts::netherlandsMethodName,
    &MethodNameTexts::belgiumMethodName,
    &MethodNameTexts::indiaMethodName,
    &MethodNameTexts::jordanMethodName,
    &MethodNameTexts::moroccoMethodName,
    &MethodNameTexts::southAfricaMethodName,
    &MethodNameTexts::tunisiaMethodName,
    &MethodNameTexts::malaysiaMethodName,
    &MethodNameTexts::diyanetEuropeMethodName,
    &MethodNameTexts::omanMethodName,
};
// Guards the length, not the order: two swapped entries still compile and misname both methods.
static_assert(std::size(kNames) == kMaxMethodNumber + 1);

}  // namespace

CalculationParameters getCalculationParameters(int paramInt) {
  // Tested before the cast below, which would otherwise turn a negative number into a
  // CalculationMethod. IndexError is an ArgumentError, so knowsMethod catches it too.
  if (paramInt < 0) {
    throw IndexError("Index out of range: index must not be negative: " + std::to_string(paramInt), "paramInt",
                     std::to_string(paramInt));
  }
  // Numbers that are too large take this path as well and throw in the switch's default case.
  if (paramInt >= method::firstAppMethod) return getExtendedCalculationParameters(paramInt);
  CalculationParameters p = mirvex::getParameters(static_cast<CalculationMethod>(paramInt));
  // The app's Dubai preset runs Asr a minute later than the library's: +1 in place of +3.
  if (paramInt == method::dubai) p.methodAdjustments.asr = 1;
  return p;
}

CalculationParameters getExtendedCalculationParameters(int paramInt) {
  switch (paramInt) {
    case method::france:
    case method::paris:
    case method::india:
    case method::morocco:
      return plain(18, 18);
    case method::australia:
    case method::netherlands:
    case method::southAfrica:
      // A library preset returned whole, so whatever it sets besides the angles comes along,
      // unlike with plain().
      return mirvex::getParameters(CalculationMethod::muslim_world_league);
    case method::indonesia:
      return plain(20, 18);
    case method::belgium:
    case method::jordan:
    case method::tunisia:
      return plain(18, 17);
    case method::malaysia: {  // corrected
      // Against uncorrectedPreset, the Fajr angle drops from 20 to 18 and six method adjustments
      // come in, filled by position.
      CalculationParameters p = plain(18, 18);
      p.methodAdjustments = PrayerAdjustments{1, -1, 3, 1, 2, 1};
      return p;
    }
    case method::diyanetEurope: {
      CalculationParameters p = mirvex::getParameters(CalculationMethod::turkey);
      // Only Isha departs from the Turkey preset; its remaining settings are kept.
      p.ishaAngle = 16;
      return p;
    }
    case method::oman: {
      CalculationParameters p = mirvex::getParameters(CalculationMethod::karachi);
      // Replaces the whole set, so adjustments of the Karachi preset are dropped, not added to.
      p.methodAdjustments = PrayerAdjustments{0, 0, 5, 5, 5, 0};
      return p;
    }
    default:
      invalidMethod(paramInt);
  }
}

bool knowsMethod(int64_t paramInt) {
  // Must come before the narrowing cast, which could turn 4294967296 into 0 and accept it as
  // method 0.
  if (paramInt < std::numeric_limits<int>::min() || paramInt > std::numeric_limits<int>::max()) return false;
  try {
    // Builds a preset and discards it, so the answer cannot drift from what
    // getCalculationParameters accepts.
    getCalculationParameters(static_cast<int>(paramInt));
    return true;
  } catch (const core::ArgumentError&) {
    return false;
  }
}

CalculationParameters uncorrectedPreset(int paramInt) {
  if (paramInt == method::malaysia) return plain(20, 18);
  return getCalculationParameters(paramInt);
}

CalculationParameters presetParameters(int paramInt, bool autoAngleSet, Offsets mode) {
  if (paramInt != method::malaysia) return getCalculationParameters(paramInt);
  // The mode matters only with automatic angles. With the user's angles, all three modes reach the
  // lines below and give 18/18 with zeroed method adjustments.
  if (autoAngleSet && mode == Offsets::customOffCorrectedPreset) return uncorrectedPreset(method::malaysia);
  CalculationParameters p = getCalculationParameters(method::malaysia);
  if (!autoAngleSet) p.methodAdjustments = PrayerAdjustments{};
  return p;
}

std::optional<MethodNameGetter> methodNameGetter(int paramInt) {
  // Keeps the unchecked array access in bounds; −1 and 25 leave here.
  if (!method::isKnown(paramInt)) return std::nullopt;
  return kNames[paramInt];
}

std::optional<std::string> methodName(const MethodNameTexts& texts, int paramInt) {
  auto getter = methodNameGetter(paramInt);
  if (!getter) return std::nullopt;
  // Reads as texts.*(*getter): the inner star unwraps the optional, and the member pointer is then
  // called on `texts`.
  return (texts.**getter)();
}

std::optional<std::string> getParamAsString(const MethodNameTexts& texts, int paramInt, const MethodNameSource& source,
                                            std::string_view localeLanguageCode) {
  // The source is asked before the number, so under an official name even an unknown `paramInt`
  // gets a name.
  if (std::holds_alternative<BundledOfficialName>(source)) return texts.malaysiaOfficialMethodName();
  // An empty `name` function would throw when called, so such a source falls through to the
  // method's own name.
  if (const auto* published = std::get_if<PublishedOfficialName>(&source); published && published->name) {
    return published->name(canonicalLanguageCode(localeLanguageCode));
  }
  return methodName(texts, paramInt);
}

}  // namespace tessarin
