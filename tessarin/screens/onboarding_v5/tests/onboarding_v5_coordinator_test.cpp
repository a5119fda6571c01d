// The v5 pager on virtual time: the start (resume, events, marks, a kept opt-out), the masked
// move and the requests it drops, the steps passed over and their reports, jumps, the start
// page's entry, and a build failure that leaves the spinner.

#include "tessarin/screens/onboarding_v5/onboarding_v5_coordinator.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_flow_config.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pager_test_support.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/controls.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

using core::Duration;

// Runs the whole v5 pager on virtual time against an in-memory store and a definition with stubbed
// services. A test stores a step id, mounts the coordinator with start(), sends requests through
// pager().navigation and lets time pass with frames(). It then reads the new report, the events
// and the store. Store writes may still be pending after a move, so the tests drain the loop
// before they read a resume point or a mark.
class OnboardingV5CoordinatorTest : public testing::V9Test {
 protected:
  void SetUp() override {
    V9Test::SetUp();
    // The test keeps the same store that the coordinator uses, so it can read back what the run
    // wrote.
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
    AnalyticsService::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
  }
  void TearDown() override {
    platform::SharedPrefs::reset();
    V9Test::TearDown();
  }
  void set(const std::string& key, platform::PrefValue v) { runtime::unawaited(prefs->set(key, std::move(v))); }
  // Mounts a new coordinator. `initial` names a step to open on, ahead of the stored one; `ids`
  // replaces the step list, which is how a test brings in an unknown step.
  void start(ui::WidgetTester& t, std::optional<std::string> initial = std::nullopt,
             std::vector<std::string> ids = OnboardingV5FlowConfig::defaultStepIds()) {
    OnboardingV5DefinitionOptions o;
    o.watchPaired = []() -> runtime::Future<bool> { co_return false; };
    // The ids are captured by value because the coordinator can call this after start() has
    // returned.
    o.resolveConfiguration = [ids](bool) -> runtime::Future<OnboardingV5FlowConfig> {
      co_return OnboardingV5FlowConfig(ids).excluding();
    };
    // Only counts the tries and returns no future, so no early scheduling is under way after it.
    o.startEarlyNotifications = [this] {
      ++earlyStarts;
      return std::optional<runtime::Future<void>>();
    };
    t.pumpWidget(ui::SizedBox::shrink());  // a fresh state each start
    t.pumpWidget(testing::inV9App(OnboardingV5Coordinator({.initialStepId = initial, .definition = o})));
    t.pump(Duration::milliseconds(10));
  }
  // A copy of the report at this moment: call it again after time has passed. It dereferences an
  // optional, so a pager must be mounted; tests that expect none compare
  // currentOnboardingV5Pager() with nullopt instead.
  static OnboardingV5PagerReport pager() { return *currentOnboardingV5Pager(); }
  // Advances in whole 10 ms frames and drops a remainder. The usual 400 ms is 40 frames, enough
  // for one masked move of 300 ms plus a frame to finish.
  static void frames(ui::WidgetTester& t, int ms) {
    for (int i = 0; i < ms / 10; ++i) t.pump(Duration::milliseconds(10));
  }
  static std::vector<core::Json> events(const std::string& name) { return testing::onboardingEvents(name); }
  std::shared_ptr<platform::SharedPreferences> prefs;
  int earlyStarts = 0;
};

TEST_F(OnboardingV5CoordinatorTest, AFirstRunStartsAtTheFirstStepAndMarksTheFlowStarted) {
  set(AnalyticsService::kConsentKey, false);  // a stored opt-out stays
  ui::WidgetTester t;
  start(t);
  EXPECT_EQ(pager().step, "salaam");
  EXPECT_EQ(pager().count, 51);
  auto started = events("onboarding_v5_started");
  ASSERT_EQ(started.size(), 1u);
  // The whole object is compared, so a first run must not carry a resumed_step_id.
  EXPECT_EQ(started[0], (core::Json{{"resumed", false}}));
  auto viewed = events("onboarding_v5_step_viewed");
  ASSERT_EQ(viewed.size(), 1u);
  EXPECT_EQ(viewed[0]["total_steps"], 51);
  t.loop().runUntilIdle();
  EXPECT_EQ(prefs->getBool("hasCompletedOnboardingV3"), true);
  // The V3 and V5 marks are already set at the start of the run, whereas onboardingComplete stays
  // false; they cannot be read as "the user reached the end".
  EXPECT_EQ(prefs->getBool("hasCompletedOnboardingV5"), true);
  EXPECT_EQ(prefs->getBool(AnalyticsService::kConsentKey), false);
  EXPECT_EQ(prefs->getBool("onboardingComplete"), false);
  // The first page: no back button, and back does nothing.
  EXPECT_FALSE(t.any(ui::find::bySemanticsLabel("Back")));
  pager().navigation.back();
  frames(t, 400);
  EXPECT_EQ(pager().index, 0);
}

