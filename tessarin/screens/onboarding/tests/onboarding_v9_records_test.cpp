/*
 * Checks that mosques picked during onboarding are kept in the preferences until the mosque
 * platform is accessible, then saved by the manager. The stored key marks pending work: it is
 * present while the commit waits and gone once the mosques are saved. The one test walks through
 * that life in order, from write and read to a commit asked for too early and the configuration
 * that releases it.
 */
#include "tessarin/screens/onboarding_kit/onboarding_v9_records.h"

#include <gtest/gtest.h>

#include "tessarin/backend/managers/masjid/tests/masjid_fixture.h"

namespace tessarin {
namespace {

class OnboardingV9AddedMosquesTest : public testing::MasjidTest {
 protected:
  // The fixture's store, handed down as a flow hands its own.
  OnboardingServices services() {
    // Only the store getter is replaced; the other services stay the process's. The getter
    // captures the fixture, so the result must not outlive the test.
    auto handed = OnboardingServices::process();
    handed.prefs = [this]() -> platform::SharedPreferences& { return *prefs; };
    return handed;
  }
  void TearDown() override {
    // This state belongs to the class, not to the test, so it is cleared before the base fixture
    // goes.
    OnboardingV9AddedMosques::resetForTesting();
    MasjidTest::TearDown();
  }
};

TEST_F(OnboardingV9AddedMosquesTest, PickedMosquesWaitForTheMosquePlatform) {
  std::vector<MasjidSummary> picked = {mosque("lon-al-furqan"), mosque("lon-noor-camden")};
  await(OnboardingV9AddedMosques::write(*prefs, picked));
  auto stored = *prefs->getStringList(OnboardingV9AddedMosques::kKey);
  // An entry with a bare numeric id goes between the two good ones; the read must skip it and keep
  // the order of the others.
  stored.insert(stored.begin() + 1, "{\"id\":1}");
  (void)prefs->setStringList(OnboardingV9AddedMosques::kKey, stored);
  EXPECT_EQ(OnboardingV9AddedMosques::read(*prefs), picked);
  // The platform is not accessible yet: the commit waits.
  access = std::make_shared<MasjidTimetablesService>();
  manager = std::make_shared<MasjidManager>(access, service.client());
  manager->init();
  OnboardingV9AddedMosques::commitWhenAccessible(services(), *manager);
  EXPECT_TRUE(prefs->containsKey(OnboardingV9AddedMosques::kKey));
  // The commit asked for above runs on this signal, with no second call.
  configReady();
  EXPECT_FALSE(prefs->containsKey(OnboardingV9AddedMosques::kKey));
  EXPECT_EQ(manager->savedMasjids().size(), 2u);
  // Nothing more to do afterwards; an empty list removes the key.
  OnboardingV9AddedMosques::commitWhenAccessible(services(), *manager);
  EXPECT_EQ(manager->savedMasjids().size(), 2u);
  await(OnboardingV9AddedMosques::write(*prefs, {}));
  EXPECT_FALSE(prefs->containsKey(OnboardingV9AddedMosques::kKey));
}

}  // namespace
}  // namespace tessarin
