/*
 * Tests the parts that let a day pager sit inside a page of another pager. Card snapping and
 * settled-page detection are checked as plain calculations on given metrics. The gesture tests
 * then mount both pagers: the inner physics stops at today, the forwarder passes the rest of the
 * drag to the parent's controller, and a shared ParentDragHandoff records that the inner pager
 * must hold still meanwhile.
 */
#include "tessarin/widgets/nested_pagers.h"

#include <gtest/gtest.h>

#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// Metrics with settable numbers, so physics can be asked for results without a mounted scroll
// view. By default the viewport is 393 wide and the content runs from 0 to 10000.
struct Metrics : ui::ScrollMetrics {
  double p = 0, w = 393, min = 0, max = 10000;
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

// The target is a multiple of the card width. 420 / 300 is 1.4: at rest it rounds to 1, giving
// 300; a forward velocity goes up to 2, giving 600; a backward one goes down to 1, giving 300
// again.
TEST(NestedPagers, CardSnap) {
  CardSnapScrollPhysics cards(300);
  Metrics m;
  m.p = 420;
  EXPECT_EQ(cards.targetFor(m, 0), 300);
  EXPECT_EQ(cards.targetFor(m, 50), 600);
  EXPECT_EQ(cards.targetFor(m, -50), 300);
  m.p = 300;
  EXPECT_EQ(cards.createBallisticSimulation(m, 0), nullptr);  // already at rest
  // The inset shifts the grid; the extents clamp the target.
  CardSnapScrollPhysics inset(300, 20);
  m.p = 420;
  // The grid lies 20 lower, at 280, 580 and so on, and 280 is nearest to 420.
  EXPECT_EQ(inset.targetFor(m, 0), 280);
  m.max = 500;
  // The next card would be at 600, but the content ends at 500.
  EXPECT_EQ(cards.targetFor(m, 50), 500);
  // Chained to an ancestor, the physics keeps its fields.
  auto chained = std::static_pointer_cast<const CardSnapScrollPhysics>(
      cards.applyTo(std::make_shared<ui::ClampingScrollPhysics>()));
  EXPECT_EQ(chained->itemExtent, 300);
}

// A page counts as settled only close to a whole number: 0.005 and 0.01 away are accepted, 0.02 is
// not. Without a page there is no settled one either.
TEST(NestedPagers, SettledPages) {
  EXPECT_EQ(PageCommitDetector::settledPage(2.995), 3);
  EXPECT_EQ(PageCommitDetector::settledPage(3.01), 3);
  EXPECT_EQ(PageCommitDetector::settledPage(2.98), std::nullopt);
  EXPECT_EQ(PageCommitDetector::settledPage(std::nullopt), std::nullopt);
}

TEST(NestedPagers, NoFuturePhysics) {
  auto handoff = std::make_shared<ParentDragHandoff>();
  NoFutureScrollPhysics physics(2, handoff);
  Metrics m;
  m.p = 2 * 393;
  // The result is the part of the move that is refused. Today is page 2, at 786; a move to 826 is
  // refused in full, so the position stays at 786.
  EXPECT_EQ(physics.applyBoundaryConditions(m, m.p + 40), 40);  // never past today
  EXPECT_EQ(physics.applyBoundaryConditions(m, m.p - 40), 0);   // back is free
  EXPECT_EQ(physics.applyPhysicsToUserOffset(m, 12), 12);
  handoff->handed = true;
  // Once the drag belongs to the parent, the same 12 pixels must not move the inner pager as well.
  EXPECT_EQ(physics.applyPhysicsToUserOffset(m, 12), 0);
  handoff->handed = false;
  bool away = true;
  // The second reason to freeze: even with no drag handed over, the child holds still while its
  // parent is away from the child's page.
  handoff->parentAway = [&] { return away; };
  EXPECT_TRUE(handoff->freezeChild());
  away = false;
  EXPECT_FALSE(handoff->freezeChild());
}

// Mounts two pagers, one inside the other. The parent's page 0 holds the forwarder and three days,
// its page 1 the activity view. The inner pager starts on its last day, so a drag to the left is
// overscroll from the first pixel.
class ForwarderTest : public ::testing::Test {
 protected:
  ui::WidgetTester t;
  ui::PageController parent{0};
  ui::PageController inner{2};
  // One object for both the forwarder and the inner physics; with separate ones the physics would
  // not learn of the handoff.
  std::shared_ptr<ParentDragHandoff> handoff = std::make_shared<ParentDragHandoff>();
  std::vector<int> commits, settled;

