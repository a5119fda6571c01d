// `zandrel onboarding-page`: the v4 location page after a refused location prompt (London's
// default stored, the second Next moves on; a stored fix moves on at
// once), a question page's answer, the value pages, and bad input refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/tests/host_program.h"

namespace {

using host::testing::zandrel;

class OnboardingPageCommandTest : public host::testing::FreshHomeTest {
 protected:
  OnboardingPageCommandTest() : FreshHomeTest("onboarding-page") {}
};

TEST_F(OnboardingPageCommandTest, ARefusedLocationStoresLondonsDefaultAndTheNextTapMovesOn) {
  ASSERT_EQ(zandrel("location set --lat 48.8566 --lon 2.3522 --permission notDetermined --dialog denied").code, 0);
  auto r = zandrel("onboarding-page v4 location --taps Next");
  ASSERT_EQ(r.code, 0) << r.out;
  for (const char* line : {"latitude = 51.509865", "longitude = -0.118092", "cityName = \"London - default\"",
                           "manualMode = true", "inAppAutomaticLocationPermission = true", "went: stayed"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  // The fix is stored now: the next tap moves on (a home kept across runs).
  r = zandrel("onboarding-page v4 location --home '" + dir.string() + "' --taps Next");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("went: stayed"), std::string::npos) << r.out;
  r = zandrel("onboarding-page v4 location --home '" + dir.string() + "' --taps Next");
  EXPECT_NE(r.out.find("went: next"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("stored: nothing"), std::string::npos) << r.out;
  // A stored fix without a city, given as preferences: its coordinates on the card, and the first
  // tap moves on (an unknown label lists what is on screen).
  r = zandrel("onboarding-page v4 location --pref latitude=51.4999 --pref longitude=-0.1234 --taps Next,Where");
  EXPECT_NE(r.out.find("on screen: LOCATION\n51.5, -0.1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("went: next"), std::string::npos) << r.out;
}

TEST_F(OnboardingPageCommandTest, AQuestionPageStoresTheAnswerAndMovesOnInBothFlows) {
  for (const char* flow : {"v4", "v8"}) {
    auto r = zandrel(std::string("onboarding-page ") + flow + " age_question --taps 21-25,Next --json");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("\"onboarding_question_age\": \"21-25\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"onboarding_version\": \"" + std::string(flow) + "\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"went\": [\n    \"next\"\n  ]"), std::string::npos) << r.out;
  }
  // Nothing chosen: Next stays disabled, the page stays.
  auto r = zandrel("onboarding-page v4 age_question --taps Next");
  EXPECT_NE(r.out.find("went: stayed"), std::string::npos) << r.out;
}

// The value steps of the v4 registry and the v8 table draw their page (its title among what the
// screen reader finds, not the step's name), and Next moves on.
TEST_F(OnboardingPageCommandTest, TheValueStepsDrawTheirPagesInBothFlows) {
  const std::pair<const char*, const char*> steps[] = {
      {"privacy_upsell", "Your privacy, first"},
      {"ad_free_upsell", "No ads. Ever."},
      {"built_by_muslims_upsell", "Built by Muslims"},
      {"beautiful_design_upsell", "Beautifully designed"},
      {"accurate_prayer_times_upsell", "Accurate prayer times"},
  };
  for (const char* flow : {"v4", "v8"}) {
    for (const auto& [step, title] : steps) {
      SCOPED_TRACE(std::string(flow) + " " + step);
      auto r = zandrel(std::string("onboarding-page ") + flow + " " + step + " --taps Where");
      EXPECT_EQ(r.code, 1);
      EXPECT_NE(r.out.find(std::string("on screen: ") + title), std::string::npos) << r.out;
      EXPECT_EQ(r.out.find(step), std::string::npos) << r.out;
    }
    auto r = zandrel(std::string("onboarding-page ") + flow + " privacy_upsell --taps Next");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("went: next"), std::string::npos) << r.out;
  }
}

// The v5 reminder page's lead time reaches the scheduler: Dhuhr's extra reminder is planned 20
// minutes before the prayer, five minutes earlier than the 15 it takes when nothing is stored.
TEST_F(OnboardingPageCommandTest, TheReminderPagesLeadTimeIsTheOneTheSchedulerPlans) {
  const std::string home = " --home '" + dir.string() + "'";
  auto r = zandrel("onboarding-page v5 pick_reminder" + home + " --taps '20 mins before'");
  ASSERT_EQ(r.code, 0) << r.out;
  for (const char* line : {"dhuhrReminderTimeOption = 20", "minsOption1 = \"20 mins\"", "prayerReminderOn1 = true"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  const std::string place = " --lat 51.5074 --lon -0.1278 --tz Europe/London";
  r = zandrel("notifications schedule" + place);
  ASSERT_EQ(r.code, 0) << r.out;
  // The first Dhuhr reminder's local minute of the day.
  auto firstDhuhr = [](const std::string& out, const std::string& body) {
    const size_t at = out.find(body);
    if (at == std::string::npos) return -1;
    const size_t line = out.rfind(":", out.rfind(" +", at) - 1);
    return std::stoi(out.substr(line - 2, 2)) * 60 + std::stoi(out.substr(line + 1, 2));
  };
  const int twenty = firstDhuhr(r.out, "Dhuhr will start in 20 minutes.");
  ASSERT_GE(twenty, 0) << r.out;
  const auto other = dir / "fifteen";
  std::filesystem::create_directories(other);
  setenv("ZANDREL_HOME", other.c_str(), 1);
  r = zandrel("notifications schedule --on dhuhrReminder" + place);
  setenv("ZANDREL_HOME", dir.c_str(), 1);
  const int fifteen = firstDhuhr(r.out, "Dhuhr will start in 15 minutes.");
  ASSERT_GE(fifteen, 0) << r.out;
  EXPECT_EQ(fifteen - twenty, 5) << r.out;
}

TEST_F(OnboardingPageCommandTest, UnknownStepsLabelsAndOptionsAreRefused) {
  auto r = zandrel("onboarding-page v4 location --taps Maybe");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("on screen: Next"), std::string::npos) << r.out;
  EXPECT_EQ(zandrel("onboarding-page v4 tour").code, 2);
  EXPECT_EQ(zandrel("onboarding-page v8 tour").code, 2);
  EXPECT_EQ(zandrel("onboarding-page v5 tour").code, 2);
  EXPECT_EQ(zandrel("onboarding-page v6 location").code, 2);
  EXPECT_EQ(zandrel("onboarding-page v4 location --loud").code, 2);
  EXPECT_EQ(zandrel("onboarding-page v4 location --pref novalue").code, 2);
}

}  // namespace
