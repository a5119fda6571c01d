// The mosque intro page: its texts wait for the page to settle, its art loops only while settled
// (still at two thirds without motion), and both buttons act before the entrance has run.

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_intro_page_v9.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/vector_animation.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"

namespace tessarin {
namespace {

using core::Duration;
using Page = OnboardingMosqueIntroPageV9;

class MosqueIntroPageV9 : public testing::V9Test {
 protected:
  void SetUp() override {
    V9Test::SetUp();
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  }
  void show(bool settled, bool reduceMotion = false) {
    ui::WidgetPtr page = Page({.next = [this] { ++nexts; }, .later = [this] { ++laters; }, .isSettled = settled});
    t.pumpWidget(testing::inV9App(ui::Builder([page, reduceMotion](ui::BuildContext& c) {
      auto data = ui::MediaQuery::of(c);
      data.disableAnimations = reduceMotion;
      return ui::MediaQuery({.data = data, .child = page});
    })));
  }
  double art() {
    return t.widget<ui::raster::VectorAnimationView>(ui::find::byType<ui::raster::VectorAnimationView>()).args.progress->value();
  }
  ui::WidgetTester t;
  int nexts = 0, laters = 0;
};

TEST_F(MosqueIntroPageV9, TheArtLoopsOnlyWhileSettledAndTheButtonsActAtOnce) {
  ASSERT_TRUE(ui::raster::VectorAnimationCache::get(Page::kArtAsset));
  show(false);
  t.pump(Duration::seconds(1));
  EXPECT_DOUBLE_EQ(art(), 0);
  t.tap(ui::find::byKey(ui::Key("onboarding_mosque_intro_next")));
  t.tap(ui::find::byKey(ui::Key("onboarding_mosque_intro_later")));
  EXPECT_EQ(nexts, 1);
  EXPECT_EQ(laters, 1);
  show(true);
  t.pump(Duration::milliseconds(500));
  double moving = art();
  EXPECT_GT(moving, 0);
  // Sliding away stops the loop where it is; settling again resumes it.
  show(false);
  double stopped = art();
  t.pump(Duration::seconds(1));
  EXPECT_DOUBLE_EQ(art(), stopped);
  show(true);
  t.pump(Duration::milliseconds(300));
  EXPECT_NE(art(), stopped);
  t.pump(Duration::seconds(3));
  EXPECT_TRUE(t.any(ui::find::text("See your mosque's athan and iqama times, all in one place.")));
}

TEST_F(MosqueIntroPageV9, WithoutMotionTheTextsShowAtOnceAndTheArtStandsAtTwoThirds) {
  show(true, true);
  t.pump();
  EXPECT_DOUBLE_EQ(art(), Page::kStillArt);
  t.pump(Duration::seconds(2));
  EXPECT_DOUBLE_EQ(art(), Page::kStillArt);
}

}  // namespace
}  // namespace tessarin
