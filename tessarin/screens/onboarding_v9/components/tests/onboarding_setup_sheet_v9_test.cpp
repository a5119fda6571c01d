// The set-up sheet: its frame, the keyed cross-fade, the note's one line and the value the
// sheet closes with.

#include <gtest/gtest.h>

#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_setup_sheet_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"
#include "ui/widgets/navigator.h"

namespace tessarin {
namespace {

using testing::inV9App;

// Checks the set-up sheet first as a plain widget in a box of known height, then as a modal route
// opened from a page. The sheet helper builds it from a step key and a body text, and pumping it
// again into the same tester is what shows whether a change fades or swaps at once. The route test
// opens the sheet twice, ending it once with a value and once by the barrier, and reads the future
// each time.
class SetupSheetV9 : public testing::V9Test {};

ui::WidgetPtr sheet(std::string key, std::string body, bool edgeToEdge = false) {
  // The fixed 500 gives the frame a known height to take its share of. The body asks for infinite
  // width so that its left edge shows the sheet's padding and not its own size.
  return ui::SizedBox({.height = 500,
                       .child = OnboardingSetupSheetV9({.label = "Fajr Smart Alarm",
                                                        .stepKey = std::move(key),
                                                        .screenProperties = {{"sheet", "fajr_alarm_setup"}, {"page_index", "0"}},
                                                        .body = ui::SizedBox({.width = ui::kInfinity, .child = ui::Text(body)}),
                                                        .edgeToEdge = edgeToEdge})});
}

TEST_F(SetupSheetV9, TheFrameAndItsPadding) {
  ui::WidgetTester t;
  t.pumpWidget(inV9App(ui::Align({.alignment = ui::Alignment::topLeft(), .child = sheet("permission", "body")})));
  // 90 % of the 500 the sheet may take.
  const ui::Rect frame = t.getRect(ui::find::descendant(ui::find::byType<OnboardingSetupSheetV9>(), ui::find::byType<ui::DecoratedBox>()).first());
  EXPECT_NEAR(frame.height(), 450, 1e-9);
  EXPECT_NEAR(t.getRect(ui::find::text("body")).left, 28, 1e-9);
  EXPECT_NEAR(t.getRect(ui::find::text("Fajr Smart Alarm")).top - frame.top, 28, 1e-9);
  const auto& label = t.widget<ui::Text>(ui::find::text("Fajr Smart Alarm"));
  EXPECT_EQ(label.args.style->color, OnboardingV9Colors::peach);
  const auto& scope = t.widget<ScreenshotScope>(ui::find::byType<ScreenshotScope>());
  EXPECT_TRUE(scope.args.active);
  // The map given as screenProperties must reach the scope as its labels, under the same keys.
  EXPECT_EQ(scope.args.labels.at("sheet"), "fajr_alarm_setup");
  // Edge to edge: the body runs to the sides, the label keeps its padding.
  t.pumpWidget(inV9App(ui::Align({.alignment = ui::Alignment::topLeft(), .child = sheet("permission", "body", true)})));
  EXPECT_NEAR(t.getRect(ui::find::text("body")).left, 0, 1e-9);
  // A lower bound is enough here: what matters is that the label does not move to the edge along
  // with the body.
  EXPECT_GE(t.getRect(ui::find::text("Fajr Smart Alarm")).left, 28);
}

TEST_F(SetupSheetV9, OnlyANewStepKeyCrossFades) {
  ui::WidgetTester t;
  auto show = [&](std::string key, std::string body) { t.pumpWidget(inV9App(sheet(std::move(key), std::move(body)))); };
  show("permission", "first");
  // The key is unchanged, so the new body replaces the old one at once and no copy of "first" is
  // left fading.
  show("permission", "second");
  EXPECT_FALSE(t.any(ui::find::text("first")));
  EXPECT_TRUE(t.any(ui::find::text("second")));
  show("setup", "third");
  // 110 ms into the fade both bodies are in the tree; at 230 ms the old one must have been
  // removed.
  t.pump(core::Duration::milliseconds(110));
  EXPECT_TRUE(t.any(ui::find::text("second")));  // fading out
  EXPECT_TRUE(t.any(ui::find::text("third")));
  t.pump(core::Duration::milliseconds(120));
  EXPECT_FALSE(t.any(ui::find::text("second")));
  // At once with reduced motion.
  t.updateView([](ui::ViewConfiguration& v) { v.disableAnimations = true; });
  show("done", "fourth");
  // No time passes in this pump, so a fade of any length would still show "third".
  t.pump();
  EXPECT_FALSE(t.any(ui::find::text("third")));
}

TEST_F(SetupSheetV9, ALongNoteEndsWithAnEllipsis) {
  ui::WidgetTester t;
  const std::string note = "Zandrel cannot see any of your data, not now and not ever, whatever you choose here";
  t.pumpWidget(inV9App(ui::Center({.child = ui::SizedBox({.width = 200, .child = OnboardingSetupSheetPrivacyNoteV9(note)})})));
  const auto& text = t.widget<ui::Text>(ui::find::text(note));
  EXPECT_EQ(text.args.maxLines, 1);
  EXPECT_EQ(text.args.overflow, ui::TextOverflow::ellipsis);
  // The text gets at most 180 of the 200, with 14 and 6 kept free beside it.
  EXPECT_LE(t.getRect(ui::find::text(note)).width(), 200 - 14 - 6);
  // The limit is two lines' height, 33.8, so a note that wrapped would fail even with the right
  // arguments set.
  EXPECT_LT(t.getRect(ui::find::text(note)).height(), 2 * 13 * 1.3);
}

TEST_F(SetupSheetV9, TheSheetGivesItsValueAndNothingWhenDismissed) {
  ui::WidgetTester t;
  // Filled in by the builder below. The page stays mounted under the sheets, so both calls of
  // open() can use the same context.
  ui::BuildContext* page = nullptr;
  t.pumpWidget(inV9App(ui::Builder([&](ui::BuildContext& c) -> ui::WidgetPtr {
    page = &c;
    return ui::SizedBox::expand();
  })));
  auto open = [&] {
    return showOnboardingSetupSheetV9<std::string>(*page, [](ui::BuildContext& c) -> ui::WidgetPtr {
      // The sheet's own context, not the page's, is what the tap handler pops. The value is made a
      // std::string to match the type the sheet is opened with.
      ui::BuildContext* self = &c;
      return OnboardingSetupSheetV9({.label = "Orvessa",
                                     .stepKey = "orvessa_permission_step",
                                     .body = ui::GestureDetector({.onTap = [self] { ui::Navigator::pop(*self, std::string("alarm_set")); },
                                                                  .child = ui::Text("Continue")})});
    });
  };
  auto closed = open();
  t.pumpAndSettle();
  ASSERT_EQ(t.openSheets().size(), 1u);
  const auto* route = dynamic_cast<const ui::ModalBottomSheetRoute*>(t.openSheets()[0].route);
  // Stops the test here if the route has another type, since the next line dereferences it.
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(route->barrierColor(), ui::Color(0xB8000000));
  t.tap(ui::find::text("Continue"));
  t.pumpAndSettle();
  // The future has to be done before its value is read, so a sheet that did not close fails here.
  ASSERT_TRUE(closed.isDone());
  EXPECT_EQ(closed.get(), std::optional<std::string>("alarm_set"));

  auto dismissed = open();
  t.pumpAndSettle();
  t.tapAt({200, 20});  // the barrier above the sheet
  t.pumpAndSettle();
  ASSERT_TRUE(dismissed.isDone());
  // Dismissal still completes the future, with an empty optional, so a caller can tell it from any
  // string.
  EXPECT_EQ(dismissed.get(), std::nullopt);
}

}  // namespace
}  // namespace tessarin
