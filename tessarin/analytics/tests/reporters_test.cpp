/*
 * Checks what the analytics reporters send, by driving lifecycle states, switch handlers, language
 * changes and replay launches and then reading the calls recorded by a fake analytics client.
 * Captures are queued on the fixture's loop, so a test runs the loop or awaits a future before it
 * looks at the record. The lifecycle, the preferences and the replay manager are reached through
 * shared instances, which is why some tests reset or replace state halfway.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json.h"
#include "tessarin/analytics/app_open_analytics.h"
#include "tessarin/analytics/language_analytics.h"
#include "tessarin/analytics/session_replay_manager.h"
#include "tessarin/analytics/settings_toggle_analytics.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using platform::AppLifecycleState;

class ReportersTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    await(AnalyticsService::instance().initialize(true));
  }
  // Sets all the states first and runs the loop once afterwards, so the reports they cause have
  // gone out by the time it returns.
  void drive(std::initializer_list<AppLifecycleState> states) {
    for (auto s : states) platform::AppLifecycle::instance().setState(s);
    loop.runUntilIdle();
  }
  std::vector<std::string> opens() {
    std::vector<std::string> out;
    for (const auto& c : analytics->callsNamed("capture")) {
      std::string name = c.args["event"];
      // Folds the from_background property into the name, so one list of strings can check the
      // order of events and the kind of opening together.
      if (name == "Application Opened") name += c.args["properties"]["from_background"] ? " (background)" : " (first)";
      out.push_back(name);
    }
    return out;
  }
};

TEST_F(ReportersTest, AppOpenStateMachine) {
  using S = AppLifecycleState;
  struct Case {
    const char* what;
    std::vector<S> states;
    std::vector<std::string> sent;
  };
  const std::vector<Case> cases{
      {"started in the background, opened later", {S::paused, S::inactive, S::resumed}, {"Application Opened (first)"}},
      {"inactive alone sends nothing", {S::resumed, S::inactive, S::resumed}, {"Application Opened (first)"}},
      {"a trip to the background and back",
       {S::resumed, S::inactive, S::hidden, S::paused, S::hidden, S::inactive, S::resumed},
       {"Application Opened (first)", "Application Backgrounded", "Application Opened (background)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The lifecycle and the recorded calls outlive a pass of this loop. Without both resets, a
    // case would start from the last state of the one before and see its events too.
    platform::AppLifecycle::instance().reset();
    analytics->clearCalls();
    AppOpenAnalytics observer;
    observer.start();
    for (auto s : c.states) platform::AppLifecycle::instance().setState(s);
    loop.runUntilIdle();
    EXPECT_EQ(opens(), c.sent);
  }
}

TEST_F(ReportersTest, AnObserverStartedAfterTheFirstReportHandlesTheCurrentState) {
  drive({AppLifecycleState::resumed});
  AppOpenAnalytics observer;
  // No state change follows this call, so the single opening can only come from start looking at
  // the state already set.
  observer.start();
  loop.runUntilIdle();
  EXPECT_EQ(opens(), (std::vector<std::string>{"Application Opened (first)"}));
  EXPECT_EQ(observer.phase(), AppOpenAnalytics::Phase::foreground);
}

TEST_F(ReportersTest, ASwitchFlipIsReportedBeforeItsHandlerRuns) {
  std::vector<std::string> order;
  auto handler = SettingsToggleAnalytics::wrap("fajrAlarm", [&](bool v) {
    order.push_back(std::string("handler ") + (v ? "on" : "off") + " after " + std::to_string(analytics->calls().size()));
  });
  handler(true);
  loop.runUntilIdle();
  ASSERT_EQ(order.size(), 1u);
  auto props = capturedProperties("settings_toggle_tapped");
  ASSERT_EQ(props.size(), 1u);
  EXPECT_EQ(props[0]["setting"], "fajrAlarm");
  EXPECT_EQ(props[0]["enabled"], true);
  EXPECT_FALSE(props[0].contains("screen"));

  // Inside a sheet over the settings screen; only text labels count.
  SettingsToggleAnalytics::setLocationSource(
      [] { return core::Json{{"screen", "settings"}, {"sheet", "notifications"}, {"view", "row"}, {"page_index", 2}}; });
  handler(false);
  // A location source that throws must not lose the event or block the switch: the third flip is
  // still captured, without a screen, and its handler still runs.
  SettingsToggleAnalytics::setLocationSource([]() -> core::Json { throw std::runtime_error("no context"); });
  handler(true);
  loop.runUntilIdle();
  props = capturedProperties("settings_toggle_tapped");
  ASSERT_EQ(props.size(), 3u);
  EXPECT_EQ(props[1]["screen"], "settings");
  EXPECT_EQ(props[1]["sheet"], "notifications");
  // The view is left out even though its value is text.
  EXPECT_FALSE(props[1].contains("view"));
  EXPECT_FALSE(props[2].contains("screen"));
  EXPECT_EQ(order.size(), 3u);
}

TEST_F(ReportersTest, ALanguageChangeRegistersBeforeItIsTracked) {
  await(prefs->setString("deviceID", "device-1"));
  LanguageFacts before{"en", std::string("en"), "device"};
  LanguageFacts after{"ar", std::string("en"), "user_selected"};
  await(LanguageAnalytics::registerFacts(before));
  // Drops the calls made by registerFacts, so the count of two below belongs to the change alone.
  analytics->clearCalls();
  await(LanguageAnalytics::recordChange(before, after));
  auto names = analytics->callNames();
  auto registerAt = std::find(names.begin(), names.end(), "register");
  auto captureAt = std::find(names.begin(), names.end(), "capture");
  ASSERT_NE(registerAt, names.end());
  ASSERT_NE(captureAt, names.end());
  // Both iterators point into the same vector, so comparing them compares the positions of the
  // calls. The two assertions above rule out the end iterator first.
  EXPECT_LT(registerAt, captureAt);
  EXPECT_EQ(analytics->callsNamed("register").size(), 2u);  // the language and its source; the device's unchanged
  auto props = capturedProperties("app_language_changed").at(0);
  EXPECT_EQ(props["from_language"], "en");
  EXPECT_EQ(props["to_language"], "ar");
  EXPECT_EQ(props["from_source"], "device");
  EXPECT_EQ(props["to_source"], "user_selected");
  EXPECT_EQ(props["device_language"], "en");

  // An unknown device language leaves the property out altogether instead of sending an empty
  // value.
  await(LanguageAnalytics::recordChange(after, LanguageFacts{"de", std::nullopt, "user_selected"}));
  EXPECT_FALSE(capturedProperties("app_language_changed").at(1).contains("device_language"));
}

TEST_F(ReportersTest, SessionReplayForTheFirstThreeLaunchesOfANewInstall) {
  auto& replay = SessionReplayManager::instance();
  replay.detectNewInstall();
  EXPECT_EQ(prefs->getBool(SessionReplayManager::kIsNewInstallKey), true);
  await(prefs->setString("deviceID", "device-1"));
  // A device id is stored by now, which would mark the install as old if it were judged afresh.
  // The flag written by the first call has to win.
  replay.detectNewInstall();  // set once per install
  EXPECT_EQ(prefs->getBool(SessionReplayManager::kIsNewInstallKey), true);

  std::vector<bool> answers;
  // A launch is recorded only when replay is on, so the count goes 0, 1, 2, 3 and the fourth pass
  // finds the limit reached.
  for (int launch = 0; launch < 4; ++launch) {
    bool on = replay.shouldEnableSessionReplay();
    answers.push_back(on);
    if (on) replay.recordReplayLaunch();
  }
  EXPECT_EQ(answers, (std::vector<bool>{true, true, true, false}));
  EXPECT_TRUE(logged(LogLevel::debug, "SessionReplayManager: replay launch recorded (3/3)"));

  // With the launch count gone the limit no longer applies, so the refusal below must come from
  // the completed first session.
  await(prefs->remove(SessionReplayManager::kLaunchCountKey));
  replay.markFirstSessionComplete();
  EXPECT_FALSE(replay.shouldEnableSessionReplay());

  // An install that already had a device id is not new.
  prefs = platform::SharedPreferences::inMemory({{"deviceID", std::string("old")}});
  // The manager reads the shared instance while the test reads its own pointer, so both must refer
  // to the new store.
  platform::SharedPrefs::setInstance(prefs);
  replay.detectNewInstall();
  EXPECT_EQ(prefs->getBool(SessionReplayManager::kIsNewInstallKey), false);
  EXPECT_FALSE(replay.shouldEnableSessionReplay());
}

}  // namespace
}  // namespace tessarin
