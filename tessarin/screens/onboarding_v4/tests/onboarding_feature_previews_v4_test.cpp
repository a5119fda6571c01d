// The feature previews on the virtual clock: the watch demo (nothing while inactive, 1.5 times
// its speed once active, "completed" then a loop, stopped and resumed, reduced motion and a
// missing file), the widget page's preload, the looping streak (twice as fast in v5) and Live
// Activity (not loaded at all under reduced motion), and the v5 dua texts.

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_v4/pages/onboarding_dua_tahajjud_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_feature_previews_v4.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pages_test_support.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::Duration;
using Flow = OnboardingAnimationOutcomeTracker::Flow;
using Outcomes = std::vector<std::string>;

// Fixture for the preview pages. The tests call show again and again on one tester, so showing the
// same page type with other arguments updates the running page, while a blank SizedBox in between
// makes it start afresh.
class FeaturePreviewsV4 : public testing::OnboardingV4PagesTest {
 protected:
  // Asset names under "assets/" resolve to the real files on disk, so the animations really are
  // parsed and played.
  void SetUp() override {
    OnboardingV4PagesTest::SetUp();
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  }
  // Calling it again with another active flag stands for the user swiping to or away from the
  // page; the playing position has to survive that.
  void showWatch(bool active, bool reduceMotion = false, Flow flow = Flow::v4) {
    show(OnboardingAppleWatchPreviewPageV4({.onNext = [this] { ++continued; }, .isActive = active, .flow = flow}), {393, 852},
         reduceMotion);
  }
  // Needs exactly one animation view on screen. The static_cast is unchecked, so it holds only for
  // pages that drive the view with an AnimationController. Call it anew after each show instead of
  // keeping the reference, which lives only as long as the controller.
  const ui::AnimationController& animation() {
    auto p = tester->widget<ui::raster::VectorAnimationView>(ui::find::byType<ui::raster::VectorAnimationView>()).args.progress;
    return static_cast<const ui::AnimationController&>(*p);
  }
  // Returns the outcomes in the order they were sent and checks on the way that each event names
  // the watch step and its animation. The v5 flow reports under another event name, which the
  // caller has to pass.
  Outcomes outcomes(const std::string& event = "onboarding_v4_animation_completed") {
    Outcomes out;
    for (const auto& e : captured(event)) {
      EXPECT_EQ(e["step_id"], "apple_watch_upsell");
      EXPECT_EQ(e["animation"], "apple_watch_demo");
      out.push_back(e["outcome"]);
    }
    return out;
  }
  // Assets are registered through free functions and not through the fixture, so a test that
  // replaced one puts the bytes from disk back itself.
  static void restore(const std::string& asset, const std::string& file) {
    std::ifstream in(std::string(ZANDREL_ASSET_DIR) + "/" + file);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    ui::registerAssetBytes(asset, std::make_shared<const std::string>(bytes.str()));
  }
};

TEST_F(FeaturePreviewsV4, TheWatchDemoWaitsPlaysFasterThenLoops) {
  showWatch(false);
  pumpFor(Duration::seconds(5));
  // Five seconds is longer than the whole demo, so a value of 0 means that it never started.
  EXPECT_EQ(animation().value(), 0);
  EXPECT_FALSE(animation().isAnimating());
  EXPECT_TRUE(outcomes().empty());

  showWatch(true);
  // The 3 s file in 2 s.
  EXPECT_EQ(animation().duration, Duration::seconds(2));
  // 1,000 ms of a 2 s run is about 0.5; the wide bounds leave room for the frames that show and
  // pumpFor add.
  pumpFor(Duration::milliseconds(1000));
  const double left = animation().value();
  EXPECT_GT(left, 0.3);
  EXPECT_LT(left, 0.7);
  // Left mid-play it stands; back again it goes on forward from there.
  showWatch(false);
  // Three seconds would carry a demo that was still running past its end, so an unchanged value
  // proves that it stopped.
  pumpFor(Duration::seconds(3));
  EXPECT_EQ(animation().value(), left);
  EXPECT_TRUE(outcomes().empty());
  showWatch(true);
  // From about 0.5, 300 ms adds 0.15: further on, but not yet at the end.
  pumpFor(Duration::milliseconds(300));
  EXPECT_GT(animation().value(), left);
  // 1,200 ms after the return the run would stand at about 0.5 + 0.6 = 1.1, so the end has been
  // passed and reported.
  pumpFor(Duration::milliseconds(900));
  EXPECT_EQ(outcomes(), Outcomes{"completed"});
  // Looping: it keeps moving, and reports nothing more.
  EXPECT_TRUE(animation().isAnimating());
  // Five seconds is two and a half more rounds, and none of them may add a second "completed".
  pumpFor(Duration::seconds(5));
  EXPECT_TRUE(animation().isAnimating());
  EXPECT_EQ(outcomes(), Outcomes{"completed"});
  tapText("Next");
  EXPECT_EQ(continued, 1);
}

TEST_F(FeaturePreviewsV4, ReducedMotionHoldsTheLastFrame) {
  showWatch(true, true, Flow::v5);
  pumpFor(Duration::seconds(3));
  // The page is active, yet it goes straight to the end value without playing, and reports that as
  // an outcome of its own.
  EXPECT_EQ(animation().value(), 1.0);
  EXPECT_FALSE(animation().isAnimating());
  EXPECT_EQ(outcomes("onboarding_v5_animation_completed"), Outcomes{"reduced_motion"});
  EXPECT_TRUE(shows("Glance at your prayers\non Apple Watch"));
}

