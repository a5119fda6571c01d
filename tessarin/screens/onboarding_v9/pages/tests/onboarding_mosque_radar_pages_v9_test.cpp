// The mosque radar's demo and question pages: the demo's rest frame, its two taps and when they
// are kept quiet; the question's stored answer, its events and the dimmed radar.

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_services_test_support.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_radar_pages_v9.h"
#include "tessarin/testing/test_environment.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using core::Duration;
using core::Json;
using Page = OnboardingMosqueRadarPageV9;

// The Builder sits inside the app so that MediaQuery::of finds the app's own data. Only
// disableAnimations is changed in the copy, and the size and everything else stay as the app set
// them.
ui::WidgetPtr withMotion(ui::WidgetPtr page, bool reduceMotion) {
  return ui::Builder([page, reduceMotion](ui::BuildContext& c) {
    auto data = ui::MediaQuery::of(c);
    data.disableAnimations = reduceMotion;
    return ui::MediaQuery({.data = data, .child = page});
  });
}

class MosqueRadarDemoV9 : public testing::V9Test {
 protected:
  // Each call pumps the same tree shape, so a second call updates the page in place and its state
  // lives on. The tests use this to flip settled on a running demo.
  void show(bool settled, bool reduceMotion = false) {
    t.pumpWidget(testing::inV9App(withMotion(Page([this] { ++nexts; }, settled), reduceMotion)));
  }
  // Counts over the tester's whole haptic record, so the numbers in one test add up: 1 after the
  // first tap, 2 after the second.
  size_t lightTaps() {
    size_t n = 0;
    for (auto h : t.haptics()) n += h == ui::HapticFeedbackType::lightImpact;
    return n;
  }
  ui::WidgetTester t;
  int nexts = 0;
};

// These are plain functions of the play's progress, so no widget is pumped. A depth of 1 is a
// mosque still down and 0 is one fully up. The second label is still clear at 0.42 and full at
// rest.
TEST_F(MosqueRadarDemoV9, TheSceneRestsWithBothMosquesUpAndTheMarkerNear61) {
  EXPECT_DOUBLE_EQ(Page::youX(0), 12);
  EXPECT_NEAR(Page::youX(Page::kRest), 60.8, 0.2);
  EXPECT_DOUBLE_EQ(Page::mosqueDepth(0, 0.05), 1);
  EXPECT_DOUBLE_EQ(Page::mosqueDepth(0, Page::kRest), 0);
  EXPECT_DOUBLE_EQ(Page::mosqueDepth(1, Page::kRest), 0);
  EXPECT_DOUBLE_EQ(Page::labelOpacity(1, 0.42), 0);
  EXPECT_DOUBLE_EQ(Page::labelOpacity(1, Page::kRest), 1);
}

TEST_F(MosqueRadarDemoV9, SettledItPlaysTo4500MsWithTapsAt600And1950) {
  show(false);
  t.pump(Duration::seconds(2));
  EXPECT_EQ(lightTaps(), 0u);  // not settled: the first frame stays
  show(true);
  // 59 steps of 10 ms reach 590 ms, just short of the first tap. The two steps after the check
  // reach 610 ms, just past it, so the tap is pinned to that gap.
  for (int ms = 0; ms < 590; ms += 10) t.pump(Duration::milliseconds(10));
  EXPECT_EQ(lightTaps(), 0u);
  for (int ms = 0; ms < 20; ms += 10) t.pump(Duration::milliseconds(10));
  EXPECT_EQ(lightTaps(), 1u);
  // Moving away freezes it; settling again goes on and plays only the tap not yet passed.
  show(false);
  // Longer than the 1340 ms left from 610 ms to the second tap.
  t.pump(Duration::seconds(3));
  show(true);
  // 90 steps of 50 ms give 4500 ms, more than the 3890 ms left to play, so the end is reached. A
  // total of 2 also shows that the first tap was not played again.
  for (int ms = 0; ms < 4500; ms += 50) t.pump(Duration::milliseconds(50));
  EXPECT_EQ(lightTaps(), 2u);
  // The label names both mosques with their waits and walks, so it has to be changed here whenever
  // the demo's sample texts change.
  EXPECT_TRUE(t.any(ui::find::bySemanticsLabel(
      "Mosque Radar animation finding nearby mosques. Asr in 12 mins, 4 min walk. Asr in 25 mins, 9 min walk")));
  t.tap(ui::find::byKey(ui::Key("onboarding_mosque_radar_next")));
  EXPECT_EQ(nexts, 1);
}

