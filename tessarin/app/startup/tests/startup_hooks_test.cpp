/*
 * Runs the startup hooks against fake host channels and checks what reaches the host, what is
 * logged and which vendor calls are made. Some hooks also act after their future completes: the
 * host can ask a question, launch a shortcut or report a new foldable snapshot, and the tests play
 * that side too. Hooks, their targets, the foldable device and its channel keep static state,
 * which TearDown resets before the telemetry fixture goes away.
 */
#include "tessarin/app/startup/startup_hooks.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "foldable/src/platform/foldable_platform.h"
#include "platform/testing/fake_host.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/app/startup/startup_timing_tracker.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

class StartupHooksTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    StartupHooks::resetForTesting();
    StartupTimingTracker::resetForTesting();
  }
  void TearDown() override {
    StartupHooks::resetForTesting();
    // Tests install targets that capture their own local variables by reference, so these targets
    // must be dropped before another test can call them.
    StartupHookTargets::reset();
    foldable::FoldableDevice::resetForTesting();
    foldable::MethodChannelFoldable::resetForTesting();
    // Runs what is still queued while the loop and the telemetry fixture are in place.
    loop.runUntilIdle();
    StartupTimingTracker::resetForTesting();
    TelemetryTest::TearDown();
  }
};

TEST_F(StartupHooksTest, TheCoreStartsOnceAndTheBackgroundHandlerRegistersOnce) {
  // Both calls are made before either future is awaited, so the second arrives while the first
  // caller is still waiting for its result.
  auto a = StartupHooks::initializeFirebaseCore();
  auto b = StartupHooks::initializeFirebaseCore();
  await(a);
  await(b);
  EXPECT_TRUE(platform::Vendors::remoteServicesStarted());
  // Starting the core does not register the background handler; that takes a call of its own.
  EXPECT_FALSE(StartupHooks::backgroundHandlerRegistered());
  StartupHooks::registerFirebaseBackgroundHandler();
  StartupHooks::registerFirebaseBackgroundHandler();
  EXPECT_TRUE(StartupHooks::backgroundHandlerRegistered());

  std::vector<std::string> handled;
  StartupHookTargets::current().handleBackgroundMessage = [&](const platform::PushMessage& m) {
    handled.push_back(m.messageId.value_or(""));
    // The second message is recorded first and then throws. The hook must swallow the error and
    // log its type, so the await below still completes.
    if (handled.size() == 2) throw std::logic_error("bad message");
    return runtime::Future<void>::done();
  };
  await(StartupHooks::firebaseMessagingBackgroundHandler({.messageId = "m1"}));
  await(StartupHooks::firebaseMessagingBackgroundHandler({.messageId = "m2"}));
  EXPECT_EQ(handled, (std::vector<std::string>{"m1", "m2"}));
  EXPECT_TRUE(logged(LogLevel::error, "Failed background FCM handling: std::logic_error"));
}

TEST_F(StartupHooksTest, AnalyticsTellsTheHostWithTheDeviceIdOnlyWithConsent) {
  prefs->setString("deviceID", "dev-1").onComplete([](auto&) {});
  platform::testing::FakeHostChannel host(AnalyticsService::kChannel);
  host.answer("analyticsInitialized", nullptr);
  await(StartupHooks::initializeAnalytics("production", false));
  ASSERT_EQ(host.calls().size(), 1u);
  EXPECT_EQ(host.calls()[0].arguments["analyticsEnabled"], false);
  // The device id is stored already, so its absence here comes from the missing consent.
  EXPECT_FALSE(host.calls()[0].arguments.contains("deviceId"));
  // The user switches analytics on: the host's question now carries the id.
  prefs->setBool(AnalyticsService::kConsentKey, true).onComplete([](auto&) {});
  // The answer is built when the host asks, from the stored consent, and not from the false passed
  // at initialization.
  auto answer = await(platform::ChannelRegistry::instance().invokeOnApp(AnalyticsService::kChannel, "getAnalyticsData"));
  EXPECT_EQ(answer["analyticsEnabled"], true);
  EXPECT_EQ(answer["deviceId"], "dev-1");
}

