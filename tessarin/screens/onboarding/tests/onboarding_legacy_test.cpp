// The legacy v1 flow over the host's location and notification stand-ins: its resume page, its
// calculation page while no method is named, its permission footer and its madhab page.

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding/onboarding_madhab_page.h"
#include "tessarin/screens/onboarding/onboarding_v1.h"
#include "tessarin/screens/onboarding_kit/tests/legacy_onboarding_test_support.h"

namespace tessarin {
namespace {

using core::Duration;

class LegacyOnboardingTest : public testing::LegacyOnboardingTest {
 protected:
  // The optional report is dereferenced unchecked, so a shell has to be shown first. It is fetched
  // anew on each call, so the view and index are those of the moment.
  static OnboardingV1Report v1() { return *currentOnboardingV1(); }
};

TEST_F(LegacyOnboardingTest, V1ReopensOnItsStoredPage) {
  set("currentOnBoardingPage", int64_t(5));
  set("latitude", 51.5);
  set("longitude", -0.12);
  // The stored 5 is the last index of six. "Back" moves to 4, "madhab", and the new index is in
  // the store right after the tap.
  show(Onboarding());
  EXPECT_EQ(v1().view, "final");
  EXPECT_EQ(v1().index, 5);
  EXPECT_EQ(v1().count, 6);
  EXPECT_TRUE(shows("Back"));
  EXPECT_TRUE(shows("Bismillah"));
  tap("Back");
  EXPECT_EQ(v1().view, "madhab");
  EXPECT_EQ(prefs().getInt("currentOnBoardingPage"), 4);
}

TEST_F(LegacyOnboardingTest, V1OpensOnItsFirstPageOverAStoredPageOfAnotherType) {
  set("currentOnBoardingPage", std::string("five"));
  // A string where an integer is expected does not stop the shell: it opens at index 0, as with
  // nothing stored.
  show(Onboarding());
  EXPECT_EQ(v1().view, "welcome");
  EXPECT_EQ(v1().index, 0);
}

TEST_F(LegacyOnboardingTest, V1ShowsTheCalculationPageWhileNoMethodIsNamed) {
  EXPECT_EQ(onboardingV1Views(false), (std::vector<std::string>{"welcome", "features", "location", "calculation_method",
                                                                "notifications", "madhab", "final"}));
  EXPECT_EQ(onboardingV1Views(true).size(), 6u);
  // The prayer-time manager refuses a method it cannot name, so a named one is the rule: six.
  show(Onboarding());
  EXPECT_EQ(v1().count, 6);
  // With six pages index 3 is "notifications"; with seven it would be "calculation_method" and the
  // notifications would move to 4.
  v1().jumpToPage(3);
  pumpFor(Duration::milliseconds(100));
  EXPECT_EQ(v1().view, "notifications");
}

TEST_F(LegacyOnboardingTest, V1PermissionFooterSwitchesTheSixPrayersOn) {
  show(Onboarding());
  v1().jumpToPage(3);
  pumpFor(Duration::milliseconds(100));
  ASSERT_EQ(v1().view, "notifications");
  tap("Select Permission");
  EXPECT_EQ(notifications->notifsAllowed(), true);
  // Six prayer switches, sunrise among them, plus the overall "allNotifications": the same seven
  // keys that finishOnboardingCompletion writes as false when the overall one is not on.
  for (const char* key : {"fajrNotifications", "sunriseNotifications", "dhuhrNotifications", "asrNotifications",
                          "maghribNotifications", "ishaNotifications", "allNotifications"}) {
    EXPECT_EQ(prefs().getBool(key), true) << key;
  }
  // Once the permission is granted the footer offers "Next" in place of the request, so the same
  // spot now moves on.
  EXPECT_FALSE(shows("Select Permission"));
  tap("Next");
  EXPECT_EQ(v1().view, "madhab");
}

TEST_F(LegacyOnboardingTest, V1MadhabPageStoresAndAppliesTheChoice) {
  set("earlierAsrTime", false);
  // The page is shown alone, without the shell. The store starts at false, so the true read below
  // can come only from the tap, which also has to reach the prayer manager.
  show(OnBoardingMadhabPage());
  tester->tap(ui::find::textContaining("Earlier Asr Time"));
  pumpFor(Duration::milliseconds(100));
  EXPECT_EQ(prefs().getBool("earlierAsrTime"), true);
  EXPECT_EQ(prayers->madhab(), mirvex::Madhab::shafi);
}

}  // namespace
}  // namespace tessarin
