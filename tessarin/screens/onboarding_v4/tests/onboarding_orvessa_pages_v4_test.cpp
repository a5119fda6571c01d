// The v4 Orvessa question in its own look over a Screen Time host of the test's own: "No" then
// "Next", a refusal moving on with nothing adopted, a pick of two apps completing once; the
// sheet at 72 % of the height with the step drawing the eyebrow.

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_v4/pages/onboarding_orvessa_setup_question_page_v4.h"
#include "tessarin/screens/onboarding_kit/onboarding_setup_sheet_v9.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_orvessa_pages_v9.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_feature_sheets_test_support.h"

namespace tessarin {
namespace {

// Fixture that plays the Screen Time host: its canned answers decide which way the question and
// its sheet go.
class OrvessaPagesV4 : public testing::OrvessaSheetTest {
 protected:
  // The answers are set before the manager is built and the page shown, so both find them in
  // place. grant serves for the present state as well as for the reply to the request.
  void showQuestion(bool grant, bool selected = false, int64_t count = 0) {
    host->answer("isAuthorized", grant);
    host->answer("isFeatureEnabled", false);
    host->answer("hasSelectedApps", selected);
    host->answer("getSelectedAppsCount", count);
    host->answer("requestAuthorization", grant);
    OrvessaStateManagerDependencies deps;
    deps.reloadStore = [] { return runtime::Future<void>::done(); };
    // Building the manager then starts no refresh of its own, so the state changes only through
    // what the test does.
    deps.refreshOnConstruction = false;
    orvessa = std::make_shared<OrvessaStateManager>(std::move(deps));
    show(OnboardingOrvessaSetupQuestionPageV4([this] { ++nexts; }), false,
         [this](ui::WidgetPtr app) { return ui::ChangeNotifierProvider<OrvessaStateManager>::value(orvessa, app); });
  }
  bool sheetShown() { return tester->any(ui::find::byType<OnboardingSetupSheetV9>()); }
  // Only presses the prompt's continue button. With showQuestion(false) the same tap ends in a
  // refusal.
  void allow() {
    tester->tap(ui::find::byKey(ui::Key("orvessa_permission_prompt_continue_target")));
    settle();
  }
  // Expects exactly one completion event, and returns an empty value when there is none so that
  // the caller's checks fail instead of reading past the end.
  core::Json completion() {
    auto done = captured("onboarding_v4_orvessa_setup_completed");
    EXPECT_EQ(done.size(), 1u);
    return done.empty() ? core::Json() : done[0];
  }
};

TEST_F(OrvessaPagesV4, NoThenNextCompletesWithoutTheSheet) {
  // Permission would be granted here, so the sheet stays away because of the answer "No" alone.
  showQuestion(true);
  tapText("No");
  tapText("Next");
  settle();
  EXPECT_FALSE(sheetShown());
  EXPECT_EQ(prefs().getString(kOnboardingOrvessaSetupKey), "No");
  EXPECT_EQ(nexts, 1);
  const auto done = completion();
  EXPECT_EQ(done["completion_reason"], "no_selected_next");
  EXPECT_EQ(done["selected_answer"], "no");
}

TEST_F(OrvessaPagesV4, ARefusalClosesTheLegacySheetAndMovesOnWithNothingAdopted) {
  showQuestion(false);
  tapText("Yes");
  settle();
  ASSERT_TRUE(sheetShown());
  // A reference into the widget tree, so it is read before allow() closes the sheet.
  const auto& sheet = tester->widget<OnboardingSetupSheetV9>(ui::find::byType<OnboardingSetupSheetV9>());
  EXPECT_FALSE(sheet.args.showLabel);
  EXPECT_DOUBLE_EQ(sheet.args.heightFactor, 0.72);
  EXPECT_TRUE(tester->any(ui::find::text("Orvessa")));  // the step's eyebrow
  allow();
  EXPECT_FALSE(sheetShown());
  // A refusal does not hold the user back: the page moves on exactly once.
  EXPECT_EQ(nexts, 1);
  const auto results = captured("onboarding_v4_orvessa_permission_result");
  // An ASSERT, since the next line reads the first element.
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["outcome"], "denied");
  const auto done = completion();
  EXPECT_EQ(done["completion_reason"], "permission_denied");
  EXPECT_EQ(done["permission_authorized"], false);
  EXPECT_EQ(done["is_adopted"], false);
}

TEST_F(OrvessaPagesV4, TwoPickedAppsCompleteOnce) {
  showQuestion(true, true, 2);
  tapText("Yes");
  settle();
  allow();
  host->answer("selectAppsToBlock", true);
  // Changed only now, after the permission step, so that the feature turns on as a result of the
  // pick and not before it.
  host->answer("isFeatureEnabled", true);
  tapText("Select Apps");
  settle();
  EXPECT_FALSE(sheetShown());
  EXPECT_EQ(nexts, 1);
  const auto done = completion();
  EXPECT_EQ(done["completion_reason"], "app_selection_completed");
  EXPECT_EQ(done["is_adopted"], true);
  // The 2 is the getSelectedAppsCount answer given to showQuestion.
  EXPECT_EQ(done["selected_apps_count"], 2);
}

}  // namespace
}  // namespace tessarin
