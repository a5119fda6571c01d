// The four-page tracker introduction on the tester's virtual clock: the dots only go forward
// and give way to "I'm Ready" on the last page, every arrival replays the shared animation from
// the start after 1 s, the sample week sits at rest, and the sheet records nothing.

#include "tessarin/components/prayer_tracker_tutorial_v2/tracker_info_modal.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tessarin/screens/habits_screen/tests/streak_view_test_support.h"
#include "tessarin/screens/habits_screen/widgets/day_view_metric_day.h"
#include "ui/animation/curves.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {
namespace {

class TrackerInfoModalTest : public testing::StreakViewTest {
 protected:
  void open(const std::string& lang = "en") {
    showOver([] {
      return std::make_unique<ui::ModalBottomSheetRoute>(ui::ModalBottomSheetArgs{
          .builder = [](ui::BuildContext&) -> ui::WidgetPtr { return TrackerInfoModal(); },
          .backgroundColor = ui::Color(0x00000000),
          .elevation = 0,
          .isScrollControlled = true});
    }, lang);
    t.pump(core::Duration::milliseconds(400));  // the sheet's entrance
  }
  int page() {
    auto& view = t.widget<ui::PageView>(ui::find::byType<ui::PageView>());
    return int(std::lround(view.args.controller->page().value_or(-1)));
  }
  const ui::SemanticsNode* dots() {
    static ui::SemanticsNode tree;
    tree = t.semantics();
    return tree.findByLabel("Next tutorial page");
  }
  // The shared clock, read through the animation on the page shown.
  double clock() {
    return t.widget<ui::raster::VectorAnimationView>(ui::find::byType<ui::raster::VectorAnimationView>().first())
        .args.progress->value();
  }
  void run(int ms) {
    for (int i = 0; i < ms / 50; ++i) t.pump(core::Duration::milliseconds(50));
  }
};

TEST_F(TrackerInfoModalTest, TheDotsOnlyGoForwardAndTheLastPageClosesWithImReady) {
  open();
  EXPECT_TRUE(shows("Introducing the Prayer Tracker"));
  ASSERT_NE(dots(), nullptr);
  EXPECT_EQ(dots()->value, "Page 1 of 4");
  EXPECT_EQ(dots()->hint, "Double tap to continue");
  for (int p = 1; p <= 3; ++p) {
    t.tap(ui::find::bySemanticsLabel("Next tutorial page"));
    run(400);
    EXPECT_EQ(page(), p);
  }
  EXPECT_TRUE(shows("Complete Streaks & Track Performance"));
  EXPECT_EQ(dots(), nullptr) << "no dots on the last page";
  EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("Close tutorial")));
  t.tap(ui::find::bySemanticsLabel("I'm Ready"));
  t.pumpAndSettle();
  EXPECT_FALSE(t.any(ui::find::byType<TrackerInfoModal>()));
  EXPECT_TRUE(analytics->callsNamed("capture").empty()) << "the sheet tracks nothing";
}

TEST_F(TrackerInfoModalTest, EveryArrivalReplaysTheAnimationFromTheStartAfterOneSecond) {
  open();
  run(500);
  EXPECT_EQ(clock(), 0) << "still waiting";
  run(1000);
  EXPECT_GT(clock(), 0);
  // Forward to page 2 and back to page 1: the clock rewinds at once and waits again.
  for (int target : {2, 1}) {
    runtime::unawaited(t.widget<ui::PageView>(ui::find::byType<ui::PageView>())
                           .args.controller->animateToPage(target, core::Duration::milliseconds(300), ui::Curves::easeInOut));
    run(400);
    ASSERT_EQ(page(), target);
    run(500);
    EXPECT_EQ(clock(), 0) << target;
    run(700);
    EXPECT_GT(clock(), 0) << target;
  }
  // Closed during a wait: the late start does nothing.
  t.tap(ui::find::bySemanticsLabel("Next tutorial page"));
  run(400);
  t.tap(ui::find::bySemanticsLabel("Close tutorial"));
  t.pumpAndSettle();
  EXPECT_FALSE(t.any(ui::find::byType<TrackerInfoModal>()));
  run(1500);
}

TEST_F(TrackerInfoModalTest, TheSampleWeekRestsAtItsValuesWithTodaysInitialHighlighted) {
  open("ar");
  for (int p = 1; p <= 3; ++p) {
    t.tap(ui::find::bySemanticsLabel("الصفحة التالية من الشرح"));
    run(400);
  }
  ASSERT_EQ(page(), 3);
  const auto rings = t.elements(ui::find::byType<DayViewMetricDay>());
  ASSERT_EQ(rings.size(), 7u);
  for (size_t d = 0; d < 7; ++d) {
    const auto& ring = static_cast<const DayViewMetricDay&>(rings[d]->widget());
    EXPECT_EQ(ring.args.weekday, int(d) + 1);
    EXPECT_EQ(ring.args.progress, TrackerInfoModal::kWeekSample[d]);
    EXPECT_FALSE(ring.args.allWhiteLabels) << "today's initial stays highlighted";
  }
  // Right to left, the label starts 20 units in from the card's right edge (the card 24 in
  // from the sheet's).
  const ui::Rect label = t.getRect(ui::find::textContaining("متتبّع"));
  const double sheetRight = t.getRect(ui::find::byType<TrackerInfoModal>()).right;
  EXPECT_NEAR(label.right, sheetRight - 44, 1);
}

}  // namespace
}  // namespace tessarin
