// The v5 Fajr pages: the demo's hook, hold and headline (the button at 3,150 ms whatever the
// story's length, "completed" still at 85 % of the story), taps inert, only v5 events; the
// question's "Turn on" texts with the treatment and its v5 events, sheet and smart-alarm body;
// the benefits page's quick scale at 290.

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tessarin/components/fajr_smart_alarm/fajr_smart_alarm_body.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_frame_v4.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pages_test_support.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_fajr_pages_v5.h"
#include "tessarin/screens/onboarding_kit/onboarding_setup_sheet_v9.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_feature_sheets_test_support.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/vector_animation.h"

namespace tessarin {
namespace {

using core::Duration;
using Outcomes = std::vector<std::string>;

class FajrDemoV5 : public testing::OnboardingV4PagesTest {
 protected:
  // Milliseconds since the last showDemo(), kept by hand next to the tester's clock; pumping
  // without at() would put the two out of step.
  int64_t now = 0;
  void SetUp() override {
    OnboardingV4PagesTest::SetUp();
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
    ui::raster::VectorAnimationCache::clear();
  }
  void TearDown() override {
    ui::raster::VectorAnimationCache::clear();
    OnboardingV4PagesTest::TearDown();
  }
  // A second call updates the page already on screen and does not start a new one, which is how
  // the tests switch `active` on a running demo. The time count starts again at each call.
  void showDemo(bool active = true, bool reduceMotion = false) {
    show(OnboardingFajrSmartAlarmDemoPageV5({.onNext = [this] { ++continued; }, .isActive = active}), {393, 852}, reduceMotion);
    now = 100;  // show() runs 100 ms
  }
  // Moves on to `t` in steps of at most 10 ms, running pending tasks before each frame, so that
  // timers and chained animations start close to their due time. One large pump could pass several
  // of them in a single frame. A `t` already reached does nothing.
  void at(int64_t t) {
    while (now < t) {
      const int64_t step = std::min<int64_t>(t - now, 10);
      tester->loop().runUntilIdle();
      tester->pump(Duration::milliseconds(step));
      now += step;
    }
  }
  double story() {
    return tester->widget<ui::raster::VectorAnimationView>(ui::find::byType<ui::raster::VectorAnimationView>()).args.progress->value();
  }
  bool buttonShown() { return tester->any(ui::find::byKey(ui::Key("fajr-smart-alarm-demo-next"))); }
  // Returns the outcomes reported since the test began, in order, so a repeated call also shows
  // that nothing was added. It checks on the way that the events name this step and animation and
  // that no v4 event was sent.
  Outcomes outcomes() {
    Outcomes out;
    for (const auto& e : captured("onboarding_v5_animation_completed")) {
      EXPECT_EQ(e["step_id"], "fajr_smart_alarm_demo");
      EXPECT_EQ(e["animation"], "smart_alarm_story");
      out.push_back(e["outcome"]);
    }
    EXPECT_TRUE(captured("onboarding_v4_animation_completed").empty());
    return out;
  }
  // The story file with its last frame at `frames` (30 a second).
  static std::string storyOf(int frames) {
    std::ifstream in(std::string(ZANDREL_ASSET_DIR) + "/onboarding/fajr-full-story.json");
    std::stringstream text;
    text << in.rdbuf();
    auto json = core::Json::parse(text.str());
    // Only the end frame changes: 90 frames at 30 a second make a story of 3 s, 1800 one of 60 s.
    json["op"] = frames;
    return json.dump();
  }
};

TEST_F(FajrDemoV5, TheButtonComesWithTheHeadlineWhateverTheStorysLength) {
  for (int frames : {1800, 90}) {  // 60 s and 3 s at the file's speed
    SCOPED_TRACE(frames);
    // Without this the second round would play the 60 s story already parsed in the first.
    ui::raster::VectorAnimationCache::clear();
    ui::registerAssetBytes(OnboardingFajrSmartAlarmDemoPageV4::kStoryAsset, std::make_shared<const std::string>(storyOf(frames)));
    // Takes the old page away so that its state goes with it; showing the demo directly would
    // update the finished one.
    tester->pumpWidget(ui::SizedBox({}));
    showDemo();
    at(1000);
    EXPECT_GT(tester->widget<ui::Opacity>(ui::find::byKey(ui::Key("onboarding-hook-line"))).opacity, 0);
    // 3,140 and 3,160 lie on either side of the 3,150 ms mark, one 10 ms step away from it, so a
    // button tied to the story's length would miss the window in at least one round.
    at(3140);
    EXPECT_FALSE(buttonShown());
    EXPECT_EQ(story(), 0);  // the story waits for the headline
    at(3160);
    EXPECT_TRUE(buttonShown());
    EXPECT_TRUE(outcomes().empty());
  }
  // The 3 s story at 1.5 times (2 s) from 3,150 ms: 85 % at 4,850 ms, still "completed".
  at(4800);
  EXPECT_TRUE(outcomes().empty());
  at(4900);
  EXPECT_EQ(outcomes(), Outcomes{"completed"});
  at(30000);  // the failsafe was cancelled with the button
  EXPECT_EQ(outcomes(), Outcomes{"completed"});
  tapText("Bismillah");
  EXPECT_EQ(continued, 1);
}

// The tap comes during the hook, when a page that could be skipped would jump to its button. The
// button must neither appear early nor come later than 3,160 ms.
TEST_F(FajrDemoV5, TapsOnThePageDoNothing) {
  showDemo();
  at(1000);
  tester->tap(ui::find::byType<OnboardingFajrSmartAlarmDemoPageV5>());
  at(1100);
  EXPECT_FALSE(buttonShown());
  at(3160);
  EXPECT_TRUE(buttonShown());
  at(10000);
  EXPECT_EQ(outcomes(), Outcomes{"completed"});  // never "skipped"
}

// With reduced motion the end state stands after show() alone, well before 3,150 ms, and the
// single outcome names the reason.
TEST_F(FajrDemoV5, ReducedMotionAndTheFailsafeAsInV4) {
  showDemo(true, true);
  EXPECT_TRUE(buttonShown());
  EXPECT_EQ(tester->widget<ui::Opacity>(ui::find::byKey(ui::Key("onboarding-hook-headline"))).opacity, 1);
  at(3000);
  EXPECT_EQ(outcomes(), Outcomes{"reduced_motion"});
}

// An inactive page must not start: 5,000 ms is past the button's time, yet none appears. Once a
// run has begun and been interrupted, the return does not replay it; the button is there at once
// and the outcome is "not_played".
TEST_F(FajrDemoV5, InactiveHoldsStillAndAnInterruptedRunComesBackFinal) {
  showDemo(false);
  at(5000);
  EXPECT_FALSE(buttonShown());
  showDemo(true);
  at(1000);  // mid-hook
  showDemo(false);
  at(5000);
  EXPECT_FALSE(buttonShown());
  showDemo(true);
  EXPECT_TRUE(buttonShown());
  EXPECT_EQ(outcomes(), Outcomes{"not_played"});
}

class FajrPagesV5 : public testing::FajrAlarmSheetTest {
 protected:
  void showQuestion(bool treatment) {
    showWithPrayers(OnboardingFajrEasierQuestionPageV5({.onNext = [this] { ++nexts; }, .smartAlarmTreatment = treatment}));
  }
  size_t sheets() { return tester->count(ui::find::byType<OnboardingSetupSheetV9>()); }
  // Copies the properties the open sheet was given. It needs one sheet on screen, so the tests
  // settle after "Yes" before calling it.
  std::map<std::string, std::string> sheetContext() {
    return tester->widget<OnboardingSetupSheetV9>(ui::find::byType<OnboardingSetupSheetV9>()).args.screenProperties;
  }
  bool shows(const std::string& text) { return tester->any(ui::find::text(text)); }
  // Run at the end of a flow, when an event sent under the wrong name would already be captured.
  void expectNoV4Events() {
    for (const char* e : {"onboarding_v4_fajr_alarm_permission_flow_opened", "onboarding_v4_fajr_alarm_permission_result",
                          "onboarding_v4_fajr_alarm_setup_completed"})
      EXPECT_TRUE(captured(e).empty()) << e;
  }
};

TEST_F(FajrPagesV5, TheTreatmentAsksToTurnTheAlarmOn) {
  installAlarms(true, "notDetermined");
  showQuestion(true);
  EXPECT_TRUE(shows("Turn on your\nSmart Fajr Alarm?"));
  EXPECT_TRUE(shows("We’ll ask for alarm permission\nand set it up right now."));
  // Clears the first question away so that the second variant is built afresh and not as an update
  // of the treatment page.
  tester->pumpWidget(ui::SizedBox({}));
  showQuestion(false);
  EXPECT_FALSE(shows("Turn on your\nSmart Fajr Alarm?"));
  EXPECT_TRUE(tester->any(ui::find::textContaining("Fajr")));  // the v4 question
}

// "No" opens no permission flow, so the completion comes from Next with its own reason. The answer
// itself is stored under a key without a flow version, unlike the events.
TEST_F(FajrPagesV5, NoThenNextReportsTheV5Completion) {
  installAlarms(true, "notDetermined");
  showQuestion(true);
  tapText("No");
  tapText("Next");
  settle();
  EXPECT_EQ(nexts, 1);
  EXPECT_EQ(prefs().getString("onboarding_question_fajr_easier"), "No");
  const auto done = captured("onboarding_v5_fajr_alarm_setup_completed");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0]["source"], "onboarding_v5");
  EXPECT_EQ(done[0]["step_id"], "fajr_easier_question");
  EXPECT_EQ(done[0]["completion_reason"], "no_selected_next");
  expectNoV4Events();
}

