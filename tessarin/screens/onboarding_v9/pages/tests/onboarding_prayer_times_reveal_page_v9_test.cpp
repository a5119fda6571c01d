// The prayer-times reveal: the timeline's haptics (gated by vibration), the skip tap's event,
// the swipe coach once per install with one mosque, and the back swipe.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_records.h"
#include "tessarin/screens/onboarding_v9/day/onboarding_prayer_day_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_prayer_times_reveal_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_swipe_hint_v9.h"
#include "tessarin/screens/onboarding_v9/pages/tests/onboarding_profile_pages_v9_test_support.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using Page = OnboardingPrayerTimesRevealPageV9;
using HT = ui::HapticFeedbackType;

// Mounts the page under a real PrayerTimeManager and counts its callbacks. `revision` is declared
// before `manager` and `t`, so it is destroyed after both; the manager's dependencies are given
// its address, and the widget tree may still hold the manager once TearDown has dropped this
// reference.
class RevealPageV9 : public testing::ProfilePageTest {
 protected:
  void SetUp() override {
    ProfilePageTest::SetUp();
    OnboardingPrayerDayV9::resetForTesting();
    manager = std::make_shared<PrayerTimeManager>(PrayerTimeManagerSettings{}, testing::quietPrayerTimeDependencies(&revision));
  }
  void TearDown() override {
    manager.reset();
    OnboardingPrayerDayV9::resetForTesting();
    ProfilePageTest::TearDown();
  }
  // Ids and names run from m0 upwards. The loop is drained so that the write has finished before a
  // page is shown; call this before show().
  void addMosques(int n) {
    std::vector<MasjidSummary> list;
    for (int i = 0; i < n; ++i) {
      MasjidSummary m;
      m.id = "m" + std::to_string(i);
      m.name = "Mosque " + std::to_string(i);
      list.push_back(m);
    }
    runtime::unawaited(OnboardingV9AddedMosques::write(platform::SharedPrefs::instance(), list), "test");
    t.loop().runUntilIdle();
  }
  // A second call on the same tester updates the mounted page instead of creating a new one, which
  // is how a test moves it from unsettled to settled.
  void show(bool settled = true) {
    t.setSurfaceSize({393, 852});
    t.pumpWidget(testing::inV9App(ui::ChangeNotifierProvider<PrayerTimeManager>::value(
        manager, Page({.next = [this] { ++nexts; }, .back = [this] { ++backs; }, .isSettled = settled}))));
  }
  int count(HT type) {
    // Held in one local so that begin and end come from the same list.
    const auto h = t.haptics();
    return int(std::count(h.begin(), h.end(), type));
  }
  static std::vector<core::Json> skipped() { return sent("onboarding_v9_prayer_times_reveal_skipped"); }
  OnboardingPrayerTimesRevealPageV9State& state() { return t.state<OnboardingPrayerTimesRevealPageV9State>(ui::find::byType<Page>()); }
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> manager;
  ui::WidgetTester t;
  int nexts = 0, backs = 0;
};

TEST_F(RevealPageV9, TheTimelineClicksUnderTheHeadlineAndImpactsAsRowsLand) {
  show();
  t.pump(core::Duration::milliseconds(1790));
  EXPECT_EQ(count(HT::selectionClick), 0);
  // Twelve clicks fall between 1,790 and 2,790 ms. One pump spans them all, so the page has to
  // play each click it passes and not one per frame.
  t.pump(core::Duration::milliseconds(1000));
  EXPECT_EQ(count(HT::selectionClick), 12);
  // 40 steps of 100 ms bring the clock to 6,790 ms, past the 5,600 ms end.
  for (int i = 0; i < 40; ++i) t.pump(core::Duration::milliseconds(100));
  EXPECT_EQ(count(HT::lightImpact), 6);
  EXPECT_DOUBLE_EQ(state().timeline(), 1);
}

TEST_F(RevealPageV9, WithVibrationOffTheTimelineIsSilent) {
  manager->setVibrateEnabled(false);
  show();
  t.pump(core::Duration::milliseconds(1000));
  // The tap skips the timeline at 1,000 ms, so this covers the skip's own haptic as well as those
  // of the timeline.
  t.tapAt({200, 300});
  for (int i = 0; i < 70; ++i) t.pump(core::Duration::milliseconds(100));
  EXPECT_TRUE(t.haptics().empty());
}

TEST_F(RevealPageV9, ATapAt3000MsSkipsWithItsEventAndNoLaterHaptic) {
  show();
  t.pump(core::Duration::milliseconds(3000));
  // Drops what the first 3,000 ms played, leaving the skip's haptic alone in the list.
  t.clearHaptics();
  t.tapAt({200, 300});
  EXPECT_DOUBLE_EQ(state().timeline(), 1);
  // This reaches 6,000 ms, beyond the natural end, so any haptic still scheduled after the skip
  // would show up here.
  t.pump(core::Duration::seconds(3));
  EXPECT_EQ(t.haptics(), std::vector<HT>{HT::lightImpact});
  ASSERT_EQ(skipped().size(), 1u);
  EXPECT_EQ(skipped()[0], (core::Json{{"elapsed_ms", 3000}, {"total_ms", 5600}}));
  t.tapAt({200, 300});  // after the end: nothing
  EXPECT_EQ(skipped().size(), 1u);
}

TEST_F(RevealPageV9, NothingRunsBeforeThePageSettles) {
  show(false);
  t.pump(core::Duration::seconds(2));
  EXPECT_DOUBLE_EQ(state().timeline(), 0);
  show(true);
  t.pump(core::Duration::milliseconds(100));
  EXPECT_GT(state().timeline(), 0);
}

TEST_F(RevealPageV9, OneMosqueShowsThePinAndADotAndTheCoachOncePerInstall) {
  addMosques(1);
  show();
  EXPECT_EQ(state().mosqueCount(), 1u);
  EXPECT_EQ(t.count(ui::find::descendant(ui::find::byType<onboarding_v9::SwipeHint>(), ui::find::byType<SVGImage>())), 1u);
  t.pump(core::Duration::milliseconds(5600));
  // The coach appears within about half a second of the timeline's end.
  t.pump(core::Duration::milliseconds(510));
  EXPECT_TRUE(state().coachVisible());
  EXPECT_TRUE(t.any(ui::find::text("Swipe to see your mosque's times")));
  // The flag is already stored while the coach is still visible, so leaving before it fades counts
  // as shown.
  EXPECT_EQ(prefs->getBool(Page::kCoachShownKey), true);
  t.pump(core::Duration::milliseconds(2600));
  EXPECT_FALSE(state().coachVisible());
  // A later visit only nudges.
  t.pumpWidget(ui::SizedBox({}));
  // The empty box above removed the old state, so this is a new page that knows of the earlier
  // visit through the preferences.
  show();
  // 6,200 ms is 90 ms past the moment the coach was seen on the first visit (5,600 + 510), while
  // the nudge still holds the pager off zero.
  for (int i = 0; i < 62; ++i) t.pump(core::Duration::milliseconds(100));
  EXPECT_FALSE(state().coachVisible());
  EXPECT_GT(state().pager().offset(), 0);  // the peek
}

TEST_F(RevealPageV9, AFastSwipeInTheReadingDirectionGoesBack) {
  show();
  t.pump(core::Duration::seconds(6));
  // The same speed to the left must not go back; the fling to the right does.
  t.flingFrom({200, 820}, {-150, 0}, 1000);
  EXPECT_EQ(backs, 0);
  t.flingFrom({50, 820}, {150, 0}, 1000);
  EXPECT_EQ(backs, 1);
}

}  // namespace
}  // namespace tessarin
