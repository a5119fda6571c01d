/*
 * Tests the once-per-session decision whether the SQL store may be used, first with injected
 * checks, reporter and discarder on virtual time, then with the real check on a database file. A
 * check moves the state from unchecked through checking to healthy or unhealthy, and a failure
 * marked from elsewhere can end it early. Unhealthy is final for the session: the first failure is
 * kept, reported unless told otherwise, and followed by one discard. Time moves only when a test
 * advances the loop, so a test must do that, or await, before it looks at results.
 */
#include "tessarin/repositories/tracker_sqlite_session_health.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "runtime/future_utils.h"
#include "tessarin/repositories/tests/store_test_support.h"

namespace tessarin {
namespace {

using core::Duration;
using testing::TrackerStoreTest;
using State = TrackerSqliteSessionHealthState;

class SessionHealthTest : public TrackerStoreTest {
 protected:
  // A health with recording reporter and discarder.
  std::unique_ptr<TrackerSqliteSessionHealth> makeHealth() {
    // Both callbacks capture this, so the health made here must not outlive the fixture.
    return std::make_unique<TrackerSqliteSessionHealth>(
        [this](TrackerSqliteHealthFailure f) -> runtime::Future<void> {
          // The report is recorded before the throw, so a failing reporter still shows up in
          // reports.
          reports.push_back(std::move(f));
          if (reporterFails) throw std::runtime_error("reporter down");
          co_return;
        },
        [this]() -> runtime::Future<void> {
          ++discards;
          co_return;
        });
  }
  // A check that answers `version` after `after` of virtual time, counting its runs.
  TrackerSqliteSessionHealth::ReadinessCheck checkAfter(Duration after, int64_t version = 6) {
    // The run is counted when the check starts, not when it answers. The coroutine reads version
    // from its closure after the delay, so the closure has to live until then.
    return [this, after, version]() -> runtime::Future<TrackerDatabaseReadiness> {
      ++checks;
      co_await runtime::delay(after);
      co_return TrackerDatabaseReadiness{version};
    };
  }

  std::vector<TrackerSqliteHealthFailure> reports;
  int discards = 0;
  int checks = 0;
  bool reporterFails = false;
};

TEST_F(SessionHealthTest, ConcurrentCallersShareOneCheck) {
  auto health = makeHealth();
  EXPECT_EQ(health->state(), State::unchecked);
  auto a = health->ensureReady(checkAfter(Duration::milliseconds(100)));
  // Called while the first check is still waiting, so this caller joins it and its own check never
  // runs: checks stays 1.
  auto b = health->ensureReady(checkAfter(Duration::milliseconds(100)));
  EXPECT_EQ(health->state(), State::checking);
  loop.advance(Duration::milliseconds(100));
  EXPECT_TRUE(a.get());
  EXPECT_TRUE(b.get());
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(health->state(), State::healthy);
  EXPECT_EQ(health->lastReadiness()->userVersion, 6);
  // Healthy answers at once, without a check.
  auto c = health->ensureReady(checkAfter(Duration::milliseconds(1)));
  EXPECT_TRUE(c.isDone());
  EXPECT_TRUE(c.get());
  EXPECT_EQ(checks, 1);
}

TEST_F(SessionHealthTest, ACheckOverItsBudgetMakesTheStoreUnhealthy) {
  auto health = makeHealth();
  auto ready = health->ensureReady(checkAfter(Duration::milliseconds(800)));
  // The check needs 800 ms, but at 750 the budget has already run out, so the answer is false
  // while the check is still pending.
  loop.advance(Duration::milliseconds(750));
  ASSERT_TRUE(ready.isDone());
  EXPECT_FALSE(ready.get());
  EXPECT_EQ(health->state(), State::unhealthy);
  loop.advance(Duration::milliseconds(100));  // the late success changes nothing
  EXPECT_EQ(health->state(), State::unhealthy);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].operation, "startup_readiness");
  EXPECT_EQ(describeErrorType(reports[0].error), "runtime::TimeoutError");
  EXPECT_EQ(discards, 1);
  // Even a check that would answer at once is not started on an unhealthy store, which is why the
  // count stays 1.
  EXPECT_FALSE(await(health->ensureReady(checkAfter(Duration::zero()))));
  EXPECT_EQ(checks, 1);
}

TEST_F(SessionHealthTest, AFailureDuringACheckWins) {
  auto health = makeHealth();
  auto ready = health->ensureReady(checkAfter(Duration::milliseconds(100)));
  // Marked while the check is in flight. The check succeeds at 100 ms, yet its caller gets false
  // and the state does not go back to healthy.
  health->markUnhealthy(std::make_exception_ptr(SqliteException(11, "malformed")), "prayer_status");
  loop.advance(Duration::milliseconds(100));
  EXPECT_FALSE(ready.get());
  EXPECT_EQ(health->state(), State::unhealthy);
  EXPECT_EQ(health->lastReadiness()->userVersion, 6);  // kept, though no longer used
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].operation, "prayer_status");
  // No readiness was known when the failure was recorded, and the 6 that arrives later is not
  // added to it.
  EXPECT_EQ(reports[0].userVersion, std::nullopt);
}

