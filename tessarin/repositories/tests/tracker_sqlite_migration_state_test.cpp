/*
 * Checks the stored validation state of the tracker's SQL copy on in-memory preferences: how a
 * partial write, a pending mark, a version change and a reset move it, and when automatic
 * validation may run. Each test seeds the raw preference keys, calls the static functions of S and
 * reads the keys back. Futures of the calls are mostly dropped, so settle() runs the loop before
 * the outcome of asynchronous work is read.
 */
#include "tessarin/migrations/tracker_sqlite_migration_state.h"

#include <gtest/gtest.h>

#include "platform/shared_preferences.h"
#include "runtime/loop.h"

namespace tessarin {
namespace {

using S = TrackerSqliteMigrationState;
using V = TrackerSqliteValidationState;

class MigrationStateTest : public ::testing::Test {
 protected:
  void settle() { loop.runUntilIdle(); }
  // Declared before prefs, so the loop is built first and destroyed last.
  runtime::TestLoop loop;
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory();
};

TEST_F(MigrationStateTest, APartialWriteFailsTheStateAndStepsTheCheckpointBack) {
  (void)prefs->setString(S::kCheckpointKey, "completed");
  (void)prefs->setString(S::kStateKey, "validated");
  (void)S::invalidateAfterPartialWrite("prayer_status", *prefs, false, false);
  settle();
  EXPECT_EQ(S::state(*prefs), V::validated);  // neither side failed: nothing
  // Both stores failed this time, so each is listed as operation plus store, and the checkpoint
  // drops from completed to tracker_stats_done.
  auto f = S::invalidateAfterPartialWrite("prayer_status", *prefs, true, true);
  settle();
  ASSERT_TRUE(f.isDone());
  f.get();
  EXPECT_EQ(S::state(*prefs), V::failed);
  EXPECT_EQ(prefs->getString(S::kCheckpointKey), "tracker_stats_done");
  EXPECT_EQ(prefs->getStringList(S::kErrorSourcesKey),
            (std::vector<std::string>{"prayer_status.local_store", "prayer_status.sqlite"}));
  EXPECT_FALSE(S::shouldRunAutomaticValidation(*prefs));
}

TEST_F(MigrationStateTest, PendingIsMarkedOnlyFromUnknown) {
  struct Case {
    const char* stored;
    const char* after;
  } cases[] = {{nullptr, "pending"}, {"failed", "failed"}, {"pending", "pending"}, {"validating", "validating"}};
  for (const auto& c : cases) {
    // A fresh store for each case keeps one case's state out of the next.
    prefs = platform::SharedPreferences::inMemory();
    if (c.stored) (void)prefs->setString(S::kStateKey, c.stored);
    (void)S::markPendingForPostFrameValidation(*prefs);
    settle();
    EXPECT_EQ(prefs->getString(S::kStateKey), c.after) << (c.stored ? c.stored : "absent");
  }
  EXPECT_EQ(prefs->getInt(S::kVersionKey), std::nullopt);
}

TEST_F(MigrationStateTest, ValidatedNeedsBothVersionsAndOtherTypesCountAsAbsent) {
  (void)prefs->setString(S::kStateKey, "validated");
  (void)prefs->setInt(S::kVersionKey, 1);
  (void)prefs->setInt(S::kSchemaVersionKey, 6);
  EXPECT_TRUE(S::isValidated(*prefs));
  (void)prefs->setInt(S::kVersionKey, 2);
  // The state text still says validated; version 2 alone stops it counting, yet starts no
  // automatic run.
  EXPECT_FALSE(S::isValidated(*prefs));
  EXPECT_FALSE(S::shouldRunAutomaticValidation(*prefs));
  (void)prefs->setBool(S::kStateKey, true);
  EXPECT_EQ(S::state(*prefs), V::unknown);
  (void)prefs->setString(S::kStateKey, "validating");
  (void)prefs->setString(S::kAttemptCountKey, "1");
  // The attempt count is a string here and counts as absent, so a run is allowed; the integer 2
  // below refuses it.
  EXPECT_TRUE(S::shouldRunAutomaticValidation(*prefs));
  (void)prefs->setInt(S::kAttemptCountKey, 2);
  EXPECT_FALSE(S::shouldRunAutomaticValidation(*prefs));
  (void)S::reset(*prefs);
  settle();
  for (const auto& key : S::keys()) EXPECT_FALSE(prefs->containsKey(key)) << key;
  EXPECT_EQ(toString(S::state(*prefs)), "TrackerSqliteValidationState.unknown");
}

}  // namespace
}  // namespace tessarin
