/*
 * Pairs ages with localised sentences and picks one for a given age. The pick goes over one shared
 * table up to three times, from the strictest match to the loosest, and returns a function pointer
 * instead of text, so the caller gets the wording by passing its own localizations.
 */
#include "tessarin/screens/onboarding_v9/hijri_age_facts.h"

#include <cstdlib>

#include "tessarin/l10n/generated/app_localizations.h"

namespace tessarin {

const std::vector<HijriAgeFact>& hijriAgeFacts() {
// The age is pasted into the getter's name, so it must be a plain number with a matching getter:
// FACT(7, 0) calls onboardingHijriAgeFactAge7(). The lambda captures nothing, which lets it
// convert to a plain function pointer.
#define FACT(age, span) \
  HijriAgeFact { age, [](const AppLocalizations& l) { return l.onboardingHijriAgeFactAge##age(); }, span }
  static const std::vector<HijriAgeFact> facts = {
      FACT(7, 0),
      FACT(10, 0),
      FACT(11, 0),
      FACT(12, 0),
      FACT(14, 0),
      FACT(15, 0),
      FACT(16, 0),
      FACT(17, 0),
      FACT(18, 0),
      FACT(19, 0),
      FACT(20, 0),
      FACT(21, 0),
      FACT(22, 0),
      FACT(23, 0),
      FACT(24, 0),
      FACT(25, 0),
      FACT(26, 0),
      FACT(28, 0),
      FACT(29, 0),
      FACT(30, 0),
      FACT(32, 0),
      FACT(34, 0),
      FACT(35, 0),
      FACT(37, 0),
      FACT(38, 0),
      FACT(40, 1),
      FACT(43, 0),
      FACT(44, 0),
      FACT(45, 0),
      FACT(46, 0),
      FACT(47, 0),
      FACT(49, 0),
      FACT(50, 0),
      FACT(51, 0),
      FACT(52, 0),
      FACT(53, 0),
      FACT(54, 0),
      FACT(55, 0),
      FACT(56, 0),
      FACT(57, 0),
      FACT(58, 0),
      FACT(59, 0),
      FACT(60, 0),
      FACT(61, 0),
      FACT(62, 0),
      FACT(63, 1),
      FACT(66, 0),
      FACT(68, 0),
      FACT(70, 0),
      FACT(72, 0),
      FACT(74, 0),
  };
#undef FACT
  return facts;
}

HijriAgeFactPick pickHijriAgeFact(int age) {
  // Ages 71 to 75 still use the table: 75 gets the row for 74 with offset -1.
  if (age > 75) return {[](const AppLocalizations& l) { return l.onboardingHijriAgeFactOver70(); }, std::nullopt};
  const auto& facts = hijriAgeFacts();
  for (const auto& f : facts) {
    if (f.age == age) return {f.sentence, 0};
  }
  // A span also covers ages without a row: 64 takes the row for 63, offset -1.
  for (const auto& f : facts) {
    if (std::abs(f.age - age) <= f.span) return {f.sentence, f.age - age};
  }
  const HijriAgeFact* nearest = &facts.front();
  for (const auto& f : facts) {
    int d = std::abs(f.age - age), best = std::abs(nearest->age - age);
    // For 27, the rows 26 and 28 are both one away, so 28 wins with offset +1. Ages under 7 end at
    // the first row.
    if (d < best || (d == best && f.age > nearest->age)) nearest = &f;
  }
  return {nearest->sentence, nearest->age - age};
}

}  // namespace tessarin