TEST_F(SessionHealthTest, OnlyTheFirstFailureCounts) {
  auto health = makeHealth();
  // A finished check comes first so that a readiness with version 6 exists for the failure to pick
  // up.
  await(health->ensureReady(checkAfter(Duration::zero(), 6)));
  reporterFails = true;
  health->markUnhealthy(std::make_exception_ptr(std::runtime_error("one")), "prayer_status");
  health->markUnhealthy(std::make_exception_ptr(std::runtime_error("two")), "shadow_prayer_status");
  loop.runUntilIdle();
  ASSERT_TRUE(health->failureTask());
  EXPECT_TRUE(health->failureTask()->isDone());
  // The task ends without an error although the reporter threw, and the discard still takes place.
  EXPECT_FALSE(health->failureTask()->hasError());  // the failing reporter is swallowed
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(discards, 1);
  EXPECT_EQ(health->failure()->operation, "prayer_status");
  EXPECT_EQ(health->failure()->userVersion, 6);  // taken from the last readiness
  EXPECT_EQ(health->failure()->context().dump(),
            R"({"operation":"prayer_status","error_class":"std::runtime_error","expected_schema_version":6,)"
            R"("user_version":6,"fallback_state":"local_store_session_sticky","database_deleted":false,)"
            R"("retry_policy":"next_session_once","release_source":"sentry_sdk"})");
}

TEST_F(SessionHealthTest, APartialWriteDiscardsWithoutAReport) {
  auto health = makeHealth();
  health->markUnhealthy(std::make_exception_ptr(std::runtime_error("sql")), "write_prayer_status", {},
                        {.reportFailure = false});
  // With default options a first failure is reported, so the empty list below shows that this
  // later one does not reopen the case.
  health->markUnhealthy(std::make_exception_ptr(std::runtime_error("later")), "prayer_status");
  loop.runUntilIdle();
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(discards, 1);
  // No check ran, so there is no version to show and the context carries -1 instead.
  EXPECT_EQ(health->failure()->context()["user_version"], -1);
}

TEST_F(SessionHealthTest, TheDefaultReportCarriesTheTagsAndContext) {
  TrackerSqliteHealthFailure f{"startup_readiness", std::make_exception_ptr(SqliteException(5, "database is locked")),
                               "", 6, 5};
  // Calls the default reporter directly, without a health object. The failure expects schema 6 and
  // found 5, and the 5 must come out as user_version.
  await(TrackerSqliteSessionHealth::reportFailureToSentry(f));
  ASSERT_EQ(crash->events().size(), 1u);
  const auto& e = crash->events()[0];
  EXPECT_EQ(e.event.exceptionType, "tessarin::SqliteException");
  EXPECT_EQ(e.scope.tags, (std::map<std::string, std::string>{{"tracker_migration", "true"},
                                                              {"tracker_sqlite_health", "unhealthy"},
                                                              {"operation", "startup_readiness"},
                                                              {"fallback_state", "local_store_session_sticky"},
                                                              {"sqlite_error_class", "tessarin::SqliteException"}}));
  EXPECT_EQ((*e.scope.contexts.at("tracker_sqlite_health"))["user_version"], 5);
}

// The real check on the process-wide database.
TEST_F(SessionHealthTest, TheRealDatabaseBecomesHealthy) {
  auto& health = TrackerSqliteSessionHealth::instance();
  EXPECT_TRUE(await(health.ensureReady()));
  EXPECT_EQ(health.state(), State::healthy);
  EXPECT_TRUE(crash->events().empty());
}

TEST_F(SessionHealthTest, ANewerAppsFileMakesTheStoreUnusable) {
  {
    // The block ends this connection before the app's own database is asked for, so the opening
    // meets a file already at version 7.
    testing::RawDb raw(dbFile());
    raw.exec("CREATE TABLE later_feature (x INTEGER); PRAGMA user_version = 7;");
  }
  auto first = TrackerDatabase::instance();
  auto& health = TrackerSqliteSessionHealth::instance();
  EXPECT_FALSE(await(health.ensureReady()));
  // Lets the work started by the failure finish, so that the report and the discard can be looked
  // at.
  loop.runUntilIdle();
  EXPECT_EQ(health.state(), State::unhealthy);
  EXPECT_EQ(health.failure()->userVersion, 7);
  EXPECT_NE(TrackerDatabase::instance(), first);  // discarded
  ASSERT_EQ(crash->events().size(), 1u);
  EXPECT_EQ(crash->events()[0].event.exceptionType, "tessarin::TrackerDatabaseReadinessException");
  testing::RawDb raw(dbFile());
  // Discarding replaced the database object only; the file keeps version 7 for the newer app.
  EXPECT_EQ(raw.userVersion(), 7);
}

TEST_F(SessionHealthTest, AProbeAtTheWrongVersionReportsThatVersion) {
  // The query opens the database first, so the version 5 written next through a second connection
  // is met by the probe and not by the opening.
  await(TrackerDatabase::instance()->getPrayerHabitsCount());
  {
    testing::RawDb raw(dbFile());
    raw.exec("PRAGMA user_version = 5");
  }
  auto& health = TrackerSqliteSessionHealth::instance();
  EXPECT_FALSE(await(health.ensureReady()));
  EXPECT_EQ(health.failure()->userVersion, 5);
  EXPECT_EQ(toString(health.state()), "TrackerSqliteSessionHealthState.unhealthy");
}

}  // namespace
}  // namespace tessarin
