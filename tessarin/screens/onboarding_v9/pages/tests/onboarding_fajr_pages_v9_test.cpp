// The Fajr ask page over the host's alarm centre: no set-up without the session's fact, the
// sheet straight at the configuration without system alarms, a refusal moving on, the
// completion event once while "next" runs each time, and one sheet for taps during the check.

#include <gtest/gtest.h>

#include "tessarin/components/fajr_smart_alarm/fajr_smart_alarm_body.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_setup_sheet_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_fajr_pages_v9.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_feature_sheets_test_support.h"

namespace tessarin {
namespace {

class FajrPagesV9 : public testing::FajrAlarmSheetTest {
 protected:
  void showAsk(bool offerSetup) {
    showWithPrayers(OnboardingFajrEasierQuestionPageV9({.onNext = [this] { ++nexts; }, .offerSetup = offerSetup, .active = true}));
  }
  size_t sheets() { return tester->count(ui::find::byType<OnboardingSetupSheetV9>()); }
  bool sheetShown() { return sheets() > 0; }
  void dismiss() {
    tester->tapAt({20, 20});
    settle();
  }
};

TEST_F(FajrPagesV9, WithoutTheFactYesOpensNothingAndNextSendsNoEvent) {
  installAlarms(true, "notDetermined");
  showAsk(false);
  tapText("Yes");
  settle();
  EXPECT_FALSE(sheetShown());
  EXPECT_EQ(prefs().getString("onboarding_question_fajr_easier"), "Yes");
  tapText("Next");
  settle();
  EXPECT_EQ(nexts, 1);
  EXPECT_TRUE(captured("onboarding_v4_fajr_alarm_setup_completed").empty());
}

TEST_F(FajrPagesV9, WithoutSystemAlarmsTheSheetOpensAtTheConfigurationAndADismissalThenNextReportsOnce) {
  installAlarms(false, "notDetermined");
  showAsk(true);
  tapText("Yes");
  settle();
  EXPECT_TRUE(tester->any(ui::find::byType<FajrSmartAlarmBody>()));
  const auto opened = captured("onboarding_v4_fajr_alarm_permission_flow_opened");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]["alarm_available"], false);
  dismiss();
  EXPECT_EQ(nexts, 0);
  tapText("Next");
  settle();
  EXPECT_EQ(nexts, 1);
  const auto done = captured("onboarding_v4_fajr_alarm_setup_completed");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0]["completion_reason"], "yes_selected_next");
  EXPECT_EQ(done[0]["permission_flow_opened"], false);
  EXPECT_EQ(done[0]["permission_status"], "not_requested");
  EXPECT_EQ(done[0]["alarm_configured"], false);
}

TEST_F(FajrPagesV9, ARefusalMovesOnAndASecondCompletionSendsNoSecondEvent) {
  installAlarms(true, "notDetermined");
  alarms->setAuthorization("denied");
  showAsk(true);
  tapText("Yes");
  settle();
  ASSERT_TRUE(sheetShown());
  tester->tap(ui::find::byKey(ui::Key("fajr_alarm_permission_prompt_continue_target")));
  settle();
  EXPECT_FALSE(sheetShown());
  EXPECT_EQ(nexts, 1);
  const auto results = captured("onboarding_v4_fajr_alarm_permission_result");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["outcome"], "already_denied");
  auto done = captured("onboarding_v4_fajr_alarm_setup_completed");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0]["completion_reason"], "permission_denied");
  EXPECT_EQ(done[0]["permission_status"], "denied");
  EXPECT_EQ(done[0]["permission_flow_opened"], true);

  // "Yes" twice (cleared, chosen again) reopens the sheet; a second refusal moves on again.
  tapText("Yes");
  tapText("Yes");
  settle();
  tester->tap(ui::find::byKey(ui::Key("fajr_alarm_permission_prompt_continue_target")));
  settle();
  EXPECT_EQ(nexts, 2);
  EXPECT_EQ(captured("onboarding_v4_fajr_alarm_setup_completed").size(), 1u);
}

TEST_F(FajrPagesV9, AGrantLeadsToTheConfiguration) {
  installAlarms(true, "notDetermined");
  showAsk(true);
  tapText("Yes");
  settle();
  tester->tap(ui::find::byKey(ui::Key("fajr_alarm_permission_prompt_continue_target")));
  settle();
  EXPECT_TRUE(tester->any(ui::find::byType<FajrSmartAlarmBody>()));
  EXPECT_EQ(alarms->authorization(), "authorized");
  const auto results = captured("onboarding_v4_fajr_alarm_permission_result");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["outcome"], "granted");
  dismiss();
  tapText("Next");
  settle();
  EXPECT_EQ(captured("onboarding_v4_fajr_alarm_setup_completed")[0]["permission_status"], "authorized");
}

// While the sheet is up, the page's "Next" behind it is out of a screen reader's reach (the
// sheet's barrier hides the page), so the flow cannot move on under the sheet; once it is
// dismissed "Next" answers again. The set-up step's schedule button keeps a margin at both sides.
TEST_F(FajrPagesV9, TheSheetHidesThePageBehindItAndItsButtonKeepsItsMargins) {
  installAlarms(false, "notDetermined");
  showAsk(true);
  tapText("Yes");
  settle();
  ASSERT_TRUE(tester->any(ui::find::byType<FajrSmartAlarmBody>()));
  {
    ui::SemanticsNode tree = tester->semantics();
    EXPECT_EQ(tree.findByLabel("Next"), nullptr) << tree.dump();
    const ui::SemanticsNode* schedule = tree.findByLabel("Schedule Smart Alarm");
    ASSERT_NE(schedule, nullptr) << tree.dump();
    const double width = tester->view().size.width;
    EXPECT_GE(schedule->rect.left, 20.0) << schedule->rect.toString();
    EXPECT_LE(schedule->rect.right, width - 20.0) << schedule->rect.toString();
  }
  EXPECT_EQ(nexts, 0);
  dismiss();
  ui::SemanticsNode after = tester->semantics();
  const ui::SemanticsNode* next = after.findByLabel("Next");
  ASSERT_NE(next, nullptr) << after.dump();
  EXPECT_TRUE(next->performAction(ui::SemanticsAction::tap));
  settle();
  EXPECT_EQ(nexts, 1);
}

TEST_F(FajrPagesV9, YesYesYesDuringTheCheckOpensOneSheet) {
  installAlarms(true, "notDetermined");
  showAsk(true);
  // Three taps before the availability check answers: chosen, cleared, chosen.
  tester->tap(ui::find::text("Yes").last());
  tester->tap(ui::find::text("Yes").last());
  tester->tap(ui::find::text("Yes").last());
  settle();
  EXPECT_EQ(captured("onboarding_v4_fajr_alarm_permission_flow_opened").size(), 1u);
  EXPECT_EQ(sheets(), 1u);
}

}  // namespace
}  // namespace tessarin