  void mount(bool enabled = true) {
    ui::WidgetList days;
    for (int i = 0; i < 3; ++i) days.push_back(ui::Center({.child = ui::Text("day " + std::to_string(i))}));
    t.pumpWidget(PageCommitDetector(
        {.controller = &parent,
         .onSettled = [this](int p) { settled.push_back(p); },
         .onCommit = [this](int p) { commits.push_back(p); },
         .child = ui::PageView(
             {.controller = &parent,
              .children = {ParentPageOverscrollForwarder(
                               {.parentController = &parent,
                                .handoff = handoff,
                                .forwardAtEnd = true,
                                .childPage = 0,
                                .enabled = enabled,
                                .child = ui::PageView({.controller = &inner,
                                                       .physics = std::make_shared<NoFutureScrollPhysics>(2, handoff),
                                                       .children = days})}),
                           ui::Center({.child = ui::Text("activity")})}})}));
  }
};

TEST_F(ForwarderTest, OverscrollAtTodayMovesTheParent) {
  mount();
  EXPECT_FALSE(handoff->freezeChild());
  auto g = t.startGesture({300, 400});
  // Ten moves make 150 pixels. The parent is only expected to pass 50, since part of the drag is
  // used up before the handoff.
  for (int i = 0; i < 10; ++i) {
    g.moveBy({-15, 0}, core::Duration::milliseconds(16));
    t.pump();
  }
  EXPECT_GT(parent.offset(), 50);
  EXPECT_EQ(inner.page(), 2.0);
  EXPECT_TRUE(handoff->handed);
  EXPECT_TRUE(handoff->freezeChild());
  // A second finger does not steer the parent.
  double before = parent.offset();
  auto other = t.startGesture({100, 300});
  other.moveBy({200, 0}, core::Duration::milliseconds(16));
  t.pump();
  // Compared exactly: the parent follows the first finger alone, even while the second moves 200
  // pixels the other way.
  EXPECT_EQ(parent.offset(), before);
  other.up();
  // A fast release flings the parent to the activity page.
  g.moveBy({-60, 0}, core::Duration::milliseconds(8));
  g.up();
  t.pumpAndSettle();
  EXPECT_EQ(parent.page(), 1.0);
  EXPECT_FALSE(handoff->handed);
  EXPECT_TRUE(parentAwayFromChildPage(parent, 0));
  // One commit for the whole gesture, though the drag passed through many fractional positions.
  EXPECT_EQ(commits, std::vector<int>{1});
  EXPECT_FALSE(settled.empty());
}

// The two moves add up to 15 pixels, too little to count as a drag, so neither pager moves.
TEST_F(ForwarderTest, UnderTheSlopNothingIsHandedOff) {
  mount();
  auto g = t.startGesture({300, 400});
  g.moveBy({-10, 0}, core::Duration::milliseconds(16));
  t.pump();
  g.moveBy({-5, 0}, core::Duration::milliseconds(16));
  t.pump();
  EXPECT_FALSE(handoff->handed);
  EXPECT_EQ(parent.offset(), 0);
  g.up();
  t.pumpAndSettle();
  EXPECT_EQ(inner.page(), 2.0);
}

// 120 pixels would be plenty for a handoff, so the parent's resting on page 0 comes from the
// disabled flag alone.
TEST_F(ForwarderTest, DisabledNeverHandsOff) {
  mount(false);
  auto g = t.startGesture({300, 400});
  for (int i = 0; i < 6; ++i) {
    g.moveBy({-20, 0}, core::Duration::milliseconds(16));
    t.pump();
  }
  g.up();
  t.pumpAndSettle();
  EXPECT_EQ(parent.page(), 0.0);
  EXPECT_FALSE(handoff->handed);
}

}  // namespace
}  // namespace tessarin