TEST_F(MosqueRadarDemoV9, WithVibrationOffItPlaysInSilence) {
  // The store is installed for the whole process, so the end of the test has to take it out again.
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  PrayerTimeManagerSettings settings;
  settings.vibrateEnabled = false;
  PrayerTimeManagerDependencies d;
  // The dependencies are inert: features are off and each future is already done, so the manager
  // waits for nothing outside the test.
  d.isFeatureEnabled = [](FeatureFlag) { return false; };
  d.encodedFeatureFlags = [] { return std::string("{}"); };
  d.requestWidgetReload = [] { return runtime::Future<void>::done(); };
  d.syncSharedLocation = [](double, double) { return runtime::Future<void>::done(); };
  d.countryTopicSync = [](std::optional<std::string>) { return runtime::Future<void>::done(); };
  auto prayers = std::make_shared<PrayerTimeManager>(settings, d);
  // The provider is handed a ready manager and sits above the app, where the page can look it up.
  // The test keeps its own pointer because it disposes the manager itself.
  t.pumpWidget(ui::ChangeNotifierProvider<PrayerTimeManager>::value(prayers, testing::inV9App(Page([] {}, true))));
  // 92 steps of 50 ms give 4600 ms, past both tap times and the end of the play, so a count of 0
  // means silence and not a play cut short.
  for (int ms = 0; ms < 4600; ms += 50) t.pump(Duration::milliseconds(50));
  EXPECT_EQ(lightTaps(), 0u);
  // The order matters: the page goes first so that nothing in the tree still listens to the
  // manager, then the manager is disposed, then leftover work runs while the store is still there.
  t.pumpWidget(ui::SizedBox({}));
  prayers->dispose();
  t.loop().runUntilIdle();
  platform::SharedPrefs::reset();
}

TEST_F(MosqueRadarDemoV9, ReducedMotionRestsAtOnceInSilence) {
  show(true, true);
  // Long enough for a full play of 4500 ms with both taps, had one been started.
  t.pump(Duration::seconds(5));
  EXPECT_EQ(lightTaps(), 0u);
  // The labels of the rest frame are up at once.
  EXPECT_TRUE(t.any(ui::find::text("Asr in 25 mins")));
}

class MosqueRadarQuestionV9 : public testing::V9Test {
 protected:
  // Analytics runs on the tester's loop, so it moves only when the test pumps or drains that loop.
  void SetUp() override {
    V9Test::SetUp();
    env.emplace();
    env->startAnalytics(t.loop());
  }
  // Undoes SetUp backwards. The tree is emptied and the loop drained while the environment still
  // exists, because late work of the page may still use it.
  void TearDown() override {
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    env.reset();
    V9Test::TearDown();
  }
  void show() {
    t.pumpWidget(ui::ChangeNotifierProvider<OnboardingProviderV3>::value(
        answers, testing::inV9App(OnboardingMosqueRadarQuestionPageV9([this] { ++nexts; }, true))));
  }
  // The 400 ms after the tap give the page time to rebuild and its fades time to run before the
  // test looks.
  void tap(const char* key) {
    t.tap(ui::find::byKey(ui::Key(key)));
    t.pump(Duration::milliseconds(400));
  }
  // Events are captured only once they have been sent, so the flush is started and the loop
  // drained before reading. They come back in the order of the taps.
  std::vector<Json> answered() {
    runtime::unawaited(AnalyticsService::instance().flush());
    t.loop().runUntilIdle();
    return env->captured("onboarding_v3_quiz_answered");
  }
  // An absent key gives nullopt, so a cleared answer can be told from an empty text.
  std::optional<std::string> stored() {
    return platform::SharedPrefs::instance().getString(OnboardingMosqueRadarQuestionPageV9::kAnswerKey);
  }
  // Reads the opacity the widget was given, which is the target of the fade and not the value at
  // this moment of the animation.
  double radarOpacity() {
    return t.widget<ui::AnimatedOpacity>(ui::find::byKey(ui::Key("mosque_radar_icon_fade"))).args.opacity;
  }

