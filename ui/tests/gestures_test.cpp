/*
 * Sends taps, drags, flings and long presses to small widget trees and checks which callbacks fire
 * and in what order. In the gesture tests the callbacks append words to a local log, and the whole
 * log is compared, so an extra callback fails as surely as a missing one. Where a time-out
 * matters, the test moves time on with pump. The last test swipes a dismissible row and looks at
 * its size and place afterwards.
 */
#include <gtest/gtest.h>

#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/dismissible.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;

// Any child set in the arguments is overwritten by the blue box. The key goes on that box, not on
// the detector, but Center leaves the detector free to take its child's size, so finding the key
// also gives the middle of the touch area.
WidgetPtr pad(GestureDetector::Args a, Key key = Key("pad")) {
  a.child =
      SizedBox({.width = 200.0, .height = 200.0, .child = ColoredBox({.color = Colors::blue}), .key = key});
  return Directionality(
      {.textDirection = TextDirection::ltr, .child = Center({.child = GestureDetector(std::move(a))})});
}

TEST(Gestures, TapDownUpAndTapFireInOrder) {
  WidgetTester t;
  Log log;
  t.pumpWidget(pad({.onTapDown = [&](const TapDownDetails& d) { log.push_back("down " + d.localPosition.toString()); },
                    .onTapUp = [&](const TapUpDetails&) { log.push_back("up"); },
                    .onTap = [&] { log.push_back("tap"); }}));
  t.tap(find::byKey(Key("pad")));
  // The position is local to the detector: a tap in the middle of the 200 by 200 pad gives (100,
  // 100), wherever the pad stands in the view.
  EXPECT_EQ(log, (Log{"down Offset(100.0, 100.0)", "up", "tap"}));
}

TEST(Gestures, MovingPastTheSlopCancelsATap) {
  WidgetTester t;
  Log log;
  t.pumpWidget(pad({.onTap = [&] { log.push_back("tap"); }, .onTapCancel = [&] { log.push_back("cancel"); }}));
  auto g = t.startGesture(t.getCenter(find::byKey(Key("pad"))));
  t.pump(core::Duration::milliseconds(150));  // past the press time-out: the down was reported
  // The finger is still down here, so the move alone must end the tap; the release that follows
  // may add neither a tap nor a second cancel.
  g.moveBy(Offset(30, 0));
  g.up();
  EXPECT_EQ(log, (Log{"cancel"}));
}

TEST(Gestures, ADoubleTapHoldsTheSingleTapBackUntilItsTimeOut) {
  WidgetTester t;
  Log log;
  t.pumpWidget(pad({.onTap = [&] { log.push_back("tap"); }, .onDoubleTap = [&] { log.push_back("double"); }}));
  t.tap(find::byKey(Key("pad")));
  EXPECT_TRUE(log.empty()) << "the arena is held for a second tap";
  t.pump(core::Duration::milliseconds(100));
  t.tap(find::byKey(Key("pad")));
  EXPECT_EQ(log, (Log{"double"}));
  log.clear();
  // The pair before is used up, so this tap starts a new wait although no time has passed since.
  // With no second tap, letting the whole time-out pass releases it as a single one.
  t.tap(find::byKey(Key("pad")));
  t.pump(kDoubleTapTimeout);
  EXPECT_EQ(log, (Log{"tap"}));
}

TEST(Gestures, LongPressWinsAfterItsTimeOutAndTapOtherwise) {
  WidgetTester t;
  Log log;
  t.pumpWidget(pad({.onTap = [&] { log.push_back("tap"); }, .onLongPress = [&] { log.push_back("long"); }}));
  t.longPress(find::byKey(Key("pad")));
  EXPECT_EQ(log, (Log{"long"}));
  log.clear();
  // With no double tap to wait for, a quick release settles the matter at once: the tap is logged
  // without a pump.
  t.tap(find::byKey(Key("pad")));
  EXPECT_EQ(log, (Log{"tap"}));
}

TEST(Gestures, DragsReportDeltasAndTheReleaseVelocity) {
  WidgetTester t;
  Log log;
  double moved = 0;
  Velocity v;
  // The update handler dereferences primaryDelta unchecked, so the test relies on each horizontal
  // update carrying one.
  t.pumpWidget(pad({.onHorizontalDragStart = [&](const DragStartDetails&) { log.push_back("start"); },
                    .onHorizontalDragUpdate = [&](const DragUpdateDetails& d) { moved += *d.primaryDelta; },
                    .onHorizontalDragEnd = [&](const DragEndDetails& d) {
                      log.push_back("end");
                      v = d.velocity;
                    }}));
  t.fling(find::byKey(Key("pad")), Offset(-150, 0), 1000);
  EXPECT_EQ(log, (Log{"start", "end"}));
  // The fling goes left, so the distance is negative and adding the slop makes it shorter. The log
  // and the distance are checked before the next drag, which runs the same callbacks and would
  // change both.
  EXPECT_NEAR(moved, -150 + kTouchSlop, 3.5) << "the slop itself is not reported (start behaviour)";
  EXPECT_NEAR(v.pixelsPerSecond.dx, -1000, 50);
  t.drag(find::byKey(Key("pad")), Offset(-100, 0));
  EXPECT_EQ(v.pixelsPerSecond.dx, 0) << "a drag with no time passing is no fling";
}

