// The v4 pages' shared pieces: the footer's room, fade and plate, a tapped answer lifted above it, the
// body that fills or scrolls, the back button in three languages and the list's top fade.

#include "tessarin/screens/onboarding_v4/components/onboarding_v4_components.h"

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "ui/testing/screen_checks.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using testing::inV9App;

class OnboardingV4Components : public testing::V9Test {};

TEST_F(OnboardingV4Components, TheFooterKeepsItsRoomAndFadesIntoThePageNavy) {
  // The room to reserve under a list, 158 with the anonymity note and 112 without it, on the
  // 852-high test screen. It scales with the height: twice 852 gives 2 × 112 = 224.
  EXPECT_DOUBLE_EQ(OnboardingFloatingFooter::scrollPadding(true), 158);
  EXPECT_DOUBLE_EQ(OnboardingFloatingFooter::scrollPadding(false), 112);
  screenHeight(852 * 2);
  EXPECT_DOUBLE_EQ(OnboardingFloatingFooter::scrollPadding(false), 224);
  // Back to the normal height, because the positions below are worked out for a screen of 393 by
  // 852.
  screenHeight(852);

  ui::WidgetTester t;
  t.pumpWidget(inV9App(ui::Stack({.children = {ui::SizedBox::expand(),
                                               OnboardingFloatingFooter({ui::SizedBox({.height = 40, .child = ui::Text("Next")}),
                                                                         OnboardingAnonymousNote()})}})));
  const ui::Rect footer = t.getRect(ui::find::byType<OnboardingFloatingFooter>());
  // The footer's own height is left open. What is fixed is that it spans the full width and ends
  // at the bottom edge.
  EXPECT_EQ(footer, ui::Rect::fromLTRB(0, 852 - footer.height(), 393, 852));
  EXPECT_NEAR(t.getRect(ui::find::text("Next")).top - footer.top, 30, 1e-9);
  const auto& box = t.widget<ui::DecoratedBox>(
      ui::find::descendant(ui::find::byType<OnboardingFloatingFooter>(), ui::find::byType<ui::DecoratedBox>()).first());
  // The fade over the 30 above the children: clear, 94 % at 0.6, the navy whole at its foot;
  // under the children the navy is whole.
  const auto& fade = std::get<ui::LinearGradient>(*box.decoration.gradient);
  // The clear end carries the same navy with alpha 0, so only the opacity changes along the fade
  // and not the hue. 0xF0 is 240 of 255, the 94 %.
  EXPECT_EQ(fade.colors, (std::vector<ui::Color>{ui::Color(0x00002449), ui::Color(0xF0002449), ui::Color(0xFF002449)}));
  EXPECT_EQ(fade.stops, (std::vector<double>{0, 0.6, 1}));
  EXPECT_EQ(t.getRect(ui::find::descendant(ui::find::byType<OnboardingFloatingFooter>(), ui::find::byType<ui::DecoratedBox>())
                          .first()),
            ui::Rect::fromLTWH(0, footer.top, 393, 30));
  const auto& plate = t.widget<ui::ColoredBox>(
      ui::find::descendant(ui::find::byType<OnboardingFloatingFooter>(), ui::find::byType<ui::ColoredBox>()).first());
  EXPECT_EQ(plate.color, ui::Color(0xFF002449));
  // The plate starts at footer.top + 30, exactly where the fade ends, so there is neither a gap
  // nor an overlap between the two.
  EXPECT_EQ(t.getRect(ui::find::descendant(ui::find::byType<OnboardingFloatingFooter>(), ui::find::byType<ui::ColoredBox>()).first()),
            ui::Rect::fromLTRB(0, footer.top + 30, 393, 852));
  EXPECT_TRUE(t.any(ui::find::text("All your answers will be anonymous")));
}

