// The v4 Fajr question and its alarm sheet over the host's alarm centre: nothing of its own
// without the treatment; with it a set alarm, a refusal and "Next" each complete once; one sheet
// for taps during the availability check; the sheet's held, refused and absent permission.

#include <gtest/gtest.h>

#include "tessarin/components/fajr_smart_alarm/fajr_smart_alarm_body.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_fajr_easier_question_page_v4.h"
#include "tessarin/screens/onboarding_kit/onboarding_setup_sheet_v9.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_feature_sheets_test_support.h"

namespace tessarin {
namespace {

// Follows the question from the answer through the availability check to the sheet, and on to the
// permission, the alarm or a refusal. The base fixture's installAlarms decides which way that
// goes, and nexts counts how often the page moved on. The events show what was asked and that
// completion is reported once.
class FajrPagesV4 : public testing::FajrAlarmSheetTest {
 protected:
  void showQuestion(bool treatment) {
    showWithPrayers(OnboardingFajrEasierQuestionPageV4({.onNext = [this] { ++nexts; }, .smartAlarmTreatment = treatment}));
  }
  size_t sheets() { return tester->count(ui::find::byType<OnboardingSetupSheetV9>()); }
  // Reads the sheet's own screen properties, which name the view it opened at; a sheet must be up.
  std::map<std::string, std::string> sheetContext() {
    return tester->widget<OnboardingSetupSheetV9>(ui::find::byType<OnboardingSetupSheetV9>()).args.screenProperties;
  }
  void tapTarget() {
    tester->tap(ui::find::byKey(ui::Key("fajr_alarm_permission_prompt_continue_target")));
    settle();
  }
  // Expects exactly one completion. A failed expectation does not stop the test, so an empty
  // object is returned instead of reading the first entry of an empty list.
  core::Json completion() {
    const auto done = captured("onboarding_v4_fajr_alarm_setup_completed");
    EXPECT_EQ(done.size(), 1u);
    return done.empty() ? core::Json::object() : done[0];
  }
};

TEST_F(FajrPagesV4, WithoutTheTreatmentTheAnswerIsOnlyStored) {
  installAlarms(true, "notDetermined");
  showQuestion(false);
  tapText("Yes");
  settle();
  EXPECT_EQ(sheets(), 0u);
  EXPECT_EQ(prefs().getString("onboarding_question_fajr_easier"), "Yes");
  tapText("Next");
  settle();
  EXPECT_EQ(nexts, 1);
  // The alarm centre is available, so the missing treatment is all that keeps the sheet and its
  // events away.
  EXPECT_TRUE(captured("onboarding_v4_fajr_alarm_setup_completed").empty());
  EXPECT_TRUE(captured("onboarding_v4_fajr_alarm_permission_flow_opened").empty());
}

TEST_F(FajrPagesV4, NoThenNextReportsNothingAskedAndMovesOnEachTime) {
  installAlarms(true, "notDetermined");
  showQuestion(true);
  tapText("No");
  tapText("Next");
  settle();
  // A second "Next" moves on again, so nexts is 2, but completion() below still accepts only one
  // event.
  tapText("Next");
  settle();
  EXPECT_EQ(sheets(), 0u);
  EXPECT_EQ(nexts, 2);
  const auto done = completion();
  EXPECT_EQ(done["completion_reason"], "no_selected_next");
  EXPECT_EQ(done["selected_answer"], "no");
  EXPECT_EQ(done["permission_flow_opened"], false);
  EXPECT_EQ(done["permission_status"], "not_requested");
}

TEST_F(FajrPagesV4, AHeldPermissionLeadsToTheAlarmWhoseSettingMovesOn) {
  installAlarms(true, "authorized");
  showQuestion(true);
  tapText("Yes");
  settle();
  ASSERT_EQ(sheets(), 1u);
  EXPECT_EQ(sheetContext().at("view"), "fajr_alarm_permission");
  // Even a permission already held opens at the permission view; the tap passes it without a
  // request, so no result event is sent.
  tapTarget();
  EXPECT_TRUE(tester->any(ui::find::byType<FajrSmartAlarmBody>()));
  EXPECT_TRUE(captured("onboarding_v4_fajr_alarm_permission_result").empty());
  tester->tap(ui::find::byKey(ui::Key("fajr-alarm-schedule")));
  settle();
  EXPECT_EQ(sheets(), 0u);
  EXPECT_EQ(nexts, 1);
  const auto done = completion();
  EXPECT_EQ(done["completion_reason"], "alarm_set");
  EXPECT_EQ(done["alarm_configured"], true);
  EXPECT_EQ(done["permission_status"], "authorized");
}

TEST_F(FajrPagesV4, ARefusedPermissionClosesWithOneAlreadyDenied) {
  installAlarms(true, "denied");
  showQuestion(true);
  tapText("Yes");
  settle();
  // The refusal was made earlier, so there is nothing to ask: this one tap closes the sheet,
  // reports the outcome and moves on.
  tapTarget();
  EXPECT_EQ(sheets(), 0u);
  EXPECT_EQ(nexts, 1);
  const auto results = captured("onboarding_v4_fajr_alarm_permission_result");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["outcome"], "already_denied");
  EXPECT_EQ(alarms->authorization(), "denied");
  const auto done = completion();
  EXPECT_EQ(done["completion_reason"], "permission_denied");
  EXPECT_EQ(done["permission_status"], "denied");
}

TEST_F(FajrPagesV4, WithoutAlarmsTheSheetOpensAtTheSetUp) {
  // Without alarms there is no permission to ask for, so the sheet skips that view and starts at
  // page index 1.
  installAlarms(false, "notDetermined");
  showQuestion(true);
  tapText("Yes");
  settle();
  ASSERT_EQ(sheets(), 1u);
  EXPECT_EQ(sheetContext().at("view"), "fajr_alarm_setup");
  EXPECT_EQ(sheetContext().at("page_index"), "1");
  EXPECT_EQ(sheetContext().at("screen"), "onboarding_v4");
}

TEST_F(FajrPagesV4, YesYesYesDuringTheCheckOpensOneSheet) {
  installAlarms(true, "notDetermined");
  showQuestion(true);
  // Chosen, cleared, chosen before the availability check answers.
  tester->tap(ui::find::text("Yes").last());
  // Nothing is settled between the three taps, so they all arrive while the check is open. The
  // answer goes on, off and on; a sheet opened for each "Yes" would make two.
  tester->tap(ui::find::text("Yes").last());
  tester->tap(ui::find::text("Yes").last());
  settle();
  // The event is counted as well as the sheet, since a second flow could be reported without a
  // second sheet showing.
  EXPECT_EQ(captured("onboarding_v4_fajr_alarm_permission_flow_opened").size(), 1u);
  EXPECT_EQ(sheets(), 1u);
}

}  // namespace
}  // namespace tessarin
