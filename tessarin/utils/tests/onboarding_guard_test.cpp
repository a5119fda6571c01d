/*
 * Checks how OnboardingGuard decides from three stored preferences, the completion flag and the
 * two coordinates, whether a user is onboarded. Each test builds an in-memory store, asks the
 * guard and compares the answer. The longitude carries the decision: without it no case here
 * counts as onboarded, and with it a flag of false is overruled when the latitude is absent. The
 * recovery and the flow-start mark write the flag back into the same store, so the later steps of
 * the last test depend on the earlier ones.
 */
#include "tessarin/utils/onboarding_guard.h"

#include <gtest/gtest.h>

#include "runtime/loop.h"

#include <map>
#include <optional>
#include <string>

namespace tessarin {
namespace {

using platform::PrefValue;
using platform::SharedPreferences;

TEST(OnboardingGuardTest, TheTruthTable) {
  struct Case {
    std::optional<bool> complete;
    bool longitude;
    bool latitude;
    bool onboarded;
    bool needsRecovery;
  };
  // Columns run flag, longitude, latitude, then the two answers. A flag of true with no
  // coordinates is still not onboarded; a flag of false with longitude alone is onboarded and
  // needs recovery, but adding the latitude turns both answers to false.
  const Case cases[] = {
      {std::nullopt, false, false, false, false}, {std::nullopt, false, true, false, false},
      {std::nullopt, true, false, true, false},   {std::nullopt, true, true, true, false},
      {true, true, true, true, false},            {true, false, false, false, false},
      {false, true, false, true, true},           {false, true, true, false, false},
      {false, false, true, false, false},
  };
  for (const auto& c : cases) {
    std::map<std::string, PrefValue> values;
    // An absent flag must stay out of the map, since absent and false give different answers when
    // both coordinates are there.
    if (c.complete) values["onboardingComplete"] = *c.complete;
    if (c.longitude) values["longitude"] = 2.35;
    if (c.latitude) values["latitude"] = 48.85;
    auto prefs = SharedPreferences::inMemory(values);
    SCOPED_TRACE(::testing::Message() << "complete=" << (c.complete ? int(*c.complete) : -1) << " lon=" << c.longitude
                                      << " lat=" << c.latitude);
    EXPECT_EQ(OnboardingGuard::isOnboardingComplete(*prefs), c.onboarded);
    EXPECT_EQ(OnboardingGuard::needsLegacyCompletionRecovery(*prefs), c.needsRecovery);
  }
}

TEST(OnboardingGuardTest, OnlyValuesOfTheStatedTypeCount) {
  // A longitude stored as text is no longitude; a flag stored as text is no flag.
  auto prefs = SharedPreferences::inMemory({{"longitude", std::string("2.35")}, {"onboardingComplete", true}});
  EXPECT_FALSE(OnboardingGuard::hasLegacyCompatibleLocationState(*prefs));
  EXPECT_FALSE(OnboardingGuard::isOnboardingComplete(*prefs));
  // The text "false" is not read as a flag at all, so this store behaves like the row with no flag
  // and a longitude.
  prefs = SharedPreferences::inMemory({{"longitude", 2.35}, {"onboardingComplete", std::string("false")}});
  EXPECT_TRUE(OnboardingGuard::isOnboardingComplete(*prefs));
}

TEST(OnboardingGuardTest, LegacyRecoveryAndTheFlowStartMark) {
  runtime::TestLoop loop;
  auto legacy = SharedPreferences::inMemory({{"onboardingComplete", false}, {"longitude", 2.35}});
  auto first = OnboardingGuard::recoverLegacyCompletionIfNeeded(*legacy);
  loop.runUntilIdle();
  EXPECT_TRUE(first.get());
  EXPECT_EQ(legacy->getBool("onboardingComplete"), true);
  // The first recovery has set the flag to true, so a repeat finds nothing to do and returns
  // false.
  auto second = OnboardingGuard::recoverLegacyCompletionIfNeeded(*legacy);
  loop.runUntilIdle();
  EXPECT_FALSE(second.get());
  auto both = SharedPreferences::inMemory({{"onboardingComplete", false}, {"longitude", 2.35}, {"latitude", 48.85}});
  auto none = OnboardingGuard::recoverLegacyCompletionIfNeeded(*both);
  loop.runUntilIdle();
  EXPECT_FALSE(none.get());
  EXPECT_EQ(both->getBool("onboardingComplete"), false);

  EXPECT_FALSE(OnboardingGuard::markFlowStarted(*legacy, false)) << "a completed install stays completed";
  EXPECT_EQ(legacy->getBool("onboardingComplete"), true);
  auto fresh = SharedPreferences::inMemory();
  EXPECT_FALSE(OnboardingGuard::markFlowStarted(*fresh, true)) << "the gate gave up: nothing written";
  EXPECT_FALSE(fresh->containsKey("onboardingComplete"));
  EXPECT_TRUE(OnboardingGuard::markFlowStarted(*fresh, false));
  loop.runUntilIdle();
  EXPECT_EQ(fresh->getBool("onboardingComplete"), false);
  // Both coordinates are needed here: with the flag at false, a longitude alone would count as a
  // completed legacy install.
  fresh->setDouble("latitude", 48.85).onComplete([](const auto&) {});
  fresh->setDouble("longitude", 2.35).onComplete([](const auto&) {});
  EXPECT_FALSE(OnboardingGuard::isOnboardingComplete(*fresh)) << "until a flow completes";
}

}  // namespace
}  // namespace tessarin
