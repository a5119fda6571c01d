// The v9 customisation start page: the astrolabe's entrance on landing, the idle clock, the
// wheel's drag (claimed after 4 px, the short way round the back of the centre), the flick's
// coast and its limits, the crossing haptics' 35 ms gap, and the fold-away before `next`.

#include <gtest/gtest.h>

#include <cmath>

#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_customisation_start_page_v9.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/media_query.h"

namespace tessarin {
namespace {

using core::Duration;
using namespace onboarding_v9;

TEST(AstrolabeMotion, CoastFlickAndTheShortTurn) {
  // A 1,800 °/s flick stops after ln 19 / 1.2 ≈ 2.454 s, however it is stepped.
  EXPECT_GT(coastSpin(1800, 2.45).second, 0);
  EXPECT_EQ(coastSpin(1800, 2.46).second, 0);
  double v = -1800, turned = 0, time = 0;
  while (v != 0 && time < 5) {
    auto [d, next] = coastSpin(v, 1.0 / 60);
    turned += d, v = next, time += 1.0 / 60;
  }
  EXPECT_NEAR(time, std::log(19) / 1.2, 1.0 / 60);
  EXPECT_LT(turned, 0);  // the sign is kept
  EXPECT_EQ(coastSpin(0, 1).first, 0);
  // The finger across the back of the centre: 2°, not 358°.
  EXPECT_DOUBLE_EQ(shortestTurnDegrees(179, -179), 2);
  EXPECT_DOUBLE_EQ(shortestTurnDegrees(-179, 179), -2);
  EXPECT_DOUBLE_EQ(shortestTurnDegrees(10, 30), 20);
  // A tangential release: r × w / ρ²; near the centre ρ is the minimum radius.
  EXPECT_NEAR(flickDegreesPerSecond({100, 0}, {0, 100}, 24), 180 / 3.14159265358979 , 1e-9);
  EXPECT_NEAR(flickDegreesPerSecond({2, 0}, {0, 100}, 24), 2 * 100 / (24.0 * 24) * 180 / 3.14159265358979, 1e-9);
  // The markers are computed from the positions.
  EXPECT_NEAR(astrolabeStars()[0].markerDegrees, 266.162, 0.001);
  EXPECT_NEAR(astrolabeStars()[1].markerDegrees, -40.139, 0.001);
  EXPECT_NEAR(astrolabeStars()[4].markerDegrees, 136.271, 0.001);
  // At rest after the entrance: the rule at −24°, the rete at 0° plus the spin.
  EXPECT_DOUBLE_EQ(astrolabeRuleDegrees(1, 0), -24);
  EXPECT_DOUBLE_EQ(astrolabeReteDegrees(1, 0, 7), 7);
  EXPECT_DOUBLE_EQ(astrolabeReteDegrees(0, 0, 0), -110);
}

class CustomisationStartPageV9 : public testing::V9Test {
 protected:
  void show(bool landed, bool reduceMotion = false) {
    ui::WidgetPtr page = OnboardingCustomisationStartPageV9([this] { ++nexts; }, landed);
    page = ui::MediaQuery({.data = ui::MediaQueryData{.size = {393, 852}, .disableAnimations = reduceMotion}, .child = page});
    t.pumpWidget(testing::inV9App(page));
    t.pump();
  }
  OnboardingCustomisationStartPageV9State& state() {
    return t.state<OnboardingCustomisationStartPageV9State>(ui::find::byType<OnboardingCustomisationStartPageV9>());
  }
  int count(ui::HapticFeedbackType kind) {
    int n = 0;
    for (auto h : t.haptics()) n += h == kind;
    return n;
  }
  // The astrolabe's centre on screen (it spans the width, 4 design units below the top).
  ui::Offset centre() {
    const double s = 393 / kAstrolabeWidth;
    return {kAstrolabeCentre.dx * s, onboardingV9TopOffset() + kAstrolabeCentre.dy * s};
  }
  static double onboardingV9TopOffset() { return 4; }
  void landAndSettle() {
    show(true);
    t.pump(Duration::milliseconds(2100));
    t.pump(Duration::milliseconds(16));
  }
  ui::WidgetTester t;
  int nexts = 0;
};

TEST_F(CustomisationStartPageV9, TheEntranceWaitsForTheLandingThenTheIdleClockRuns) {
  show(false);
  t.pump(Duration::seconds(3));
  EXPECT_DOUBLE_EQ(state().entrance(), 0);
  EXPECT_FALSE(state().idleRunning());
  show(true);
  for (int i = 0; i < 132; ++i) t.pump(Duration::milliseconds(16));
  EXPECT_DOUBLE_EQ(state().entrance(), 1);
  // Five marks, each tick passing one gives one light impact.
  EXPECT_EQ(count(ui::HapticFeedbackType::lightImpact), 5);
  t.pump(Duration::milliseconds(16));
  EXPECT_TRUE(state().idleRunning());
  t.pump(Duration::seconds(2));
  EXPECT_NEAR(state().clock(), 2, 0.05);
  // The idle drift alone never ticks.
  EXPECT_EQ(count(ui::HapticFeedbackType::selectionClick), 0);
  // Unlanded, the clock stops and keeps its value.
  show(false);
  const double kept = state().clock();
  t.pump(Duration::seconds(1));
  EXPECT_DOUBLE_EQ(state().clock(), kept);
}

TEST_F(CustomisationStartPageV9, ADragTurnsTheReteOnlyAfterTheEntranceAndOnceClaimed) {
  show(true);
  t.pump(Duration::milliseconds(500));
  const ui::Offset start = centre() + ui::Offset{100, 0};
  auto early = t.startGesture(start);
  for (int i = 0; i < 10; ++i) {
    early.moveBy({0, 5});
    t.pump(Duration::milliseconds(16));
  }
  early.up();
  EXPECT_DOUBLE_EQ(state().spin(), 0);  // before the entrance completed: nothing
  t.pump(Duration::milliseconds(2000));
  auto g = t.startGesture(start);
  g.moveBy({0, 3});  // not yet claimed
  t.pump(Duration::milliseconds(16));
  EXPECT_DOUBLE_EQ(state().spin(), 0);
  g.moveBy({0, 2});  // 5 px in all: claimed; the turn counts from here
  t.pump(Duration::milliseconds(16));
  g.moveTo(centre() + ui::Offset{0, 100});  // a quarter turn clockwise from (100, 5)
  t.pump(Duration::milliseconds(16));
  // From where the drag was claimed (3 to 5 px down) to straight below the centre.
  EXPECT_GT(state().spin(), 90 - std::atan2(5, 100) * 180 / 3.14159265358979 - 0.01);
  EXPECT_LT(state().spin(), 90 - std::atan2(3, 100) * 180 / 3.14159265358979 + 0.01);
  g.up();
  t.pump();
}

TEST_F(CustomisationStartPageV9, CrossingHapticsAreAtLeast35MsApart) {
  landAndSettle();
  const int before = count(ui::HapticFeedbackType::selectionClick) + count(ui::HapticFeedbackType::lightImpact);
  auto g = t.startGesture(centre() + ui::Offset{120, 0});
  g.moveBy({0, 5});
  t.pump(Duration::milliseconds(10));
  // 100 moves 10 ms apart, each turning the rete by about 6°: a step (and now and then a star)
  // on every move.
  double angle = std::atan2(5, 120);
  for (int i = 0; i < 100; ++i) {
    angle += 6 * 3.14159265358979 / 180;
    g.moveTo(centre() + ui::Offset{120 * std::cos(angle), 120 * std::sin(angle)});
    t.pump(Duration::milliseconds(10));
  }
  g.up();
  t.pump();
  const int given = count(ui::HapticFeedbackType::selectionClick) + count(ui::HapticFeedbackType::lightImpact) - before;
  // 1,010 ms of turning: a haptic only every fourth move (40 ms), the rest absorbed.
  EXPECT_GE(given, 20);
  EXPECT_LE(given, 1010 / 35 + 1);
}

TEST_F(CustomisationStartPageV9, AFastFlickCoastsAt1800AndStops) {
  landAndSettle();
  t.flingFrom(centre() + ui::Offset{100, -60}, {0, 120}, 6000);
  EXPECT_DOUBLE_EQ(state().coastVelocity(), 1800);  // about 2,500 °/s, clamped
  const double spun = state().spin();
  t.pump(Duration::milliseconds(500));
  EXPECT_GT(state().spin(), spun + 300);
  for (int i = 0; i < 160; ++i) t.pump(Duration::milliseconds(16));
  EXPECT_DOUBLE_EQ(state().coastVelocity(), 0);
  const double stopped = state().spin();
  t.pump(Duration::milliseconds(500));
  EXPECT_DOUBLE_EQ(state().spin(), stopped);
}

TEST_F(CustomisationStartPageV9, NextFoldsAwayFor700MsOnceThenMovesOn) {
  landAndSettle();
  t.tap(ui::find::text("Next"));
  t.pump();
  t.pump(Duration::milliseconds(300));
  t.tap(ui::find::text("Next"));  // during the fold-away: nothing
  t.pump(Duration::milliseconds(390));
  EXPECT_EQ(nexts, 0);
  t.pump(Duration::milliseconds(20));
  EXPECT_EQ(nexts, 1);
  EXPECT_DOUBLE_EQ(state().exitValue(), 1);
  // Again after it finished: it plays again from the start.
  t.tap(ui::find::text("Next"));
  t.pump();
  t.pump(Duration::milliseconds(710));
  EXPECT_EQ(nexts, 2);
}

TEST_F(CustomisationStartPageV9, ReduceMotionIsCompleteAtOnceWithoutDriftOrFoldAway) {
  show(true, true);
  EXPECT_DOUBLE_EQ(state().entrance(), 1);
  EXPECT_FALSE(state().idleRunning());
  t.pump(Duration::seconds(2));
  EXPECT_DOUBLE_EQ(state().clock(), 0);
  // A release doesn't coast.
  t.flingFrom(centre() + ui::Offset{100, -60}, {0, 120}, 6000);
  t.pump();
  EXPECT_NE(state().spin(), 0);
  EXPECT_DOUBLE_EQ(state().coastVelocity(), 0);
  t.tap(ui::find::text("Next"));
  EXPECT_EQ(nexts, 1);
}

}  // namespace
}  // namespace tessarin