// The permission is denied before the page is shown, so the continue button in the sheet leads to
// "already_denied", and the set-up still completes, with the refusal as its reason.
TEST_F(FajrPagesV5, ARefusalIsReportedAsV5) {
  installAlarms(true, "denied");
  showQuestion(true);
  tapText("Yes");
  settle();
  // Stops the test here if no sheet opened, as the lookups that follow need one.
  ASSERT_EQ(sheets(), 1u);
  EXPECT_EQ(sheetContext().at("screen"), "onboarding_v5");
  tester->tap(ui::find::byKey(ui::Key("fajr_alarm_permission_prompt_continue_target")));
  settle();
  EXPECT_EQ(captured("onboarding_v5_fajr_alarm_permission_flow_opened").at(0)["source"], "onboarding_v5");
  const auto results = captured("onboarding_v5_fajr_alarm_permission_result");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["source"], "onboarding_v5");
  EXPECT_EQ(results[0]["outcome"], "already_denied");
  EXPECT_EQ(captured("onboarding_v5_fajr_alarm_setup_completed").at(0)["completion_reason"], "permission_denied");
  expectNoV4Events();
}

// With the first argument false, "Yes" brings up the alarm body without the permission prompt used
// above. The body sends its own events, so it must be given the v5 source as well as the sheet.
TEST_F(FajrPagesV5, TheSheetsAlarmBodyReportsAsV5) {
  installAlarms(false, "notDetermined");
  showQuestion(true);
  tapText("Yes");
  settle();
  ASSERT_TRUE(tester->any(ui::find::byType<FajrSmartAlarmBody>()));
  EXPECT_EQ(tester->widget<FajrSmartAlarmBody>(ui::find::byType<FajrSmartAlarmBody>()).args.source, "onboarding_v5");
  EXPECT_EQ(sheetContext().at("screen"), "onboarding_v5");
}

class FajrBenefitsV5 : public testing::OnboardingV4PagesTest {};

TEST_F(FajrBenefitsV5, TheTreatmentShowsTheQuickScaleAt290) {
  show(OnboardingFajrBenefitsPageV5({.onNext = [] {}, .smartAlarmTreatment = true}));
  const auto& view = tester->widget<ui::raster::VectorAnimationView>(ui::find::byType<ui::raster::VectorAnimationView>());
  EXPECT_EQ(view.args.asset, "assets/onboarding/fajr-scale-quick.json");
  // The page's height goes through d(), so the expected 290 does too. An unset height reads as 0
  // and fails the comparison.
  EXPECT_DOUBLE_EQ(view.args.height.value_or(0), onboarding_v4::d(290));
  tester->pumpWidget(ui::SizedBox({}));
  show(OnboardingFajrBenefitsPageV5({.onNext = [] {}, .smartAlarmTreatment = false}));
  EXPECT_FALSE(tester->any(ui::find::byType<ui::raster::VectorAnimationView>()));  // the globe
}

}  // namespace
}  // namespace tessarin
