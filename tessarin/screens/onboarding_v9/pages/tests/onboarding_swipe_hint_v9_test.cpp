// The reveal page's page dots: the pin and one dot per further page, the lit mark following the
// pager's rounded page (halfway moves it), the pin lit before the pager is laid out.

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_swipe_hint_v9.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {
namespace {

using onboarding_v9::SwipeHint;

// Pumps the marks beneath a two-page pager, both on one controller, and reads each mark's opacity
// to see which is lit. Moving the controller is the only input; the lit mark has 0.95 and the
// others 0.35.
class SwipeHintV9 : public testing::V9Test {
 protected:
  void show(bool rtl = false) {
    ui::WidgetList pages;
    for (int i = 0; i < 2; ++i) pages.push_back(ui::SizedBox({.width = 400, .height = 400}));
    t.pumpWidget(testing::inV9App(
        ui::Column({.children = {ui::SizedBox({.width = 400, .height = 400,
                                               .child = ui::PageView({.controller = &pager, .children = std::move(pages)})}),
                                 SwipeHint(pager, 2)}}),
        rtl));
  }
  // Reads the target opacity from each widget, not the value being animated, so one pump after a
  // jump is enough.
  std::vector<double> opacities() {
    std::vector<double> out;
    for (auto* e : t.elements(ui::find::byType<ui::AnimatedOpacity>()))
      out.push_back(static_cast<const ui::AnimatedOpacity&>(e->widget()).args.opacity);
    return out;
  }
  // Members are destroyed in reverse order, so this must stay declared before the tester.
  ui::PageController pager;  // outlives the tree
  ui::WidgetTester t;
};

TEST_F(SwipeHintV9, TheLitMarkMovesOnceASwipePassesHalfway) {
  show();
  EXPECT_EQ(t.count(ui::find::byType<SVGImage>()), 1u);
  EXPECT_EQ(opacities(), (std::vector<double>{0.95, 0.35}));
  struct Case {
    double page;
    std::vector<double> want;
  };
  // 0.49 rounds to page 0 and 0.5 to page 1; the closing 0.2 shows the light coming back.
  for (const Case& c : {Case{0.49, {0.95, 0.35}}, Case{0.5, {0.35, 0.95}}, Case{1.0, {0.35, 0.95}}, Case{0.2, {0.95, 0.35}}}) {
    // Pages are 400 wide, so 0.49 becomes an offset of 196.
    pager.jumpTo(c.page * 400);
    t.pump();
    EXPECT_EQ(opacities(), c.want) << "page " << c.page;
  }
}

TEST_F(SwipeHintV9, BeforeThePagerIsLaidOutThePinIsLit) {
  // The controller has no pager attached yet, and the answer must be page 0 rather than a failure.
  EXPECT_EQ(SwipeHint::currentPage(pager), 0);
  t.pumpWidget(testing::inV9App(SwipeHint(pager, 3)));
  EXPECT_EQ(opacities(), (std::vector<double>{0.95, 0.35, 0.35}));
}

TEST_F(SwipeHintV9, InRightToLeftThePinStandsAtTheRightEnd) {
  for (bool rtl : {false, true}) {
    show(rtl);
    const auto pin = t.getRect(ui::find::byType<SVGImage>());
    // The dot is recognised by its width alone, so a change of its size must be made here too.
    const auto dot = t.getRect(ui::find::byWidgetPredicate([](const ui::Widget& w) {
      const auto* c = dynamic_cast<const ui::Container*>(&w);
      return c && c->args.width == 7.0;
    }));
    EXPECT_EQ(pin.left > dot.left, rtl);
  }
}

}  // namespace
}  // namespace tessarin
