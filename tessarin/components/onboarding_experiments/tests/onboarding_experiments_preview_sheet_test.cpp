// The experiments sheet driven by the headless tester on an internal build: its rows, chips,
// pins and the three buttons, over an in-memory store.

#include "tessarin/components/onboarding_experiments/onboarding_experiments_preview_sheet.h"

#include <gtest/gtest.h>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/services/onboarding/onboarding_experiments_preview.h"
#include "tessarin/utils/environment.h"
#include "ui/controls/app.h"
#include "ui/controls/controls.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// Opens the real sheet from a small host app and checks two sides of each action: the widgets'
// arguments and the values in the preference store.
class ExperimentsSheetTest : public ::testing::Test {
 protected:
  // The store and the environment are process-wide, so they are set before a test opens the sheet
  // and put back in TearDown.
  void SetUp() override {
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
    setCurrentEnvironment(Environment::staging);
  }
  // The tree is emptied first and the loop drained, so the sheet is disposed and its pending work
  // finishes while the test's store and environment are still in place.
  void TearDown() override {
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    setCurrentEnvironment(Environment::development);
    platform::SharedPrefs::reset();
  }
  // The sheet needs a context below the app's navigator, which the Builder provides.
  void open() {
    t.pumpWidget(ui::App({.home = ui::Builder([](ui::BuildContext& c) -> ui::WidgetPtr {
                            return ui::TextButton({.onPressed = [&c] {
                                                     runtime::unawaited(showOnboardingExperimentsPreviewSheet(c), "sheet");
                                                   },
                                                   .child = ui::Text("open")});
                          }),
                          .debugShowCheckedModeBanner = false}));
    t.tap(ui::find::text("open"));
    t.pumpAndSettle();
  }
  // Pinning runs as a detached coroutine: draining the loop lets the write finish and setState
  // run, and settling then builds the new chips.
  void tapArm(const std::string& experiment, const std::string& arm) {
    t.tap(ui::find::byKey(ui::Key("arm:" + experiment + ":" + arm)));
    t.loop().runUntilIdle();
    t.pumpAndSettle();
  }
  // Fetch the chip again after each tap, since a rebuild creates new ArmChip widgets with new
  // arguments.
  const ArmChip& chip(const std::string& experiment, const std::string& arm) {
    return t.widget<ArmChip>(ui::find::byKey(ui::Key("arm:" + experiment + ":" + arm)));
  }
  // Reads the store directly, past the sheet. An empty result means no pin is stored.
  std::optional<std::string> pin(const std::string& experiment) {
    return prefs->getString(OnboardingExperimentsPreview::prefsKeyFor(experiment));
  }

  ui::WidgetTester t;
  std::shared_ptr<platform::SharedPreferences> prefs;
};

TEST_F(ExperimentsSheetTest, EveryExperimentHasARowWithItsArmsAndTheDefaultHighlighted) {
  open();
  EXPECT_TRUE(t.any(ui::find::text(OnboardingExperimentsPreviewSheet::kTitle)));
  EXPECT_TRUE(t.any(ui::find::text(OnboardingExperimentsPreviewSheet::kNote)));
  // The catalogue's size is fixed here: adding an experiment changes this number and the "default"
  // counts in the other tests.
  EXPECT_EQ(t.count(ui::find::byType<ExperimentRow>()), 5u);
  EXPECT_EQ(t.count(ui::find::text("default")), 5u);
  // With nothing pinned, the effective chip is the entry's default arm.
  EXPECT_TRUE(chip("onboarding-v9", "test").args.effective);
  EXPECT_FALSE(chip("onboarding-v9", "control").args.effective);
  EXPECT_TRUE(chip("onboarding_v4_la_nudge_enrollment", "opt_in").args.effective);
  // Without the Live Activity the nudge row says who it is for.
  EXPECT_TRUE(t.any(ui::find::text(
      "onboarding_v4_la_nudge_enrollment \u00B7 not eligible: any cohort, on an iOS 17.2+ Live Activity device")));
}

TEST_F(ExperimentsSheetTest, TappingAnArmPinsItAndTappingThePinnedArmUnpinsIt) {
  open();
  // Picks the arm that is not the default, so that both the pin and the moved highlight can be
  // seen.
  tapArm("onboarding-v8", "control");
  EXPECT_EQ(pin("onboarding-v8"), "control");
  EXPECT_TRUE(chip("onboarding-v8", "control").args.pinned);
  EXPECT_TRUE(chip("onboarding-v8", "control").args.effective);
  EXPECT_FALSE(chip("onboarding-v8", "test").args.effective);
  // One of the five rows is now pinned and has lost its tag: 5 - 1 = 4.
  EXPECT_EQ(t.count(ui::find::text("default")), 4u);

  // The same tap again finds "control" pinned, so the pin is removed and the highlight returns to
  // the default, "test".
  tapArm("onboarding-v8", "control");
  EXPECT_EQ(pin("onboarding-v8"), std::nullopt);
  EXPECT_FALSE(chip("onboarding-v8", "control").args.pinned);
  EXPECT_TRUE(chip("onboarding-v8", "test").args.effective);
  EXPECT_EQ(t.count(ui::find::text("default")), 5u);
}

TEST_F(ExperimentsSheetTest, TheButtonsPinEveryExperimentOrResetThem) {
  open();
  t.tap(ui::find::text("All test"));
  t.loop().runUntilIdle();
  t.pumpAndSettle();
  // The name is stored for every key, including the nudge, which has no such arm.
  for (const auto& entry : onboardingExperimentPreviewCatalog()) EXPECT_EQ(pin(entry.experimentKey), "test");
  EXPECT_EQ(t.count(ui::find::text("default")), 0u);
  // "test" is no arm of the nudge: its row highlights none.
  EXPECT_FALSE(chip("onboarding_v4_la_nudge_enrollment", "opt_in").args.effective);

  t.tap(ui::find::text("All control"));
  t.loop().runUntilIdle();
  t.pumpAndSettle();
  // Unlike "test", "control" is an arm of the nudge, so its chip shows the pin.
  EXPECT_TRUE(chip("onboarding_v4_la_nudge_enrollment", "control").args.pinned);

  t.tap(ui::find::text("Reset"));
  t.loop().runUntilIdle();
  t.pumpAndSettle();
  // Reset removes the stored values instead of writing the default arms, which is why the five
  // tags come back.
  for (const auto& entry : onboardingExperimentPreviewCatalog()) EXPECT_EQ(pin(entry.experimentKey), std::nullopt);
  EXPECT_EQ(t.count(ui::find::text("default")), 5u);

  t.tap(ui::find::byTooltip("Close"));
  t.pumpAndSettle();
  EXPECT_FALSE(t.any(ui::find::byType<OnboardingExperimentsPreviewSheet>()));
}

}  // namespace
}  // namespace tessarin
