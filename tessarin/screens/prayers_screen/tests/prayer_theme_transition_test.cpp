// The look's cross-fade on the virtual clock: the catch-up on open, the end steps (saved, the
// app-wide night flag, the moon 500 ms later), an interruption, the tab bar's colours during the
// fade, and the immediate switches with the transitions off.

#include <gtest/gtest.h>

#include "tessarin/screens/prayers_screen/tests/prayer_screen_test_base.h"

#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/screens/prayers_screen/prayer_screen.h"
#include "tessarin/screens/prayers_screen/prayer_screen_state.h"
#include "tessarin/previews/prayers/prayer_screen_views.h"
#include "tessarin/utils/bottom_nav_bar_notifiers.h"
#include "tessarin/utils/dimensions.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;

class ThemeTransitionTest : public PrayerScreenTestBase {
 protected:
  void SetUp() override {
    PrayerScreenTestBase::SetUp();
    ThemeTransitionService::initializeOverrideState();
    ThemeManager::initializeFajrThemeOverrideState();
  }
  auto& prefs() { return platform::SharedPrefs::instance(); }
  void saveLast(bool night, bool fajr = false) {
    runtime::unawaited(prefs().setBool("themeLastIsNight", night));
    runtime::unawaited(prefs().setBool("themeLastShowFajrTheme", fajr));
  }
  void mount(DateTime at) {
    makeTester(at);
    fixture = std::make_unique<PrayerScreenFixture>();
    tester->pumpWidget(fixture->app());
  }
};

TEST_F(ThemeTransitionTest, FirstOpenSavesTheLookWithoutAnimation) {
  mount(DateTime::local(2026, 3, 3, 22, 0));
  EXPECT_TRUE(state().currentTheme()->isNight);
  EXPECT_EQ(prefs().getBool("themeLastIsNight"), true);
  EXPECT_EQ(prefs().getBool("themeLastShowFajrTheme"), false);
  run(Duration::seconds(3));
  EXPECT_FALSE(state().isThemeTransitioning());
}

TEST_F(ThemeTransitionTest, OpeningAtNightAfterADayCatchesUpTwoSecondsAfterTheFirstFrame) {
  saveLast(false);
  mount(DateTime::local(2026, 3, 3, 22, 0));
  EXPECT_FALSE(state().currentTheme()->isNight);  // the day last finished
  EXPECT_FALSE(state().isNightShown());
  // Not before two seconds, though the tick sees the night at one.
  run(Duration::milliseconds(1980));
  EXPECT_FALSE(state().isThemeTransitioning());
  EXPECT_FALSE(state().pendingTheme().has_value());
  run(Duration::milliseconds(40));  // the request, then the next frame starts it
  ASSERT_TRUE(state().isThemeTransitioning());
  EXPECT_FALSE(state().themeFrom()->isNight);
  EXPECT_TRUE(state().themeTo()->isNight);
  EXPECT_EQ(state().moonSlide(), 0);
  EXPECT_EQ(state().moonFade(), 0);
  EXPECT_EQ(prefs().getBool("themeLastIsNight"), false);  // only at the end
  run(Duration::milliseconds(1340));
  EXPECT_FALSE(state().isThemeTransitioning());
  EXPECT_TRUE(state().currentTheme()->isNight);
  EXPECT_EQ(prefs().getBool("themeLastIsNight"), true);
  EXPECT_TRUE(fixture->theme->isNight());
  // The moon slides 500 ms after the end (300 ms), then fades in 100 ms after that (400 ms).
  run(Duration::milliseconds(480));
  EXPECT_EQ(state().moonSlide(), 0);
  run(Duration::milliseconds(340));
  EXPECT_EQ(state().moonSlide(), 1);
  EXPECT_EQ(state().moonFade(), 0);
  run(Duration::milliseconds(520));
  EXPECT_EQ(state().moonFade(), 1);
}

