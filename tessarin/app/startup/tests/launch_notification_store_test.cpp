/*
 * Exercises the recording of a notification launch, the store that holds its payload and the gate
 * that waits for the foreground. Launch details go in through one function, which marks the
 * launch, stores the payload, announces it on a stream and queues the URL of an fcm message; the
 * tests then read each result. The gate test moves the app lifecycle by hand. Tracker, store and
 * gate keep static state, so the fixture resets all three around each test.
 */
#include "tessarin/app/startup/launch_notification_store.h"

#include <gtest/gtest.h>

#include "tessarin/app/startup/startup_timing_tracker.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

class LaunchStoreTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    StartupTimingTracker::resetForTesting();
    LocalNotificationLaunchStore::resetForTesting();
    ForegroundGate::resetForTesting();
  }
  void TearDown() override {
    ForegroundGate::resetForTesting();
    LocalNotificationLaunchStore::resetForTesting();
    StartupTimingTracker::resetForTesting();
    TelemetryTest::TearDown();
  }
};

TEST_F(LaunchStoreTest, LaunchDetails) {
  struct Case {
    bool launched;
    std::optional<std::string> payload;
    std::optional<std::string> stored;
    std::vector<std::string> queued;
    bool marked;
  };
  const std::string fcm = R"({"type":"fcm","message":{"url":"zandrel://tracker"}})";
  const std::string local = R"({"type":"local","message":{"url":"zandrel://tracker"}})";
  // A launch is marked even when its payload is empty or absent, but then nothing is stored or
  // sent. The fcm row also queues its URL, while the local row is stored and announced with the
  // queue left empty.
  const Case cases[] = {
      {false, fcm, std::nullopt, {}, false},
      {true, std::string(""), std::nullopt, {}, true},
      {true, std::nullopt, std::nullopt, {}, true},
      {true, fcm, fcm, {"zandrel://tracker"}, true},
      {true, local, local, {}, true},
  };
  for (const auto& c : cases) {
    // SetUp ran once for the whole table. Without this reset the mark set by the second row would
    // stay, and later rows would pass even if they marked nothing.
    StartupTimingTracker::resetForTesting();
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
    std::vector<std::string> queued, events;
    auto sub = LocalNotificationLaunchStore::payloads().listen([&](const std::string& p) {
      // Stored before it is sent.
      EXPECT_EQ(LocalNotificationLaunchStore::peekPendingPayload(), p);
      events.push_back(p);
    });
    await(recordLocalNotificationLaunchDetails({c.launched, c.payload}, [&](std::string url) {
      queued.push_back(url);
      return runtime::Future<void>::done();
    }));
    loop.runUntilIdle();
    EXPECT_EQ(LocalNotificationLaunchStore::peekPendingPayload(), c.stored);
    EXPECT_EQ(queued, c.queued);
    EXPECT_EQ(events.size(), c.stored ? 1u : 0u);
    EXPECT_EQ(StartupTimingTracker::instance().launchedFromNotification(), c.marked);
  }
}

TEST_F(LaunchStoreTest, ExtractFcmUrl) {
  struct Case {
    const char* payload;
    std::optional<std::string> url;
  };
  // The number 42 comes back as text. Null, an empty string, a message that is no object, another
  // type, a JSON array and text that does not parse all give no URL.
  const Case cases[] = {
      {R"({"type":"fcm","message":{"url":"zandrel://qibla"}})", "zandrel://qibla"},
      {R"({"type":"fcm","message":{"url":""}})", std::nullopt},
      {R"({"type":"fcm","message":{"url":null}})", std::nullopt},
      {R"({"type":"fcm","message":{"url":42}})", "42"},
      {R"({"type":"fcm","message":"zandrel://x"})", std::nullopt},
      {R"({"type":"local","message":{"url":"zandrel://x"}})", std::nullopt},
      {"not json", std::nullopt},
      {"[1,2]", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(LocalNotificationLaunchStore::extractFcmUrl(c.payload), c.url) << c.payload;
}

TEST_F(LaunchStoreTest, ANewerPayloadIsNeverClearedByAnOlderHandler) {
  await(LocalNotificationLaunchStore::recordPayload("b"));
  // A handler that finishes late with "a" must leave "b" pending, so a clear takes effect only
  // when the text matches.
  await(LocalNotificationLaunchStore::clearPayloadIfMatches("a"));
  EXPECT_EQ(LocalNotificationLaunchStore::peekPendingPayload(), "b");
  await(LocalNotificationLaunchStore::clearPayloadIfMatches("b"));
  EXPECT_FALSE(LocalNotificationLaunchStore::peekPendingPayload());
}

TEST_F(LaunchStoreTest, CallersInOneBackgroundPeriodShareTheNextResume) {
  auto& lifecycle = platform::AppLifecycle::instance();
  lifecycle.setState(platform::AppLifecycleState::paused);
  EXPECT_FALSE(ForegroundGate::isForegroundNow());
  auto a = ForegroundGate::whenForeground(), b = ForegroundGate::whenForeground(), c = ForegroundGate::whenForeground();
  // Leaving paused is not enough: in the inactive state all three futures stay pending.
  lifecycle.setState(platform::AppLifecycleState::inactive);
  loop.runUntilIdle();
  EXPECT_FALSE(a.isDone() || b.isDone() || c.isDone());
  lifecycle.setState(platform::AppLifecycleState::resumed);
  loop.runUntilIdle();
  EXPECT_TRUE(a.isDone() && b.isDone() && c.isDone());
  // The gate keeps no lifecycle listener once the wait is over. A call made in the foreground gets
  // a future that is already done, with no turn of the loop.
  EXPECT_FALSE(lifecycle.hasListeners());
  EXPECT_TRUE(ForegroundGate::whenForeground().isDone());
  // The next background period gets a future of its own.
  lifecycle.setState(platform::AppLifecycleState::paused);
  auto d = ForegroundGate::whenForeground();
  EXPECT_FALSE(d.isDone());
  lifecycle.setState(platform::AppLifecycleState::resumed);
  loop.runUntilIdle();
  EXPECT_TRUE(d.isDone());
}

}  // namespace
}  // namespace tessarin
