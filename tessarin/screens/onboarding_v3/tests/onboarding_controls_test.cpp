// The older flows' controls: the Next button's states, haptics and pager move, the legacy pill's
// widths and the v1 page frame, the progress node.

#include <gtest/gtest.h>

#include <memory>

#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_paragraph.h"
#include "tessarin/screens/onboarding_v3/components/onboarding_accessibility.h"
#include "tessarin/screens/onboarding_v3/components/onboarding_button.h"
#include "tessarin/utils/dimensions.h"
#include "ui/controls/app.h"
#include "ui/controls/controls.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// The home widget under a minimal app, with the digit localizations as the only delegate passed
// in.
ui::WidgetPtr inApp(ui::WidgetPtr child) {
  return ui::App({.home = std::move(child),
                  .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                  .debugShowCheckedModeBanner = false});
}

// Dimensions keeps its values in static state, so a screen height set by one test would otherwise
// change the sizes in the next.
class OnboardingControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { Dimensions::resetForTesting(); }
  void TearDown() override { Dimensions::resetForTesting(); }
};

// Only enabled decides whether a press counts; loading changes the look and nothing else. A tap
// gives a medium haptic and a long press a heavy one, and a disabled button gives neither.
TEST_F(OnboardingControlsTest, OnlyAnEnabledButtonActsAndItsHapticComesFirst) {
  struct Case {
    bool enabled, loading;
    int taps, longPresses;
    std::vector<ui::HapticFeedbackType> haptics;
  };
  using H = ui::HapticFeedbackType;
  const Case cases[] = {
      {true, false, 1, 1, {H::mediumImpact, H::heavyImpact}},
      {true, true, 1, 1, {H::mediumImpact, H::heavyImpact}},  // loading still acts
      {false, false, 0, 0, {}},
      {false, true, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.enabled ? "enabled" : "disabled") + (c.loading ? ", loading" : ""));
    // A new tester for each case starts the haptics record empty, so the whole list can be
    // compared.
    ui::WidgetTester t;
    int taps = 0, longPresses = 0;
    t.pumpWidget(inApp(ui::Center({.child = OnboardingButton({.onPressed = [&] { ++taps; },
                                                              .label = "Next",
                                                              .loading = c.loading,
                                                              .enabled = c.enabled,
                                                              .onLongPress = [&] { ++longPresses; }})})));
    // While loading, the spinner takes the place of the visible text. The semantics node below
    // must still be found as "Next", so a screen reader keeps the button's name.
    EXPECT_EQ(t.any(ui::find::text("Next")), !c.loading);
    EXPECT_EQ(t.count(ui::find::byType<ui::CircularProgressIndicator>()), c.loading ? 1u : 0u);
    const auto tree = t.semantics();  // the nodes live as long as their tree
    const auto* node = tree.findByLabel("Next");
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->flags.isButton);
    EXPECT_EQ(node->flags.isEnabled, std::optional<bool>(c.enabled));
    t.tap(ui::find::byType<OnboardingButton>());
    t.longPress(ui::find::byType<OnboardingButton>());
    EXPECT_EQ(taps, c.taps);
    EXPECT_EQ(longPresses, c.longPresses);
    EXPECT_EQ(t.haptics(), c.haptics);
  }
}

// Both button kinds fall back to the pager when they have no action of their own. Starting at page
// 3 of six, one tap has to end on page 4, so moving two pages or jumping to an end would fail.
TEST_F(OnboardingControlsTest, WithoutAnActionTheButtonsMoveThePagerOnePage) {
  for (bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "OnBoardingNextBtn" : "OnboardingButton");
    ui::WidgetTester t;
    auto controller = std::make_unique<ui::PageController>(3);
    ui::WidgetList pages;
    for (int i = 0; i < 6; ++i) {
      pages.push_back(ui::Center(
          {.child =
               legacy ? ui::WidgetPtr(OnBoardingNextBtn({.pageIndex = i, .pageController = controller.get()}))
                      : ui::WidgetPtr(OnboardingButton(
                            {.pageIndex = i, .pageController = controller.get(), .label = "Next"}))}));
    }
    t.pumpWidget(inApp(ui::PageView({.controller = controller.get(), .children = std::move(pages)})));
    t.tap(ui::find::text("Next").first());
    // The first pump starts the page animation, and the second advances by its full duration.
    // Reading the page earlier would give a fraction between 3 and 4.
    t.pump();
    t.pump(OnboardingButton::kPageDuration);
    EXPECT_EQ(controller->page(), std::optional<double>(4));
  }
  // Neither an action nor a pager: a haptic and nothing else.
  ui::WidgetTester t;
  t.pumpWidget(inApp(ui::Center({.child = OnboardingButton({.label = "Next"})})));
  t.tap(ui::find::byType<OnboardingButton>());
  EXPECT_EQ(t.haptics().size(), 1u);
}

