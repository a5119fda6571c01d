// The mock system alert: the look by system version, a card that never grows, where the arrow
// points, the one button that reacts, the bob and the centring.

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_v9/components/onboarding_system_alert_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

using Look = OnboardingSystemAlertStyleV9;
using testing::inV9App;

// Builds the alert from one set of arguments and checks its geometry, its taps and its motion. The
// fixture holds the tap count that the target's callback raises, and two finders for the parts
// that carry no text: the arrow and the ring around the card. Sizes are checked against a screen
// height of 852, at which the scale is 1. The motion tests step the clock by hand and also check
// that no frame stays scheduled once things are still.
class SystemAlertV9 : public testing::V9Test {
 protected:
  int taps = 0;
  // The target and the preferred button are both index 1, so a list needs at least two buttons,
  // with the one to press second. The callback captures the fixture, which must outlive the
  // widget.
  OnboardingSystemAlertV9::Args alert(std::vector<std::string> buttons, bool stacked = false,
                                      Look::Value look = Look::glass26) {
    return {.title = "Allow “Zandrel” to schedule alarms and timers?",
            .body = "This will allow the app to schedule alarms.",
            .buttons = std::move(buttons),
            .target = {.index = 1, .onTap = [this] { ++taps; }, .label = "Allow alarms", .key = "target"},
            .stacked = stacked,
            .preferred = 1,
            .look = look};
  }
  static ui::Finder arrow() {
    return ui::find::byWidgetPredicate([](const ui::Widget& w) {
      const auto* p = dynamic_cast<const ui::CustomPaint*>(&w);
      // A CustomPaint without a painter is passed over, as a dynamic_cast of null gives null.
      return p && dynamic_cast<const onboarding_v9::CurvedArrowPainter*>(p->painter.get());
    });
  }
  static ui::Finder ring() {
    // The ring is the first Container inside the alert. Another Container placed around or ahead
    // of it would be measured in its stead.
    return ui::find::descendant(ui::find::byType<OnboardingSystemAlertV9>(), ui::find::byType<ui::Container>()).first();
  }
};

TEST_F(SystemAlertV9, TheLookFollowsTheFirstDigitsOfTheSystemVersion) {
  // The first run of digits decides, so a prefix such as "iOS " does no harm. Text without digits,
  // or a number too large for a 64-bit integer, gets the newest look instead of an error.
  const std::pair<const char*, Look::Value> cases[] = {
      {"17.5", Look::classic}, {"iOS 18.2", Look::classic}, {"26.0", Look::glass26}, {"26.1", Look::glass26},
      {"27", Look::glass27},   {"abc", Look::glass27},      {"", Look::glass27},     {"99999999999999999999", Look::glass27},
  };
  for (const auto& [text, look] : cases) EXPECT_EQ(Look::resolve(text), look) << text;
}

TEST_F(SystemAlertV9, TheCardShrinksOnShortScreensButNeverGrows) {
  screenHeight(700);
  EXPECT_DOUBLE_EQ(OnboardingSystemAlertV9::pt(320), 320 * 700 / 852.0);
  // pt gives the smaller of the value and its scaled form. For a negative value that works the
  // other way round: at 700 the scaled -0.35 is larger, so -0.43 stays, while at 932 it becomes
  // about -0.47.
  EXPECT_DOUBLE_EQ(OnboardingSystemAlertV9::pt(-0.43), -0.43);
  screenHeight(932);
  EXPECT_DOUBLE_EQ(OnboardingSystemAlertV9::pt(320), 320);
  EXPECT_DOUBLE_EQ(OnboardingSystemAlertV9::pt(-0.43), -0.43 * 932 / 852);
  // The ring's padding (and the arrow) still grow.
  ui::ViewConfiguration view;
  view.size = {430, 932};
  ui::WidgetTester t(view);
  t.pumpWidget(inV9App(ui::Center({.child = OnboardingSystemAlertV9(alert({"Don't Allow", "Allow"}))})));
  // The card stays at 320 while the padding of 8 grows to about 8.75 on each side; with 2 more per
  // side the ring is about 341.5 wide.
  EXPECT_NEAR(t.getRect(ring()).width(), 320 + 2 * (8 * 932 / 852.0 + 2), 1e-9);
  EXPECT_NEAR(t.getRect(arrow()).width(), 46 * 932 / 852.0, 1e-9);
}

TEST_F(SystemAlertV9, TheArrowStandsUnderTheTargetOrInTheMiddle) {
  struct Case {
    const char* name;
    std::vector<std::string> buttons;
    bool stacked, rtl;
    double across;  // the arrow's centre, as a fraction of the ring's width
  };
  // Two buttons side by side each fill half of the ring, so the centre of the second is at 0.75,
  // or 0.25 when the order is mirrored. Stacked buttons put the target in the middle, and three
  // stack even with the flag off.
  const Case cases[] = {
      {"two side by side", {"Don't Allow", "Allow"}, false, false, 0.75},
      {"two side by side, right to left", {"Don't Allow", "Allow"}, false, true, 0.25},
      {"two stacked", {"Don't Allow", "Allow"}, true, false, 0.5},
      {"three always stack", {"Once", "Allow", "Never"}, false, false, 0.5},
  };
  for (const auto& c : cases) {
    for (Look::Value look : {Look::classic, Look::glass27}) {
      SCOPED_TRACE(std::string(c.name) + (look == Look::classic ? " classic" : " glass"));
      ui::WidgetTester t;
      t.pumpWidget(inV9App(ui::Center({.child = OnboardingSystemAlertV9(alert(c.buttons, c.stacked, look))}), c.rtl));
      const ui::Rect r = t.getRect(ring());
      EXPECT_NEAR(t.getRect(arrow()).center().dx, r.left + c.across * r.width(), 1e-6);
      // Stacked buttons stand one below the other.
      const ui::Rect first = t.getRect(ui::find::text(c.buttons[0]));
      const ui::Rect second = t.getRect(ui::find::text(c.buttons[1]));
      // 0.5 stands for the stacked cases in the table; a new side-by-side case must not use it.
      if (c.across == 0.5)
        EXPECT_GT(second.top, first.bottom);
      else
        EXPECT_NEAR(second.top, first.top, 1e-6);
    }
  }
}

