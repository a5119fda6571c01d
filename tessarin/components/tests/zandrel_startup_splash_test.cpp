/*
 * Checks that the splash's stars depend on the size alone, that the state keeps the field of the
 * last size asked for, and that the reduced motion setting stops and restarts the twinkle.
 */
#include "tessarin/components/zandrel_startup_splash.h"

#include <gtest/gtest.h>

#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/media_query.h"

namespace tessarin {
namespace {

TEST(StartupSplashTest, TheSkyOfASizeIsFixedBySixtyFourBitDraws) {
  auto stars = makeSplashStars({393, 852});
  ASSERT_EQ(stars.size(), 110u);
  // (211 * 9301 + 49297) mod 233280 = 145568.
  EXPECT_NEAR(stars[0].position.dx, 145568.0 / 233280.0 * 393, 1e-9);
  // The bounds hold for each star, whatever was drawn for it.
  for (const auto& s : stars) {
    EXPECT_GE(s.radius, 0.25);
    EXPECT_LE(s.radius, 1.55);
    EXPECT_GE(s.peakOpacity, 0.2);
    EXPECT_LE(s.peakOpacity, 0.9);
    EXPECT_GE(s.period, 2.4);
    EXPECT_LE(s.period, 5.9);
    EXPECT_LT(s.position.dy, 852);
  }
  // The last star depends on all the draws before it, so one draw more or less would move it.
  EXPECT_EQ(makeSplashStars({393, 852})[109].position, stars[109].position);
}

TEST(StartupSplashTest, OneSizeIsCachedAndReducedMotionStopsTheTwinkle) {
  ui::WidgetTester tester;
  tester.pumpWidget(ui::MediaQuery::fromView(ZandrelStartupSplash()));
  auto* state = &tester.state<ZandrelStartupSplashState>(ui::find::byType<ZandrelStartupSplash>());
  EXPECT_TRUE(state->controller().isAnimating());
  // `first` is kept so that the later fields can be compared with it, by identity and then by
  // content.
  auto first = state->starsFor({393, 852});
  EXPECT_EQ(state->starsFor({393, 852}), first);
  auto other = state->starsFor({852, 393});
  EXPECT_NE(other, first);
  auto again = state->starsFor({393, 852});
  EXPECT_NE(again, first);  // one size only
  EXPECT_EQ((*again)[5].position, (*first)[5].position);

  tester.updateView([](ui::ViewConfiguration& v) { v.disableAnimations = true; });
  // The state takes up the changed setting when the next frame is built, so one is pumped before
  // the checks.
  tester.pump(core::Duration::milliseconds(16));
  EXPECT_TRUE(state->reducedMotion());
  EXPECT_FALSE(state->controller().isAnimating());
  EXPECT_EQ(state->controller().value(), 0.0);
  tester.updateView([](ui::ViewConfiguration& v) { v.disableAnimations = false; });
  tester.pump(core::Duration::milliseconds(16));
  EXPECT_TRUE(state->controller().isAnimating());
}

}  // namespace
}  // namespace tessarin
