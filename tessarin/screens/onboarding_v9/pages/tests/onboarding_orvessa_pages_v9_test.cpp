// The Orvessa question page and its set-up sheet over a Screen Time host of the test's own: the
// stored answer, a grant leading to the apps, a refusal moving on, a pick or an earlier
// selection switching the feature on, a snapshot that is not adopted staying, one action for a
// double tap, the picker withdrawn when the sheet goes; the v4 look of the steps; and the
// app-picker demo's Continue only after its launch.

#include <gtest/gtest.h>

#include "platform/testing/fake_host.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/screens/onboarding_kit/onboarding_button.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_setup_sheet_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_orvessa_pages_v9.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_feature_sheets_test_support.h"
#include "tessarin/services/screen_time/screen_time_service.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using platform::testing::FakeHostChannel;

// Plays the Screen Time host over a fake channel and walks the question page and its sheet from
// "Yes" through permission to the choice of apps. A test fixes the host's answers, opens the page
// and taps; results are read from the host calls, the captured analytics events, the preferences
// and the `nexts` counter. The state manager is refreshed from the host before the page is shown,
// and the calls so far are then cleared, so counts cover only what the taps cause. The last two
// tests show the sheet steps and the demo page on their own. A default HostState is a host with no
// permission, no feature and no apps.
struct HostState {
  bool authorized = false, enabled = false, selected = false;
  int64_t count = 0;
};

class OrvessaPagesV9 : public testing::OrvessaSheetTest {
 protected:
  // These are fixed answers: a grant or a pick made later does not change them, so a snapshot read
  // after the picker reports what was set here.
  void setHost(const HostState& s) {
    host->answer("isAuthorized", s.authorized);
    host->answer("isFeatureEnabled", s.enabled);
    host->answer("hasSelectedApps", s.selected);
    host->answer("getSelectedAppsCount", s.count);
  }
  // `grant` is the host's reply to the permission request, separate from `s.authorized`, which is
  // what it reports when merely asked.
  void showQuestion(const HostState& s, bool grant = true) {
    setHost(s);
    host->answer("requestAuthorization", grant);
    OrvessaStateManagerDependencies deps;
    deps.reloadStore = [] { return runtime::Future<void>::done(); };
    // The manager must not refresh by itself: the one refresh is the explicit call below, drained
    // before the page is built.
    deps.refreshOnConstruction = false;
    orvessa = std::make_shared<OrvessaStateManager>(std::move(deps));
    runtime::unawaited(orvessa->refreshState());
    tester->loop().runUntilIdle();
    show(OnboardingOrvessaSetupQuestionPageV9([this] { ++nexts; }, true), false,
         [this](ui::WidgetPtr app) { return ui::ChangeNotifierProvider<OrvessaStateManager>::value(orvessa, app); });
    // Drops the calls made by the refresh and by opening the page.
    host->clearCalls();
  }
  int calls(const std::string& method) {
    int n = 0;
    // The comparison adds 1 for a matching call and 0 otherwise.
    for (const auto& c : host->calls()) n += c.method == method;
    return n;
  }
  bool sheetShown() { return tester->any(ui::find::byType<OnboardingSetupSheetV9>()); }
  void allow() {
    tester->tap(ui::find::byKey(ui::Key("orvessa_permission_prompt_continue_target")));
    settle();
  }
  void selectApps() {
    tapText("Select Apps");
    settle();
  }
  // Expects exactly one completion event. With none it returns an empty value, so the test reports
  // a failure instead of indexing an empty list.
  core::Json completion() {
    auto done = captured("onboarding_v4_orvessa_setup_completed");
    EXPECT_EQ(done.size(), 1u);
    return done.empty() ? core::Json() : done[0];
  }
};

