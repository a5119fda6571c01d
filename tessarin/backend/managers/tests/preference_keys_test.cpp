// The table of the preferences the app reads: a key finds its own entry before its family's, a
// family member finds the family with the longest fixed part, and no key is listed twice (two
// entries for one key could give it two types).
#include "tessarin/backend/managers/preference_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tessarin {
namespace {

using T = PreferenceType;

TEST(PreferenceKeysTest, AKeyFindsItsOwnEntryElseItsLongestFamily) {
  struct Case {
    std::string key;
    std::optional<std::string> entry;
    T type;
  } cases[] = {
      {"onboardingV9LastStepId", "onboardingV9LastStepId", T::text},
      {"paramInt", "paramInt", T::integer},
      {"habit,2026,3,9,Fajr", "habit,", T::integer},
      {"14479-white_fasting_days", "-white_fasting_days", T::textList},
      {"ramadan_moon_sighted_date_1447", "ramadan_moon_sighted_date_", T::text},
      {"ramadan_moon_sighted_1447", "ramadan_moon_sighted_", T::boolean},
      {"newFeatureAnalyticsSeen", "newFeatureAnalyticsSeen", T::boolean},
      {"feature_flag_override_labs", "feature_flag_override_", T::boolean},
      {"labs", "labs", T::boolean},  // a flag's mirror
      {"no such key", std::nullopt, T::boolean},
  };
  for (const auto& c : cases) {
    const auto* found = PreferenceKeys::find(c.key);
    ASSERT_EQ(found != nullptr, c.entry.has_value()) << c.key;
    if (!found) continue;
    EXPECT_EQ(found->name, *c.entry) << c.key;
    EXPECT_EQ(found->type, c.type) << c.key;
  }
}

TEST(PreferenceKeysTest, NoKeyIsListedTwice) {
  std::map<std::pair<std::string, int>, int> seen;
  for (const auto& k : PreferenceKeys::all()) ++seen[{std::string(k.name), int(k.match)}];
  for (const auto& [key, n] : seen) EXPECT_EQ(n, 1) << key.first;
}

}  // namespace
}  // namespace tessarin