TEST_F(OnboardingV5CoordinatorTest, AStoredStepResumesThereAndItsEntryWaitsForAChange) {
  set("onboardingV5LastStepId", std::string("madhab"));
  {
    ui::WidgetTester t;
    start(t);
    EXPECT_EQ(pager().step, "madhab");
    auto started = events("onboarding_v5_started");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (core::Json{{"resumed", true}, {"resumed_step_id", "madhab"}}));
    EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("Back")));
  }
  // Clears the events of the first run, so that what is captured next belongs to the later runs.
  AnalyticsService::resetForTesting();
  set("onboardingV5LastStepId", std::string("motivation_question"));
  {
    ui::WidgetTester t;
    start(t);
    EXPECT_EQ(pager().step, "motivation_question");
    t.loop().runUntilIdle();
    // Opening on the step is not a move to it, so its entry action has not run.
    EXPECT_EQ(earlyStarts, 0);
    // An initial step wins over the stored one, which is then not read.
    AnalyticsService::resetForTesting();
    start(t, "location");
    EXPECT_EQ(pager().step, "location");
    // Opening on a given step does not count as resuming, although a stored step exists.
    EXPECT_EQ(events("onboarding_v5_started"), (std::vector<core::Json>{{{"resumed", false}}}));
  }
}

TEST_F(OnboardingV5CoordinatorTest, NextIsMaskedFor300MsPlusAFrameAndDropsRequestsMeanwhile) {
  set("onboardingV5LastStepId", std::string("location"));
  ui::WidgetTester t;
  start(t);
  ASSERT_EQ(pager().step, "location");
  pager().navigation.next();
  t.pump(Duration::milliseconds(10));
  EXPECT_TRUE(pager().transitioning);
  EXPECT_EQ(pager().opacity, 0);
  // The first frame already reports the leaving page's targets, while the step itself has not
  // changed yet.
  EXPECT_DOUBLE_EQ(pager().offset, -0.35);
  pager().navigation.next();  // dropped
  pager().navigation.back();  // dropped
  // A dropped jump says so by returning false; next() and back() give the caller no sign.
  EXPECT_FALSE(pager().navigation.jumpToStep("final"));
  t.pump(Duration::milliseconds(130));
  // 140 ms into the move: the step has changed, but the mask still runs, so the step alone does
  // not tell that a move is over.
  EXPECT_EQ(pager().step, "madhab");  // the view model moved; the old page fades out
  EXPECT_TRUE(pager().transitioning);
  t.pump(Duration::milliseconds(20));  // the jump, the page placed on the other side, a frame
  EXPECT_TRUE(pager().transitioning);
  EXPECT_EQ(pager().opacity, 1);
  EXPECT_EQ(pager().offset, 0);
  frames(t, 150);
  // 10 + 130 + 20 + 150 = 310 ms since the request, just past the 300 ms and a frame.
  EXPECT_FALSE(pager().transitioning);
  EXPECT_EQ(pager().step, "madhab");
  EXPECT_EQ(pager().opacity, 1);
  t.loop().runUntilIdle();
  EXPECT_EQ(prefs->getString("onboardingV5LastStepId"), "madhab");
  // Two quick backs: one move.
  pager().navigation.back();
  pager().navigation.back();
  frames(t, 400);
  EXPECT_EQ(pager().step, "location");
}

// What the pager handed out ends with the screen: a mask that was running stops where it stood
// (no jump, no page change, no resume point), and a page's requests kept past it do nothing.
TEST_F(OnboardingV5CoordinatorTest, AScreenThatGoesMidMoveLeavesNothingRunning) {
  set("onboardingV5LastStepId", std::string("location"));
  ui::WidgetTester t;
  start(t);
  // A copy of the requests, as a page might keep them, used again below after the screen has gone.
  auto held = pager().navigation;
  held.next();
  // Only 50 ms in, before the step changes, so a mask that kept running would show up as a new
  // view event and a new resume point.
  t.pump(Duration::milliseconds(50));
  ASSERT_TRUE(pager().transitioning);
  const auto viewed = events("onboarding_v5_step_viewed").size();
  t.pumpWidget(ui::SizedBox::shrink());
  EXPECT_EQ(currentOnboardingV5Pager(), std::nullopt);
  frames(t, 400);
  held.next();
  held.back();
  EXPECT_FALSE(held.jumpToStep("madhab"));
  frames(t, 400);
  t.loop().runUntilIdle();
  EXPECT_EQ(events("onboarding_v5_step_viewed").size(), viewed);
  EXPECT_EQ(prefs->getString("onboardingV5LastStepId"), "location");
}