TEST_F(FeaturePreviewsV4, AMissingDemoShowsTheStillAndReportsFailsafe) {
  // Without this a demo parsed by an earlier test could come from the cache, and the broken bytes
  // would never be read.
  ui::raster::VectorAnimationCache::clear();
  ui::registerAssetBytes(onboarding_v4::kWatchDemoAsset, std::make_shared<const std::string>("not an animation"));
  showWatch(true);
  pumpFor(Duration::milliseconds(100));
  EXPECT_TRUE(tester->any(ui::find::byWidgetPredicate([](const ui::Widget& w) {
    auto* image = dynamic_cast<const ui::Image*>(&w);
    return image && image->assetName == onboarding_v4::kWatchStillAsset;
  })));
  EXPECT_EQ(outcomes(), Outcomes{"failsafe"});
  // Failed while a neighbour: reported once it is the current step.
  show(ui::SizedBox({}));
  // Forgets the first "failsafe". The blank page above has removed the old state, so what follows
  // is counted from zero.
  analytics->clearCalls();
  showWatch(false);
  pumpFor(Duration::milliseconds(100));
  EXPECT_TRUE(outcomes().empty());
  showWatch(true);
  // There is no pumpFor in between: becoming active is enough to send the report that was held
  // back.
  EXPECT_EQ(outcomes(), Outcomes{"failsafe"});
  // The checks above are EXPECTs, which do not end the test when they fail, so the real demo is
  // put back in that case too.
  restore(onboarding_v4::kWatchDemoAsset, "onboarding/apple_watch_onboarding_demo.json");
}

TEST_F(FeaturePreviewsV4, TheWidgetPagePreloadsTheWatchDemo) {
  // With an empty cache, only the widget page itself can have put the watch demo there.
  ui::raster::VectorAnimationCache::clear();
  show(OnboardingWidgetPreviewPageV4({.onNext = [this] { ++continued; }}));
  EXPECT_TRUE(ui::raster::VectorAnimationCache::contains(onboarding_v4::kWatchDemoAsset));
  EXPECT_FALSE(tester->any(ui::find::byType<ui::raster::VectorAnimationView>()));  // v4: a still
  show(OnboardingWidgetPreviewPageV4({.onNext = [this] { ++continued; }, .flow = Flow::v5}));
  pumpFor(Duration::seconds(4));
  // After four seconds the v5 widget animation still runs, where v4 had no animation view at all.
  EXPECT_TRUE(animation().isAnimating());
}

// The streak loops by itself whatever the motion setting; v5 at twice its speed.
TEST_F(FeaturePreviewsV4, TheStreakLoopsByItself) {
  for (Flow flow : {Flow::v4, Flow::v5}) {
    show(OnboardingTrackerStreakWidgetPageV4({.onNext = [this] { ++continued; }, .flow = flow}), {393, 852}, true);
    // Removes the page, so the checks run on a newly built one. Otherwise the v5 round would be
    // checking a page that had started out as v4.
    show(ui::SizedBox({}));
    show(OnboardingTrackerStreakWidgetPageV4({.onNext = [this] { ++continued; }, .flow = flow}), {393, 852}, true);
    pumpFor(Duration::seconds(4));
    EXPECT_TRUE(animation().isAnimating());
    // The same 3 s file at double speed takes 1,500 ms.
    EXPECT_EQ(animation().duration, flow == Flow::v5 ? Duration::milliseconds(1500) : Duration::seconds(3));
  }
}

TEST_F(FeaturePreviewsV4, TheLiveActivityIsNotLoadedUnderReducedMotion) {
  show(OnboardingLaNudgePreviewPageV4([this] { ++continued; }), {393, 852}, true);
  EXPECT_FALSE(tester->any(ui::find::byType<ui::raster::VectorAnimationView>()));
  // The same page is switched from reduced to full motion and back without a blank between, so the
  // view has to come and go with the setting, not just follow the first build.
  show(OnboardingLaNudgePreviewPageV4([this] { ++continued; }), {393, 852}, false);
  EXPECT_TRUE(tester->any(ui::find::byType<ui::raster::VectorAnimationView>()));
  show(OnboardingLaNudgePreviewPageV4([this] { ++continued; }), {393, 852}, true);
  EXPECT_FALSE(tester->any(ui::find::byType<ui::raster::VectorAnimationView>()));
}

TEST_F(FeaturePreviewsV4, TheV5DuaPageHasItsOwnSentence) {
  show(OnboardingDuaSectionStartPageV4({.onNext = [this] { ++continued; }}));
  EXPECT_TRUE(shows("Relieve difficulty.\nGrant wealth.\nRemove suffering.\nGrant happiness.\nAnything."));
  show(OnboardingDuaSectionStartPageV4({.onNext = [this] { ++continued; }, .flow = Flow::v5}));
  EXPECT_TRUE(
      shows("Relieve difficulty, remove suffering, grant wealth, grant you happiness, give you a spouse, anything."));
  // Read after the v5 page is shown, so the colour is checked for that flow alone.
  EXPECT_EQ(tester->widget<ui::Text>(ui::find::text("THE POWER OF DUA")).args.style->color, ui::Color(0xFFFBBC91));
}

// On a short screen the hadith scrolls and "Next" stays in view.
TEST_F(FeaturePreviewsV4, TheTahajjudIntroScrollsAndKeepsItsButton) {
  show(OnboardingTahajjudIntroPageV4([this] { ++continued; }), {393, 480});
  tapText("Next");
  EXPECT_EQ(continued, 1);
  // The text must sit under the scroll view's key; a match elsewhere on the page would not count.
  EXPECT_TRUE(tester->any(ui::find::descendant(ui::find::byKey(ui::Key("tahajjud-intro-scroll")), ui::find::textContaining("SAHIH"))));
}

}  // namespace
}  // namespace tessarin
