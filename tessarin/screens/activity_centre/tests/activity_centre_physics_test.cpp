/*
 * Calls the physics of both pagers directly with made-up scroll metrics, so no widget tree or
 * gesture is needed, and compares the refused distance or the finger movement let through.
 */
#include <gtest/gtest.h>

#include "tessarin/screens/activity_centre/activity_centre_content.h"
#include "ui/widgets/scroll_physics.h"

namespace tessarin {
namespace {

// Fixed metrics for a pager of two pages, each 393 wide, so pixels 0 is the first page and 393 the
// second. The tests change only the fields they need.
struct Metrics : ui::ScrollMetrics {
  double p = 0, w = 393, min = 0, max = 393;
  double minScrollExtent() const override { return min; }
  double maxScrollExtent() const override { return max; }
  double pixels() const override { return p; }
  double viewportDimension() const override { return w; }
  ui::AxisDirection axisDirection() const override { return ui::AxisDirection::right; }
  double devicePixelRatio() const override { return 3; }
  bool hasContentDimensions() const override { return true; }
  bool hasPixels() const override { return true; }
  bool hasViewportDimension() const override { return true; }
};

TEST(ActivityCentrePhysics, TrackerPagerBoundaries) {
  struct Case {
    bool canOpen;
    double pixels, value, expected;
  } cases[] = {
      {false, 0, 30, 30},     // the activity centre cannot be pulled in
      {true, 0, 30, 0},       // it can: the ancestor's rule (none) applies
      {true, 0, -20, -20},    // nothing before the tracker page, no bounce
      {false, 0, -20, -20},
      {true, 393, 420, 27},   // nothing after the activity centre
      {false, 200, 250, 0},   // already on the way back: free to move
  };
  for (const auto& c : cases) {
    // The callback is asked on each call to applyBoundaryConditions, not stored as a flag.
    ActivityCentreScrollPhysics physics([&] { return c.canOpen; });
    Metrics m;
    m.p = c.pixels;
    EXPECT_EQ(physics.applyBoundaryConditions(m, c.value), c.expected) << c.canOpen << " " << c.pixels << " " << c.value;
  }
}

TEST(ActivityCentrePhysics, TabPagerClampsHardAndFreezesWithTheHandoff) {
  auto handoff = std::make_shared<ParentDragHandoff>();
  ActivityCentreTabScrollPhysics physics(handoff);
  Metrics m;
  // Two further pages of 393 after the first, as with three tabs; 800 then overshoots by 14.
  m.max = 786;
  EXPECT_EQ(physics.applyBoundaryConditions(m, -15), -15);
  EXPECT_EQ(physics.applyBoundaryConditions(m, 800), 14);
  EXPECT_EQ(physics.applyBoundaryConditions(m, 300), 0);
  // The control for the freeze checks below: a hand-off fresh from its constructor lets the full
  // 12 through.
  EXPECT_EQ(physics.applyPhysicsToUserOffset(m, 12), 12);
  handoff->handed = true;
  EXPECT_EQ(physics.applyPhysicsToUserOffset(m, 12), 0);
  // Cleared first, so that the next freeze can come from parentAway alone.
  handoff->handed = false;
  handoff->parentAway = [] { return true; };
  EXPECT_EQ(physics.applyPhysicsToUserOffset(m, 12), 0);
  // Chained to an ancestor, both keep their fields.
  auto chained = std::static_pointer_cast<const ActivityCentreTabScrollPhysics>(
      physics.applyTo(std::make_shared<ui::ClampingScrollPhysics>()));
  // Applying physics to an ancestor yields a new object; it must share the same hand-off, or a
  // freeze would not reach the pager.
  EXPECT_EQ(chained->handoff, handoff);
  EXPECT_EQ(activityCentreTabName(ActivityCentreTab::fasting), "fasting");
}

}  // namespace
}  // namespace tessarin