// The width follows from an exact, case-sensitive match: "Next" gives 100, while "next" falls
// among the wide labels at 300.
TEST_F(OnboardingControlsTest, TheLegacyPillIsNarrowOnlyForNext) {
  // Widths are taken at a fixed screen height, because the dimensions can scale with it.
  Dimensions::setScreenHeight(852);
  for (auto [label, width] :
       {std::pair<std::string, double>{"Next", 100}, {"Select Permission", 300}, {"next", 300}}) {
    EXPECT_DOUBLE_EQ(OnBoardingNextBtn::width(label), width) << label;
  }
  // Loading keeps the box and still takes the tap.
  ui::WidgetTester t;
  int taps = 0;
  // No label is given, and the size of 100 by 43 shows that the default one counts as "Next". The
  // spinner must not shrink the box.
  t.pumpWidget(inApp(ui::Center({.child = OnBoardingNextBtn({.onTap = [&] { ++taps; }, .loading = true})})));
  EXPECT_EQ(t.count(ui::find::byType<ui::CircularProgressIndicator>()), 1u);
  EXPECT_EQ(t.getSize(ui::find::byType<ui::Container>().first()), ui::Size(100, 43));
  t.tap(ui::find::byType<OnBoardingNextBtn>());
  EXPECT_EQ(taps, 1);
}

// The margins are 60 above and 120 below on a height of 852, scaled with the real height. At
// exactly 852 the first box starts at 60, the last at 852 - 120 - 10 = 722 and the middle one at
// (60 + 732) / 2 - 5 = 391.
TEST_F(OnboardingControlsTest, TheV1FrameSpreadsItsChildren) {
  ui::WidgetTester t;
  t.pumpWidget(inApp(OnBoardingPage({ui::SizedBox({.width = 10, .height = 10, .key = ui::Key("a")}),
                                     ui::SizedBox({.width = 10, .height = 10, .key = ui::Key("b")}),
                                     ui::SizedBox({.width = 10, .height = 10, .key = ui::Key("c")})})));
  const double h = t.getSize(ui::find::byType<OnBoardingPage>()).height;
  EXPECT_DOUBLE_EQ(t.getTopLeft(ui::find::byKey(ui::Key("a"))).dy, 60 * h / 852);
  EXPECT_DOUBLE_EQ(t.getTopLeft(ui::find::byKey(ui::Key("c"))).dy, h - 120 * h / 852 - 10);
  const double top = 60 * h / 852, bottom = h - 120 * h / 852;
  // The halving can leave a rounding error, hence the tolerance here.
  EXPECT_NEAR(t.getTopLeft(ui::find::byKey(ui::Key("b"))).dy, (top + bottom) / 2 - 5, 1e-9);
}

// The step and the total are read out as the node's value. The child's own text must not appear as
// a second node, or a screen reader would stop at the bar twice.
TEST_F(OnboardingControlsTest, TheProgressIsOneNode) {
  ui::WidgetTester t;
  t.pumpWidget(inApp(OnboardingStepProgressSemantics(3, 37, ui::Text("bar"))));
  const auto tree = t.semantics();
  const auto* node = tree.findByLabel("Onboarding progress");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->value, "Step 3 of 37");
  EXPECT_EQ(tree.findByLabel("bar"), nullptr);
}

}  // namespace
}  // namespace tessarin
