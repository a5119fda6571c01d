// The loading screen driven by the headless tester inside an app with the onboarding routes:
// the badge's wait, the route it leaves for, the background of the v9 flow, the analytics consent
// and an onboarded user sent home.

#include "tessarin/screens/onboarding_loading/onboarding_loading_screen.h"

#include <gtest/gtest.h>

#include "platform/app_lifecycle.h"
#include "platform/shared_preferences.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/screens/onboarding_kit/delayed_spinner.h"
#include "tessarin/testing/test_environment.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/foreground_gate.h"
#include "tessarin/utils/prefs_store_gate.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/app.h"
#include "ui/controls/controls.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::Duration;

// The fixture runs the real screen in a small app and replaces just the route decision. `decision`
// stays pending until a test completes it, so the test chooses which of badge and decision is
// last. A Completer completes once, so each test completes it at most once.
class OnboardingLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The environment comes first because `prefs` is taken from it. The resets below clear
    // process-wide state that an earlier test may have changed, and the resumed state lets the
    // screen's foreground wait pass at once.
    env.emplace();
    prefs = env->prefs;
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    ForegroundGate::resetForTesting();
    PrefsStoreGate::setLastResultForTesting(std::nullopt);
    platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  }
  void TearDown() override {
    // Unmounting the screen and draining the loop come before env.reset(), so that work still
    // pending ends while the environment exists.
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    ForegroundGate::resetForTesting();
    platform::AppLifecycle::instance().reset();
    env.reset();
    ZandrelLogger::resetForTesting();
  }

  // The app opened at the loading screen; every other route shows its name.
  void open() {
    std::vector<ui::AppRoute> routes;
    routes.push_back({.name = "/onboarding_loading", .builder = [this](ui::BuildContext&) -> ui::WidgetPtr {
                        // Counts the calls, so a test can tell "not asked yet" from "asked and
                        // still waiting".
                        return OnboardingLoadingScreen({.decide = [this] {
                          ++decisions;
                          return decision.future();
                        }});
                      }});
    for (std::string name : {"/", "/onboarding_v3", "/onboarding_v4", "/onboarding_v8", "/onboarding_v9"}) {
      // The name is captured by value, as the loop variable is gone when the route is built.
      routes.push_back({.name = name, .builder = [name](ui::BuildContext&) -> ui::WidgetPtr { return ui::Text(name); }});
    }
    t.pumpWidget(ui::App({.routes = std::move(routes), .initialRoute = "/onboarding_loading", .debugShowCheckedModeBanner = false}));
    // Lets the work begun by the first frame run; the pump after it draws what that work changed.
    t.loop().runUntilIdle();
    t.pump();
  }
  // Frames every 16 ms for `d`.
  void run(Duration d) {
    // Whole frames, so the time is rounded up: 2,000 ms is 125 frames exactly, 700 ms is 44 frames
    // or 704 ms.
    for (Duration done; done < d; done = done + Duration::milliseconds(16)) t.pump(Duration::milliseconds(16));
  }
  OnboardingLoadingScreenState& screen() {
    return t.state<OnboardingLoadingScreenState>(ui::find::byType<OnboardingLoadingScreen>());
  }
  bool showing(const std::string& route) { return t.any(ui::find::text(route)); }

  ui::WidgetTester t;
  std::optional<tessarin::testing::TestEnvironment> env;
  std::shared_ptr<platform::SharedPreferences> prefs;
  runtime::Completer<std::string> decision;
  int decisions = 0;
};

TEST_F(OnboardingLoadingTest, AMissingBadgePlaysFor2600msThenTheScreenLeaves) {
  open();
  decision.complete("/onboarding_v4");
  run(Duration::milliseconds(2000));
  EXPECT_TRUE(t.any(ui::find::byType<OnboardingLoadingScreen>()));
  EXPECT_EQ(screen().badgeDuration(), std::nullopt);  // still waiting for the badge's file
  // Now at 2,704 ms: the 2,600 ms wait has ended and the badge is about 100 ms into its playing,
  // so the screen must still be there. The 3,008 ms run below passes the end near 5,200 ms.
  run(Duration::milliseconds(700));
  ASSERT_TRUE(t.any(ui::find::byType<OnboardingLoadingScreen>()));
  EXPECT_EQ(screen().badgeDuration(), Duration::milliseconds(2600));
  EXPECT_EQ(screen().background(), OnboardingLoadingScreen::kBackground);
  run(Duration::milliseconds(3000));
  EXPECT_TRUE(showing("/onboarding_v4"));
  EXPECT_FALSE(t.any(ui::find::byType<OnboardingLoadingScreen>()));
  EXPECT_EQ(decisions, 1);
}

TEST_F(OnboardingLoadingTest, TheScreenWaitsForTheDecisionAndTurnsToTheV9Navy) {
  open();
  // Longer than the badge's wait and play together (5,200 ms), so only the decision still holds
  // the screen.
  run(Duration::milliseconds(6000));
  EXPECT_TRUE(t.any(ui::find::byType<OnboardingLoadingScreen>()));
  decision.complete("/onboarding_v9");
  // Runs the loop without a frame, so the new background can be read before the screen is
  // replaced.
  t.loop().runUntilIdle();
  EXPECT_EQ(screen().background(), OnboardingLoadingScreen::kV9Background);
  run(Duration::milliseconds(500));
  EXPECT_TRUE(showing("/onboarding_v9"));
}