// A list of answer cards under the footer, as the question pages lay it (the age question in
// German puts its last card under the note): nothing of a card shows through the note or the
// button, where the navy stands whole; the cards fade out in the 30 above them.
TEST_F(OnboardingV4Components, NoAnswerShowsThroughTheFootersNoteOrButton) {
  ui::WidgetTester t;
  ui::WidgetList cards;
  // Each card takes 64 plus a margin of 15, so twelve make 948. That is more than the 852 of the
  // screen, which puts cards under the footer without any scrolling.
  for (int i = 0; i < 12; ++i)
    cards.push_back(ui::Container({.color = ui::Color(0xFF00193E),
                                   .height = 64.0,
                                   .margin = ui::EdgeInsets::only(0, 0, 0, 15),
                                   .child = ui::Center({.child = ui::Text("Answer " + std::to_string(i))})}));
  // The footer comes second in the stack and is therefore painted over the list. In the other
  // order the cards would cover it.
  t.pumpWidget(inV9App(ui::Stack({.children = {ui::ListView({.padding = ui::EdgeInsets::only(0, 0, 0, OnboardingFloatingFooter::scrollPadding(true)),
                                                             .children = std::move(cards)}),
                                               OnboardingFloatingFooter({OnboardingAnonymousNote(),
                                                                         ui::SizedBox({.height = 49, .child = ui::Text("Next")})})}})));
  (void)t.renderToImage();
  for (const char* part : {"All your answers will be anonymous", "Next"}) {
    EXPECT_EQ(ui::drawnOverOrUnder(t, ui::find::text(part)), std::vector<std::string>{}) << part;
  }
}

TEST_F(OnboardingV4Components, ATappedAnswerUnderTheFooterIsLiftedAboveIt) {
  ui::WidgetTester t;
  const double padding = OnboardingFloatingFooter::scrollPadding(false);
  ui::WidgetList cards;
  // Twelve cards of 90 make 1080, which leaves 1080 − 852 = 228 to scroll, more than the 54 needed
  // below.
  for (int i = 0; i < 12; ++i)
    cards.push_back(ui::Builder([i, padding](ui::BuildContext& context) -> ui::WidgetPtr {
      // Each card has its own Builder, so the context handed on is that of the tapped card and its
      // position can be found. The pointer is good only while the card is mounted.
      ui::BuildContext* self = &context;
      // The opaque behaviour makes the whole 393 by 90 area take the tap. The taps by position
      // below do not land on the card's text.
      return ui::GestureDetector({.onTap = [self, padding] { ensureOnboardingAnswerVisibleAboveFooter(*self, padding); },
                                  .behavior = ui::HitTestBehavior::opaque,
                                  .child = ui::SizedBox({.width = 393, .height = 90, .child = ui::Text("Answer " + std::to_string(i))})});
    }));
  ui::ScrollController controller;
  t.pumpWidget(inV9App(ui::Stack({.children = {ui::SingleChildScrollView({.controller = &controller,
                                                                           .child = ui::Column({.children = cards})}),
                                               OnboardingFloatingFooter({ui::SizedBox({.height = 60})})}})));
  // The band ends at 852 − 112 + 16 = 756: Answer 7 (630-720) stays, Answer 8 (720-810) rises by 54.
  t.tap(ui::find::text("Answer 7"));
  t.pumpAndSettle();
  EXPECT_EQ(controller.offset(), 0);
  // Tapped by position, 5 below the top edge of Answer 8 at 720, as the lower part of that card
  // lies behind the footer.
  t.tapAt({196, 725});
  t.pump();
  t.pump(core::Duration::milliseconds(10));
  t.pump(core::Duration::milliseconds(100));
  // An offset strictly between 0 and 54 part of the way through shows that the list is animated to
  // its place and does not jump.
  EXPECT_GT(controller.offset(), 0);
  EXPECT_LT(controller.offset(), 54);
  t.pumpAndSettle();
  // The card's bottom at 810 less the band's end at 756 gives 54.
  EXPECT_NEAR(controller.offset(), 54, 1e-6);
  // Answer 0, now cut at the top, comes down to 8 below it.
  t.tapAt({196, 30});
  // With the list at 54, y = 30 is 84 in the content, inside Answer 0 (0-90). Standing 8 below the
  // top would take an offset of −8, so the list stops at its start, 0.
  t.pumpAndSettle();
  EXPECT_NEAR(controller.offset(), 0, 1e-6);
  // A page gone before the next frame moves nothing and keeps nothing.
  t.tapAt({196, 725});
  // No frame is pumped between the tap and this replacement, so the request to scroll is still
  // waiting when its card goes away. The test passes if the later pump gets through without
  // touching the card.
  t.pumpWidget(inV9App(ui::SizedBox::shrink()));
  t.pump(core::Duration::milliseconds(300));
}

