#pragma once
// The app's method numbers 0 to 24 ("paramInt"): what the method sheet offers, what the
// preference "paramInt" stores, what the extensions receive as "paramNum" and what an official
// authority names as its fallback. Each number gives a fresh preset and a display name.
//
// Numbers 0-10 are the library's first eleven methods in declaration order, so that order is
// part of this contract. Only method 22 has a corrected and an uncorrected preset.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/errors.h"
#include "mirvex/src/calculation_parameters.h"
#include "mirvex/src/rules/method_numbers.h"
#include "tessarin/l10n/method_name_texts.h"

namespace tessarin {

inline constexpr int kMaxMethodNumber = mirvex::method_number::last;

// A negative method number: an index out of range, itself an invalid argument.
class IndexError : public core::ArgumentError {
 public:
  using core::ArgumentError::ArgumentError;
};

// How the prayer-time manager's minute adjustments came about: the preset's own (automatic), or
// edited by the user while the corrected preset of method 22 was in force with automatic angles,
// or edited in any other state.
enum class Offsets { automatic, customOnCorrectedPreset, customOffCorrectedPreset };

// A new preset the caller owns. Throws core::ArgumentError("Invalid calculation method for
// paramInt: 25") above 24 and IndexError for a negative number. Method 22 gives its corrected
// preset; its method stays `other`, so the library never turns such a day into a timetable day.
mirvex::CalculationParameters getCalculationParameters(int paramInt);
// The presets of 11-24, which are not the library's own; other numbers throw as above.
mirvex::CalculationParameters getExtendedCalculationParameters(int paramInt);
// Whether getCalculationParameters accepts the number (stored and sent numbers are 64-bit, so a
// number beyond int is simply unknown); errors other than argument errors pass.
bool knowsMethod(int64_t paramInt);

// Method 22 before the correction (Fajr 20, Isha 18, no method adjustments), which is what the
// preferences keep while the corrected preset is in force; any other number, its preset.
mirvex::CalculationParameters uncorrectedPreset(int paramInt);
// The preset the manager's settings start from: for 22 the uncorrected preset with automatic
// angles and adjustments edited off the corrected preset, the corrected preset otherwise, its
// method adjustments zero when the angles are the user's. Any other number, its preset.
mirvex::CalculationParameters presetParameters(int paramInt, bool autoAngleSet, Offsets mode);

using MethodNameGetter = std::string (MethodNameTexts::*)() const;
// The getter that names method n; none outside 0-24.
std::optional<MethodNameGetter> methodNameGetter(int paramInt);
std::optional<std::string> methodName(const MethodNameTexts& texts, int paramInt);

// Where the times in force come from, as the method's display name sees the official-times
// gate: calculated, the built-in timetable (BundledAuthority), or a published authority.
struct CalculatedTimesName {};
struct BundledOfficialName {};
struct PublishedOfficialName {
  // The authority's name for a language code (its own fallbacks: "en", then its identifier).
  std::function<std::string(std::string_view languageCode)> name;
};
using MethodNameSource = std::variant<CalculatedTimesName, BundledOfficialName, PublishedOfficialName>;

// The display name of the method in use (the manager's getParamAsString): the built-in
// timetable's catalogue name, a published authority's name for the locale's language code with
// deprecated codes replaced ("iw" asks for "he"), else the name of `paramInt`; none for a number
// outside 0-24 under calculated times.
std::optional<std::string> getParamAsString(const MethodNameTexts& texts, int paramInt, const MethodNameSource& source,
                                            std::string_view localeLanguageCode);

}  // namespace tessarin