// A restored "Yes" counts as an answer for Next, but only a tap on "Yes" opens the sheet.
TEST_F(OrvessaPagesV9, AStoredYesIsChosenWithoutASheetAndNextCompletes) {
  runtime::unawaited(prefs().setString(kOnboardingOrvessaSetupKey, "Yes"));
  showQuestion({});
  EXPECT_FALSE(sheetShown());
  tapText("Next");
  settle();
  EXPECT_EQ(nexts, 1);
  const auto done = completion();
  EXPECT_EQ(done["completion_reason"], "yes_selected_next");
  // No sheet was opened in this run, and the remaining fields mirror the default host: not
  // authorised, not adopted, 0 apps.
  EXPECT_EQ(done["permission_flow_opened"], false);
  EXPECT_EQ(done["permission_authorized"], false);
  EXPECT_EQ(done["is_adopted"], false);
  EXPECT_EQ(done["selected_apps_count"], 0);
}

TEST_F(OrvessaPagesV9, AGrantLeadsToTheAppsAndARefusalClosesAndMovesOn) {
  showQuestion({}, true);
  tapText("Yes");
  settle();
  EXPECT_EQ(prefs().getString(kOnboardingOrvessaSetupKey), "Yes");
  ASSERT_TRUE(sheetShown());
  allow();
  EXPECT_TRUE(tester->any(ui::find::byKey(ui::Key("orvessa_app_selection_step"))));
  auto results = captured("onboarding_v4_orvessa_permission_result");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["outcome"], "granted");
  EXPECT_EQ(nexts, 0);

  // Run by hand to start the second walk afresh; otherwise the "granted" event of the first would
  // be counted along with "denied" below.
  TearDown();
  SetUp();
  showQuestion({}, false);
  tapText("Yes");
  settle();
  allow();
  // A refusal does not leave the user on the sheet: it closes and the flow moves on once.
  EXPECT_FALSE(sheetShown());
  EXPECT_EQ(nexts, 1);
  results = captured("onboarding_v4_orvessa_permission_result");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["outcome"], "denied");
  EXPECT_EQ(completion()["completion_reason"], "permission_denied");
}

struct PickCase {
  const char* name;
  HostState before;  // the host's state when the page opens (authorised, so the sheet reaches the apps)
  bool closes;
  // Compared with the dumped JSON of the event's field, so a null there fails instead of passing
  // for false.
  const char* adopted;
};

class OrvessaPicks : public OrvessaPagesV9, public ::testing::WithParamInterface<PickCase> {};

