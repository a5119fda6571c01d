/*
 * Checks the hold gesture's mixin through a bare slot: pressing starts the ring and the vibration,
 * letting go early runs the ring back, and a full ring plays the success once. The slot wires
 * pointer events to the mixin and listens to its progress controller for the end. Time is virtual
 * and moves in the frames a test pumps, and press() makes the touch time zero. The expected times
 * follow from the default hold of 800 ms.
 */
#include "tessarin/components/haptic_hold_behavior.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "runtime/future_utils.h"
#include "tessarin/backend/managers/tests/haptic_test_support.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

using platform::HapticKind;
using testing::pattern;
using testing::Played;
using testing::tap;

// A bare slot: pressed it holds, released it lets go, full it reports once.
class TestSlot : public ui::StatefulWidget {
 public:
  TestSlot(bool vibrate, std::function<void()> onCompleted) : vibrate(vibrate), onCompleted(std::move(onCompleted)) {}
  bool vibrate;
  std::function<void()> onCompleted;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// `done` marks a completed hold: after it a new press does not start again and lifting the finger
// does not run the ring back.
class TestSlotState : public HapticHoldBehaviorMixin<TestSlot> {
 public:
  bool done = false;
  int redraws = 0;

  void initState() override {
    initializeHapticController();
    // Added after initializeHapticController(), which has to provide the controller first.
    progressController->addStatusListener([this](ui::AnimationStatus s) {
      if (s != ui::AnimationStatus::completed) return;
      // The stop is asked for before the success is triggered; the other way round its cancel
      // could cut off the heavy impact.
      runtime::unawaited(stopContinuousHaptic());
      triggerSuccessHaptic(widget().vibrate);
      done = true;
      widget().onCompleted();
    });
  }
  void dispose() override { disposeHapticController(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    ++redraws;
    return ui::Listener({.onPointerDown = [this](const ui::PointerEvent&) {
                           if (!done) startHoldGesture(widget().vibrate);
                         },
                         .onPointerUp = [this](const ui::PointerEvent&) { release(); },
                         .onPointerCancel = [this](const ui::PointerEvent&) { release(); },
                         .behavior = ui::HitTestBehavior::opaque,
                         .child = ui::SizedBox({.width = 200, .height = 60})});
  }

 private:
  void release() {
    // Up and cancel both end here, so a pointer that is not holding, or whose hold has completed,
    // is ignored.
    if (!done && isHolding) endHoldGesture();
  }
};

std::unique_ptr<ui::StateBase> TestSlot::createState() const { return std::make_unique<TestSlotState>(); }

class HapticHoldTest : public ::testing::Test, public testing::HapticFixture {
 protected:
  void SetUp() override {
    auto f = manager().initialize();
    t.loop().runUntilIdle();
    f.get();
  }
  void show(bool vibrate = true) {
    t.pumpWidget(ui::Center({.child = TestSlot(vibrate, [this] { ++completions; })}));
  }
  TestSlotState& slot() { return t.state<TestSlotState>(ui::find::byType<TestSlot>()); }
  ui::TestGesture press() {
    mark();
    return t.startGesture(t.getCenter(ui::find::byType<TestSlot>()));
  }
  // Pumps frames of 10 ms for `ms`.
  void hold(int ms) {
    // Whole frames only: a remainder below 10 ms is dropped. The end of a hold is noticed at a
    // frame, hence the tolerance of 10 ms in the checks.
    for (int i = 0; i < ms / 10; ++i) t.pump(core::Duration::milliseconds(10));
  }
  double progress() { return slot().progressController->value(); }

