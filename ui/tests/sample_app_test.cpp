// The sample app (ui/samples): a provider-owned counter, a named route popped with a result, a
// modal sheet, a keyed cross-fade and a repeating animation that stops for reduced motion.

#include <gtest/gtest.h>

#include <any>
#include <string>

#include "ui/samples/sample_app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/media_query.h"

namespace ui {
namespace {

using samples::sampleApp;
using samples::Starfield;
using samples::StarfieldState;

// Drives the whole sample app as a user would: finds controls by their semantics labels, taps or
// drags them, pumps frames and reads the texts, routes and sheets that result. Every test pumps a
// new app, so counts start from 0 each time. A single pump shows the state just after an action, a
// pump with a duration moves time on to a chosen point of an animation, and pumpAndSettle runs
// until nothing moves.
TEST(SampleApp, ATapFoundBySemanticsIncrementsTheProviderCounter) {
  WidgetTester t;
  t.pumpWidget(sampleApp());
  EXPECT_TRUE(t.any(find::text("Count: 0")));
  t.tap(find::bySemanticsLabel("Increment"));
  t.pump();
  EXPECT_TRUE(t.any(find::text("Count: 1")));
  SemanticsNode tree = t.semantics();
  const SemanticsNode* node = tree.findByLabel("Increment");
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->flags.isButton);
  EXPECT_TRUE(node->hasAction(SemanticsAction::tap));
  node->performAction(SemanticsAction::tap);  // as a screen reader would
  t.pump();
  EXPECT_TRUE(t.any(find::text("Count: 2")));
}

TEST(SampleApp, ANamedRouteIsPushedAndPoppedWithAResult) {
  WidgetTester t;
  t.pumpWidget(sampleApp());
  // Raises the count to 1 first, so that "Details for 1" and "done 1" prove the number travelled
  // to the page and back.
  t.tap(find::bySemanticsLabel("Increment"));
  t.pump();
  t.tap(find::bySemanticsLabel("Details"));
  t.pump();
  ASSERT_EQ(t.routes().size(), 2u);
  EXPECT_EQ(t.routes().back().name, "/details");
  EXPECT_TRUE(t.routes().back().isCurrent);
  t.pump(core::Duration::milliseconds(450));  // the route's own fade-in
  EXPECT_TRUE(t.any(find::text("Details for 1")));
  EXPECT_FALSE(t.any(find::text("Count: 1"))) << "the page below is offstage once the new one is in";

  t.tap(find::bySemanticsLabel("Done"));
  t.pumpAndSettle();
  EXPECT_EQ(t.routes().size(), 1u);
  EXPECT_TRUE(t.any(find::text("Result: done 1")));
}

TEST(SampleApp, AModalSheetOpensAndClosesByTheBarrierAndByDragging) {
  WidgetTester t;
  t.pumpWidget(sampleApp());
  t.tap(find::bySemanticsLabel("Open sheet"));
  t.pumpAndSettle();
  ASSERT_EQ(t.openSheets().size(), 1u);
  EXPECT_TRUE(t.any(find::text("Sheet")));
  t.tapAt(Offset(200, 100));  // the barrier, above the sheet
  t.pumpAndSettle();
  EXPECT_TRUE(t.openSheets().empty());
  EXPECT_FALSE(t.any(find::text("Sheet")));

  // Opened again because the barrier tap closed the first sheet; the drag needs one of its own.
  t.tap(find::bySemanticsLabel("Open sheet"));
  t.pumpAndSettle();
  ASSERT_EQ(t.openSheets().size(), 1u);
  t.drag(find::text("Sheet"), Offset(0, 150));
  t.pumpAndSettle();
  EXPECT_TRUE(t.openSheets().empty());
}

TEST(SampleApp, AKeyedCrossFadeSwitchesAfterItsDuration) {
  WidgetTester t;
  t.pumpWidget(sampleApp());
  EXPECT_TRUE(t.any(find::text("A")));
  t.tap(find::bySemanticsLabel("Switch"));
  t.pump();
  EXPECT_TRUE(t.any(find::text("A")) && t.any(find::text("B"))) << "both during the cross-fade";
  // The time has to pass in a pump of its own, as the one before only began the fade.
  t.pump(core::Duration::milliseconds(250));
  EXPECT_FALSE(t.any(find::text("A")));
  EXPECT_TRUE(t.any(find::text("B")));
}

TEST(SampleApp, TheRepeatingAnimationStopsForReducedMotion) {
  WidgetTester t;
  t.pumpWidget(sampleApp());
  t.tap(find::bySemanticsLabel("Stars"));
  t.pump();
  // The reference stays usable below because the same Starfield remains in the tree while only the
  // view settings change.
  auto& star = t.state<StarfieldState>(find::byType<Starfield>());
  t.pump(core::Duration::milliseconds(2750));
  EXPECT_TRUE(star.controller->isAnimating());
  EXPECT_NEAR(star.controller->value(), 0.5, 1e-9);
  // Steps of 100 ms up to a limit of 30 seconds, after which giving up is reported as a
  // StateError.
  EXPECT_THROW(t.pumpAndSettle(core::Duration::milliseconds(100), core::Duration::seconds(30)), core::StateError)
      << "a repeating animation never settles";

  t.updateView([](ViewConfiguration& v) { v.disableAnimations = true; });
  t.pump();
  EXPECT_FALSE(star.controller->isAnimating());
  // The value goes back to exactly 0 and does not stay where the animation was halted.
  EXPECT_EQ(star.controller->value(), 0.0);
  // With the animation stopped, a single frame is enough to settle.
  EXPECT_EQ(t.pumpAndSettle(), 1);

  t.updateView([](ViewConfiguration& v) { v.disableAnimations = false; });
  t.pump();
  // Turning the setting off again restarts the animation, so the change is followed in both
  // directions.
  EXPECT_TRUE(star.controller->isAnimating());
}

}  // namespace
}  // namespace ui
