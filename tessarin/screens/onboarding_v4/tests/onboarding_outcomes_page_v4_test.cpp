// The habit outcome page on the virtual clock: forward from the question the graph plays from
// frame 0 and the button comes at its end; any other arrival shows the last frame and the button
// at once; a graph that cannot be loaded still shows the button ("failsafe"); one outcome per
// page state, in the flow's event.

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_v4/pages/onboarding_outcomes_page_v4.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pages_test_support.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/vector_animation.h"

namespace tessarin {
namespace {

using core::Duration;
using Page = OnboardingPrayerHabitOutcomePageV4;
using Outcomes = std::vector<std::string>;

class HabitOutcomePageV4 : public testing::OnboardingV4PagesTest {
 protected:
  void SetUp() override {
    OnboardingV4PagesTest::SetUp();
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  }
  void showPage(bool active, bool playGraph, OnboardingAnimationOutcomeTracker::Flow flow = OnboardingAnimationOutcomeTracker::Flow::v4) {
    show(Page({.onNext = [this] { ++continued; }, .isActive = active, .playGraph = playGraph, .flow = flow}));
  }
  const ui::AnimationController& graph() {
    auto p = tester->widget<ui::raster::VectorAnimationView>(ui::find::byType<ui::raster::VectorAnimationView>()).args.progress;
    return static_cast<const ui::AnimationController&>(*p);
  }
  Outcomes outcomes(const std::string& event = "onboarding_v4_animation_completed") {
    Outcomes out;
    for (const auto& e : captured(event)) {
      EXPECT_EQ(e["step_id"], "prayer_habit_outcome");
      EXPECT_EQ(e["animation"], "habit_graph");
      out.push_back(e["outcome"]);
    }
    return out;
  }
  bool ctaShown() { return tester->any(ui::find::byKey(ui::Key("habit-outcome-cta"))); }
};

TEST_F(HabitOutcomePageV4, TheGraphHeightIsItsFullWidthAtMost58PercentOfTheHeight) {
  EXPECT_DOUBLE_EQ(Page::graphHeight(345, 1000), 345 / Page::kGraphAspect);
  EXPECT_DOUBLE_EQ(Page::graphHeight(345, 500), 290);
}

TEST_F(HabitOutcomePageV4, ForwardFromTheQuestionThePlayedGraphBringsTheButton) {
  showPage(true, true);
  ASSERT_TRUE(graph().duration);
  EXPECT_FALSE(ctaShown());
  EXPECT_TRUE(tester->any(ui::find::byKey(ui::Key("habit-outcome-cta-slot"))));
  EXPECT_LT(graph().value(), 0.2);
  pumpFor(*graph().duration);
  EXPECT_EQ(graph().value(), 1.0);
  EXPECT_TRUE(ctaShown());
  EXPECT_EQ(outcomes(), Outcomes{"completed"});
  tapText("I’m Ready");
  EXPECT_EQ(continued, 1);
}

// Made while inactive (the pager's neighbour), then arrived at by a back move.
TEST_F(HabitOutcomePageV4, ArrivingBackOnAPageMadeInactiveShowsTheEndAtOnce) {
  showPage(false, false);
  EXPECT_TRUE(ctaShown());
  EXPECT_EQ(graph().value(), 1.0);
  EXPECT_TRUE(outcomes().empty());
  showPage(true, false);
  EXPECT_TRUE(ctaShown());
  EXPECT_EQ(outcomes(), Outcomes{"not_played"});
}

TEST_F(HabitOutcomePageV4, LeavingMidPlayStopsAndComingBackRestartsFromZero) {
  showPage(true, true);
  pumpFor(Duration::milliseconds(500));
  showPage(false, true);
  const double left = graph().value();
  EXPECT_GT(left, 0);
  pumpFor(Duration::seconds(1));
  EXPECT_EQ(graph().value(), left);
  showPage(true, true);
  EXPECT_LT(graph().value(), left);
  EXPECT_FALSE(ctaShown());
  pumpFor(*graph().duration + Duration::milliseconds(100));
  EXPECT_TRUE(ctaShown());
  EXPECT_EQ(outcomes(), Outcomes{"completed"});
}

// The mended fault: without a graph the button still comes, reported as "failsafe".
TEST_F(HabitOutcomePageV4, AGraphThatCannotLoadStillShowsTheButton) {
  ui::raster::VectorAnimationCache::clear();
  ui::registerAssetBytes(Page::kGraphAsset, std::make_shared<const std::string>("not an animation"));
  showPage(false, true, OnboardingAnimationOutcomeTracker::Flow::v5);
  EXPECT_TRUE(ctaShown());
  EXPECT_TRUE(outcomes("onboarding_v5_animation_completed").empty());
  showPage(true, true, OnboardingAnimationOutcomeTracker::Flow::v5);
  pumpFor(Duration::milliseconds(100));
  EXPECT_TRUE(ctaShown());
  EXPECT_EQ(outcomes("onboarding_v5_animation_completed"), Outcomes{"failsafe"});
  EXPECT_TRUE(outcomes().empty());
  std::ifstream in(std::string(ZANDREL_ASSET_DIR) + "/onboarding/outcomes_prayer_habit_graph.json");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  ui::registerAssetBytes(Page::kGraphAsset, std::make_shared<const std::string>(bytes.str()));
}

}  // namespace
}  // namespace tessarin
