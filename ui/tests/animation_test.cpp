/*
 * Checks curves, tweens, controllers and implicitly animated widgets against values worked out by
 * hand. The controller tests pump a bare Host to borrow its ticker source, and move time only
 * through WidgetTester::pump, so results are repeatable. A run counts its time from the first
 * frame after it starts, which is why an empty pump comes before the timed ones. The implicit
 * animations get that starting frame from pumpWidget.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/future_utils.h"
#include "ui/animation/animation.h"
#include "ui/animation/curves.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/text.h"

namespace ui {
namespace {

// Curves with a simple formula are held to a tight bound, such as decelerate, 1 - (1 - 0.5)² =
// 0.75. The ease curves are allowed 0.001.
TEST(Curves, StandardCurvesMatchTheirDefinitions) {
  struct Case {
    const char* name;
    CurvePtr curve;
    double t, expected, tolerance;
  };
  for (const auto& c : std::vector<Case>{
           {"linear", Curves::linear, 0.3, 0.3, 1e-12},
           {"decelerate", Curves::decelerate, 0.5, 0.75, 1e-12},
           {"easeOutQuad midpoint", Curves::easeOutQuad, 0.5, 0.77132, 0.001},
           {"easeOutCubic", Curves::easeOutCubic, 0.5, 0.87509, 0.001},
           {"easeInOut symmetric", Curves::easeInOut, 0.5, 0.5, 0.001},
           {"bounceOut end", Curves::bounceOut, 1.0, 1.0, 1e-12},
           {"bounceOut", Curves::bounceOut, 0.5, 0.765625, 1e-9},
           {"elasticOut", Curves::elasticOut, 0.0, 0.0, 1e-12},
       }) {
    EXPECT_NEAR(c.curve->transform(c.t), c.expected, c.tolerance) << c.name;
  }
  // An interval stays at 0 before its start and then stretches the rest over the whole range: at
  // 0.75 it is (0.75 - 0.5) / 0.5 = 0.5.
  Interval half(0.5, 1.0, Curves::linear);
  EXPECT_EQ(half.transform(0.25), 0.0);
  EXPECT_DOUBLE_EQ(half.transform(0.75), 0.5);
  // Flipping turns the curve about its centre: 1 - decelerate(1 - 0.5) = 1 - 0.75 = 0.25.
  EXPECT_DOUBLE_EQ(FlippedCurve(Curves::decelerate).transform(0.5), 0.25);
  EXPECT_EQ(Threshold(0.5).transform(0.49), 0.0);
}

TEST(Tweens, InterpolateValuesAndColours) {
  EXPECT_EQ(Tween<Offset>(Offset(0, 0), Offset(10, 20)).transform(0.5), Offset(5, 10));
  // Halfway between 0 and 255 is 127.5, which has to round up to 128, or 0x80; the alpha is full
  // at both ends and stays so.
  EXPECT_EQ(ColorTween(Color(0xFF000000), Color(0xFFFFFFFF)).transform(0.5), Color(0xFF808080));
  EXPECT_EQ(Tween<EdgeInsets>(EdgeInsets::all(0), EdgeInsets::all(8)).transform(0.25), EdgeInsets::all(2));
}

// A bare state that gives its tickers to a controller under test.
class Host : public StatefulWidget {
 public:
  // The state type is local to this function, so the tests ask the tester for it as StateBase,
  // which is enough to reach vsync().
  std::unique_ptr<StateBase> createState() const override {
    struct S : State<Host> {
      WidgetPtr build(BuildContext&) override { return SizedBox::shrink(); }
    };
    return std::make_unique<S>();
  }
};

TEST(AnimationController, RunsOnTheFrameClockAndReportsItsStatus) {
  WidgetTester t;
  t.pumpWidget(Host());
  auto& vsync = t.state<StateBase>(find::byType<Host>()).vsync();
  auto c = AnimationController::create(vsync, {.duration = core::Duration::milliseconds(200)});
  std::vector<AnimationStatus> statuses;
  int ticks = 0;
  c->addStatusListener([&](AnimationStatus s) { statuses.push_back(s); });
  c->addListener([&] { ++ticks; });
  auto done = c->forward();
  EXPECT_EQ(c->status(), AnimationStatus::forward);
  t.pump();  // the ticker starts at this frame
  t.pump(core::Duration::milliseconds(50));
  // 50 of 200 ms have passed since the starting frame, so the linear run stands at 0.25. The next
  // pump lands exactly on 200 ms, where the run must already be complete rather than one frame
  // short.
  EXPECT_DOUBLE_EQ(c->value(), 0.25);
  t.pump(core::Duration::milliseconds(150));
  EXPECT_EQ(c->value(), 1.0);
  EXPECT_EQ(c->status(), AnimationStatus::completed);
  EXPECT_TRUE(done.isDone());
  // The way back needs a starting frame of its own; 100 of 200 ms down from 1 then gives 0.5.
  auto back = c->reverse();
  t.pump();
  t.pump(core::Duration::milliseconds(100));
  EXPECT_DOUBLE_EQ(c->value(), 0.5);
  c->stop();
  EXPECT_FALSE(c->isAnimating());
  // Stopping half way adds no entry: the list ends with reverse, and neither dismissed nor
  // completed is reported for a run that reached no end.
  EXPECT_EQ(statuses, (std::vector{AnimationStatus::forward, AnimationStatus::completed, AnimationStatus::reverse}));
  EXPECT_GT(ticks, 0);
  c->dispose();
}

TEST(AnimationController, RepeatsWithReverseAndAnimatesToTargets) {
  WidgetTester t;
  t.pumpWidget(Host());
  auto& vsync = t.state<StateBase>(find::byType<Host>()).vsync();
  auto c = AnimationController::create(vsync, {.duration = core::Duration::milliseconds(100)});
  // The last argument makes the loop turn back at its end. After 150 ms of a 100 ms period it has
  // gone up once and come half the way down, so the value is 0.5 and the status reverse.
  auto forever = c->repeat(std::nullopt, std::nullopt, true);
  t.pump();
  t.pump(core::Duration::milliseconds(150));
  EXPECT_NEAR(c->value(), 0.5, 1e-9) << "half way back";
  EXPECT_EQ(c->status(), AnimationStatus::reverse);
  // Takes over from the endless repeat, starting at the current 0.5, and needs its own starting
  // frame before the 100 ms count.
  auto to = c->animateTo(0.8, core::Duration::milliseconds(100), Curves::linear);
  t.pump();
  t.pump(core::Duration::milliseconds(100));
  EXPECT_NEAR(c->value(), 0.8, 1e-9);
  // A set value is clamped to the bounds, and landing on the upper one also sets the status to
  // completed.
  c->setValue(2.0);
  EXPECT_EQ(c->value(), 1.0) << "clamped to the bounds";
  EXPECT_EQ(c->status(), AnimationStatus::completed);
  c->dispose();
}

// What a picture of a settled view waits for: a run until it ends, a loop once round (there
// and back when it reverses), a long loop 2 s; a muted or stopped ticker not at all.
TEST(AnimationController, ARunIsInFlightUntilItEndsAndALoopUntilItHasGoneRoundOnce) {
  WidgetTester t;
  t.pumpWidget(Host());
  auto& vsync = t.state<StateBase>(find::byType<Host>()).vsync();
  auto run = AnimationController::create(vsync, {.duration = core::Duration::milliseconds(300)});
  // anyInFlight is static and covers all tickers, so this also requires that earlier tests left
  // none running.
  EXPECT_FALSE(Ticker::anyInFlight());
  auto done = run->forward();
  EXPECT_TRUE(Ticker::anyInFlight()) << "started, not yet ticked";
  t.pump();
  t.pump(core::Duration::milliseconds(200));
  EXPECT_TRUE(Ticker::anyInFlight());
  // Reaches 300 ms in total, exactly the run's duration.
  t.pump(core::Duration::milliseconds(100));
  EXPECT_FALSE(Ticker::anyInFlight()) << "the run ended";

  // settledAfterMs is the period for a plain loop, twice the period when it reverses (400 there
  // and 400 back), and 2000 for the 5000 ms loop, whose wait is capped.
  struct Case {
    int periodMs;
    bool reverse;
    int settledAfterMs;
  } cases[] = {{400, false, 400}, {400, true, 800}, {5000, false, 2000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.periodMs);
    auto loop = AnimationController::create(vsync, {.duration = core::Duration::milliseconds(c.periodMs)});
    auto forever = loop->repeat(std::nullopt, std::nullopt, c.reverse);
    t.pump();
    // Stops 10 ms short of the limit and then steps onto it, so both sides of the boundary are
    // tested: for 400 ms, still in flight at 390 and settled at 400.
    t.pump(core::Duration::milliseconds(c.settledAfterMs - 10));
    EXPECT_TRUE(Ticker::anyInFlight());
    t.pump(core::Duration::milliseconds(10));
    EXPECT_FALSE(Ticker::anyInFlight()) << "once round";
    // Being settled is not being stopped: the loop no longer holds up a picture, but its ticker
    // goes on.
    EXPECT_TRUE(loop->isAnimating()) << "and still going";
    // Started again as a run, it is in flight again.
    auto again = loop->forward(0);
    EXPECT_TRUE(Ticker::anyInFlight());
    // Disposed while the new run is active, which also leaves no ticker in flight for the next
    // case's checks.
    loop->dispose();
    EXPECT_FALSE(Ticker::anyInFlight()) << "a disposed controller's ticker is gone";
  }
  run->dispose();
}

// No tester is needed, as these animations have no ticker. The proxy must pass on both the value
// and the status of the animation it wraps.
TEST(Animations, TheStoppedEndsReportTheirEndsStatus) {
  struct Case {
    const char* name;
    AnimationPtr<double> animation;
    double value;
    AnimationStatus status;
  };
  const Case cases[] = {
      {"always dismissed", alwaysDismissedAnimation(), 0.0, AnimationStatus::dismissed},
      {"always complete", alwaysCompleteAnimation(), 1.0, AnimationStatus::completed},
      // What a route with nothing above it has as its secondary animation.
      {"a proxy of always dismissed", std::make_shared<ProxyAnimation>(alwaysDismissedAnimation()), 0.0, AnimationStatus::dismissed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.animation->value(), c.value);
    EXPECT_EQ(c.animation->status(), c.status);
  }
}

TEST(AnimationController, AStatusListenerMayStopARepeatWhenItTurns) {
  // Stopping from the status listener while the repeat turns back: the tick that turned it
  // must not go on with the simulation that was just dropped.
  WidgetTester t;
  t.pumpWidget(Host());
  auto& vsync = t.state<StateBase>(find::byType<Host>()).vsync();
  auto c = AnimationController::create(vsync, {.duration = core::Duration::milliseconds(100)});
  // Calls back into the controller from inside its own tick, the re-entrant case this test is
  // about.
  c->addStatusListener([&](AnimationStatus s) {
    if (s == AnimationStatus::reverse) c->stop();
  });
  auto forever = c->repeat(std::nullopt, std::nullopt, true);
  t.pump();
  // One jump of 150 ms crosses the turn at 100 ms, so the change to reverse and the stop happen
  // within a single tick.
  t.pump(core::Duration::milliseconds(150));
  EXPECT_FALSE(c->isAnimating());
  EXPECT_EQ(c->status(), AnimationStatus::reverse);
  // A further frame would reveal a tick that had scheduled itself again after the stop.
  t.pump(core::Duration::milliseconds(50));
  EXPECT_FALSE(t.hasScheduledFrame()) << "stopped for good";
  c->dispose();
}

TEST(AnimationController, AnInterruptedRunCompletesItsFutureQuietly) {
  // The natural fire-and-forget: unawaited(controller.forward()) and then something else
  // takes over. The cut-short future completes; nothing reaches the tester's next pump.
  struct Case {
    const char* name;
    std::function<void(AnimationController&)> interrupt;
  };
  const Case cases[] = {
      {"another run", [](AnimationController& c) { runtime::unawaited(c.reverse()); }},
      {"stop", [](AnimationController& c) { c.stop(); }},
      {"a new value", [](AnimationController& c) { c.setValue(0.2); }},
      {"dispose", [](AnimationController& c) { c.dispose(); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    WidgetTester t;
    t.pumpWidget(Host());
    auto c = AnimationController::create(t.state<StateBase>(find::byType<Host>()).vsync(),
                                         {.duration = core::Duration::milliseconds(200)});
    // This run is cut short at once by the forward on the next line, before any frame, so `held`
    // covers interruption of a run that never ticked. The second run is the one each case
    // interrupts, 50 ms in.
    auto held = c->forward();
    runtime::unawaited(c->forward(0.0));
    t.pump();
    t.pump(core::Duration::milliseconds(50));
    k.interrupt(*c);
    // The tester rethrows uncaught errors at the end of a pump, so a future that failed with
    // nobody waiting on it would surface here.
    EXPECT_NO_THROW(t.pump(core::Duration::milliseconds(50)));
    EXPECT_TRUE(held.isDone());
    EXPECT_EQ(held.errorOrNull(), nullptr) << "an interrupted run's future completes, it does not fail";
    EXPECT_NO_THROW(t.pumpAndSettle());
    // For the dispose case this is the second call, so dispose has to accept being repeated.
    c->dispose();
  }
  // A controller dropped in the middle of a run.
  WidgetTester t;
  t.pumpWidget(Host());
  auto c = AnimationController::create(t.state<StateBase>(find::byType<Host>()).vsync(),
                                       {.duration = core::Duration::milliseconds(200)});
  runtime::unawaited(c->forward());
  t.pump();
  // Dropped without dispose: the next pump would reach a dead controller if its ticker were still
  // registered.
  c.reset();
  EXPECT_NO_THROW(t.pump(core::Duration::milliseconds(50)));
}

TEST(CurvedAnimation, UsesTheReverseCurveWhileGoingBack) {
  WidgetTester t;
  t.pumpWidget(Host());
  auto& vsync = t.state<StateBase>(find::byType<Host>()).vsync();
  auto c = AnimationController::create(vsync, {.duration = core::Duration::milliseconds(100)});
  auto curved = CurvedAnimation::create(c, Curves::easeIn, Curves::decelerate);
  // Starts at the top so that reverse has a distance to run.
  c->setValue(1.0);
  auto back = c->reverse();
  t.pump();
  t.pump(core::Duration::milliseconds(50));
  // At 0.5 on the way back, decelerate gives 0.75, while easeIn would be below 0.5, so the two
  // curves cannot be confused.
  EXPECT_DOUBLE_EQ(curved->value(), Curves::decelerate->transform(0.5));
  c->dispose();
}

TEST(ImplicitAnimations, AnimateFromTheCurrentValueToEachNewTarget) {
  WidgetTester t;
  // Builds the same structure each time, so the elements and their animation states are kept and
  // only the targets differ.
  auto tree = [](double opacity, EdgeInsets padding) {
    return Directionality(
        {.textDirection = TextDirection::ltr,
         .child = Column({.children = {
                              AnimatedOpacity({.opacity = opacity,
                                               .duration = core::Duration::milliseconds(100),
                                               .child = Text("o")}),
                              AnimatedPadding({.padding = padding,
                                               .duration = core::Duration::milliseconds(100),
                                               .child = Text("p")}),
                          }})});
  };
  t.pumpWidget(tree(1.0, EdgeInsets{}));
  // The pump inside pumpWidget is the animation's starting frame; the 50 ms after it are half of
  // the 100 ms run.
  t.pumpWidget(tree(0.0, EdgeInsets::all(10)));
  t.pump(core::Duration::milliseconds(50));
  // Reads the Opacity widget above the text, which carries the value of the current frame rather
  // than the target given to AnimatedOpacity.
  EXPECT_DOUBLE_EQ(t.widget<Opacity>(find::ancestor(find::text("o"), find::byType<Opacity>())).opacity, 0.5);
  EXPECT_EQ(t.widget<Padding>(find::ancestor(find::text("p"), find::byType<Padding>())).padding.absolute, EdgeInsets::all(5));
  // Retargeted half way: starts from 0.5, not from 1.
  t.pumpWidget(tree(1.0, EdgeInsets::all(10)));
  t.pump(core::Duration::milliseconds(50));
  // Half of the way from 0.5 to 1 is 0.75; starting over from 1 would have shown 1.
  EXPECT_DOUBLE_EQ(t.widget<Opacity>(find::ancestor(find::text("o"), find::byType<Opacity>())).opacity, 0.75);
  EXPECT_GE(t.pumpAndSettle(), 1);
  EXPECT_DOUBLE_EQ(t.widget<Opacity>(find::ancestor(find::text("o"), find::byType<Opacity>())).opacity, 1.0);
}

TEST(ImplicitAnimations, PositionedAndSizeFollowTheirTargets) {
  WidgetTester t;
  auto tree = [](double left, double side) {
    return Directionality(
        {.textDirection = TextDirection::ltr,
         .child = Stack(
             {.children = {
                  AnimatedPositioned({.left = left,
                                      .top = 0.0,
                                      .duration = core::Duration::milliseconds(100),
                                      .child = SizedBox({.width = 10.0, .height = 10.0, .key = Key("dot")})}),
                  Positioned({.left = 0,
                              .top = 100,
                              .child = AnimatedSize({.duration = core::Duration::milliseconds(100),
                                                     .alignment = Alignment::topLeft(),
                                                     .child = SizedBox({.width = side, .height = side}),
                                                     .key = Key("size")})}),
              }})});
  };
  t.pumpWidget(tree(0, 20));
  t.pumpWidget(tree(100, 60));
  t.pump(core::Duration::milliseconds(25));
  // A quarter of the 100 ms run has passed, so the dot is a quarter of the way from 0 to 100.
  EXPECT_DOUBLE_EQ(t.getRect(find::byKey(Key("dot"))).left, 25);
  t.pump(core::Duration::milliseconds(25));
  // At 50 ms the width is 20 + (60 - 20) / 2 = 40. The key sits on the AnimatedSize, because its
  // child already has the full 60.
  EXPECT_DOUBLE_EQ(t.getSize(find::byKey(Key("size"))).width, 40);
  t.pumpAndSettle();
  EXPECT_DOUBLE_EQ(t.getRect(find::byKey(Key("dot"))).left, 100);
  EXPECT_DOUBLE_EQ(t.getSize(find::byKey(Key("size"))).width, 60);
}

TEST(ImplicitAnimations, AZeroDurationMovesAtOnce) {
  WidgetTester t;
  auto tree = [](Offset o) {
    return Directionality(
        {.textDirection = TextDirection::ltr,
         .child = Align(
             {.alignment = Alignment::topLeft(),
              .child = AnimatedSlide(
                  {.offset = o, .child = SizedBox({.width = 10.0, .height = 10.0, .key = Key("s")})})})});
  };
  t.pumpWidget(tree(Offset(0, 0)));
  t.pumpWidget(tree(Offset(0, 1)));
  EXPECT_DOUBLE_EQ(t.getRect(find::byKey(Key("s"))).top, 10);
  EXPECT_FALSE(t.hasScheduledFrame());
}

}  // namespace
}  // namespace ui
