// Enrollment as the manager runs it when the country is set: a fresh install in Malaysia with the
// JAKIM flag on is asked for its arm; "test" switches it to the built-in timetable.

#include <gtest/gtest.h>

#include "tessarin/backend/managers/tests/prayer_manager_test_support.h"

namespace tessarin {
namespace {

class EnrollmentTest : public testing::ManagerTest {
 protected:
  PrayerTimeManager& malaysian() {
    flags[FeatureFlag::malaysiaOfficialTimetable] = true;
    PrayerTimeManagerSettings s;
    s.latitude = 3.139;
    s.longitude = 101.6869;
    s.paramInt = 5;
    return make(s);
  }
};

TEST_F(EnrollmentTest, TheTestArmSwitchesToTheBuiltInTimetable) {
  variant = "test";
  auto& m = malaysian();
  await(m.setCountry("Malaysia", std::string("MY")));
  loop.runUntilIdle();
  EXPECT_EQ(fetchedExperiments, std::vector<std::string>{"malaysia-official-timetable"});
  EXPECT_EQ(exposures, std::vector<std::string>{"malaysia-official-timetable=test"});
  EXPECT_EQ(prefs->getString("malaysiaOfficialTimetableDecision"), "test");
  EXPECT_EQ(std::get<Decided>(m.enrollment().state()).arm, Arm::test);
  ASSERT_TRUE(std::holds_alternative<OfficialTimetable>(m.chosenSource()));
  EXPECT_EQ(std::get<OfficialTimetable>(m.chosenSource()).chosen, "jakim");
  EXPECT_EQ(m.paramInt(), 22);
  EXPECT_TRUE(std::holds_alternative<OfficialGranted>(*m.gate()));
  // A second country change in the same run does not enroll again.
  await(m.setCountry("Malaysia", std::string("my")));
  EXPECT_EQ(fetchedExperiments.size(), 1u);
}

TEST_F(EnrollmentTest, AnotherVariantIsTheControlArmAndAStoredArmIsNotAskedAgain) {
  variant = "treatment";
  auto& m = malaysian();
  await(m.setCountry("Malaysia", std::string("my")));
  EXPECT_EQ(prefs->getString("malaysiaOfficialTimetableDecision"), "control");
  EXPECT_EQ(exposures, std::vector<std::string>{"malaysia-official-timetable=treatment"});
  EXPECT_TRUE(std::holds_alternative<CalculatedTimes>(m.chosenSource()));

  // The next run finds the stored arm.
  manager.reset();
  fetchedExperiments.clear();
  auto& again = malaysian();
  await(again.setCountry("Malaysia", std::string("my")));
  EXPECT_TRUE(fetchedExperiments.empty());
  EXPECT_EQ(std::get<Decided>(again.enrollment().state()).arm, Arm::control);
}

TEST_F(EnrollmentTest, NoVariantInTimeAbandonsAndAnOnboardedInstallIsIneligible) {
  auto& m = malaysian();
  await(m.setCountry("Malaysia", std::string("my")));
  ASSERT_TRUE(std::holds_alternative<Abandoned>(m.enrollment().state())) << kindName(m.enrollment().state());
  EXPECT_EQ(std::get<Abandoned>(m.enrollment().state()).reason, "no variant within the timeout");
  EXPECT_FALSE(prefs->containsKey("malaysiaOfficialTimetableDecision"));

  manager.reset();
  (void)prefs->setBool("onboardingComplete", true);
  (void)prefs->setDouble("latitude", 3.139);  // a finished onboarding has stored a place
  (void)prefs->setDouble("longitude", 101.6869);
  auto& onboarded = malaysian();
  await(onboarded.setCountry("Malaysia", std::string("my")));
  ASSERT_TRUE(std::holds_alternative<Ineligible>(onboarded.enrollment().state()))
      << kindName(onboarded.enrollment().state());
  EXPECT_EQ(std::get<Ineligible>(onboarded.enrollment().state()).reason, Ineligibility::onboardingComplete);
}

}  // namespace
}  // namespace tessarin