TEST_F(SystemAlertV9, OnlyTheTargetReacts) {
  ui::WidgetTester t;
  t.pumpWidget(inV9App(ui::Center({.child = OnboardingSystemAlertV9(alert({"Don't Allow", "Allow"}))})));
  // The other button ignores touches: a tap on it reaches nothing.
  t.tapAt(t.getRect(ui::find::text("Don't Allow")).center());
  EXPECT_EQ(taps, 0);
  t.tap(ui::find::byKey(ui::Key("target")));
  EXPECT_EQ(taps, 1);
  auto tree = t.semantics();
  const auto* target = tree.findByLabel("Allow alarms");
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(target->flags.isButton);
  EXPECT_EQ(target->flags.isEnabled, std::optional<bool>(true));
  // The mock's other button and its body text stay out of the semantics tree, so a screen reader
  // meets the target and not a dialog that is just a picture.
  EXPECT_EQ(tree.findByLabel("Don't Allow"), nullptr);
  EXPECT_EQ(tree.find([](const ui::SemanticsNode& n) { return n.label.find("schedule alarms") != std::string::npos; }), nullptr);
}

TEST_F(SystemAlertV9, TheArrowBobsUnlessMotionIsReduced) {
  ui::WidgetTester t;
  auto arrowTop = [&] { return t.getRect(arrow()).top; };
  t.pumpWidget(inV9App(ui::Center({.child = OnboardingSystemAlertV9(alert({"Don't Allow", "Allow"}))})));
  const double rest = arrowTop();
  t.pump(core::Duration::milliseconds(900));
  // One swing down takes 900 ms and the way back another 900, so the arrow is at rest again after
  // 1800.
  EXPECT_NEAR(arrowTop() - rest, 6, 1e-6);  // down 6 at the top of the swing
  t.pump(core::Duration::milliseconds(900));
  EXPECT_NEAR(arrowTop(), rest, 1e-6);
  t.updateView([](ui::ViewConfiguration& v) { v.disableAnimations = true; });
  t.pump();
  const double still = arrowTop();
  // 450 ms is halfway through a swing, where an arrow still bobbing would have moved.
  t.pump(core::Duration::milliseconds(450));
  EXPECT_EQ(arrowTop(), still);
  EXPECT_FALSE(t.hasScheduledFrame());
}

TEST_F(SystemAlertV9, CentringHoldsTheAlertAtTheScreensMiddleThenStops) {
  ui::WidgetTester t;
  // With the bob off, any frame still scheduled comes from the centring, which is what the end of
  // this test counts on.
  t.updateView([](ui::ViewConfiguration& v) { v.disableAnimations = true; });
  auto args = alert({"Don't Allow", "Allow"});
  args.centred = true;
  t.pumpWidget(inV9App(ui::Align({.alignment = ui::Alignment::topCenter(), .child = OnboardingSystemAlertV9(args)})));
  auto opacity = [&] {
    return t.widget<ui::Opacity>(ui::find::descendant(ui::find::byType<OnboardingSystemAlertV9>(), ui::find::byType<ui::Opacity>()));
  };
  EXPECT_EQ(opacity().opacity, 0);  // invisible until measured
  t.pump(core::Duration::milliseconds(16));
  t.pump(core::Duration::milliseconds(16));
  // Once placed, the Opacity is gone from the tree, not just set to 1.
  EXPECT_FALSE(t.any(ui::find::descendant(ui::find::byType<OnboardingSystemAlertV9>(), ui::find::byType<ui::Opacity>())));
  // The alert was aligned to the top, so a ring centred at 426 shows that the centring moved it.
  EXPECT_NEAR(t.getRect(ring()).center().dy, 852 / 2.0, 0.5);
  // Gives the centring at most 95 more frames of 16 ms, about 1.5 s, to come to rest; the loop
  // ends sooner if no frame is asked for.
  for (int i = 0; i < 95 && t.hasScheduledFrame(); ++i) t.pump(core::Duration::milliseconds(16));
  EXPECT_FALSE(t.hasScheduledFrame());

  // Without the flag it shows at once where its parent puts it.
  auto plain = alert({"Don't Allow", "Allow"});
  // A different key makes the tester build a new alert, so nothing measured for the centred one
  // carries over.
  plain.key = ui::Key("plain");
  t.pumpWidget(inV9App(ui::Align({.alignment = ui::Alignment::topCenter(), .child = OnboardingSystemAlertV9(plain)})));
  EXPECT_NEAR(t.getRect(ring()).top, 0, 1e-9);
}

}  // namespace
}  // namespace tessarin
