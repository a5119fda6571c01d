// The v5 names of the story and value pages: each is its v4 page with the v5 option.

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_kit/pages/onboarding_global_users_page_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_goals_story_pages_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_rating_page_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_salaam_page_v4.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_story_pages_v5.h"

namespace tessarin {
namespace {

// Checks that each v5 page function returns its v4 page class with the flow option set to v5.
// flowOf casts the widget to the expected v4 class and reads the option; for another class it
// records a failure and returns v4, so the caller's comparison fails as well and no null pointer
// is followed. One callback is shared by all the pages.
template <class Page>
OnboardingPageFlow flowOf(const ui::WidgetPtr& page) {
  const auto* p = dynamic_cast<const Page*>(page.get());
  EXPECT_NE(p, nullptr);
  return p ? p->args.flow : OnboardingPageFlow::v4;
}

TEST(OnboardingStoryPagesV5, EachV5NameIsItsV4PageWithTheV5Option) {
  int nexts = 0;
  auto next = [&nexts] { ++nexts; };
  EXPECT_EQ(flowOf<OnboardingSalaamPageV4>(OnboardingSalaamPageV5(next)), OnboardingPageFlow::v5);
  EXPECT_EQ(flowOf<OnboardingRatingPageV4>(OnboardingRatingPageV5(next)), OnboardingPageFlow::v5);
  EXPECT_EQ(flowOf<OnboardingGoalsStartPageV4>(OnboardingGoalsStartPageV5(next)), OnboardingPageFlow::v5);
  EXPECT_EQ(flowOf<OnboardingPurposePageV4>(OnboardingPurposePageV5(next)), OnboardingPageFlow::v5);
  EXPECT_EQ(flowOf<OnboardingPrayerVersePageV4>(OnboardingPrayerVersePageV5(next)), OnboardingPageFlow::v5);
  EXPECT_EQ(flowOf<OnboardingTestimonialsPageV4>(OnboardingTestimonialsPageV5(next)), OnboardingPageFlow::v5);
  EXPECT_EQ(flowOf<OnboardingAllahPriorityPageV4>(OnboardingAllahPriorityPageV5(next)), OnboardingPageFlow::v5);
  const auto users = OnboardingGlobalUsersPageV5(next, true);
  EXPECT_EQ(flowOf<OnboardingGlobalUsersPageV4>(users), OnboardingPageFlow::v5);
  // The `true` passed above must reach the page's isActive as well as leaving the flow at v5.
  EXPECT_TRUE(dynamic_cast<const OnboardingGlobalUsersPageV4&>(*users).args.isActive);
  // The only call of a page's callback, so the count of 1 below also shows that building the pages
  // calls none.
  dynamic_cast<const OnboardingSalaamPageV4&>(*OnboardingSalaamPageV5(next)).args.onNext();
  EXPECT_EQ(nexts, 1);
}

}  // namespace
}  // namespace tessarin