TEST_F(ThemeTransitionTest, AnInterruptionRestartsFromTheLookShownBefore) {
  saveLast(false);
  mount(DateTime::local(2026, 3, 3, 10, 0));
  run(Duration::seconds(3));
  fixture->prayers->setPrayerPageTheme(2);  // night
  run(Duration::milliseconds(20));
  ASSERT_TRUE(state().isThemeTransitioning());
  run(Duration::milliseconds(500));
  double halfway = state().themeTransitionValues().background;
  EXPECT_GT(halfway, 0);
  // The same look again is ignored.
  fixture->prayers->setPrayerPageTheme(2);
  run(Duration::milliseconds(20));
  EXPECT_TRUE(state().themeTo()->isNight);
  // The Fajr look interrupts: from the day shown before, not from the half-blended night.
  ThemeManager::setFajrThemeOverrideEnabled(true);
  fixture->prayers->setPrayerPageTheme(1);
  run(Duration::milliseconds(20));
  ASSERT_TRUE(state().isThemeTransitioning());
  EXPECT_FALSE(state().themeFrom()->isNight);
  EXPECT_FALSE(state().themeFrom()->showFajrTheme);
  EXPECT_TRUE(state().themeTo()->showFajrTheme);
  EXPECT_LT(state().themeTransitionValues().background, halfway);
  EXPECT_GT(state().themeTransitionValues().exitOpacity, 0.5);
  run(Duration::milliseconds(1400));
  EXPECT_TRUE(state().currentTheme()->showFajrTheme);
  EXPECT_EQ(prefs().getBool("themeLastShowFajrTheme"), true);
  ThemeManager::setFajrThemeOverrideEnabled(false);
}

TEST_F(ThemeTransitionTest, TheTabBarBlendsOnEveryTick) {
  saveLast(false);
  mount(DateTime::local(2026, 3, 3, 22, 0));
  auto& bar = BottomNavBarAnimationNotifier::instance();
  tester->pump(Duration::milliseconds(10));
  EXPECT_EQ(bar.backgroundColor(), ui::Color(0xFFFFFFFF));  // the day shown first
  run(Duration::milliseconds(2020));
  ASSERT_TRUE(state().isThemeTransitioning());
  run(Duration::milliseconds(600));
  double v = state().themeTransitionValues().background;
  ASSERT_GT(v, 0);
  ASSERT_LT(v, 1);
  NavBarColors expected = PrayerThemePalette::navBarDuring(*state().themeFrom(), *state().themeTo(), v);
  EXPECT_EQ(bar.backgroundColor(), expected.background);
  EXPECT_EQ(bar.unselectedItemColor(), expected.unselected);
  run(Duration::milliseconds(800));
  EXPECT_EQ(bar.backgroundColor(), ui::Color(0xFF062447));
  EXPECT_EQ(bar.unselectedItemColor(), ui::Color(0xFFC0C0C0));
}

TEST_F(ThemeTransitionTest, TransitionsOffSwitchAtOnceAndWriteNothing) {
  ThemeTransitionService::setThemeTransitionsEnabled(false);
  saveLast(false);
  mount(DateTime::local(2026, 3, 3, 22, 0));
  EXPECT_TRUE(state().currentTheme()->isNight);  // no catch-up: the present at once
  run(Duration::seconds(3));
  EXPECT_FALSE(state().isThemeTransitioning());
  fixture->prayers->setPrayerPageTheme(1);
  tester->pump();
  EXPECT_FALSE(state().isThemeTransitioning());
  EXPECT_FALSE(state().currentTheme()->isNight);
  EXPECT_EQ(BottomNavBarAnimationNotifier::instance().backgroundColor(), ui::Color(0xFFFFFFFF));
  EXPECT_EQ(prefs().getBool("themeLastIsNight"), false);
  ThemeTransitionService::setThemeTransitionsEnabled(true);
}

}  // namespace
}  // namespace tessarin
