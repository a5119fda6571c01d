// The salaam page: the opening's one outcome, the skip tap, reduce motion and the layout's bounds.

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_v9/components/onboarding_prayer_timelapse_v9.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_salaam_page_v9.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/media_query.h"

namespace tessarin {
namespace {

using onboarding_v9::SalaamLayout;

class SalaamPageV9 : public testing::V9Test {
 protected:
  void show(bool reduceMotion = false) {
    ui::WidgetPtr page = OnboardingSalaamPageV9({.onContinue = [this] { ++nexts; }});
    if (reduceMotion) {
      page = ui::Builder([page](ui::BuildContext& c) {
        auto data = ui::MediaQuery::of(c);
        data.disableAnimations = true;
        return ui::MediaQuery({.data = data, .child = page});
      });
    }
    t.pumpWidget(testing::inV9App(page));
  }
  OnboardingSalaamPageV9State& state() { return t.state<OnboardingSalaamPageV9State>(ui::find::byType<OnboardingSalaamPageV9>()); }
  ui::Rect frame() { return t.getRect(ui::find::byType<OnboardingPrayerTimelapseV9>()); }
  ui::WidgetTester t;
  int nexts = 0;
};

TEST_F(SalaamPageV9, ATapInTheSweepSkipsOnceAndRevealsAtOnce) {
  show();
  t.pump(core::Duration::milliseconds(2000));
  EXPECT_FALSE(state().revealed());
  const auto start = frame();
  t.tapAt({200, 400});
  EXPECT_EQ(state().outcome(), "skipped");
  EXPECT_TRUE(state().revealed());
  t.pump();
  t.pump(core::Duration::milliseconds(300));
  EXPECT_DOUBLE_EQ(state().sweep(), 1);
  t.tapAt({200, 400});
  t.pump(core::Duration::milliseconds(700));
  EXPECT_EQ(state().outcome(), "skipped");
  EXPECT_DOUBLE_EQ(state().reveal(), 1);
  EXPECT_LT(frame().height(), start.height());
  EXPECT_EQ(nexts, 0);
  t.tap(ui::find::text("Bismillah"));
  EXPECT_EQ(nexts, 1);
}

TEST_F(SalaamPageV9, UntouchedTheSweepCompletesAndRevealsAt3600Ms) {
  show();
  t.pump(core::Duration::milliseconds(3580));
  EXPECT_FALSE(state().revealed());
  t.pump(core::Duration::milliseconds(40));
  EXPECT_TRUE(state().revealed());
  EXPECT_EQ(state().outcome(), "completed");
  // The weather starts at its first change once the reveal has begun.
  EXPECT_GE(state().weather(), onboardingV9WeatherFirstChange);
  // Before the fade reaches 0.1 the button ignores taps: they fall to the page and do nothing.
  t.tapAt(t.getCenter(ui::find::text("Bismillah")));
  EXPECT_EQ(nexts, 0);
  t.pump(core::Duration::milliseconds(700));
  t.tap(ui::find::text("Bismillah"));
  EXPECT_EQ(nexts, 1);
}

TEST_F(SalaamPageV9, ReduceMotionShowsTheFinalLayoutOnTheFirstFrame) {
  show(true);
  EXPECT_EQ(state().outcome(), "reduced_motion");
  EXPECT_DOUBLE_EQ(state().reveal(), 1);
  EXPECT_DOUBLE_EQ(state().contentOpacity(), 1);
  EXPECT_DOUBLE_EQ(state().weather(), 0);
  const auto first = frame();
  t.pump(core::Duration::seconds(5));
  EXPECT_EQ(frame(), first);
  t.tap(ui::find::text("Bismillah"));
  EXPECT_EQ(nexts, 1);
}

TEST_F(SalaamPageV9, TheFrameStaysWithinItsBounds) {
  // A short page: the final frame falls to nothing rather than below.
  auto r = SalaamLayout::frameRect({345, 300}, 10, 24, 0, 1);
  EXPECT_NEAR(r.height(), 0, 1e-9);
  // Tall: at most 61 % of the page in the end, 74 % at the start.
  r = SalaamLayout::frameRect({345, 2000}, 1800, 24, 0, 1);
  EXPECT_NEAR(r.height(), 0.61 * 2000, 1e-9);
  r = SalaamLayout::frameRect({2000, 800}, 500, 24, 0, 0);
  EXPECT_DOUBLE_EQ(r.height(), 0.74 * 800);
  // Equal insets: the start frame centred in the page.
  r = SalaamLayout::frameRect({345, 700}, 500, 24, 0, 0);
  EXPECT_DOUBLE_EQ(r.center().dy, 350);
  EXPECT_DOUBLE_EQ(SalaamLayout::frameRect({345, 700}, 500, 24, 12, 0).center().dy, 362);
}

}  // namespace
}  // namespace tessarin
