// `zandrel onboarding setup`: the Orvessa refusal moving on, the full-athan sheet's keys in option
// order, an unknown label stopping the run with what is on screen, bad input refused.
#include <gtest/gtest.h>

#include <string>

#include "host/tests/host_program.h"

namespace {

using host::testing::zandrel;

// Runs the setup pages as separate commands and judges each by its exit code and printed text: 0
// for a run whose taps were all found, 1 for a tap with no such button, 2 for an unknown page or
// option.
class OnboardingSetupCommandTest : public host::testing::FreshHomeTest {
 protected:
  OnboardingSetupCommandTest() : FreshHomeTest("onboarding-setup") {}
};

TEST_F(OnboardingSetupCommandTest, ARefusedScreenTimePromptMovesOnWithItsEvents) {
  // The taps are one comma-separated list; the single quotes keep the shell from splitting labels
  // that hold spaces.
  auto r = zandrel("onboarding setup orvessa --deny --taps 'Yes,Continue Screen Time permission'");
  // A refused prompt is a normal outcome of the page, so the run still ends with 0.
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("onboarding_v4_orvessa_permission_result"), std::string::npos) << r.out;
  // Matched as compact JSON: a space after the colon would fail this.
  EXPECT_NE(r.out.find("\"completion_reason\":\"permission_denied\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("result: moved on"), std::string::npos) << r.out;
}

TEST_F(OnboardingSetupCommandTest, TheFullAthanSheetStoresThePrayersInOptionOrder) {
  // Isha is tapped before Fajr on purpose: stored in tap order, the list would read isha, fajr and
  // miss the text expected below.
  auto r = zandrel("onboarding setup full-athan --alarm-auth authorized --taps 'Next,Isha,Fajr,Next,Allow Alarms'");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("onboarding_v4_athan_upsell_prayers = [\"fajr\",\"isha\"]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("onboarding_v4_athan_permission_status = \"authorized\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("result: closed: true"), std::string::npos) << r.out;
}

TEST_F(OnboardingSetupCommandTest, AnUnknownLabelStopsWithTheLabelsOnScreenAndBadInputIsRefused) {
  auto r = zandrel("onboarding setup fajr --taps 'Maybe'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("tap \"Maybe\": no such button"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("on screen: No, thanks"), std::string::npos) << r.out;
  EXPECT_EQ(zandrel("onboarding setup tour --taps Yes").code, 2);
  EXPECT_EQ(zandrel("onboarding setup orvessa --loud").code, 2);
}

}  // namespace
