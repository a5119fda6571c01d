/*
 * Checks how a method number becomes calculation parameters and a display name, and how language
 * codes are brought up to date. Expected parameters are built by hand or taken from the mirvex
 * library, then compared whole with what the preset functions return. Malaysia, number 22, has its
 * own table because two further arguments change its result. The name tests use a text source that
 * answers with getter names, so they depend on no translation.
 */
#include "tessarin/backend/prayer/calculation_presets.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tessarin/backend/prayer/language_code.h"

namespace tessarin {
namespace {

using mirvex::CalculationMethod;
using mirvex::CalculationParameters;
using mirvex::PrayerAdjustments;

CalculationParameters library(CalculationMethod m) { return mirvex::getParameters(m); }

// Builds a preset that the library doesn't supply: the constructor takes the Fajr angle and sets
// its defaults, then the Isha angle and offsets are filled in. Offsets are minutes for Fajr,
// Sunrise, Dhuhr, Asr, Maghrib and Isha.
CalculationParameters plain(double fajr, double isha, PrayerAdjustments methodAdjustments = {}) {
  CalculationParameters p(fajr);
  p.ishaAngle = isha;
  p.methodAdjustments = methodAdjustments;
  return p;
}

// Takes the parameters by value, so the change works on a copy and can be written inline in a
// table row.
template <class F>
CalculationParameters with(CalculationParameters p, F change) {
  change(p);
  return p;
}

TEST(CalculationPresets, EveryMethodNumber) {
  // The index is the method number, so the order of rows matters. The last two are 23, Turkey with
  // an Isha angle of 16, and 24, Karachi with 5 minutes on Dhuhr, Asr and Maghrib.
  const CalculationParameters expected[] = {
      library(CalculationMethod::muslim_world_league),
      library(CalculationMethod::egyptian),
      library(CalculationMethod::karachi),
      library(CalculationMethod::umm_al_qura),
      with(library(CalculationMethod::dubai), [](auto& p) { p.methodAdjustments.asr = 1; }),
      library(CalculationMethod::moon_sighting_committee),
      library(CalculationMethod::north_america),
      library(CalculationMethod::kuwait),
      library(CalculationMethod::qatar),
      library(CalculationMethod::singapore),
      library(CalculationMethod::turkey),
      plain(18, 18),  // 11 France
      plain(18, 18),  // 12 Paris
      library(CalculationMethod::muslim_world_league),  // 13 Australia
      plain(20, 18),  // 14 Indonesia
      library(CalculationMethod::muslim_world_league),  // 15 Netherlands
      plain(18, 17),  // 16 Belgium
      plain(18, 18),  // 17 India
      plain(18, 17),  // 18 Jordan
      plain(18, 18),  // 19 Morocco
      library(CalculationMethod::muslim_world_league),  // 20 South Africa
      plain(18, 17),  // 21 Tunisia
      plain(18, 18, {1, -1, 3, 1, 2, 1}),  // 22 Malaysia, corrected
      with(library(CalculationMethod::turkey), [](auto& p) { p.ishaAngle = 16; }),
      with(library(CalculationMethod::karachi), [](auto& p) { p.methodAdjustments = {0, 0, 5, 5, 5, 0}; }),
  };
  // There are 25 rows for the numbers 0 to 24. Raising kMaxMethodNumber without adding a row stops
  // the build instead of letting the loop read past the table.
  static_assert(std::size(expected) == kMaxMethodNumber + 1);
  for (int n = 0; n <= kMaxMethodNumber; ++n) {
    SCOPED_TRACE("paramInt " + std::to_string(n));
    EXPECT_EQ(getCalculationParameters(n), expected[n]);
    EXPECT_TRUE(knowsMethod(n));
  }
}

TEST(CalculationPresets, TheAppsOwnChangesToLibraryPresets) {
  // Dubai: only Asr moves, to +1; the library's other offsets and angles stay.
  const auto dubai = getCalculationParameters(4);
  // Written out as literals, because the table above takes the library's preset as its expectation
  // and would move along with a change there. The fourth value is Asr.
  EXPECT_EQ(dubai.methodAdjustments, (PrayerAdjustments{0, -3, 3, 1, 3, 0}));
  EXPECT_EQ(dubai.fajrAngle, 18.2);
  EXPECT_EQ(dubai.method, CalculationMethod::dubai);

  const auto diyanet = getCalculationParameters(23);
  EXPECT_EQ(diyanet.method, CalculationMethod::turkey);
  EXPECT_EQ(diyanet.fajrAngle, 18);
  EXPECT_EQ(diyanet.ishaAngle, 16);
  EXPECT_EQ(diyanet.methodAdjustments, (PrayerAdjustments{0, -7, 5, 4, 7, 0}));

  // Malaysia is never the library's timetable method: official rows come another way.
  const auto malaysia = getCalculationParameters(22);
  EXPECT_EQ(malaysia.method, CalculationMethod::other);

  // Plain presets keep every constructor default.
  const auto france = getCalculationParameters(11);
  EXPECT_EQ(france.method, CalculationMethod::other);
  EXPECT_EQ(france.madhab, mirvex::Madhab::shafi);
  EXPECT_EQ(france.highLatitudeRule, mirvex::HighLatitudeRule::middle_of_the_night);
  EXPECT_EQ(france.rounding, mirvex::Rounding::nearest);
  EXPECT_EQ(france.ishaInterval, 0);
  EXPECT_FALSE(france.maghribAngle.has_value());
  EXPECT_EQ(france.adjustments, PrayerAdjustments{});
  EXPECT_EQ(france.methodAdjustments, PrayerAdjustments{});

  // The interval methods have no Isha angle.
  EXPECT_FALSE(getCalculationParameters(3).ishaAngle.has_value());
  EXPECT_EQ(getCalculationParameters(3).ishaInterval, 90);
  EXPECT_FALSE(getCalculationParameters(8).ishaAngle.has_value());
}

TEST(CalculationPresets, EachCallIsAFreshObject) {
  auto a = getCalculationParameters(13);  // changed below; a second call must not see it
  a.fajrAngle = 1;
  a.methodAdjustments.dhuhr = 40;
  EXPECT_NE(a, getCalculationParameters(13));
  EXPECT_EQ(getCalculationParameters(13), library(CalculationMethod::muslim_world_league));
}

TEST(CalculationPresets, UnknownNumbers) {
  // A try block rather than EXPECT_THROW because the message is checked too; ADD_FAILURE is
  // reached only when nothing was thrown.
  try {
    getCalculationParameters(25);
    ADD_FAILURE();
  } catch (const core::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Invalid calculation method for paramInt: 25");
  }
  // The same call is checked against both types: a negative number must throw an IndexError that
  // handlers for ArgumentError catch as well.
  EXPECT_THROW(getCalculationParameters(-1), IndexError);
  EXPECT_THROW(getCalculationParameters(-1), core::ArgumentError);
  EXPECT_THROW(getExtendedCalculationParameters(5), core::ArgumentError);
  // The last value is 4294967301, whose low 32 bits are 5. Cut to 32 bits it would pass for method
  // 5, so knowsMethod has to look at the full 64-bit number.
  for (int64_t n : {int64_t{25}, int64_t{26}, int64_t{1000}, int64_t{-1}, int64_t{-25}, (int64_t{1} << 32) + 5}) {
    EXPECT_FALSE(knowsMethod(n)) << n;
  }
}

TEST(CalculationPresets, CorrectedAndUncorrectedMalaysia) {
  // Without the correction, 22 has a Fajr angle of 20 and no offsets, against 18 and {1, -1, 3, 1,
  // 2, 1} with it. For 5 both functions agree.
  EXPECT_EQ(uncorrectedPreset(22), plain(20, 18));
  EXPECT_EQ(uncorrectedPreset(5), getCalculationParameters(5));

  struct Case {
    bool autoAngleSet;
    Offsets mode;
    CalculationParameters expected;
  };
  // With the auto angle set, only customOffCorrectedPreset goes back to 20/18 without offsets.
  // With it unset, both modes tried here give 18/18 without offsets: the corrected angle stays and
  // the minutes go.
  const Case cases[] = {
      {true, Offsets::automatic, plain(18, 18, {1, -1, 3, 1, 2, 1})},
      {true, Offsets::customOnCorrectedPreset, plain(18, 18, {1, -1, 3, 1, 2, 1})},
      {true, Offsets::customOffCorrectedPreset, plain(20, 18)},
      {false, Offsets::automatic, plain(18, 18)},
      {false, Offsets::customOffCorrectedPreset, plain(18, 18)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "autoAngleSet " << c.autoAngleSet << " mode " << static_cast<int>(c.mode));
    EXPECT_EQ(presetParameters(22, c.autoAngleSet, c.mode), c.expected);
  }
  // Other numbers ignore the mode.
  EXPECT_EQ(presetParameters(24, false, Offsets::customOffCorrectedPreset), getCalculationParameters(24));
}

// Answers each getter with its own name, so a test sees which getter was asked.
class GetterNames : public MethodNameTexts {
 public:
// The # turns the getter's name into the string it returns, so name and answer can't drift apart,
// and override makes a name that MethodNameTexts doesn't declare a compile error.
#define NAME(getter) \
  std::string getter() const override { return #getter; }
  NAME(muslimWorldLeagueMethodName)
  NAME(egyptMethodName)
  NAME(karachiMethodName)
  NAME(ummAlQuraMethodName)
  NAME(dubaiMethodName)
  NAME(moonsightingMethodName)
  NAME(iSNAMethodName)
  NAME(kuwaitMethodName)
  NAME(qatarMethodName)
  NAME(singaporeMethodName)
  NAME(turkeyMethodName)
  NAME(franceMethodName)
  NAME(parisMethodName)
  NAME(australiaMethodName)
  NAME(indoMethodName)
  NAME(netherlandsMethodName)
  NAME(belgiumMethodName)
  NAME(indiaMethodName)
  NAME(jordanMethodName)
  NAME(moroccoMethodName)
  NAME(southAfricaMethodName)
  NAME(tunisiaMethodName)
  NAME(malaysiaMethodName)
  NAME(diyanetEuropeMethodName)
  NAME(omanMethodName)
  NAME(malaysiaOfficialMethodName)
#undef NAME
};

TEST(MethodNames, OneGetterPerNumber) {
  const GetterNames texts;
  const char* expected[] = {
      "muslimWorldLeagueMethodName", "egyptMethodName",      "karachiMethodName",       "ummAlQuraMethodName",
      "dubaiMethodName",             "moonsightingMethodName", "iSNAMethodName",        "kuwaitMethodName",
      "qatarMethodName",             "singaporeMethodName",  "turkeyMethodName",        "franceMethodName",
      "parisMethodName",             "australiaMethodName",  "indoMethodName",          "netherlandsMethodName",
      "belgiumMethodName",           "indiaMethodName",      "jordanMethodName",        "moroccoMethodName",
      "southAfricaMethodName",       "tunisiaMethodName",    "malaysiaMethodName",      "diyanetEuropeMethodName",
      "omanMethodName",
  };
  for (int n = 0; n <= kMaxMethodNumber; ++n) EXPECT_EQ(methodName(texts, n), expected[n]) << n;
  // An unknown number gives an empty optional here, where getCalculationParameters throws.
  EXPECT_EQ(methodName(texts, 25), std::nullopt);
  EXPECT_EQ(methodName(texts, -1), std::nullopt);
}

TEST(MethodNames, GetParamAsStringFollowsTheGrant) {
  const GetterNames texts;
  const std::map<std::string, std::string> names{{"en", "Diyanet"}, {"he", "דיאנת"}, {"id", "Diyanet (id)"}};
  // Records the codes handed to the callback, which shows that an old code was replaced before the
  // lookup.
  std::vector<std::string> asked;
  const PublishedOfficialName published{[&](std::string_view code) {
    asked.emplace_back(code);
    auto it = names.find(std::string(code));
    return it != names.end() ? it->second : names.at("en");
  }};

  EXPECT_EQ(getParamAsString(texts, 5, CalculatedTimesName{}, "en"), "moonsightingMethodName");
  EXPECT_EQ(getParamAsString(texts, 25, CalculatedTimesName{}, "en"), std::nullopt);
  EXPECT_EQ(getParamAsString(texts, 22, BundledOfficialName{}, "en"), "malaysiaOfficialMethodName");
  // The authority's name wins over the method number, in the locale's current language code.
  EXPECT_EQ(getParamAsString(texts, 5, published, "iw"), "דיאנת");
  EXPECT_EQ(getParamAsString(texts, 5, published, "in"), "Diyanet (id)");
  EXPECT_EQ(getParamAsString(texts, 5, published, "fr"), "Diyanet");
  // The code fr arrives unchanged, and its English name comes from the callback's own fallback,
  // not from getParamAsString. Three entries for three calls mean one lookup per call.
  EXPECT_EQ(asked, (std::vector<std::string>{"he", "id", "fr"}));
}

TEST(LanguageCode, DeprecatedCodesAreReplaced) {
  // Besides the deprecated codes, heb is shortened to he and capitals are lowered. Other codes
  // come back as they are, the empty string included. Pt_BR becomes pt_br, so the underscore and
  // region stay.
  const std::pair<const char*, const char*> cases[] = {
      {"iw", "he"}, {"in", "id"},   {"ji", "yi"},   {"jw", "jv"}, {"mo", "ro"}, {"aam", "aas"},
      {"heb", "he"}, {"EN", "en"},  {"he", "he"},   {"ar", "ar"}, {"tr", "tr"}, {"ms", "ms"},
      {"", ""},     {"und", "und"}, {"x-foo", "x-foo"}, {"a", "a"}, {"Pt_BR", "pt_br"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(canonicalLanguageCode(in), out) << in;
}

}  // namespace
}  // namespace tessarin
