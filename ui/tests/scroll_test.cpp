/*
 * Drives scroll views, lazy lists and page views through a widget tester and checks where their
 * content lands, which rows exist and which notifications are sent. A controller or a simulated
 * gesture moves the position, a pump lays out the frame, and the checks then read rectangles,
 * texts and the controller's offset. The expected numbers follow from a default surface of 393 by
 * 852, so a content height less 852 is the furthest offset. Helper rows report their state's life
 * to a shared record, which lets the lazy list tests compare the rows alive with those the
 * geometry calls for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "runtime/future_utils.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace ui {
namespace {

WidgetPtr scrollLtr(WidgetPtr w) {
  return Directionality({.textDirection = TextDirection::ltr, .child = std::move(w)});
}

// Builds all n rows at once in a plain column, so row i starts at i times h. This suits the tests
// of scrolling itself; the lazy lists further down use item builders.
WidgetPtr rows(int n, double h) {
  WidgetList kids;
  for (int i = 0; i < n; ++i)
    kids.push_back(SizedBox({.height = h, .child = Text("row " + std::to_string(i))}));
  return Column({.children = kids});
}

struct ScrollLog {
  std::vector<std::string> kinds;
  double lastPixels = 0;
  // Takes the position from whatever notification arrives, but logs a name just for starts, ends
  // and overscrolls. Plain movement in between changes lastPixels and leaves kinds alone.
  bool onNotification(ScrollNotification& n) {
    lastPixels = n.metrics.pixels();
    if (dynamic_cast<ScrollStartNotification*>(&n)) kinds.push_back("start");
    if (dynamic_cast<ScrollEndNotification*>(&n)) kinds.push_back("end");
    if (dynamic_cast<OverscrollNotification*>(&n)) kinds.push_back("over");
    return false;
  }
};

TEST(Scrolling, ControllerJumpsAndAnimatesWithNotifications) {
  WidgetTester t;
  ScrollController controller;
  ScrollLog log;
  t.pumpWidget(scrollLtr(NotificationListener<ScrollNotification>(
      {.onNotification = [&](ScrollNotification& n) { return log.onNotification(n); },
       .child = SingleChildScrollView({.controller = &controller, .child = rows(40, 50)})})));
  // 40 rows of 50 make 2000, less the 852 in view leaves 1148.
  EXPECT_DOUBLE_EQ(controller.position().maxScrollExtent(), 40 * 50 - 852);
  controller.jumpTo(300);
  t.pump();
  // Offset 300 over rows of 50 puts row 6 at the top edge.
  EXPECT_DOUBLE_EQ(t.getRect(find::text("row 6")).top, 0);
  // A jump reports a start and an end at once, with no animation in between.
  EXPECT_EQ(log.kinds, (std::vector<std::string>{"start", "end"}));
  auto done = controller.animateTo(500, core::Duration::milliseconds(200), Curves::linear);
  // This pump starts the animation's clock and moves no time. The next one adds 100 of the 200
  // milliseconds, and on a linear curve from 300 to 500 that is exactly 400.
  t.pump();
  t.pump(core::Duration::milliseconds(100));
  EXPECT_DOUBLE_EQ(controller.offset(), 400);
  t.pumpAndSettle();
  EXPECT_DOUBLE_EQ(controller.offset(), 500);
  EXPECT_TRUE(done.isDone());
  EXPECT_DOUBLE_EQ(log.lastPixels, 500);
}

TEST(Scrolling, DraggingMovesTheContentAndAFlingCarriesOn) {
  WidgetTester t;
  ScrollController controller;
  t.pumpWidget(scrollLtr(SingleChildScrollView({.controller = &controller, .child = rows(40, 50)})));
  t.drag(find::text("row 5"), Offset(0, -200));
  t.pump();
  // The finger moves 200, but the first kTouchSlop of it goes into recognising the drag. The
  // tolerance leaves room for how the gesture is split into moves.
  EXPECT_NEAR(controller.offset(), 200 - kTouchSlop, 2.1) << "the slop is not scrolled";
  double afterDrag = controller.offset();
  t.fling(find::text("row 8"), Offset(0, -200), 2000);
  t.pumpAndSettle();
  // The finger itself accounts for no more than 200 of the distance. The bound of 300 can
  // therefore be met only if the list went on moving after the release.
  EXPECT_GT(controller.offset(), afterDrag + 300) << "the fling's momentum carried it further";
}

TEST(Scrolling, BouncingOverscrollSpringsBackAndClampingReportsOverscroll) {
  WidgetTester t;
  ScrollController controller;
  ScrollLog log;
  auto tree = [&](ScrollPhysicsPtr physics) {
    return scrollLtr(NotificationListener<ScrollNotification>(
        {.onNotification = [&](ScrollNotification& n) { return log.onNotification(n); },
         .child =
             SingleChildScrollView({.controller = &controller, .physics = physics, .child = rows(40, 50)})}));
  };
  // Null physics leaves the choice to the platform's default, which here lets the content go past
  // its edge.
  t.pumpWidget(tree(nullptr));
  auto g = t.startGesture(Offset(100, 100));
  g.moveBy(Offset(0, 100));
  g.moveBy(Offset(0, 100));
  // The check is made while the finger is still down. Once it is lifted, the spring brings the
  // offset back to 0.
  EXPECT_LT(controller.offset(), 0) << "the platform's physics pull past the top";
  g.up();
  t.pumpAndSettle();
  EXPECT_DOUBLE_EQ(controller.offset(), 0);

  // The log is shared by both halves, so it is emptied to keep what the bounce reported out of the
  // clamping check.
  log.kinds.clear();
  t.pumpWidget(tree(std::make_shared<ClampingScrollPhysics>()));
  t.drag(find::text("row 1"), Offset(0, 100));
  // No pump or settle comes first: clamping must refuse the movement during the drag itself, not
  // undo it afterwards. What was refused shows up as an "over" entry instead.
  EXPECT_DOUBLE_EQ(controller.offset(), 0);
  EXPECT_NE(std::find(log.kinds.begin(), log.kinds.end(), "over"), log.kinds.end());
}

TEST(Scrolling, ALazyListBuildsOnlyWhatIsInView) {
  WidgetTester t;
  int built = 0;
  ScrollController controller;
  t.pumpWidget(scrollLtr(ListView({.controller = &controller,
                             .itemExtent = 100.0,
                             .itemBuilder = [&](BuildContext&, int i) -> WidgetPtr {
                               ++built;
                               return Text("item " + std::to_string(i));
                             },
                             .itemCount = 1000,
                             .cacheExtent = 0})));
  // 852 / 100 = 8.52, so items 0 to 8 meet the view. With a cache extent of 0 nothing beyond them
  // is built, and none of the nine is built twice.
  EXPECT_EQ(built, 9);
  EXPECT_TRUE(t.any(find::text("item 8")));
  EXPECT_FALSE(t.any(find::text("item 9")));
  controller.jumpTo(50000);
  t.pump();
  // 50000 / 100 makes item 500 the first in view.
  EXPECT_TRUE(t.any(find::text("item 500")));
  EXPECT_FALSE(t.any(find::text("item 0")));
  // With a fixed extent the end follows from the count alone, 100000 - 852 = 99148, though most
  // items were never built.
  EXPECT_DOUBLE_EQ(controller.position().maxScrollExtent(), 1000 * 100 - 852);
}

// The rows of the cache extent are built and read (a screen reader reaches them) but not
// painted: wholly outside the list's clip, nothing of them would show. A row partly in view is.
TEST(Scrolling, ALazyListPaintsOnlyTheRowsItsClipShows) {
  WidgetTester t;
  // Starting at 250, the view covers 250 to 1102 and the cache widens that to 0 to 1352. Items 0
  // and 12 are thus built although neither is in view.
  ScrollController controller(250);
  t.pumpWidget(scrollLtr(ListView({.controller = &controller,
                             .itemExtent = 100.0,
                             .itemBuilder = [](BuildContext&, int i) -> WidgetPtr { return Text("item " + std::to_string(i)); },
                             .itemCount = 50,
                             .cacheExtent = 250})));
  EXPECT_TRUE(t.any(find::text("item 0")));
  EXPECT_TRUE(t.any(find::text("item 12")));
  EXPECT_TRUE(t.any(find::bySemanticsLabel("item 0")));
  std::vector<std::string> painted;
  // Item 2 spans 200 to 300 and item 11 spans 1100 to 1200, so both are cut by an edge of the view
  // and still painted. Items 1 and 12 lie wholly outside.
  for (int i = 2; i <= 11; ++i) painted.push_back("item " + std::to_string(i));
  EXPECT_EQ(t.paint().texts(), painted);
}

// An endless horizontal centred list (a looping carousel): only the items in view are built,
// far out either way, and item 0 starts at the leading edge, mirrored right to left.
TEST(Scrolling, AnEndlessHorizontalCentredListBuildsWhatIsInViewBothWays) {
  for (TextDirection direction : {TextDirection::ltr, TextDirection::rtl}) {
    WidgetTester t;
    t.setSurfaceSize({390, 200});
    std::set<int> built;
    ScrollController controller(-24);
    t.pumpWidget(Directionality(
        {.textDirection = direction,
         .child = CenteredListView({.scrollDirection = Axis::horizontal,
                                    .controller = &controller,
                                    .leadingCount = std::nullopt,
                                    .trailingCount = std::nullopt,
                                    .itemExtent = 100.0,
                                    .itemBuilder = [&](BuildContext&, int i) -> WidgetPtr {
                                      built.insert(i);
                                      return Text("item " + std::to_string(i));
                                    },
                                    .cacheExtent = 0})}));
    // The view covers -24 to 366. Item -1 ends at 0 and item 3 starts at 300, so five items meet
    // it, the same five in either direction.
    EXPECT_EQ(built, (std::set<int>{-1, 0, 1, 2, 3}));
    Rect first = t.getRect(find::text("item 0"));
    if (direction == TextDirection::ltr) {
      // The offset of -24 leaves a gap of 24 before item 0, measured from the left edge here and
      // from the right edge in the other branch.
      EXPECT_DOUBLE_EQ(first.left, 24);
    } else {
      EXPECT_DOUBLE_EQ(first.right, 390 - 24);
    }
    for (double to : {100000.0 - 24, -100000.0 - 24}) {
      controller.jumpTo(to);
      t.pump();
      // Rounding down matters for negative offsets: -100024 / 100 is -1000.24 and the first item
      // in view is -1001, where a plain cast would give -1000. The view is 390 wide, so the fourth
      // item after it is in view as well.
      int at = int(std::floor(to / 100));
      EXPECT_TRUE(t.any(find::text("item " + std::to_string(at))));
      EXPECT_TRUE(t.any(find::text("item " + std::to_string(at + 4))));
      EXPECT_FALSE(t.any(find::text("item 0")));
      // With no count on either side there is no end to stop at, and the position is kept exactly
      // as asked.
      EXPECT_DOUBLE_EQ(controller.position().pixels(), to);
    }
  }
}

// Rows of their own heights that note when their state lives and when it is disposed.
struct Census {
  std::set<int> live, disposed;
  int built = 0;
};

// The key is made from the index, so a state stays with its row number when the list is built
// again with new heights. The census pointer is not owned and must outlive the rows.
class CensusRow : public StatefulWidget {
 public:
  CensusRow(int index, double height, Census* census)
      : StatefulWidget(Key("row " + std::to_string(index))), index(index), height(height), census(census) {}
  int index;
  double height;
  Census* census;
  std::unique_ptr<StateBase> createState() const override;
};

class CensusRowState : public State<CensusRow> {
 public:
  void initState() override {
    widget().census->live.insert(widget().index);
    ++widget().census->built;
  }
  void dispose() override {
    widget().census->live.erase(widget().index);
    widget().census->disposed.insert(widget().index);
  }
  WidgetPtr build(BuildContext&) override {
    // The height is read from the current widget, not stored in the state, so a list built again
    // with another height resizes a row that is already alive.
    return SizedBox({.height = widget().height, .child = Text("row " + std::to_string(widget().index))});
  }
};

std::unique_ptr<StateBase> CensusRow::createState() const { return std::make_unique<CensusRowState>(); }

// The rows that meet [from, to) when laid out from zero.
std::set<int> rowsMeeting(const std::vector<double>& heights, double from, double to) {
  std::set<int> out;
  double top = 0;
  for (int i = 0; i < int(heights.size()); ++i) {
    // Touching an edge does not count: a row ending exactly at from, or starting exactly at to, is
    // left out.
    if (top + heights[i] > from && top < to) out.insert(i);
    top += heights[i];
  }
  return out;
}

TEST(Scrolling, ALazyListOfItsOwnHeightsKeepsOnlyTheRowsNearTheView) {
  std::vector<double> heights;
  // Gives heights from 40 to 120 in an uneven but repeatable order, beginning 40, 77, 114, 70. The
  // list cannot place rows by multiplying an index.
  for (int i = 0; i < 500; ++i) heights.push_back(40 + (i * 37) % 81);
  Census census;
  WidgetTester t;
  ScrollController controller;
  t.pumpWidget(scrollLtr(ListView({.controller = &controller,
                             .itemBuilder = [&](BuildContext&, int i) -> WidgetPtr {
                               return CensusRow(i, heights[size_t(i)], &census);
                             },
                             .itemCount = 500})));
  // No cache extent is given, so the default of 250 applies. At the top there is nothing before
  // row 0, which leaves 0 to 1102.
  EXPECT_EQ(census.live, rowsMeeting(heights, 0, 852 + 250));
  // Down to the end a screen at a time (the end is known once the last row was laid out).
  for (int step = 0; step < 200 && controller.offset() < controller.position().maxScrollExtent(); ++step) {
    controller.jumpTo(std::min(controller.offset() + 400, controller.position().maxScrollExtent()));
    t.pump();
  }
  double total = 0;
  for (double h : heights) total += h;
  // These two are fatal when they fail, because the checks after them take the list to be exactly
  // at its end.
  ASSERT_DOUBLE_EQ(controller.position().maxScrollExtent(), total - 852);
  ASSERT_DOUBLE_EQ(controller.offset(), total - 852);
  EXPECT_DOUBLE_EQ(t.getRect(find::text("row 499")).bottom, 852);
  double px = controller.offset();
  EXPECT_EQ(census.live, rowsMeeting(heights, px - 250, px + 852 + 250))
      << "the view and the cache extent, no more";
  EXPECT_LE(census.live.size(), 25u);
  // The sum works because the list moved in one direction: no row was built a second time, so no
  // index is in both sets.
  EXPECT_EQ(census.disposed.size() + census.live.size(), size_t(census.built))
      << "every row that left was disposed";
  EXPECT_EQ(t.count(find::byType<CensusRow>()), census.live.size());
}

TEST(Scrolling, ALazyListHoldsTheViewStillWhenRowsAboveItChangeHeight) {
  std::vector<double> heights(100, 100.0);
  Census census;
  WidgetTester t;
  ScrollController controller;
  // The item builder reads heights by reference. Changing an entry and pumping tree() again is how
  // the test resizes a row.
  auto tree = [&] {
    return scrollLtr(ListView({.controller = &controller,
                         .itemBuilder = [&](BuildContext&, int i) -> WidgetPtr {
                           return CensusRow(i, heights[size_t(i)], &census);
                         },
                         .itemCount = 100}));
  };
  t.pumpWidget(tree());
  controller.jumpTo(2000);
  t.pump();
  ASSERT_DOUBLE_EQ(t.getRect(find::text("row 20")).top, 0);
  // A row in the cache above the view grows, and one long gone does too.
  heights[18] = 300;
  heights[3] = 250;
  t.pumpWidget(tree());
  // Row 18 lies at 1800 to 1900, inside the cache that begins at 1750, and grows by 200. That
  // growth has to go upwards: row 19 stays 100 above the view and the offset stays at 2000.
  EXPECT_DOUBLE_EQ(t.getRect(find::text("row 20")).top, 0) << "what the user sees does not move";
  EXPECT_DOUBLE_EQ(t.getRect(find::text("row 19")).top, -100);
  EXPECT_DOUBLE_EQ(controller.offset(), 2000);
  // Back up a step at a time: each step moves what is seen by exactly the step, also when
  // the rows above turn out taller than thought and the offset is corrected under it.
  for (int step = 0; step < 40 && controller.offset() > 0; ++step) {
    int seen = -1;
    for (int i : census.live) {
      Rect r = t.getRect(find::text("row " + std::to_string(i)));
      // Picks the row crossing the height of 400. Its top is at most 400, so after a move of up to
      // 300 it still starts inside the 852 of the view and can be measured again.
      if (r.top <= 400 && r.bottom > 400) seen = i;
    }
    ASSERT_GE(seen, 0);
    double before = t.getRect(find::text("row " + std::to_string(seen))).top;
    // The last step is cut to what is left, so the list is never asked to go above 0.
    double move = std::min(300.0, controller.offset());
    controller.jumpTo(controller.offset() - move);
    t.pump();
    // The row is compared with its own earlier place and not with the offset, since the offset may
    // be corrected once the true heights above are known.
    EXPECT_DOUBLE_EQ(t.getRect(find::text("row " + std::to_string(seen))).top, before + move)
        << "step " << step;
  }
  EXPECT_DOUBLE_EQ(controller.offset(), 0);
  EXPECT_DOUBLE_EQ(t.getRect(find::text("row 0")).top, 0);
  // Rows 0 to 2 are 100 each and row 3 is now 250, so row 4 starts at 550. The growth of a row
  // that was out of reach at the time is found on the way back.
  EXPECT_DOUBLE_EQ(t.getRect(find::text("row 4")).top, 3 * 100 + 250);
}

// A row that can turn into another kind of box (a new render object under the same row).
class Morphing : public StatefulWidget {
 public:
  explicit Morphing(std::string label) : label(std::move(label)) {}
  std::string label;
  std::unique_ptr<StateBase> createState() const override;
};

class MorphingState : public State<Morphing> {
 public:
  bool boxed = false;
  // Setting boxed changes the outermost widget from a SizedBox to a ColoredBox, so the old box
  // cannot be updated and a new one takes its place. The height goes from 60 to 80 as well, which
  // moves the rows below.
  WidgetPtr build(BuildContext&) override {
    WidgetPtr text = Text(widget().label);
    return boxed ? WidgetPtr(
                       ColoredBox({.color = Colors::black, .child = SizedBox({.height = 80, .child = text})}))
                 : WidgetPtr(SizedBox({.height = 60, .child = text}));
  }
};

std::unique_ptr<StateBase> Morphing::createState() const { return std::make_unique<MorphingState>(); }

TEST(Scrolling, ALazyListJumpsFarAndBackAndEndsWhereItsBuilderDoes) {
  // 300 rows of 60, the end known only from the builder.
  WidgetTester t;
  ScrollController controller;
  t.pumpWidget(
      scrollLtr(ListView({.controller = &controller, .itemBuilder = [&](BuildContext&, int i) -> WidgetPtr {
                      // No item count is given; the null widget returned for index 300 is what
                      // tells the list where it ends.
                      return i < 300 ? WidgetPtr(Morphing("row " + std::to_string(i))) : WidgetPtr();
                    }})));
  controller.jumpTo(9000);
  t.pump();
  EXPECT_DOUBLE_EQ(t.getRect(find::text("row 150")).top, 0);
  // Rows 145 to 168 meet the view and 250 either side; what the jump passed was let go.
  EXPECT_EQ(t.count(find::byType<Morphing>()), 24u);
  EXPECT_TRUE(t.any(find::text("row 145")));
  EXPECT_TRUE(t.any(find::text("row 168")));
  // The target lies far beyond the real end of 18000 - 852 = 17148, which the list has not reached
  // yet. The pump lets layout find the end, and settling runs the way back to it.
  controller.jumpTo(100000);
  t.pump();
  t.pumpAndSettle();
  EXPECT_DOUBLE_EQ(controller.position().maxScrollExtent(), 300 * 60 - 852);
  EXPECT_DOUBLE_EQ(controller.offset(), 300 * 60 - 852) << "springs back to the end";
  EXPECT_DOUBLE_EQ(t.getRect(find::text("row 299")).bottom, 852);
  controller.jumpTo(0);
  t.pump();
  EXPECT_DOUBLE_EQ(controller.offset(), 0);
  EXPECT_DOUBLE_EQ(t.getRect(find::text("row 0")).top, 0);
  // A row that rebuilds into another box keeps its place in the list.
  t.state<MorphingState>(find::ancestor(find::text("row 2"), find::byType<Morphing>())).setState([&] {
    t.state<MorphingState>(find::ancestor(find::text("row 2"), find::byType<Morphing>())).boxed = true;
  });
  t.pump();
  // Two rows of 60 put row 2 at 120, as before. It is now 80 high, so row 3 follows at 200 and not
  // at 180.
  EXPECT_EQ(t.getRect(find::text("row 2")).top, 120);
  EXPECT_EQ(t.getRect(find::text("row 3")).top, 200);
}

TEST(PageView, ReportsPageChangesAndMovesByItsController) {
  WidgetTester t;
  PageController pages(2);
  std::vector<int> changes;
  auto tree = [&] {
    return scrollLtr(PageView({.controller = &pages,
                         .onPageChanged = [&](int p) { changes.push_back(p); },
                         .itemBuilder = [](BuildContext&, int i) -> WidgetPtr {
                           return Center({.child = Text("page " + std::to_string(i))});
                         }}));
  };
  t.pumpWidget(tree());
  EXPECT_EQ(pages.page(), 2.0);
  EXPECT_TRUE(t.any(find::text("page 2")));
  EXPECT_FALSE(t.any(find::text("page 1"))) << "only the visible page is built";
  pages.jumpToPage(5);
  t.pump();
  EXPECT_TRUE(t.any(find::text("page 5")));
  auto moved = pages.animateToPage(6, core::Duration::milliseconds(300), Curves::easeOutCubic);
  t.pumpAndSettle();
  EXPECT_EQ(pages.page(), 6.0);
  EXPECT_TRUE(moved.isDone());
  // The finger covers about half the page width and leaves at speed to the left, which turns to
  // the next page.
  t.fling(find::text("page 6"), Offset(-200, 0), 1000);
  t.pumpAndSettle();
  EXPECT_EQ(pages.page(), 7.0);
  // 100 of 393 is about a quarter of a page, too little to turn it without speed.
  t.drag(find::text("page 7"), Offset(100, 0));  // a short slow drag snaps back
  t.pumpAndSettle();
  EXPECT_EQ(pages.page(), 7.0);
  // The starting page 2 is not reported, the jump reports 5 without the pages between, and the
  // drag that snapped back adds no second 7.
  EXPECT_EQ(changes, (std::vector<int>{5, 6, 7}));
}

TEST(PageView, RightToLeftTheNextPageComesInFromTheLeft) {
  WidgetTester t;
  PageController pages(0);
  t.pumpWidget(Directionality({.textDirection = TextDirection::rtl,
                               .child = PageView({.controller = &pages,
                                                  .itemBuilder = [](BuildContext&, int i) -> WidgetPtr {
                                                    return Center({.child = Text("page " + std::to_string(i))});
                                                  }})}));
  auto moved = pages.animateToPage(1, core::Duration::milliseconds(300), Curves::linear);
  t.pump();
  // The pump before this one starts the animation. 150 of 300 milliseconds on a linear curve is
  // then exactly half a page.
  t.pump(core::Duration::milliseconds(150));
  // Half way: page 0 leaves by the right edge, page 1 stands in the left half.
  EXPECT_GT(t.getCenter(find::text("page 0")).dx, 393 / 2.0);
  EXPECT_LT(t.getCenter(find::text("page 1")).dx, 393 / 2.0);
  t.pumpAndSettle();
  // The settled place is compared with a small tolerance, as the centre comes out of
  // floating-point sums.
  EXPECT_NEAR(t.getCenter(find::text("page 1")).dx, 393 / 2.0, 1e-9);
  // A swipe towards the reading direction's end (to the right) moves on.
  t.fling(find::text("page 1"), Offset(200, 0), 1000);
  t.pumpAndSettle();
  EXPECT_EQ(pages.page(), 2.0);
}

TEST(PageView, NeverScrollablePagesIgnoreSwipesAndKeepTheirPage) {
  WidgetTester t;
  PageController pages(1);
  bool show = true;
  auto tree = [&] {
    return scrollLtr(show ? WidgetPtr(PageView({.controller = &pages, .physics = std::make_shared<NeverScrollableScrollPhysics>(),
                                          .children = {Text("zero"), Text("one"), Text("two")}}))
                    : WidgetPtr(SizedBox::shrink()));
  };
  t.pumpWidget(tree());
  t.fling(find::text("one"), Offset(-300, 0), 2000);
  t.pumpAndSettle();
  EXPECT_EQ(pages.page(), 1.0);
  // The physics refuse the user's swipes but not the controller, so the page can still be set from
  // code.
  pages.jumpToPage(2);
  show = false;
  t.pumpWidget(tree());
  // Taking the view away detaches the controller, which the test owns and which lives on. The page
  // reached, 2, then wins over the initial page 1 when a view is attached again.
  EXPECT_FALSE(pages.hasClients());
  show = true;
  t.pumpWidget(tree());
  EXPECT_EQ(pages.page(), 2.0) << "the page is kept for the next view";
}

// A physics that refuses to go past a page and freezes the user's drag on demand.
class StopAt : public ScrollPhysicsOf<StopAt> {
 public:
  explicit StopAt(double lastPage, std::shared_ptr<bool> frozen) : lastPage(lastPage), frozen(std::move(frozen)) {}
  double lastPage;
  std::shared_ptr<bool> frozen;
  double applyPhysicsToUserOffset(const ScrollMetrics& p, double offset) const override {
    return *frozen ? 0.0 : ScrollPhysics::applyPhysicsToUserOffset(p, offset);
  }
  // Returns the part of a move that is refused, with 0 meaning all of it is allowed. On a viewport
  // of 393, page 3 is at 1179; a move to 1200 from there returns 21, so nothing of it is carried
  // out. Moves backwards, and those before the last page, go to the base rule.
  double applyBoundaryConditions(const ScrollMetrics& p, double value) const override {
    if (p.pixels() / p.viewportDimension() >= lastPage && value > p.pixels()) return value - p.pixels();
    return ScrollPhysics::applyBoundaryConditions(p, value);
  }
};

TEST(PageView, CustomPhysicsKeepTheirFieldsAndNestedOverscrollCarriesItsDrag) {
  WidgetTester t;
  PageController outer, inner(3);
  auto frozen = std::make_shared<bool>(false);
  std::vector<double> overscrolls;
  std::vector<int> depths;
  t.pumpWidget(scrollLtr(NotificationListener<ScrollNotification>(
      {.onNotification =
           [&](ScrollNotification& n) {
             depths.push_back(n.depth);
             // An overscroll carries drag details when a finger caused it, so those from a
             // settling animation are not collected.
             if (auto* o = dynamic_cast<OverscrollNotification*>(&n); o && o->dragDetails)
               overscrolls.push_back(o->overscroll);
             return false;
           },
       .child = PageView({.controller = &outer,
                          .children = {PageView({.controller = &inner,
                                                 .physics = std::make_shared<StopAt>(3, frozen),
                                                 .itemBuilder = [](BuildContext&, int i) -> WidgetPtr {
                                                   return Text("day " + std::to_string(i));
                                                 }}),
                                       Text("centre")}})})));
  t.drag(find::text("day 3"), Offset(-100, 0));
  t.pumpAndSettle();
  EXPECT_EQ(inner.page(), 3.0) << "no page past the last";
  ASSERT_FALSE(overscrolls.empty());
  // Pushing forwards past the last page gives a positive overscroll, which tells a listener the
  // direction of the drag.
  EXPECT_GT(overscrolls.back(), 0);
  EXPECT_NE(std::find(depths.begin(), depths.end(), 1), depths.end()) << "the inner pager's notifications come one level deep";
  *frozen = true;
  // Moving back is something the boundary rule permits. With the flag set the drag is turned into
  // an offset of 0 before that rule comes into play.
  t.drag(find::text("day 3"), Offset(100, 0));
  t.pumpAndSettle();
  EXPECT_EQ(inner.page(), 3.0) << "a frozen pager does not move";
}

}  // namespace
}  // namespace ui