TEST_F(OnboardingLoadingTest, AnOnboardedUserGoesHomeWithNothingDecided) {
  prefs->setBool("onboardingComplete", true).onComplete([](auto&) {});
  prefs->setDouble("longitude", -0.12).onComplete([](auto&) {});
  open();
  run(Duration::milliseconds(500));
  EXPECT_TRUE(showing("/"));
  // One route on the stack shows that the loading screen was replaced and not covered.
  EXPECT_EQ(t.routes().size(), 1u);
  EXPECT_EQ(decisions, 0);
  // The screen left before the analytics step, so no consent was written.
  EXPECT_FALSE(prefs->containsKey(AnalyticsService::kConsentKey));
}

TEST_F(OnboardingLoadingTest, ConsentIsSwitchedOnUnlessTheUserOptedOut) {
  struct Case {
    std::optional<bool> stored;
    bool gateGaveUp;
    std::optional<bool> after;
    bool enabled;
  };
  // In order: nothing stored becomes true, a stored false stays, a stored true stays, and with a
  // gate that gave up nothing is written although analytics is on.
  for (const auto& c : {Case{std::nullopt, false, true, true}, Case{false, false, false, false},
                        Case{true, false, true, true}, Case{std::nullopt, true, std::nullopt, true}}) {
    // Unmounts the previous case's screen, so open() starts a new state with its own initState.
    t.pumpWidget(ui::SizedBox({}));
    AnalyticsService::resetForTesting();
    auto init = AnalyticsService::instance().initialize(false);
    t.loop().runUntilIdle();
    ASSERT_TRUE(init.isDone());
    // Without this the fourth case would find the true that the third one left.
    prefs->remove(AnalyticsService::kConsentKey).onComplete([](auto&) {});
    if (c.stored) prefs->setBool(AnalyticsService::kConsentKey, *c.stored).onComplete([](auto&) {});
    PrefsStoreGate::setLastResultForTesting(c.gateGaveUp ? std::optional(PrefsStoreGateResult{0, false, 8000, true})
                                                         : std::nullopt);
    open();
    run(Duration::milliseconds(100));
    EXPECT_EQ(prefs->getBool(AnalyticsService::kConsentKey), c.after);
    EXPECT_EQ(AnalyticsService::instance().isEnabled(), c.enabled);
  }
  // Completed after the loop because the four screens share this one future.
  decision.complete("/onboarding_v3");
}

TEST_F(OnboardingLoadingTest, NothingHappensBeforeTheForegroundAndNothingAfterTheScreenIsGone) {
  // Overrides the resumed state of SetUp before the screen is built.
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::paused);
  open();
  run(Duration::milliseconds(200));
  EXPECT_EQ(decisions, 0);
  // The screen goes while it still waits for the foreground; the resume below ends that wait, and
  // the count must stay 0.
  t.pumpWidget(ui::SizedBox({}));
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  t.loop().runUntilIdle();
  EXPECT_EQ(decisions, 0);
}

TEST_F(OnboardingLoadingTest, TheDelayedSpinnerShowsAfterItsDelayAndAbsorbsTouches) {
  int taps = 0;
  auto page = [&](std::optional<Duration> delay) {
    // Opaque, because the empty box has nothing of its own to hit. A tap that reaches this layer
    // was not absorbed by the spinner above it.
    ui::WidgetList layers = {ui::GestureDetector({.onTap = [&taps] { ++taps; }, .behavior = ui::HitTestBehavior::opaque, .child = ui::SizedBox::expand()})};
    if (delay) layers.push_back(DelayedSpinner(*delay));
    return ui::App({.home = ui::Stack({.children = layers, .fit = ui::StackFit::expand}), .debugShowCheckedModeBanner = false});
  };
  t.pumpWidget(page(Duration::milliseconds(250)));
  // One millisecond short of the delay: no spinner, and the tap passes through. The next
  // millisecond reaches 250.
  t.pump(Duration::milliseconds(249));
  EXPECT_FALSE(t.any(ui::find::byType<ui::CircularProgressIndicator>()));
  t.tapAt({10, 10});
  EXPECT_EQ(taps, 1);
  t.pump(Duration::milliseconds(1));
  t.pump();
  EXPECT_TRUE(t.any(ui::find::byType<ui::CircularProgressIndicator>()));
  t.tapAt({10, 10});
  EXPECT_EQ(taps, 1);
  // A new delay is a new spinner; one removed before its time never shows.
  t.pumpWidget(page(Duration::milliseconds(300)));
  EXPECT_FALSE(t.any(ui::find::byType<ui::CircularProgressIndicator>()));
  t.pump(Duration::milliseconds(100));
  t.pumpWidget(page(std::nullopt));
  // 500 ms in all since the 300 ms spinner was mounted, so a timer that outlived its widget would
  // have shown by now.
  t.pump(Duration::milliseconds(400));
  EXPECT_FALSE(t.any(ui::find::byType<ui::CircularProgressIndicator>()));
}

}  // namespace
}  // namespace tessarin
