// The v5 Orvessa pages: the intro's hook line and title on the virtual clock (hook in over
// 0-456 ms, out over 1,368-1,748, the title fading in over 1,482-1,900, then 600 ms of rest and
// its 650 ms rise), reduced motion at the end at once; the set-up question under its v5 key with
// the v5 events and sheet.

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_kit/tests/onboarding_pages_test_support.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_orvessa_pages_v5.h"
#include "tessarin/screens/onboarding_kit/onboarding_setup_sheet_v9.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_orvessa_pages_v9.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_feature_sheets_test_support.h"
#include "ui/painting/asset_bundle.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

// Samples the intro's opacities and title position at chosen moments of a virtual clock, then
// follows the set-up question through its stored keys and captured events. In the intro tests
// `now` holds the time pumped through at(), so the moments must be asked for in rising order. The
// question tests load the host fake with answers before the page is shown, then tap through to the
// sheet and check that the v4 event names stay silent.
class OrvessaIntroV5 : public testing::OnboardingV4PagesTest {
 protected:
  int64_t now = 0;
  void SetUp() override {
    OnboardingV4PagesTest::SetUp();
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  }
  // The screen height is given both to Dimensions and to the media query; the position limits in
  // the tests (852 * 0.3 and 60) rest on this size.
  void showIntro(bool reduced = false) {
    Dimensions::setScreenHeight(852);
    tester->pumpWidget(ui::App({.home = ui::MediaQuery({.data = ui::MediaQueryData{.size = {393, 852}, .disableAnimations = reduced},
                                                        .child = OnboardingOrvessaIntroPageV5([this] { ++continued; })}),
                                .locale = ui::Locale("en"),
                                .localizationsDelegates = {appLocalizationsDelegate()},
                                .debugShowCheckedModeBanner = false}));
  }
  // Takes a time since the start, not a duration: at(460) after at(200) pumps 260 ms. Steps of at
  // most 2 ms let an animation that follows another start close to its due time; one large pump
  // would blur the boundaries under test. A time already passed pumps nothing.
  void at(int64_t t) {
    while (now < t) {
      const int64_t step = std::min<int64_t>(t - now, 2);
      tester->pump(core::Duration::milliseconds(step));
      now += step;
    }
  }
  double opacityOf(const char* key) { return tester->widget<ui::Opacity>(ui::find::byKey(ui::Key(key))).opacity; }
  double hook() { return opacityOf("onboarding-hook-line"); }
  double title() { return opacityOf("onboarding-hook-headline"); }
  double titleTop() { return tester->getTopLeft(ui::find::byKey(ui::Key("orvessa_intro_header"))).dy; }
};

TEST_F(OrvessaIntroV5, TheHookComesInHoldsAndLeavesAsTheTitleFadesIn) {
  showIntro();
  EXPECT_DOUBLE_EQ(hook(), 0);
  EXPECT_DOUBLE_EQ(title(), 0);
  at(200);
  EXPECT_GT(hook(), 0);
  EXPECT_LT(hook(), 1);
  at(460);
  EXPECT_DOUBLE_EQ(hook(), 1);  // in by 456 ms
  // Two milliseconds before the hook starts to leave at 1,368, so both the end of the hold and the
  // still hidden title are pinned.
  at(1366);
  EXPECT_DOUBLE_EQ(hook(), 1);  // held
  EXPECT_DOUBLE_EQ(title(), 0);
  at(1480);
  EXPECT_LT(hook(), 1);
  EXPECT_DOUBLE_EQ(title(), 0);  // not before 1,482 ms
  at(1600);
  EXPECT_GT(title(), 0);
  at(1750);
  EXPECT_DOUBLE_EQ(hook(), 0);  // out by 1,748 ms
  // The title's fade runs on to 1,900 ms, so it is still partial when the hook has gone.
  EXPECT_LT(title(), 1);
  at(1904);
  EXPECT_DOUBLE_EQ(title(), 1);
  const double start = titleTop();
  // The title starts well down the screen, below 255.6, which makes the later rise to under 60 a
  // real move.
  EXPECT_GT(start, 852 * 0.3);
  // The rest ends at 1,900 + 600 = 2,500 ms, so 10 ms before that the position must still be
  // exactly the same.
  at(2490);
  EXPECT_DOUBLE_EQ(titleTop(), start);  // 600 ms of rest
  at(2600);
  EXPECT_LT(titleTop(), start);
  // The rise ends at 2,500 + 650 = 3,150 ms; this looks 10 ms later.
  at(3160);
  EXPECT_LT(titleTop(), 60);  // risen by 3,150 ms
  EXPECT_TRUE(tester->any(ui::find::text("Pray 5x a day.\nAuto-block distractions.")));
}

