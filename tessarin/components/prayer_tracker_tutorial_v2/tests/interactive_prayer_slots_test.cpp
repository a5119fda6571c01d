// The tutorial's practice slots on the tester's virtual clock, its progress bar and its
// details switcher.

#include "tessarin/components/prayer_tracker_tutorial_v2/widgets/interactive_prayer_slots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessarin/screens/habits_screen/tests/slot_test_support.h"
#include "ui/painting/canvas.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/implicit_animations.h"

namespace tessarin {
namespace {

using platform::HapticKind;

// Each callback appends its name to `calls`, so a test can compare which reports came, in what
// order and how many times.
class PracticeSlotTest : public testing::SlotTestBase {
 protected:
  void vibrationOff() { useVibrate(false); }
  void show(ui::WidgetPtr slot, ui::TextDirection dir = ui::TextDirection::ltr) { showSlot(std::move(slot), dir); }
  // Status 0 is unmarked, 1 completed and 2 late. The callbacks only record and never change the
  // status, so the slot keeps the one it was given until a test shows it again.
  ui::WidgetPtr full(int status) {
    return FullInteractiveSlot({.prayerName = "Asr",
                                .timeText = "15:10",
                                .status = status,
                                .onCompleted = [this] { calls.push_back("completed"); },
                                .onMarkedLate = [this] { calls.push_back("late"); },
                                .onUnticked = [this] { calls.push_back("unticked"); }});
  }
  // Both kinds are built from the same arguments and can report nothing but a completion; `late`
  // only picks the widget.
  ui::WidgetPtr fajr(bool completed, bool late = false) {
    HoldToCompleteSlot::Args a{.prayerName = "Fajr",
                               .timeText = "05:12",
                               .isCompleted = completed,
                               .onCompleted = [this] { calls.push_back("completed"); }};
    if (late) return LateToCompleteSlot(a);
    return HoldToCompleteSlot(a);
  }
  // Clears the record first, so what a test reads afterwards belongs to this touch alone. The slot
  // is found by any label with a space in it, which fits all three kinds. The finger is still down
  // on return and the caller has to lift it.
  ui::TestGesture press() {
    mark();
    calls.clear();
    return t.startGesture(t.getCenter(ui::find::bySemanticsLabelContaining(" ")));
  }
  std::vector<std::string> calls;
};

TEST_F(PracticeSlotTest, FreePracticeTable) {
  const auto heavy = HapticKind::heavyImpact, medium = HapticKind::mediumImpact;
  struct Case {
    const char* name;
    int status;
    int releaseMs;  // 0: before the first frame
    std::vector<std::string> calls;
    std::vector<HapticKind> impacts;
  };
  // The medium impact belongs to touching a slot that is not completed, the heavy one to a mark
  // being set. Unmarking a late prayer therefore plays only the medium one, and a completed slot
  // plays neither. Between a release at once and a full hold, a late prayer reports nothing.
  const std::vector<Case> cases = {
      {"a quick tap on an unmarked prayer marks it late", 0, 100, {"late"}, {medium, heavy}},
      {"a full hold completes it", 0, 900, {"completed"}, {medium, heavy}},
      {"a late prayer released at once is unmarked", 2, 0, {"unticked"}, {medium}},
      {"a late prayer pressed 400 ms keeps its status", 2, 400, {}, {medium}},
      {"a late prayer held to the end is completed", 2, 900, {"completed"}, {medium, heavy}},
      {"a completed prayer is unmarked on a short touch", 1, 50, {"unticked"}, {}},
      {"a completed prayer is unmarked on a long touch", 1, 2000, {"unticked"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    show(full(c.status));
    auto g = press();
    hold(c.releaseMs);
    g.up();
    // Time runs on after the release, so a callback or impact that came late would still break the
    // exact comparisons below.
    hold(900);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(impacts(), c.impacts);
    // Takes the slot out of the tree, so the next case starts with a new state instead of
    // inheriting what this one's hold left behind.
    t.pumpWidget(ui::SizedBox({}));
  }
}

TEST_F(PracticeSlotTest, APrayerCompletedByThisSlotsHoldStaysCompletedWhenTapped) {
  show(full(0));
  auto g = press();
  hold(820);
  g.up();
  t.pump();
  ASSERT_EQ(calls, std::vector<std::string>{"completed"});
  show(full(1));  // the tutorial rebuilds it with the new status; the state stays
  // The press empties `calls`, so the check below sees only this tap and not the completion of the
  // first hold.
  auto g2 = press();
  hold(50);
  g2.up();
  t.pump();
  EXPECT_TRUE(calls.empty());
  // A slot made anew unmarks it.
  t.pumpWidget(ui::SizedBox({}));
  show(full(1));
  auto g3 = press();
  g3.up();
  t.pump();
  EXPECT_EQ(calls, std::vector<std::string>{"unticked"});
}

TEST_F(PracticeSlotTest, ACancelledTouchResetsTheRingAtOnceWithoutACallback) {
  show(full(0));
  auto g = press();
  hold(300);
  // Sliding 60 units sideways cancels the press while the finger stays down.
  g.moveBy(ui::Offset(60, 0));
  t.pump();
  auto& s = t.state<FullInteractiveSlotState>(ui::find::byType<FullInteractiveSlot>());
  // The pump before this lets no time pass, so a ring that ran back by animation would still stand
  // above 0 here.
  EXPECT_EQ(s.progressController->value(), 0.0);
  EXPECT_FALSE(s.isHolding);
  // Lifting the finger after the cancel must not count as a quick tap, which would mark the prayer
  // late.
  g.up();
  hold(900);
  EXPECT_TRUE(calls.empty());
}

TEST_F(PracticeSlotTest, HoldAndLatePracticeReportOnlyAFullHold) {
  for (bool late : {false, true}) {
    SCOPED_TRACE(late ? "late" : "hold");
    show(fajr(false, late));
    auto g = press();
    // 500 ms falls short of the full hold, and the 600 ms after the release would show a
    // completion that went on without the finger.
    hold(500);
    g.up();
    hold(600);
    EXPECT_TRUE(calls.empty());
    auto played = this->played();
    // Only the first two haptics are fixed here; whatever follows them is left open. The assert
    // stops the test before it reads past the end.
    ASSERT_GE(played.size(), 2u);
    EXPECT_EQ(played[0], testing::tap(0, HapticKind::mediumImpact));
    EXPECT_EQ(played[1], testing::pattern(5, 792, 73));

    auto g2 = press();
    hold(820);
    EXPECT_EQ(calls, std::vector<std::string>{"completed"});  // while the finger is down
    g2.up();
    hold(100);
    // Lifting the finger after a completed hold must not report it a second time.
    EXPECT_EQ(calls.size(), 1u);
    t.pumpWidget(ui::SizedBox({}));
  }
}

TEST_F(PracticeSlotTest, ACompletedPracticeTakesNoTouchAndIsLabelledForItsRole) {
  show(fajr(true));
  auto g = press();
  // Long enough for a full hold, so the silence comes from the completed state and not from a
  // short touch.
  hold(900);
  g.up();
  t.pump();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(played().empty());
  // The tree is kept in a local because `node` points into it.
  auto tree = t.semantics();
  const auto* node = tree.findByLabel("Hold to mark Fajr as completed");
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->flags.isButton);
  EXPECT_TRUE(node->value.empty());
  EXPECT_FALSE(node->hasAction(ui::SemanticsAction::tap));
  show(fajr(false, true));
  EXPECT_NE(t.semantics().findByLabel("Hold to upgrade Fajr to completed"), nullptr);
  show(full(0));
  EXPECT_NE(t.semantics().findByLabel("Mark Asr"), nullptr);
}

TEST_F(PracticeSlotTest, WithVibrationOffNothingPlaysAndHoldsStillComplete) {
  vibrationOff();
  show(full(0));
  auto g = press();
  hold(820);
  g.up();
  show(full(0));
  auto g2 = press();
  hold(100);
  g2.up();
  t.pump();
  EXPECT_EQ(calls, std::vector<std::string>{"late"});
  EXPECT_TRUE(impacts().empty());
  for (const auto& p : played()) EXPECT_NE(p.kind, HapticKind::pattern);
}

// A round cap reaches half the stroke beyond each end, so the line stays 3.5 inside the canvas. At
// width 107 that leaves 107 - 7 = 100 to fill: progress 0.2 draws from 3.5 to 23.5, or right to
// left from 103.5 to 83.5. Progress above 1 counts as 1. Nothing is drawn at 0 or below, or when
// the width is no more than the stroke.
TEST(ProgressBarPainterTest, FillsFromTheLeadingEdgeWithinTheCanvas) {
  struct Case {
    double progress, width;
    ui::TextDirection dir;
    bool drawn;
    double x1, x2;
  };
  const double s = 7;
  for (const Case& c : {Case{0.2, 107, ui::TextDirection::ltr, true, 3.5, 23.5},
                        Case{1.0, 107, ui::TextDirection::ltr, true, 3.5, 103.5},
                        Case{1.7, 107, ui::TextDirection::ltr, true, 3.5, 103.5},
                        Case{0.2, 107, ui::TextDirection::rtl, true, 103.5, 83.5},
                        Case{0.0, 107, ui::TextDirection::ltr, false, 0, 0},
                        Case{-1, 107, ui::TextDirection::ltr, false, 0, 0},
                        Case{0.5, 7, ui::TextDirection::ltr, false, 0, 0}}) {
    ui::RecordingCanvas canvas;
    ProgressBarPainter(c.progress, s, c.dir).paint(canvas, ui::Size(c.width, 10));
    // Has to stop the test on a mismatch, as the first command is read below.
    ASSERT_EQ(canvas.commands().size(), c.drawn ? 1u : 0u);
    if (!c.drawn) continue;
    const auto& line = canvas.commands()[0];
    EXPECT_EQ(line.op, ui::DrawOp::line);
    EXPECT_DOUBLE_EQ(line.p1.dx, c.x1);
    EXPECT_DOUBLE_EQ(line.p2.dx, c.x2);
    EXPECT_DOUBLE_EQ(line.p1.dy, 5);
    EXPECT_EQ(line.paint.strokeCap, ui::StrokeCap::round);
    EXPECT_EQ(line.paint.strokeWidth, s);
  }
  // The direction alone calls for a repaint, since it moves the fill to the other side.
  ProgressBarPainter a(0.2, s, ui::TextDirection::ltr);
  EXPECT_FALSE(a.shouldRepaint(ProgressBarPainter(0.2, s, ui::TextDirection::ltr)));
  EXPECT_TRUE(a.shouldRepaint(ProgressBarPainter(0.2, s, ui::TextDirection::rtl)));
}

TEST_F(PracticeSlotTest, TheTutorialBarIsAFifthFullOnTheFirstStepAndFullOnTheFifth) {
  for (auto dir : {ui::TextDirection::ltr, ui::TextDirection::rtl}) {
    for (int step : {0, 4}) {
      show(TutorialProgressBar(step, 5), dir);
      auto rec = t.paint();
      const ui::DrawCommand* line = nullptr;
      for (const auto& c : rec.commands()) {
        if (c.op == ui::DrawOp::line) line = &c;
      }
      ASSERT_NE(line, nullptr);
      double length = std::abs(line->p2.dx - line->p1.dx);
      // The bar is 360 wide and the caps take one stroke width of it. Steps count from 0, so step
      // 0 fills 1/5 of the rest and step 4 all of it.
      double full = 360 - line->paint.strokeWidth;
      EXPECT_NEAR(length, full * (step + 1) / 5.0, 0.01);
      bool fromRight = line->p2.dx < line->p1.dx;
      EXPECT_EQ(fromRight, dir == ui::TextDirection::rtl);
    }
  }
}

TEST_F(PracticeSlotTest, TheDetailsFadeOver400msAndKeepTheirPlace) {
  show(AnimatedDetailsSwitcher(true, ui::SizedBox({.width = 100, .height = 40})));
  // The same switcher with the flag turned off keeps its state, and this change starts the fade.
  show(AnimatedDetailsSwitcher(false, ui::SizedBox({.width = 100, .height = 40})));
  t.pump(core::Duration::milliseconds(200));
  auto opacity = [&] { return t.widget<ui::Opacity>(ui::find::byType<ui::Opacity>()).opacity; };
  EXPECT_GT(opacity(), 0.0);
  EXPECT_LT(opacity(), 0.5);  // eased out: more than half gone halfway
  // 200 + 210 ms is just past the 400 ms of the fade.
  t.pump(core::Duration::milliseconds(210));
  EXPECT_EQ(opacity(), 0.0);
  // The faded child still takes its 40 units, so nothing below it would jump.
  EXPECT_EQ(t.getSize(ui::find::byType<AnimatedDetailsSwitcher>()).height, 40);
}

}  // namespace
}  // namespace tessarin
