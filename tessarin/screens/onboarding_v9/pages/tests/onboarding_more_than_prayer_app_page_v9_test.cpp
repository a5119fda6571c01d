// The feature wheel: the slots built and the one selected, the tap seek, the release that does
// not coast, and the clicks (a drag's, never the automatic turn's).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tessarin/screens/onboarding_v9/pages/onboarding_more_than_prayer_app_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/tests/onboarding_profile_pages_v9_test_support.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/media_query.h"

namespace tessarin {
namespace {

using Page = OnboardingMoreThanPrayerAppPageV9;
using State = OnboardingMoreThanPrayerAppPageV9State;

TEST(FeatureWheelV9, AtAngleZeroFifteenSlotsAreBuiltAndPrayerTimesIsSelected) {
  std::vector<int> slots;
  for (const auto& [slot, d] : Page::visibleSlots(0)) {
    slots.push_back(slot);
    if (slot == 0) EXPECT_EQ(d, 0);
  }
  std::sort(slots.begin(), slots.end());
  EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 29, 30, 31, 32, 33, 34, 35}));
  // 70° is shown, 75° is not.
  auto has = [](double angle, int slot) {
    for (const auto& [s, d] : Page::visibleSlots(angle))
      if (s == slot) return true;
    return false;
  };
  EXPECT_TRUE(has(0, 7));
  EXPECT_FALSE(has(5, 7));
  EXPECT_DOUBLE_EQ(Page::wheelDegrees(0), 0);
  EXPECT_DOUBLE_EQ(Page::wheelDegrees(2), -70);
  EXPECT_EQ(State::seekMs(40), 440);
}

class FeatureWheelPageV9 : public testing::V9Test {
 protected:
  void show(bool settled = true, bool reduced = false) {
    ui::WidgetPtr page = Page([] {}, settled);
    if (reduced) page = testing::withReducedMotion(std::move(page));
    t.setSurfaceSize({393, 852});
    t.pumpWidget(testing::inV9App(page));
  }
  State& state() { return t.state<State>(ui::find::byType<Page>()); }
  int clicks() {
    const auto h = t.haptics();
    return int(std::count(h.begin(), h.end(), ui::HapticFeedbackType::selectionClick));
  }
  ui::WidgetTester t;
};

TEST_F(FeatureWheelPageV9, TheAutomaticTurnNeverClicks) {
  show();
  for (int i = 0; i < 50; ++i) t.pump(core::Duration::milliseconds(100));
  EXPECT_TRUE(state().turning());
  EXPECT_LT(state().angle(), -60);
  EXPECT_EQ(clicks(), 0);
}

TEST_F(FeatureWheelPageV9, ATapNearTheLineDoesNothingAFarOneSeeksIn440Ms) {
  show(true, true);  // no automatic turn: the angle is the taps' alone
  state().select(4);
  t.pump();
  EXPECT_DOUBLE_EQ(state().angle(), 0);
  show(true);
  t.pump(core::Duration::milliseconds(100));
  const double before = state().angle();
  state().select(40);
  EXPECT_FALSE(state().turning());
  t.pump(core::Duration::milliseconds(1));
  for (int i = 0; i < 44; ++i) t.pump(core::Duration::milliseconds(10));
  t.pump(core::Duration::milliseconds(1));
  EXPECT_FALSE(state().seeking());
  EXPECT_NEAR(state().angle() - before, -40, 1.5);  // the turn resumes from the seek's end
}

TEST_F(FeatureWheelPageV9, ASlowReleaseDoesNotCoastAndADragClicksEveryTenDegrees) {
  show(true, true);
  // 30° of drag: 30 / (180/π / 318) pixels, starting on the detent at 0.
  const double pixels = 30 * 318 * M_PI / 180;
  auto g = t.startGesture({200, 300});
  g.moveBy({0, 20}, core::Duration::milliseconds(100));  // past the slop
  for (int i = 0; i < 10; ++i) g.moveBy({0, (pixels - 20) / 10}, core::Duration::milliseconds(400));
  g.up();
  t.pump();
  EXPECT_NEAR(state().angle(), 30, 4);
  EXPECT_EQ(clicks(), 3);
  EXPECT_FALSE(state().coasting());
}

TEST_F(FeatureWheelPageV9, ATapOnALabelWhereItIsDrawnCentresIt) {
  show(true, true);  // reduced motion: the tap turns the wheel at once
  t.tap(ui::find::text("Qibla"));  // slot 2, 20° below the line
  EXPECT_DOUBLE_EQ(state().angle(), -20);
  EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("Qibla")));
}

TEST_F(FeatureWheelPageV9, NothingTurnsBeforeThePageSettles) {
  show(false);
  t.pump(core::Duration::seconds(2));
  EXPECT_FALSE(state().turning());
  EXPECT_DOUBLE_EQ(state().angle(), 0);
}

}  // namespace
}  // namespace tessarin