TEST_F(OrvessaIntroV5, TheHookLineTakesNoTaps) {
  showIntro();
  // Inside the hold, when the line is fully visible and would be most in the way of a tap.
  at(800);
  const auto guard = ui::find::ancestor(ui::find::byKey(ui::Key("onboarding-hook-line")), ui::find::byType<ui::IgnorePointer>());
  ASSERT_TRUE(tester->any(guard));
  EXPECT_TRUE(tester->widget<ui::IgnorePointer>(guard.first()).ignoring);
}

TEST_F(OrvessaIntroV5, ReducedMotionShowsTheEndAtOnceAndNothingMovesLater) {
  showIntro(true);
  // A single frame, pumped directly, so `now` stays 0 and at(3000) below adds a full 3,000 ms
  // after it.
  tester->pump(core::Duration::milliseconds(16));
  EXPECT_DOUBLE_EQ(hook(), 0);
  EXPECT_DOUBLE_EQ(title(), 1);
  const double top = titleTop();
  EXPECT_LT(top, 60);
  at(3000);
  EXPECT_DOUBLE_EQ(titleTop(), top);
  EXPECT_DOUBLE_EQ(title(), 1);
}

class OrvessaQuestionV5 : public testing::OrvessaSheetTest {
 protected:
  // `grant` is both the present authorisation and the reply to a request, so false plays a user
  // who refuses. The feature is off and no apps are selected in either case.
  void showQuestion(bool grant) {
    host->answer("isAuthorized", grant);
    host->answer("isFeatureEnabled", false);
    host->answer("hasSelectedApps", false);
    host->answer("getSelectedAppsCount", 0);
    host->answer("requestAuthorization", grant);
    OrvessaStateManagerDependencies deps;
    deps.reloadStore = [] { return runtime::Future<void>::done(); };
    // Keeps the manager from refreshing as it is built; the host is then asked only when something
    // later calls for it.
    deps.refreshOnConstruction = false;
    orvessa = std::make_shared<OrvessaStateManager>(std::move(deps));
    show(OnboardingOrvessaSetupQuestionPageV5([this] { ++nexts; }), false,
         [this](ui::WidgetPtr app) { return ui::ChangeNotifierProvider<OrvessaStateManager>::value(orvessa, app); });
  }
  void expectNoV4Events() {
    for (const char* e : {"onboarding_v4_orvessa_permission_flow_opened", "onboarding_v4_orvessa_permission_result",
                          "onboarding_v4_orvessa_app_selection_result", "onboarding_v4_orvessa_setup_completed"})
      EXPECT_TRUE(captured(e).empty()) << e;
  }
};

TEST_F(OrvessaQuestionV5, TheAnswerGoesUnderTheV5KeyOnly) {
  // An older answer that differs from the one tapped below shows that the v4 key is left
  // untouched.
  runtime::unawaited(prefs().setString(kOnboardingOrvessaSetupKey, "Yes"));
  showQuestion(true);
  tapText("No");
  tapText("Next");
  settle();
  EXPECT_EQ(prefs().getString(kOnboardingV5OrvessaSetupKey), "No");
  EXPECT_EQ(prefs().getString(kOnboardingOrvessaSetupKey), "Yes");
  EXPECT_EQ(nexts, 1);
  const auto done = captured("onboarding_v5_orvessa_setup_completed");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0]["source"], "onboarding_v5");
  EXPECT_EQ(done[0]["step_id"], "orvessa_setup_question");
  EXPECT_EQ(done[0]["completion_reason"], "no_selected_next");
  expectNoV4Events();
}

TEST_F(OrvessaQuestionV5, TheSheetNamesTheV5ScreenAndSendsTheV5Events) {
  showQuestion(false);
  tapText("Yes");
  settle();
  // The sheet opens on "Yes" alone, without "Next". ASSERT stops the test here if it did not, as
  // the lookup below needs it.
  ASSERT_TRUE(tester->any(ui::find::byType<OnboardingSetupSheetV9>()));
  const auto& sheet = tester->widget<OnboardingSetupSheetV9>(ui::find::byType<OnboardingSetupSheetV9>());
  EXPECT_EQ(sheet.args.screenProperties.at("screen"), "onboarding_v5");
  EXPECT_EQ(sheet.args.screenProperties.at("view"), "orvessa_permission");
  tester->tap(ui::find::byKey(ui::Key("orvessa_permission_prompt_continue_target")));
  settle();
  // at(0) throws when the event is missing, which fails the test instead of reading past the end.
  EXPECT_EQ(captured("onboarding_v5_orvessa_permission_flow_opened").at(0)["source"], "onboarding_v5");
  const auto result = captured("onboarding_v5_orvessa_permission_result");
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0]["source"], "onboarding_v5");
  EXPECT_EQ(result[0]["outcome"], "denied");
  EXPECT_EQ(captured("onboarding_v5_orvessa_setup_completed").at(0)["completion_reason"], "permission_denied");
  // A refusal does not hold the user back: the flow still moves on, once.
  EXPECT_EQ(nexts, 1);
  expectNoV4Events();
}

}  // namespace
}  // namespace tessarin