TEST(Gestures, TheInnermostDetectorWinsAndAVerticalDragLosesToAHorizontalMove) {
  WidgetTester t;
  Log log;
  // The inner detector takes taps and horizontal drags but no vertical ones. That leaves a
  // vertical move from inside it to the outer detector, while a tap is wanted by both.
  WidgetPtr inner =
      GestureDetector({.onTap = [&] { log.push_back("inner"); },
                       .onHorizontalDragStart = [&](const DragStartDetails&) { log.push_back("inner drag"); },
                       .child = SizedBox({.width = 100.0,
                                          .height = 100.0,
                                          .child = ColoredBox({.color = Colors::red}),
                                          .key = Key("inner")})});
  t.pumpWidget(pad({.onTap = [&] { log.push_back("outer"); },
                    .onVerticalDragStart = [&](const DragStartDetails&) { log.push_back("outer drag"); }},
                   Key("pad")));
  // Replace the pad's child with the nested one.
  t.pumpWidget(Directionality(
      {.textDirection = TextDirection::ltr,
       .child =
           Center({.child = GestureDetector(
                       {.onTap = [&] { log.push_back("outer"); },
                        .onVerticalDragStart = [&](const DragStartDetails&) { log.push_back("outer drag"); },
                        .child = SizedBox(
                            {.width = 200.0, .height = 200.0, .child = Center({.child = inner})})})})}));
  t.tap(find::byKey(Key("inner")));
  // Each drag leans clearly to one axis: (60, 5) is horizontal and goes to the inner detector, (5,
  // 60) is vertical and goes to the outer one. One log entry per gesture shows that the loser
  // stayed silent.
  t.drag(find::byKey(Key("inner")), Offset(60, 5));
  t.drag(find::byKey(Key("inner")), Offset(5, 60));
  EXPECT_EQ(log, (Log{"inner", "inner drag", "outer drag"}));
}

TEST(Gestures, ListenersSeeRawPointersAndDisposedDetectorsStayQuiet) {
  WidgetTester t;
  Log log;
  // Both trees have the same Listener on the outside, and it is opaque, so it does not depend on
  // its child to be hit. Only what lies below it changes between the two pumps.
  auto tree = [&](bool withDetector) {
    return Directionality(
        {.textDirection = TextDirection::ltr,
         .child = Listener({.onPointerDown = [&](const PointerEvent&) { log.push_back("down"); },
                            .onPointerMove = [&](const PointerEvent&) { log.push_back("move"); },
                            .onPointerUp = [&](const PointerEvent&) { log.push_back("up"); },
                            .behavior = HitTestBehavior::opaque,
                            .child = withDetector ? pad({.onLongPress = [&] { log.push_back("long"); }})
                                                  : WidgetPtr(SizedBox::expand())})});
  };
  t.pumpWidget(tree(true));
  auto g = t.startGesture(Offset(196, 426));
  // A move this small leaves the long press still possible, so the detector is removed while it is
  // waiting. The second pumped below, with the finger still down, gives a leftover timer its
  // chance to log "long".
  g.moveBy(Offset(1, 1));
  t.pumpWidget(tree(false));  // the detector goes away mid-gesture
  t.pump(core::Duration::seconds(1));
  g.up();
  EXPECT_EQ(log, (Log{"down", "move", "up"})) << "no long press from a disposed detector";
}

TEST(DismissibleTest, ASwipeTowardTheLeadingEdgePastTheThresholdRemovesTheRow) {
  struct Case {
    const char* name;
    TextDirection direction;
    double dx;      // the drag, in points, on a 300-wide row
    double speed;   // 0: a drag, else a fling
    bool removed;
  };
  // The leading edge is left in left-to-right text and right in right-to-left, so the sign of dx
  // that removes the row flips with the direction. Speed counts as well as distance: a fling of 60
  // removes the row where a slow drag of 80 does not.
  for (const Case& c : std::vector<Case>{{"short drag springs back", TextDirection::ltr, -80, 0, false},
                                         {"long drag", TextDirection::ltr, -150, 0, true},
                                         {"toward the trailing edge", TextDirection::ltr, 200, 0, false},
                                         {"quick short fling", TextDirection::ltr, -60, 1500, true},
                                         {"right to left: rightwards", TextDirection::rtl, 150, 0, true},
                                         {"right to left: leftwards", TextDirection::rtl, -150, 0, false}}) {
    SCOPED_TRACE(c.name);
    WidgetTester t;
    int removed = 0;
    t.pumpWidget(Directionality(
        {.textDirection = c.direction,
         .child = Align({.alignment = Alignment::topLeft(),
                         .child = SizedBox({.width = 300,
                                            .child = Dismissible({.child = SizedBox({.height = 60, .child = Text("row")}),
                                                                  .background = ColoredBox({.color = Color(0xFFFF3B30)}),
                                                                  .onDismissed = [&] { ++removed; },
                                                                  .key = Key("row")})})})}));
    // Measured before the swipe, as the place a row that is kept must return to. The text is used
    // because it moves with the swiped content.
    double left = t.getRect(find::text("row")).left;
    if (c.speed > 0) {
      t.fling(find::byKey(Key("row")), {c.dx, 0}, c.speed);
    } else {
      t.drag(find::byKey(Key("row")), {c.dx, 0});
    }
    // Twenty frames of 50 ms make one second, in small steps so that an animation started by an
    // earlier one can run too.
    for (int i = 0; i < 20; ++i) t.pump(core::Duration::milliseconds(50));
    // The callback only counts and does not take the row out of the tree, so its height can still
    // be read below. Exactly one call is expected however many frames follow.
    EXPECT_EQ(removed, c.removed ? 1 : 0);
    // Removed, the row has collapsed; else it stands back in its place.
    EXPECT_EQ(t.getSize(find::byKey(Key("row"))).height, c.removed ? 0 : 60);
    if (!c.removed) EXPECT_EQ(t.getRect(find::text("row")).left, left);
  }
}

}  // namespace
}  // namespace ui