  int completions = 0;
  ui::WidgetTester t;
};

TEST_F(HapticHoldTest, AHoldToTheEndPlaysTheTouchThePatternAndOneHeavyImpact) {
  show();
  auto g = press();
  t.pump();
  EXPECT_TRUE(slot().isHolding);
  hold(400);
  // 400 of 800 ms is half the ring.
  EXPECT_NEAR(progress(), 0.5, 0.02);
  EXPECT_TRUE(slot().isVibrating);
  hold(420);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(slot().isVibrating);
  auto played = this->played();
  ASSERT_EQ(played.size(), 4u);
  EXPECT_EQ(played[0], tap(0, HapticKind::mediumImpact));
  // Starts 5 ms after the touch. 36 pulses of 11 ms with pauses of 11 ms last 36 * 22 = 792 ms and
  // give 2 * 36 + 1 = 73 entries.
  EXPECT_EQ(played[1], pattern(5, 792, 73));
  EXPECT_EQ(played[2].kind, HapticKind::cancel);
  EXPECT_EQ(played[3].kind, HapticKind::heavyImpact);
  EXPECT_NEAR(double(played[3].atMs), 800, 10);  // within the frame that completes it
  EXPECT_EQ(haptics().events()[1].intensities[1], 170);
  // The finger stays down well past the end, so a success that repeated would show.
  hold(500);
  EXPECT_EQ(this->played().size(), 4u);  // one success only
  g.up();
  t.pump();
  EXPECT_EQ(completions, 1);
}

TEST_F(HapticHoldTest, DoubleTapAtEndAddsASecondHeavyImpact200msLater) {
  auto f = manager().setDoubleTapAtEnd(true);
  t.loop().runUntilIdle();
  f.get();
  show();
  auto g = press();
  // The ring is full at 800 ms, within this first stretch; the next 300 ms leave room for the
  // impact 200 ms later.
  hold(900);
  hold(300);
  std::vector<Played> heavy;
  for (const auto& p : played()) {
    if (p.kind == HapticKind::heavyImpact) heavy.push_back(p);
  }
  ASSERT_EQ(heavy.size(), 2u);
  EXPECT_EQ(heavy[1].atMs - heavy[0].atMs, 200);
  g.up();
}

TEST_F(HapticHoldTest, ReleasedAtHalfTheRingRunsBackInAbout400msWithoutSuccess) {
  show();
  auto g = press();
  hold(400);
  g.up();
  t.pump();
  EXPECT_FALSE(slot().isHolding);
  EXPECT_FALSE(slot().isVibrating);
  EXPECT_EQ(played().back().kind, HapticKind::cancel);  // stopped at once
  EXPECT_NEAR(double(played().back().atMs), 400, 10);
  // From 0.5 the ring loses 300 / 800 = 0.375, so about 0.125 is left here; it is empty after
  // about 400 ms.
  hold(300);
  EXPECT_GT(progress(), 0.0);
  hold(120);
  EXPECT_EQ(progress(), 0.0);
  EXPECT_EQ(slot().progressController->status(), ui::AnimationStatus::dismissed);
  EXPECT_EQ(completions, 0);
  for (const auto& p : played()) EXPECT_NE(p.kind, HapticKind::heavyImpact);
}

TEST_F(HapticHoldTest, ReleasedWithin5msOnlyTheTouchImpactPlays) {
  show();
  auto g = press();
  // 2 ms is before the pattern's start at 5 ms, so the release has to call off a start that is
  // still pending.
  t.pump(core::Duration::milliseconds(2));
  g.up();
  hold(100);
  for (const auto& p : played()) EXPECT_NE(p.kind, HapticKind::pattern);
  EXPECT_EQ(played().front(), tap(0, HapticKind::mediumImpact));
  EXPECT_EQ(progress(), 0.0);
}

TEST_F(HapticHoldTest, WithVibrationOffNothingPlaysAndTheRingStillCompletes) {
  show(false);
  auto g = press();
  hold(820);
  // The ring runs on its controller and does not depend on the feedback.
  EXPECT_EQ(completions, 1);
  for (const auto& p : played()) {
    EXPECT_TRUE(p.kind == HapticKind::cancel) << p;  // stopping asks the facility; it plays nothing
  }
  g.up();
}

TEST_F(HapticHoldTest, DisposingDuringAHoldCancelsThePendingStartAndTheVibration) {
  show();
  auto g = press();
  t.pump(core::Duration::milliseconds(2));
  // Replacing the tree disposes the slot with the finger still down. The 50 ms after it would
  // bring out a start that was left pending.
  t.pumpWidget(ui::SizedBox({.width = 10}));
  t.pump(core::Duration::milliseconds(50));
  auto played = this->played();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].kind, HapticKind::mediumImpact);
  EXPECT_EQ(played[1].kind, HapticKind::cancel);
  g.up();
}

TEST_F(HapticHoldTest, OneVibrationPerHoldAndAResetAfterCompletion) {
  show();
  auto g = press();
  // Past the 5 ms start, so the pattern is already running when the second start is asked for.
  hold(20);
  slot().startContinuousHaptic();  // a second start in the same hold does nothing
  int patterns = 0;
  for (const auto& p : played()) patterns += p.kind == HapticKind::pattern;
  EXPECT_EQ(patterns, 1);
  hold(820);
  ASSERT_EQ(slot().progressController->status(), ui::AnimationStatus::completed);
  // A slot that still lets go after completion: the ring resets at once, it does not run back.
  slot().endHoldGesture();
  // Read without pumping a frame, so the ring must have been reset in the call itself.
  EXPECT_EQ(progress(), 0.0);
  EXPECT_FALSE(slot().progressController->isAnimating());
  g.up();
}

}  // namespace
}  // namespace tessarin