TEST_F(OnboardingV5CoordinatorTest, NextPassesOverHiddenStepsAndReportsEachOnce) {
  set("hasNotificationsPermission", false);
  set("onboardingV5LastStepId", std::string("notifications"));
  ui::WidgetTester t;
  start(t);
  pager().navigation.next();
  frames(t, 400);
  EXPECT_EQ(pager().step, "widget_upsell");
  EXPECT_EQ(events("onboarding_v5_step_skipped"),
            (std::vector<core::Json>{{{"step_id", "pick_reminder"}, {"rule", "notifications_denied"}}}));
  auto viewed = events("onboarding_v5_step_viewed");
  // widget_upsell keeps number 17 whether or not pick_reminder before it is shown, so the numbers
  // mean the same step in each user's events.
  EXPECT_EQ(viewed.back()["step_number"], 17);  // positions count the hidden steps
  // Back passes over it too, and reports nothing.
  pager().navigation.back();
  frames(t, 400);
  EXPECT_EQ(pager().step, "notifications");
  EXPECT_EQ(events("onboarding_v5_step_skipped").size(), 1u);
}

TEST_F(OnboardingV5CoordinatorTest, JumpsLandOnTheNextShownStepAndRefuseStepsNotInThisRun) {
  set("hasNotificationsPermission", false);
  set("onboardingV5LastStepId", std::string("pick_reminder"));  // hidden now: the run starts there anyway
  ui::WidgetTester t;
  start(t);
  EXPECT_EQ(pager().step, "pick_reminder");
  // A step that is not in this run is refused, unlike a hidden one, for which the jump goes on to
  // the next shown step.
  EXPECT_FALSE(pager().navigation.jumpToStep("apple_watch_question"));
  pager().navigation.next();
  frames(t, 400);
  EXPECT_EQ(pager().step, "widget_upsell");
  // True means that the request was accepted, not that a move began: here nothing moves.
  EXPECT_TRUE(pager().navigation.jumpToStep("widget_upsell"));  // already there
  EXPECT_FALSE(pager().transitioning);
  EXPECT_TRUE(pager().navigation.jumpToStep("answered_dua_notification"));
  frames(t, 400);
  // The target is hidden, so the pager lands on the next step that is shown.
  EXPECT_EQ(pager().step, "phone_usage_question");
  // Steps passed over by a jump are not reported as skipped; only next() reports them.
  EXPECT_TRUE(events("onboarding_v5_step_skipped").empty());
  // Next on the last page does nothing.
  EXPECT_TRUE(pager().navigation.jumpToStep("final"));
  frames(t, 400);
  pager().navigation.next();
  frames(t, 400);
  EXPECT_EQ(pager().step, "final");
}

TEST_F(OnboardingV5CoordinatorTest, EnteringTheMotivationQuestionTriesTheEarlyScheduling) {
  set("onboardingV5LastStepId", std::string("goals_start"));
  ui::WidgetTester t;
  start(t);
  pager().navigation.next();
  frames(t, 400);
  EXPECT_EQ(pager().step, "motivation_question");
  // The number of tries is left open; what counts is that moving into the step makes at least one.
  EXPECT_GE(earlyStarts, 1);
}

TEST_F(OnboardingV5CoordinatorTest, AnUnregisteredStepLeavesTheSpinner) {
  ui::WidgetTester t;
  // Keeps the build error for takeException() below, where its message can be checked.
  t.collectErrors = true;
  start(t, std::nullopt, {"salaam", "no_such_step"});
  t.loop().runUntilIdle();
  t.pump(Duration::milliseconds(10));
  auto error = t.takeException();
  ASSERT_TRUE(error);
  try {
    // The error comes as an exception pointer, and rethrowing it is the way to reach its text.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Onboarding v5 flow config references unregistered steps: [no_such_step]");
  }
  // A failed build publishes no pager, so nothing can send navigation requests while the spinner
  // shows.
  EXPECT_EQ(currentOnboardingV5Pager(), std::nullopt);
  EXPECT_TRUE(t.any(ui::find::byType<ui::CircularProgressIndicator>()));
}

}  // namespace
}  // namespace tessarin
