#include <gtest/gtest.h>

#include "runtime/future_utils.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace ui {
namespace {

WidgetPtr ltr(WidgetPtr w) {
  return Directionality({.textDirection = TextDirection::ltr, .child = std::move(w)});
}

WidgetPtr rows(int n, double h) {
  WidgetList kids;
  for (int i = 0; i < n; ++i)
    kids.push_back(SizedBox({.height = h, .child = Text("row " + std::to_string(i))}));
  return Column({.children = kids});
}

struct ScrollLog {
  std::vector<std::string> kinds;
  double lastPixels = 0;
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
  t.pumpWidget(ltr(NotificationListener<ScrollNotification>(
      {.onNotification = [&](ScrollNotification& n) { return log.onNotification(n); },
       .child = SingleChildScrollView({.controller = &controller, .child = rows(40, 50)})})));
  EXPECT_DOUBLE_EQ(controller.position().maxScrollExtent(), 40 * 50 - 852);
  controller.jumpTo(300);
  t.pump();
  EXPECT_DOUBLE_EQ(t.getRect(find::text("row 6")).top, 0);
  EXPECT_EQ(log.kinds, (std::vector<std::string>{"start", "end"}));
  auto done = controller.animateTo(500, core::Duration::milliseconds(200), Curves::linear);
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
  t.pumpWidget(ltr(SingleChildScrollView({.controller = &controller, .child = rows(40, 50)})));
  t.drag(find::text("row 5"), Offset(0, -200));
  t.pump();
  EXPECT_NEAR(controller.offset(), 200 - kTouchSlop, 2.1) << "the slop is not scrolled";
  double afterDrag = controller.offset();
  t.fling(find::text("row 8"), Offset(0, -200), 2000);
  t.pumpAndSettle();
  EXPECT_GT(controller.offset(), afterDrag + 300) << "the fling's momentum carried it further";
}

TEST(Scrolling, BouncingOverscrollSpringsBackAndClampingReportsOverscroll) {
  WidgetTester t;
  ScrollController controller;
  ScrollLog log;
  auto tree = [&](ScrollPhysicsPtr physics) {
    return ltr(NotificationListener<ScrollNotification>(
        {.onNotification = [&](ScrollNotification& n) { return log.onNotification(n); },
         .child =
             SingleChildScrollView({.controller = &controller, .physics = physics, .child = rows(40, 50)})}));
  };
  t.pumpWidget(tree(nullptr));
  auto g = t.startGesture(Offset(100, 100));
  g.moveBy(Offset(0, 100));
  g.moveBy(Offset(0, 100));
  EXPECT_LT(controller.offset(), 0) << "the platform's physics pull past the top";
  g.up();
  t.pumpAndSettle();
  EXPECT_DOUBLE_EQ(controller.offset(), 0);

  log.kinds.clear();
  t.pumpWidget(tree(std::make_shared<ClampingScrollPhysics>()));
  t.drag(find::text("row 1"), Offset(0, 100));
  EXPECT_DOUBLE_EQ(controller.offset(), 0);
  EXPECT_NE(std::find(log.kinds.begin(), log.kinds.end(), "over"), log.kinds.end());
}

TEST(Scrolling, ALazyListBuildsOnlyWhatIsInView) {
  WidgetTester t;
  int built = 0;
  ScrollController controller;
  t.pumpWidget(ltr(ListView({.controller = &controller,
                             .itemExtent = 100.0,
                             .itemBuilder = [&](BuildContext&, int i) -> WidgetPtr {
                               ++built;
                               return Text("item " + std::to_string(i));
                             },
                             .itemCount = 1000,
                             .cacheExtent = 0})));
  EXPECT_EQ(built, 9);
  EXPECT_TRUE(t.any(find::text("item 8")));
  EXPECT_FALSE(t.any(find::text("item 9")));
  controller.jumpTo(50000);
  t.pump();
  EXPECT_TRUE(t.any(find::text("item 500")));
  EXPECT_FALSE(t.any(find::text("item 0")));
  EXPECT_DOUBLE_EQ(controller.position().maxScrollExtent(), 1000 * 100 - 852);
}

TEST(PageView, ReportsPageChangesAndMovesByItsController) {
  WidgetTester t;
  PageController pages(2);
  std::vector<int> changes;
  auto tree = [&] {
    return ltr(PageView({.controller = &pages,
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
  t.fling(find::text("page 6"), Offset(-200, 0), 1000);
  t.pumpAndSettle();
  EXPECT_EQ(pages.page(), 7.0);
  t.drag(find::text("page 7"), Offset(100, 0));  // a short slow drag snaps back
  t.pumpAndSettle();
  EXPECT_EQ(pages.page(), 7.0);
  EXPECT_EQ(changes, (std::vector<int>{5, 6, 7}));
}

TEST(PageView, NeverScrollablePagesIgnoreSwipesAndKeepTheirPage) {
  WidgetTester t;
  PageController pages(1);
  bool show = true;
  auto tree = [&] {
    return ltr(show ? WidgetPtr(PageView({.controller = &pages, .physics = std::make_shared<NeverScrollableScrollPhysics>(),
                                          .children = {Text("zero"), Text("one"), Text("two")}}))
                    : WidgetPtr(SizedBox::shrink()));
  };
  t.pumpWidget(tree());
  t.fling(find::text("one"), Offset(-300, 0), 2000);
  t.pumpAndSettle();
  EXPECT_EQ(pages.page(), 1.0);
  pages.jumpToPage(2);
  show = false;
  t.pumpWidget(tree());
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
  t.pumpWidget(ltr(NotificationListener<ScrollNotification>(
      {.onNotification =
           [&](ScrollNotification& n) {
             depths.push_back(n.depth);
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
  EXPECT_GT(overscrolls.back(), 0);
  EXPECT_NE(std::find(depths.begin(), depths.end(), 1), depths.end()) << "the inner pager's notifications come one level deep";
  *frozen = true;
  t.drag(find::text("day 3"), Offset(100, 0));
  t.pumpAndSettle();
  EXPECT_EQ(inner.page(), 3.0) << "a frozen pager does not move";
}

}  // namespace
}  // namespace ui