TEST_F(StartupHooksTest, CrashReportingStartRules) {
  struct Case {
    bool staging;
    bool analytics;
    std::optional<bool> stored;
    bool starts;
  };
  // In production the analytics argument decides: the last row starts although the stored consent
  // is false. In staging the start happens unless a stored false forbids it, so the third row
  // starts with analytics off and the fourth stays silent with analytics on.
  const Case cases[] = {
      {false, false, std::nullopt, false}, {false, true, std::nullopt, true}, {true, false, std::nullopt, true},
      {true, true, false, false},          {true, false, true, true},         {false, true, false, true},
  };
  for (const auto& c : cases) {
    // A start recorded for an earlier row would otherwise count for this one.
    crash->clearCalls();
    CrashReportingService::resetForTesting();
    prefs = platform::SharedPreferences::inMemory();
    if (c.stored) prefs->setBool(AnalyticsService::kConsentKey, *c.stored).onComplete([](auto&) {});
    platform::SharedPrefs::setInstance(prefs);
    await(StartupHooks::initializeCrashReporting("dev", c.staging ? "staging" : "production", c.staging, c.analytics));
    // A start that comes only after the returned future completes is still seen.
    loop.advance(core::Duration::seconds(1));
    EXPECT_EQ(!crash->callsNamed("start").empty(), c.starts) << c.staging << c.analytics;
  }
}

TEST_F(StartupHooksTest, QuickActionsAndTheOrientationLock) {
  platform::testing::FakeHostChannel quick(platform::QuickActions::kChannel);
  quick.answer("initialize", nullptr);
  quick.answer("setShortcutItems", nullptr);
  int opened = 0;
  StartupHookTargets::current().openFeedbackForm = [&] {
    ++opened;
    return runtime::Future<void>::done();
  };
  await(StartupHooks::initializeQuickActions());
  ASSERT_EQ(quick.calls().size(), 2u);
  // The order matters: the shortcut items are expected in the second call, after initialize.
  auto items = quick.calls()[1].arguments;
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]["type"], "action_one");
  EXPECT_EQ(items[0]["icon"], "feedback");
  EXPECT_FALSE(items[0]["localizedTitle"].get<std::string>().empty());
  // An unknown shortcut type is ignored, so only the second launch raises the count to 1.
  await(platform::ChannelRegistry::instance().invokeOnApp(platform::QuickActions::kChannel, "launch", "other"));
  await(platform::ChannelRegistry::instance().invokeOnApp(platform::QuickActions::kChannel, "launch", "action_one"));
  EXPECT_EQ(opened, 1);

  platform::testing::FakeHostChannel chrome(platform::SystemChrome::kChannel);
  chrome.answer("setPreferredOrientations", nullptr);
  await(StartupHooks::lockOrientation());  // no foldable plug-in: portrait only
  ASSERT_EQ(chrome.calls().size(), 1u);
  EXPECT_EQ(chrome.calls()[0].arguments.dump(), R"(["portraitUp"])");

  // A device that reports foldable only once its snapshot settles gets every orientation back.
  foldable::MethodChannelFoldable::resetForTesting();
  loop.runUntilIdle();
  platform::testing::FakeHostChannel methods(foldable::MethodChannelFoldable::kMethodChannel);
  platform::testing::FakeHostEvents events(foldable::MethodChannelFoldable::kEventChannel);
  // The first snapshot is undecided, so the hook has to keep listening after its own future
  // completes.
  methods.answer("getSnapshot", core::Json{{"supportLevel", "unknown"}, {"isFoldable", false}});
  chrome.clearCalls();
  await(StartupHooks::lockOrientation());
  events.emit(core::Json{{"supportLevel", "available"}, {"isFoldable", true}});
  loop.runUntilIdle();
  // After the calls are cleared, two are expected. The last one sends an empty list, which lifts
  // the portrait restriction.
  ASSERT_EQ(chrome.calls().size(), 2u);
  EXPECT_EQ(chrome.calls()[1].arguments.dump(), "[]");
}

}  // namespace
}  // namespace tessarin
