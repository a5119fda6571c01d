// The v5 names over the v4 pages: each carries the v5 flow's differences (keys, event, title,
// speed, texts) and leaves the v4 flow's answers alone.

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_kit/pages/onboarding_feature_previews_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_outcomes_page_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_phone_usage_pages_v4.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_flow_definition.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pages_test_support.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_feature_pages_v5.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/vector_animation.h"

namespace tessarin {
namespace {

class FeaturePagesV5 : public testing::OnboardingV4PagesTest {
 protected:
  void SetUp() override {
    OnboardingV4PagesTest::SetUp();
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  }
  // Takes the progress of the one animation view on screen as its controller, which is where the
  // play duration can be read. The cast is unchecked and holds only for a page that passes its
  // controller directly. The reference does not keep the controller alive, so read it before
  // showing another page.
  const ui::AnimationController& animation() {
    auto p = tester->widget<ui::raster::VectorAnimationView>(ui::find::byType<ui::raster::VectorAnimationView>()).args.progress;
    return static_cast<const ui::AnimationController&>(*p);
  }
};

// The v4 answer is stored first with a different value, so a page or a calculation that used the
// wrong flow's key would show up in the checks below.
TEST_F(FeaturePagesV5, ThePhoneUsagePagesUseTheV5AnswerAndEvent) {
  set("onboarding_v4_phone_usage", std::string("6+ hours"));
  show(OnboardingPhoneUsageQuestionPageV5([this] { ++continued; }));
  tapText("1-2 hours");
  tapText("Next");
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(prefs().getString("onboarding_v5_phone_usage"), "1-2 hours");
  EXPECT_EQ(prefs().getString("onboarding_v4_phone_usage"), "6+ hours");
  const auto events = captured("onboarding_v5_phone_usage_completed");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["selected_answer"], "1-2 hours");
  // 1.5 hours a day over 365 days is 547.5, which rounds to 548; the "6+ hours" still stored for
  // v4 could not give that figure.
  EXPECT_EQ(onboarding_v4::PhoneUsageStats::fromSavedAnswer(platform::SharedPrefs::instance(), OnboardingPageFlow::v5).formattedYearlyHours(), "548");
}

// One page replaces the other in the same tree, so a check must stand before the next show(). The
// last page has to report its outcome within the short run of show() itself, as nothing is pumped
// after it.
TEST_F(FeaturePagesV5, TheWatchStreakHabitAndDuaPagesCarryTheirV5Differences) {
  show(OnboardingAppleWatchPreviewPageV5([] {}, false));
  EXPECT_TRUE(shows("Glance at your prayers\non Apple Watch"));
  show(OnboardingTrackerStreakWidgetPageV5([] {}));
  EXPECT_EQ(animation().duration, core::Duration::milliseconds(1500));
  show(OnboardingDuaSectionStartPageV5([] {}));
  EXPECT_TRUE(shows("Relieve difficulty, remove suffering, grant wealth, grant you happiness, give you a spouse, anything."));
  show(OnboardingPrayerHabitOutcomePageV5([] {}, true, false));
  const auto outcomes = captured("onboarding_v5_animation_completed");
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0]["step_id"], "prayer_habit_outcome");
  EXPECT_TRUE(captured("onboarding_v4_animation_completed").empty());
}

// The registry's rows build the v4 pages with the v5 option, wired to the v5 flow's steps.
TEST(FeatureRowsV5, TheRegistryBuildsTheV5PagesWithTheirFlags) {
  OnboardingV5FlowContext context;
  context.services = OnboardingServices::process();
  // Naming one step as current gives both answers in one run: the habit page must be built active
  // and the watch page inactive.
  context.isCurrentStep = [](const std::string& id) { return id == "prayer_habit_outcome"; };
  context.lastNavigationDirection = [] { return OnboardingV5NavigationDirection::forward; };
  // Going forward from this question is the case in which the habit page is expected to play its
  // graph.
  context.lastTransitionSourceStepId = [] { return std::optional<std::string>("prayer_consistency_question"); };
  const auto steps = OnboardingV5StepRegistry::buildSteps(context);
  const OnboardingNavigation nav;
  auto habitPage = steps.at("prayer_habit_outcome").builder(nav);
  // Succeeds only if the row returns the v4 page itself; a page entry wrapped around it would give
  // null. The pointer borrows from `habitPage`, which must stay in scope while the arguments are
  // read.
  const auto* habit = dynamic_cast<const OnboardingPrayerHabitOutcomePageV4*>(habitPage.get());
  ASSERT_TRUE(habit);
  EXPECT_TRUE(habit->args.isActive);
  EXPECT_TRUE(habit->args.playGraph);
  EXPECT_EQ(habit->args.flow, OnboardingAnimationOutcomeTracker::Flow::v5);
  auto watchPage = steps.at("apple_watch_upsell").builder(nav);
  const auto* watch = dynamic_cast<const OnboardingAppleWatchPreviewPageV4*>(watchPage.get());
  ASSERT_TRUE(watch);
  EXPECT_FALSE(watch->args.isActive);
  EXPECT_EQ(watch->args.flow, OnboardingAnimationOutcomeTracker::Flow::v5);
  auto question = steps.at("phone_usage_question").builder(nav);
  const auto* phone = dynamic_cast<const OnboardingPhoneUsageQuestionPageV4*>(question.get());
  ASSERT_TRUE(phone);
  EXPECT_EQ(phone->args.flow, OnboardingPageFlow::v5);
}

}  // namespace
}  // namespace tessarin
