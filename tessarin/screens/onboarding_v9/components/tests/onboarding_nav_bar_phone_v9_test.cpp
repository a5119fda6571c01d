// The tab-bar phone: slots share the bar, hidden tabs take no width, one live-region label with
// the short names, and the animation towards a new choice.

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_v9/components/onboarding_nav_bar_phone_v9.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

using Tab = OnboardingTabV9;
using testing::inV9App;

// Pumps the bar at a fixed width and checks it through two views of the same tree: the rectangles
// of its slots and its semantics label. The phone helper builds the app around one choice, and
// widthOf turns a tab's label into its slot's width. A hidden tab is still found by its label,
// with width 0. Animation is tested by pumping a second choice into the same tester and then
// stepping its clock.
class OnboardingNavBarPhoneV9Test : public testing::V9Test {};

ui::WidgetPtr phone(const OnboardingTabBarChoiceV9& choice, core::Duration d = core::Duration::zero()) {
  return inV9App(ui::Align({.alignment = ui::Alignment::bottomCenter(),
                            .child = ui::SizedBox({.width = 360, .child = OnboardingNavBarPhoneV9(choice, d)})}));
}

// The width each tab takes now, by the label it shows.
double widthOf(ui::WidgetTester& t, const std::string& label) {
  // The text may be clipped, so its own rectangle would not tell the slot's width; the ClipRect
  // around it does. A tab that left the tree would make this lookup fail instead of giving 0.
  auto slot = ui::find::ancestor(ui::find::text(label), ui::find::byType<ui::ClipRect>());
  return t.getRect(slot.first()).width();
}

TEST_F(OnboardingNavBarPhoneV9Test, TheInitialChoiceAndItsLabel) {
  ui::WidgetTester t;
  t.pumpWidget(phone(OnboardingTabBarChoiceV9::initial()));
  const auto tree = t.semantics();
  const auto* node = tree.findByLabel("Nav bar preview: Prayer, Qibla, Tracker, Settings");
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->flags.isLiveRegion);
  EXPECT_EQ(tree.findByLabel("Qibla"), nullptr);  // the insides are not read on their own
}

TEST_F(OnboardingNavBarPhoneV9Test, SlotsShareTheBarAndHiddenTabsTakeNoWidth) {
  struct Case {
    std::vector<Tab> tabs;
    std::string label;
  };
  const Case cases[] = {
      {{Tab::prayer, Tab::qibla, Tab::settings}, "Nav bar preview: Prayer, Qibla, Settings"},
      {{Tab::prayer, Tab::qibla, Tab::quranReader, Tab::quranHabitBuilder, Tab::settings},
       "Nav bar preview: Prayer, Qibla, Quran, Habits, Settings"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ui::WidgetTester t;
    t.pumpWidget(phone(OnboardingTabBarChoiceV9(c.tabs, true)));
    EXPECT_NE(t.semantics().findByLabel(c.label), nullptr);
    // Slots are compared with the measured LayoutBuilder width, not with the 360 of the box: three
    // tabs each take a third of it, five a fifth.
    const double bar = t.getRect(ui::find::byType<ui::LayoutBuilder>()).width();
    EXPECT_NEAR(widthOf(t, "Prayer"), bar / double(c.tabs.size()), 1e-6);
    EXPECT_NEAR(widthOf(t, "Settings"), bar / double(c.tabs.size()), 1e-6);
    EXPECT_NEAR(widthOf(t, "Tasbih"), 0, 1e-9);
  }
}

TEST_F(OnboardingNavBarPhoneV9Test, AChangeAnimatesOverTheDurationAndAtOnceWithoutOne) {
  const OnboardingTabBarChoiceV9 three({Tab::prayer, Tab::qibla, Tab::settings}, true);
  const OnboardingTabBarChoiceV9 four({Tab::prayer, Tab::qibla, Tab::tasbih, Tab::settings}, true);
  {
    ui::WidgetTester t;
    t.pumpWidget(phone(three));
    t.pumpWidget(phone(four));
    // Four equal slots within 360 can be at most 90 wide, so more than 80 means the slot is fully
    // open.
    EXPECT_GT(widthOf(t, "Tasbih"), 80);  // zero duration: the end state at once
  }
  ui::WidgetTester t;
  const auto d = core::Duration::milliseconds(360);
  t.pumpWidget(phone(three, d));
  const double bar = t.getRect(ui::find::byType<ui::LayoutBuilder>()).width();
  t.pumpWidget(phone(four, d));
  // 100 of the 360 ms: the new slot must be partly open. The next 300 ms bring the total to 400,
  // past the end.
  t.pump(core::Duration::milliseconds(100));
  const double opening = widthOf(t, "Tasbih");
  EXPECT_GT(opening, 0);
  EXPECT_LT(opening, bar / 4);
  t.pump(core::Duration::milliseconds(300));
  EXPECT_NEAR(widthOf(t, "Tasbih"), bar / 4, 1e-6);
  EXPECT_NEAR(widthOf(t, "Prayer"), bar / 4, 1e-6);
}

}  // namespace
}  // namespace tessarin
