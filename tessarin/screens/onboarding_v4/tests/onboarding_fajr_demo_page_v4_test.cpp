// The v4 Smart Fajr Alarm story: the timeline of an active page (a 3 s story played in 2 s,
// "Bismillah" at 85 %), and what cuts it short: reduced motion, a tap, leaving and coming back,
// a story that cannot be loaded; one outcome per page.

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_v4/pages/onboarding_fajr_smart_alarm_demo_page_v4.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pages_test_support.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/vector_animation.h"

namespace tessarin {
namespace {

using core::Duration;
using Page = OnboardingFajrSmartAlarmDemoPageV4;

class FajrDemoPageV4 : public testing::OnboardingV4PagesTest {
 protected:
  void SetUp() override {
    OnboardingV4PagesTest::SetUp();
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  }
  void showPage(bool active, bool reduceMotion = false) {
    show(Page({.onNext = [this] { ++continued; }, .isActive = active}), {393, 852}, reduceMotion);
  }
  const ui::AnimationController& story() {
    auto p = tester->widget<ui::raster::VectorAnimationView>(ui::find::byType<ui::raster::VectorAnimationView>()).args.progress;
    return static_cast<const ui::AnimationController&>(*p);
  }
  std::vector<std::string> outcomes() {
    std::vector<std::string> out;
    for (const auto& e : captured("onboarding_v4_animation_completed")) {
      EXPECT_EQ(e["step_id"], "fajr_smart_alarm_demo");
      EXPECT_EQ(e["animation"], "smart_alarm_story");
      out.push_back(e["outcome"]);
    }
    return out;
  }
  bool buttonShown() { return tester->any(ui::find::byKey(ui::Key("fajr-smart-alarm-demo-next"))); }
  void tapPage() {
    tester->tap(ui::find::byType<Page>());
    pumpFor(Duration::milliseconds(50));
  }
};

using Outcomes = std::vector<std::string>;

// Title from 0.6 s for 0.65 s, then the story over two thirds of its 3 s: 85 % at about 2.95 s.
TEST_F(FajrDemoPageV4, TheStoryPlaysAtOneAndAHalfTimesAndShowsTheButtonAt85Percent) {
  showPage(true);
  EXPECT_EQ(story().duration, Duration::seconds(2));
  pumpFor(Duration::milliseconds(1000));
  EXPECT_EQ(story().value(), 0);  // the headline is still rising
  pumpFor(Duration::milliseconds(1700));
  EXPECT_GT(story().value(), 0.6);
  EXPECT_FALSE(buttonShown());
  EXPECT_TRUE(tester->any(ui::find::byKey(ui::Key("fajr-smart-alarm-demo-placeholder"))));
  EXPECT_TRUE(outcomes().empty());
  pumpFor(Duration::milliseconds(400));
  EXPECT_TRUE(buttonShown());
  EXPECT_EQ(outcomes(), Outcomes{"completed"});
  pumpFor(Duration::seconds(20));  // the failsafe was cancelled
  EXPECT_EQ(story().value(), 1.0);
  EXPECT_EQ(outcomes(), Outcomes{"completed"});
  tapText("Bismillah");
  EXPECT_EQ(continued, 1);
}

TEST_F(FajrDemoPageV4, ReducedMotionOpensInTheFinalStateOnce) {
  showPage(true, true);
  EXPECT_TRUE(buttonShown());
  EXPECT_EQ(story().value(), 1.0);
  pumpFor(Duration::seconds(20));
  EXPECT_EQ(outcomes(), Outcomes{"reduced_motion"});
}

// A tap shows the button at once; the story plays on from its start; a second tap does nothing.
TEST_F(FajrDemoPageV4, ATapSkipsToTheButtonWhileTheStoryPlaysOn) {
  showPage(true);
  pumpFor(Duration::milliseconds(700));
  tapPage();
  EXPECT_TRUE(buttonShown());
  const double right = story().value();
  EXPECT_LT(right, 0.2);
  pumpFor(Duration::milliseconds(1000));
  EXPECT_GT(story().value(), right + 0.3);
  tapPage();
  pumpFor(Duration::seconds(3));
  EXPECT_EQ(story().value(), 1.0);
  EXPECT_EQ(outcomes(), Outcomes{"skipped"});
}

// Built inactive nothing moves or sends; leaving mid-run freezes it; coming back completes it.
TEST_F(FajrDemoPageV4, InactiveHoldsStillAndAnInterruptedRunComesBackFinal) {
  showPage(false);
  pumpFor(Duration::seconds(20));
  EXPECT_EQ(story().value(), 0);
  EXPECT_FALSE(buttonShown());
  EXPECT_TRUE(outcomes().empty());

  showPage(true);
  pumpFor(Duration::milliseconds(1800));
  const double left = story().value();
  EXPECT_GT(left, 0);
  showPage(false);
  pumpFor(Duration::seconds(20));
  EXPECT_EQ(story().value(), left);
  EXPECT_FALSE(buttonShown());
  EXPECT_TRUE(outcomes().empty());

  showPage(true);
  EXPECT_TRUE(buttonShown());
  EXPECT_EQ(story().value(), 1.0);
  EXPECT_EQ(outcomes(), Outcomes{"not_played"});
}

// Without its story the page shows the headline, the text and the button.
TEST_F(FajrDemoPageV4, AStoryThatCannotLoadLeavesTheHeadlineTextAndButton) {
  ui::raster::VectorAnimationCache::clear();
  ui::registerAssetBytes(Page::kStoryAsset, std::make_shared<const std::string>("not an animation"));
  showPage(true);
  pumpFor(Duration::milliseconds(100));
  EXPECT_TRUE(buttonShown());
  EXPECT_TRUE(shows("Zandrel auto-updates\nyour daily Fajr Alarm"));
  EXPECT_TRUE(tester->any(ui::find::textContaining("Smart Fajr Alarm")));
  EXPECT_EQ(outcomes(), Outcomes{"completed"});
  // The real story back for the other tests.
  std::ifstream in(std::string(ZANDREL_ASSET_DIR) + "/onboarding/fajr-full-story.json");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  ui::registerAssetBytes(Page::kStoryAsset, std::make_shared<const std::string>(bytes.str()));
}

}  // namespace
}  // namespace tessarin
