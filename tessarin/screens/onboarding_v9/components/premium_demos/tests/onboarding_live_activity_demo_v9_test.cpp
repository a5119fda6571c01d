// The Live Activity demo: its still frame, the countdown's drops and format, the loop from Fajr
// back to Dhuhr, a pause that keeps its place, reduced motion, and the clock read left to right
// in Arabic.

#include <gtest/gtest.h>

#include <algorithm>

#include "tessarin/screens/onboarding_v9/components/premium_demos/onboarding_live_activity_demo_v9.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using testing::inV9App;
using Demo = OnboardingLiveActivityDemoV9;

class OnboardingLiveActivityDemoV9Test : public testing::V9Test {
 protected:
  static ui::WidgetPtr boxed(ui::WidgetPtr demo, bool reduceMotion = false, bool rtl = false, std::string lang = "en") {
    return testing::inDemoBox(std::move(demo), 327, 302, reduceMotion, rtl, std::move(lang));
  }
  static bool shows(ui::WidgetTester& t, const std::string& text) {
    auto texts = t.texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // The opacity of the nearest fade around a text.
  static double opacityOf(ui::WidgetTester& t, const std::string& text) {
    auto f = ui::find::ancestor(ui::find::text(text), ui::find::byType<ui::Opacity>());
    return t.widget<ui::Opacity>(f.first()).opacity;
  }
};

TEST_F(OnboardingLiveActivityDemoV9Test, CountdownsAreUnpaddedHoursAndDropFourTimes) {
  EXPECT_EQ(onboardingLiveActivityCountdownV9(9607), "2:40:07");
  EXPECT_EQ(onboardingLiveActivityCountdownV9(27665), "7:41:05");
  EXPECT_EQ(onboardingLiveActivityCountdownV9(59), "0:00:59");
  struct Case {
    int prayer;
    double t;
    const char* shown;
  };
  const Case cases[] = {{0, 0, "2:40:07"},    {0, 999, "2:40:07"},  {0, 1000, "2:40:06"}, {0, 2500, "2:40:05"},
                        {0, 3999, "2:40:04"}, {0, 4000, "2:40:03"}, {0, 7000, "2:40:03"}, {3, 0, "7:41:05"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(onboardingLiveActivityCountdownAtV9(c.prayer, c.t), c.shown);
  }
  EXPECT_NEAR(onboardingLiveActivityProgressAtV9(0, 2500), 0.31, 0.005);
}

TEST_F(OnboardingLiveActivityDemoV9Test, PausedItShowsDhuhrAtItsStillFrame) {
  ui::WidgetTester t;
  t.pumpWidget(boxed(Demo(false)));
  for (const char* text : {"Dhuhr", "1:52", "2:40:05", "LOG", "NOW"}) EXPECT_TRUE(shows(t, text)) << text;
  EXPECT_FALSE(t.hasScheduledFrame());
  const auto& bar = t.widget<ui::FractionallySizedBox>(ui::find::byType<ui::FractionallySizedBox>().first());
  EXPECT_NEAR(*bar.widthFactor, 0.31, 0.005);
}

TEST_F(OnboardingLiveActivityDemoV9Test, TheStoryLoopsFromFajrBackToDhuhr) {
  // The loop's end: Fajr's beat at 7,500 scene ms, the clock half-way from "5:31" to "1:52".
  const double v = (4 * 8000 + 7500) / 40000.0;
  EXPECT_EQ(OnboardingLiveActivitySceneV9::at(v).first, 4);
  EXPECT_DOUBLE_EQ(OnboardingLiveActivitySceneV9::at(v).second, 7500);
  EXPECT_EQ(OnboardingLiveActivitySceneV9::at(0.999999).first, 4);
  EXPECT_EQ(OnboardingLiveActivitySceneV9::at(0).first, 0);
  ui::WidgetTester t;
  t.pumpWidget(boxed(OnboardingLiveActivitySceneV9(4, 7500)));
  EXPECT_TRUE(shows(t, "5:31"));
  EXPECT_TRUE(shows(t, "1:52"));
  EXPECT_NEAR(opacityOf(t, "5:31") + opacityOf(t, "1:52"), 1, 1e-9);
  EXPECT_GT(opacityOf(t, "1:52"), 0);
  EXPECT_LT(opacityOf(t, "1:52"), 1);
}

TEST_F(OnboardingLiveActivityDemoV9Test, APauseKeepsItsPlaceAndReducedMotionNeverPlays) {
  ui::WidgetTester t;
  t.pumpWidget(boxed(Demo(true)));
  // 6.5 s of real time is past Dhuhr's beat (about 5.9 s): Asr's card.
  for (int i = 0; i < 65; ++i) t.pump(core::Duration::milliseconds(100));
  EXPECT_TRUE(shows(t, "Asr"));
  t.pumpWidget(boxed(Demo(false)));
  EXPECT_TRUE(shows(t, "Dhuhr"));  // the still frame while paused
  t.pump();
  EXPECT_FALSE(t.hasScheduledFrame());
  t.pumpWidget(boxed(Demo(true)));
  t.pump(core::Duration::milliseconds(100));
  EXPECT_TRUE(shows(t, "Asr"));  // resumed where it stopped, not from Dhuhr

  ui::WidgetTester still;
  still.pumpWidget(boxed(Demo(true), /*reduceMotion=*/true));
  still.pump(core::Duration::milliseconds(3000));
  EXPECT_TRUE(shows(still, "2:40:05"));
  EXPECT_FALSE(still.hasScheduledFrame());
}

TEST_F(OnboardingLiveActivityDemoV9Test, InArabicTheSceneMirrorsButTimesReadLeftToRight) {
  ui::WidgetTester t;
  t.pumpWidget(boxed(Demo(false), false, true, "ar"));
  for (const char* time : {"1:52", "2:40:05"}) {
    SCOPED_TRACE(time);
    auto dir = ui::find::ancestor(ui::find::text(time), ui::find::byType<ui::Directionality>());
    EXPECT_EQ(t.widget<ui::Directionality>(dir.first()).textDirection, ui::TextDirection::ltr);
  }
  // The card stands 48.5 from the start edge: from the right in Arabic.
  ui::WidgetTester ltr;
  ltr.pumpWidget(boxed(Demo(false)));
  const auto cardOf = [](ui::WidgetTester& w) { return w.getRect(ui::find::byKey(ui::Key("onboarding-la-demo-card"))); };
  const auto a = cardOf(ltr), b = cardOf(t);
  EXPECT_NEAR(a.left - (393 - 327) / 2.0, 48.5, 0.01);
  EXPECT_NEAR((393 + 327) / 2.0 - b.right, 48.5, 0.01);
}

}  // namespace
}  // namespace tessarin
