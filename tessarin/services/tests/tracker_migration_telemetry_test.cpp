/*
 * Drives the telemetry queue from enqueue to flush against an in-memory view of both sinks, and
 * reads the stored queue back between steps to see which delivery flags were kept. Analytics and
 * crash reporting are started separately, so a test can leave either one unready. The flush in
 * flight is static state, which is why the fixture forgets it before and after a test.
 */
#include "tessarin/services/tracker_migration_telemetry.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using T = TrackerMigrationTelemetry;

class TelemetryQueueTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    T::resetForTesting();
  }
  void TearDown() override {
    T::resetForTesting();
    TelemetryTest::TearDown();
  }
  // Runs the write to its end, so a test can read the stored queue straight afterwards.
  void enqueue(const std::string& outcome, core::Json props = core::Json::object()) {
    await(T::enqueue(outcome, *prefs, std::move(props)));
  }
  // Until this is called analytics counts as not initialised, which differs from initialised but
  // switched off: the first keeps the queue, the second drops it.
  void startAnalytics(bool enabled) { await(AnalyticsService::instance().initialize(enabled)); }
  size_t captured() const { return analytics->callsNamed("capture").size(); }
};

TEST_F(TelemetryQueueTest, TheQueueKeepsTheNewestEightAndReadsOnlyObjects) {
  // Nine events with attempts 0 to 8 go into a queue of eight, so attempt 0 is pushed out and 1
  // becomes the oldest.
  for (int i = 0; i < 9; ++i) enqueue("validated", {{"attempt_count", i}});
  auto queue = T::readPending(*prefs);
  ASSERT_EQ(queue.size(), 8u);
  EXPECT_EQ(queue.front()["attempt_count"], 1);
  EXPECT_EQ(queue.back()["outcome"], "validated");
  EXPECT_EQ(queue.back()["event_id"].get<std::string>().size(), 36u);
  EXPECT_FALSE(queue.back()["analytics_delivered"].get<bool>());

  (void)prefs->setString(T::kPendingEventsKey, R"([3, {"outcome": "validated"}])");
  // The bare number 3 is skipped and the object beside it survives.
  EXPECT_EQ(T::readPending(*prefs).size(), 1u);
  (void)prefs->setString(T::kPendingEventsKey, "not json");
  EXPECT_TRUE(T::readPending(*prefs).empty());
  // Unreadable text counts as an empty queue, so the next event replaces it and the queue works
  // again.
  enqueue("validation_failed");
  EXPECT_EQ(T::readPending(*prefs).size(), 1u);
}

TEST_F(TelemetryQueueTest, AFlushDeliversEachEventOnceToEachSinkThenEmptiesTheQueue) {
  enqueue("validated", {{"domains", core::Json::array({"a"})}, {"duration_ms", 12}});
  enqueue("validation_failed");
  startAnalytics(true);
  crash->setEnabled(true);
  EXPECT_TRUE(await(T::flushPending()));
  EXPECT_FALSE(prefs->containsKey(T::kPendingEventsKey));
  auto props = capturedProperties("tracker_sqlite_validation_state");
  ASSERT_EQ(props.size(), 2u);
  EXPECT_FALSE(props[0].contains("domains"));  // lists are left out
  EXPECT_FALSE(props[0].contains("analytics_delivered"));
  EXPECT_EQ(props[0]["duration_ms"], 12);
  ASSERT_EQ(crash->events().size(), 2u);
  EXPECT_EQ(crash->events()[1].event.message, "Tracker SQLite validation state: validation_failed");
  EXPECT_EQ(crash->events()[1].event.level, platform::CrashLevel::warning);
  EXPECT_EQ(crash->events()[0].event.level, platform::CrashLevel::info);
  // Both sinks carry the same event id, so one outcome can be matched between them.
  EXPECT_EQ(crash->events()[0].scope.tags.at("tracker_validation_event_id"),
            props[0]["$insert_id"].get<std::string>());
  // An empty queue flushes as a success and sends nothing more.
  EXPECT_TRUE(await(T::flushPending()));
  EXPECT_EQ(captured(), 2u);
}

TEST_F(TelemetryQueueTest, BeforeAnalyticsStartsTheQueueWaitsUntouched) {
  enqueue("validated");
  // The raw text is compared, so even an added event id or a rewritten flag would show.
  auto before = prefs->getString(T::kPendingEventsKey);
  EXPECT_FALSE(await(T::flushPending()));
  EXPECT_EQ(prefs->getString(T::kPendingEventsKey), before);
}

TEST_F(TelemetryQueueTest, WithAnalyticsSwitchedOffEveryEventIsDroppedUnsent) {
  enqueue("validated");
  enqueue("validated");
  startAnalytics(false);
  // Crash reporting is on here, so its empty event list comes from the analytics switch and not
  // from a sink that was unready.
  crash->setEnabled(true);
  EXPECT_TRUE(await(T::flushPending()));
  EXPECT_FALSE(prefs->containsKey(T::kPendingEventsKey));
  EXPECT_EQ(captured(), 0u);
  EXPECT_TRUE(crash->events().empty());
}

TEST_F(TelemetryQueueTest, ASinkThatIsNotReadyGetsTheEventAtALaterFlushAlone) {
  (void)prefs->setString(T::kPendingEventsKey,
                         R"([{"outcome": "validated", "created_at_ms": 1700000000000}])");
  startAnalytics(true);
  // The analytics delivery succeeds and its flag is stored, but the event stays queued because the
  // crash report is still owed.
  EXPECT_FALSE(await(T::flushPending()));  // crash reporting off
  auto queue = T::readPending(*prefs);
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_TRUE(queue[0]["analytics_delivered"].get<bool>());
  std::string id = queue[0]["event_id"].get<std::string>();  // made and stored before delivery
  EXPECT_EQ(id.size(), 36u);
  crash->setEnabled(true);
  EXPECT_TRUE(await(T::flushPending()));
  // The second flush sends the crash report alone, under the id stored by the first; analytics
  // stays at one capture.
  EXPECT_EQ(captured(), 1u);
  ASSERT_EQ(crash->events().size(), 1u);
  EXPECT_EQ(crash->events()[0].scope.tags.at("tracker_validation_event_id"), id);
  EXPECT_EQ(capturedProperties("tracker_sqlite_validation_state")[0]["$insert_id"].get<std::string>(), id);
}

TEST_F(TelemetryQueueTest, EmittersStandInForTheSinksAndAFailureLeavesItsFlagFalse) {
  enqueue("validated");
  int analyticsCalls = 0;
  T::FlushOptions options;
  // With an analytics emitter given the flush does not ask whether analytics is initialised, so
  // this test never starts it.
  options.analyticsEmitter = [&](core::Json) -> runtime::Future<void> {
    ++analyticsCalls;
    co_return;
  };
  // The exception is caught inside the delivery and becomes a false result, not a failed flush.
  options.sentryEmitter = [](core::Json) -> runtime::Future<void> { throw std::runtime_error("down"); };
  EXPECT_FALSE(await(T::flushPending(options)));
  EXPECT_EQ(analyticsCalls, 1);
  auto queue = T::readPending(*prefs);
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_FALSE(queue[0]["sentry_delivered"].get<bool>());
  options.sentryEmitter = [](core::Json) { return runtime::Future<void>::done(); };
  EXPECT_TRUE(await(T::flushPending(options)));
  // The stored analytics flag keeps the second flush from calling that emitter again.
  EXPECT_EQ(analyticsCalls, 1);
}

}  // namespace
}  // namespace tessarin