  ui::WidgetTester t;
  std::optional<tessarin::testing::TestEnvironment> env;
  // A member initialiser, so the provider is made before SetUp runs and before env is filled.
  std::shared_ptr<OnboardingProviderV3> answers =
      std::make_shared<OnboardingProviderV3>("v9", OnboardingServices::process());
  int nexts = 0;
};

// Without an answer Next does nothing. The first Yes stores and reports, the second takes the
// answer back without reporting, and Next is dead again.
TEST_F(MosqueRadarQuestionV9, YesTwiceClearsTheAnswerWithOneEvent) {
  show();
  tap("onboarding_mosque_radar_question_next");
  EXPECT_EQ(nexts, 0);
  tap("mosque_radar_answer_yes");
  EXPECT_EQ(stored(), "Yes");
  tap("mosque_radar_answer_yes");
  EXPECT_EQ(stored(), std::nullopt);
  tap("onboarding_mosque_radar_question_next");
  EXPECT_EQ(nexts, 0);
  auto events = answered();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["question_key"], "mosque_radar");
  EXPECT_EQ(events[0]["onboarding_version"], "v9");
  EXPECT_EQ(events[0]["response"], "Yes");
  EXPECT_EQ(events[0]["$set_once"], (Json{{"onboarding_mosque_radar", "Yes"}}));
  // Each answer tap clicks (the page asks no vibration setting); the disabled Next does not.
  size_t clicks = 0;
  for (auto h : t.haptics()) clicks += h == ui::HapticFeedbackType::selectionClick;
  EXPECT_EQ(clicks, 2u);
}

// Unlike a repeated Yes, a change to the other answer replaces the stored text and is reported
// anew, so two events are expected.
TEST_F(MosqueRadarQuestionV9, YesThenNoStoresNoSendsASecondEventAndDimsTheRadar) {
  show();
  EXPECT_DOUBLE_EQ(radarOpacity(), 1.0);
  tap("mosque_radar_answer_yes");
  tap("mosque_radar_answer_no");
  EXPECT_EQ(stored(), "No");
  EXPECT_DOUBLE_EQ(radarOpacity(), 0.25);
  auto events = answered();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1]["response"], "No");
  tap("onboarding_mosque_radar_question_next");
  EXPECT_EQ(nexts, 1);
}

TEST_F(MosqueRadarQuestionV9, AStoredAnswerShowsAndAnOtherTextShowsNone) {
  // Each pair is a stored text and the number of times Next should then fire: a known answer
  // enables the button, while an unknown text counts as no answer.
  for (auto [text, next] : std::vector<std::pair<std::string, int>>{{"No", 1}, {"Maybe", 0}}) {
    SCOPED_TRACE(text);
    nexts = 0;
    runtime::unawaited(platform::SharedPrefs::instance().setString(OnboardingMosqueRadarQuestionPageV9::kAnswerKey, text));
    // Emptying the tree drops the page's state, so show() builds a new page that reads the store
    // again. Without it the second round would go on with the first round's page.
    t.pumpWidget(ui::SizedBox({}));
    show();
    tap("onboarding_mosque_radar_question_next");
    EXPECT_EQ(nexts, next);
  }
}

// The stored answer is asked of the store the page is handed, loaded while the process's is not.
TEST_F(MosqueRadarQuestionV9, TheHandedStoreIsReadWhileTheProcessHasNone) {
  auto handed = platform::SharedPreferences::inMemory(
      {{OnboardingMosqueRadarQuestionPageV9::kAnswerKey, std::string("No")}});
  // Kept so that it can be put back. With the process's store gone, only the handed one can supply
  // the No that enables Next.
  auto process = platform::SharedPrefs::shared();
  platform::SharedPrefs::reset();
  t.pumpWidget(testing::inV9App(OnboardingServices::provide(testing::onboardingServicesOver(handed),
                                                            OnboardingMosqueRadarQuestionPageV9([this] { ++nexts; }, true))));
  tap("onboarding_mosque_radar_question_next");
  // Put back before the test ends, because TearDown and the environment run after this.
  platform::SharedPrefs::setInstance(process);
  EXPECT_EQ(nexts, 1);
}

}  // namespace
}  // namespace tessarin