TEST_F(OnboardingV4Components, TheBodyFillsThePageWhenItFitsAndScrollsWhenItDoesNot) {
  ui::WidgetTester t;
  t.pumpWidget(inV9App(OnboardingFillOrScroll({.children = {ui::Text("top"), ui::Spacer(), ui::SizedBox({.height = 40, .child = ui::Text("end")})},
                                               .crossAxisAlignment = ui::CrossAxisAlignment::start})));
  // The Spacer takes up the free height, so the last child touches 852 only if the body is
  // stretched to the whole page.
  EXPECT_NEAR(t.getRect(ui::find::text("end")).bottom, 852, 1e-9);
  EXPECT_NEAR(t.getRect(ui::find::text("top")).left, 0, 1e-9);
  ui::WidgetList tall;
  // Twenty rows of 100 make 2000, well over the 852 available, so this body has to scroll.
  for (int i = 0; i < 20; ++i) tall.push_back(ui::SizedBox({.height = 100, .child = ui::Text("row " + std::to_string(i))}));
  t.pumpWidget(inV9App(OnboardingFillOrScroll({.children = tall})));
  t.drag(ui::find::text("row 3"), {0, -500});
  t.pumpAndSettle();
  // Row 1 ends at 200, so any scroll beyond 200 hides it. The drag of 500 leaves ample margin for
  // distance lost before the drag is recognised.
  EXPECT_LT(t.getRect(ui::find::text("row 1")).bottom, 0);
}

TEST_F(OnboardingV4Components, TheBackButtonSitsAtTheStartAndSpeaksTheToolkitsBack) {
  struct Case {
    const char* lang;
    bool rtl, longPress;
    const char* label;
  };
  const Case cases[] = {{"en", false, false, "Back"}, {"de", false, true, "Zur\u00fcck"}, {"ar", true, true, "\u0631\u062c\u0648\u0639"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    int backs = 0, holds = 0;
    // Stays empty when the case has no long press, so the button is also tested without that
    // handler.
    std::function<void()> hold;
    if (c.longPress) hold = [&] { ++holds; };
    ui::WidgetTester t;
    t.pumpWidget(inV9App(ui::Stack({.children = {OnboardingBackButton({.onPressed = [&] { ++backs; }, .onLongPress = hold})}}), c.rtl,
                         c.lang));
    auto target = ui::find::descendant(ui::find::byType<OnboardingBackButton>(), ui::find::byType<ui::GestureDetector>());
    const ui::Rect r = t.getRect(target);
    // The start edge follows the reading direction: 10 from the left in English and German, 10
    // from the right in Arabic, where the right side is at 393 − 10 = 383.
    if (c.rtl)
      EXPECT_NEAR(r.right, 393 - 10, 1e-9);
    else
      EXPECT_NEAR(r.left, 10, 1e-9);
    EXPECT_NEAR(r.top, 0, 1e-9);
    EXPECT_EQ(r.height(), 49);
    t.tap(target);
    t.longPress(target);
    // One tap and one long press have gone by. The long press must not count as a back, whether or
    // not a handler for it was given.
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(holds, c.longPress ? 1 : 0);
    auto tree = t.semantics();
    const auto* node = tree.findByLabel(c.label);
    // Stops here if no node bears the label, since the pointer is used right after.
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->flags.isButton);
    // The semantic action has to reach the same callback as a touch, which takes the count from 1
    // to 2.
    EXPECT_TRUE(node->performAction(ui::SemanticsAction::tap));
    EXPECT_EQ(backs, 2);
    EXPECT_TRUE(t.any(ui::find::byKey(ui::Key(OnboardingBackButton::kSemanticsKey))));
  }
}

TEST_F(OnboardingV4Components, TheListTopFadeLetsTapsThrough) {
  ui::WidgetTester t;
  int taps = 0;
  t.pumpWidget(inV9App(ui::Stack({.children = {ui::GestureDetector({.onTap = [&] { ++taps; },
                                                                    .behavior = ui::HitTestBehavior::opaque,
                                                                    .child = ui::SizedBox::expand()}),
                                               ui::Positioned({.left = 0, .top = 0, .right = 0, .child = OnboardingListTopFade()})}})));
  EXPECT_EQ(t.getRect(ui::find::byType<OnboardingListTopFade>()).height(), 12);
  // y = 5 lies within the 12-high fade, which is on top in the stack. The detector below counts
  // the tap only if the fade does not take it.
  t.tapAt({100, 5});
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace tessarin