// An existing selection is enough to switch the feature on, but adoption also needs a count above
// zero. For countZero that means one setFeatureEnabled call, is_adopted false, the sheet still
// open and no step forward.
TEST_P(OrvessaPicks, TheSnapshotAfterThePickerDecides) {
  const auto& c = GetParam();
  showQuestion(c.before);
  tapText("Yes");
  settle();
  allow();
  selectApps();
  const auto results = captured("onboarding_v4_orvessa_app_selection_result");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["is_adopted"].dump(), c.adopted);
  EXPECT_EQ(sheetShown(), !c.closes);
  EXPECT_EQ(nexts, c.closes ? 1 : 0);
  EXPECT_EQ(calls("setFeatureEnabled"), c.before.selected ? 1 : 0);
  if (c.closes) {
    EXPECT_EQ(completion()["completion_reason"], "app_selection_completed");
  } else {
    // The button takes taps again.
    EXPECT_TRUE(tester->widget<OnboardingButtonV9>(ui::find::byType<OnboardingButtonV9>().last()).args.enabled);
  }
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores. All three hosts are authorised with the feature off; they differ only in selection
// and count.
INSTANTIATE_TEST_SUITE_P(Snapshots, OrvessaPicks,
                         ::testing::Values(PickCase{"noSelection", {.authorized = true}, false, "false"},
                                           PickCase{"earlierSelection", {.authorized = true, .selected = true, .count = 3}, true, "true"},
                                           PickCase{"countZero", {.authorized = true, .selected = true, .count = 0}, false, "false"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrvessaPagesV9, ADoubleTapStartsOneActionAndPoppingWithdrawsThePicker) {
  showQuestion({.authorized = true});
  tapText("Yes");
  settle();
  // Both taps land before a frame is pumped, so the second meets a button that has not yet been
  // redrawn as busy.
  tester->tap(ui::find::byKey(ui::Key("orvessa_permission_prompt_continue_target")));
  tester->tap(ui::find::byKey(ui::Key("orvessa_permission_prompt_continue_target")));
  settle();
  EXPECT_EQ(calls("requestAuthorization"), 1);
  ASSERT_TRUE(sheetShown());
  ASSERT_EQ(nexts, 0);
  ASSERT_TRUE(tester->any(ui::find::byKey(ui::Key("orvessa_app_selection_step"))));
  // Holds the picker's reply back, so the step stays busy and the sheet can be dismissed while the
  // picker is open.
  auto picker = std::make_shared<runtime::Completer<core::Json>>();
  host->handle("selectAppsToBlock", [picker](const platform::MethodCall&) { return picker->future(); });
  tapText("Select Apps");
  tester->tap(ui::find::byType<OnboardingButtonV9>().last());  // busy: its loader in place of the label
  settle();
  EXPECT_EQ(calls("selectAppsToBlock"), 1);
  tester->tapAt({20, 20});  // dismissed
  settle();
  EXPECT_EQ(calls("cancelAppSelection"), 1);
  // The reply comes after the sheet has gone: it must not switch the feature on, record a result
  // or move the flow on.
  picker->complete(core::Json(false));
  settle();
  EXPECT_EQ(calls("setFeatureEnabled"), 0);
  EXPECT_TRUE(captured("onboarding_v4_orvessa_app_selection_result").empty());
  EXPECT_EQ(nexts, 0);
}

// Both steps are shown busy with the same action, so `tapped` staying false covers the two of
// them.
TEST_F(OrvessaPagesV9, TheLegacyStepsDrawTheEyebrowAndBusyTheGreyButton) {
  bool tapped = false;
  auto action = [&]() -> runtime::Future<void> {
    tapped = true;
    return runtime::Future<void>::done();
  };
  show(orvessaAppSelectionSheetStepV9(true, action, OrvessaSetupStepLookV9::legacy));
  EXPECT_TRUE(tester->any(ui::find::text("Orvessa")));
  const auto& button = tester->widget<OnboardingButton>(ui::find::byType<OnboardingButton>());
  EXPECT_TRUE(button.args.loading);
  EXPECT_FALSE(button.args.enabled);
  tester->tap(ui::find::byType<OnboardingButton>());
  settle();
  EXPECT_FALSE(tapped);
  show(orvessaPermissionSheetStepV9(true, action, OrvessaSetupStepLookV9::legacy));
  EXPECT_TRUE(tester->any(ui::find::text("Orvessa")));
  tester->tap(ui::find::byKey(ui::Key("orvessa_permission_prompt_continue_target")));
  settle();
  EXPECT_FALSE(tapped);
  // The Opacity above the image; the busy permission step draws it at 0.58.
  auto opacity = ui::find::ancestor(ui::find::byType<ui::Image>(), ui::find::byType<ui::Opacity>());
  EXPECT_DOUBLE_EQ(tester->widget<ui::Opacity>(opacity.first()).opacity, 0.58);
}

TEST_F(OrvessaPagesV9, TheAppPickerDemoContinuesOnlyAfterItsLaunch) {
  show(OnboardingOrvessaAppPickerDemoPageV9([this] { ++nexts; }));
  EXPECT_FALSE(tester->any(ui::find::text("Next")));
  tester->tap(ui::find::byKey(ui::Key("orvessa_app_picker_tap_target")));
  tester->pump(core::Duration::milliseconds(100));
  // 100 ms after the launch this tap must be ignored. The count of 1 after the later tap also
  // shows that the early one was not kept for afterwards.
  tester->tap(ui::find::byKey(ui::Key("orvessa_blocked_demo_tap_target")));  // still growing
  EXPECT_EQ(nexts, 0);
  settle();
  tester->tap(ui::find::byKey(ui::Key("orvessa_blocked_demo_tap_target")));
  EXPECT_EQ(nexts, 1);
  EXPECT_TRUE(tester->any(ui::find::text("Next")));
}

}  // namespace
}  // namespace tessarin
