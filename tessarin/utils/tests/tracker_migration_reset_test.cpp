/*
 * Checks the two tracker resets against a preference store and a tracker database that both hold
 * data. The full reset clears the tracker's records in both, while the re-run reset empties the
 * database and drops the migration's progress keys but leaves the preference records. Both reach
 * the store through the shared instance, so the fixture has to install its own there before a
 * reset runs.
 */
#include "tessarin/utils/tracker_migration_reset.h"

#include <gtest/gtest.h>

#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/migrations/migration_handler.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using platform::PrefValue;

class TrackerResetTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    TrackerDatabase::resetForTesting();
    FeatureFlagManager::resetForTesting();
    // Several keys are near misses that must survive a full reset: a capital "Habit", a
    // "habit2025" with no comma after the word, and a fasting key with "_old" at its end.
    prefs = platform::SharedPreferences::inMemory(
        {{"habit,2025,3,1,Fajr", int64_t(1)},
         {"Habit,2025,3,1,Fajr", int64_t(1)},
         {"habit2025,3,1", int64_t(1)},
         {"missed_fasting_days", std::vector<std::string>{}},
         {"14469-white_fasting_days", std::vector<std::string>{}},
         {"14469-white_fasting_days_old", std::vector<std::string>{}},
         {"badge_modal_shown_3", true},
         {"tracker_stats_cache", std::string("x")},
         {"tracker_show_in_settings", true},
         {"migration_state", int64_t(8)},
         {"migration_checkpoint", std::string("completed")},
         {"tracker_sqlite_validation_state_v1", std::string("validated")},
         {"paramInt", int64_t(3)}});
    // The resets take no store as an argument; without this line they would not work on the keys
    // seeded above.
    platform::SharedPrefs::setInstance(prefs);
    // One row is enough to make a count of 0 after a reset mean something.
    await(TrackerDatabase::instance()->upsertPrayerHabit(20250301, 0, 1, 0));
  }
  void TearDown() override {
    TrackerDatabase::resetForTesting();
    FeatureFlagManager::resetForTesting();
    TelemetryTest::TearDown();
  }
};

TEST_F(TrackerResetTest, TheFullResetClearsBothStoresAndTheMigrationRunsAgain) {
  FeatureFlagManager::setOverride(FeatureFlag::trackerSqliteReads, true);
  EXPECT_TRUE(await(TrackerMigrationReset::fullReset()));
  // Thirteen keys were seeded and six stay, so seven are gone. The log line below counts six, so
  // one of the seven is removed outside that count.
  EXPECT_EQ(prefs->getKeys(),
            (std::set<std::string>{"Habit,2025,3,1,Fajr", "habit2025,3,1", "14469-white_fasting_days_old",
                                   "tracker_show_in_settings", "migration_state", "paramInt"}));
  // The state is set back from 8 to 4, not removed, which is why its key is still in the set
  // above.
  EXPECT_EQ(prefs->getInt("migration_state"), 4);
  EXPECT_EQ(await(TrackerDatabase::instance()->getPrayerHabitsCount()), 0);
  EXPECT_FALSE(FeatureFlagManager::getOverride(FeatureFlag::trackerSqliteReads).has_value());
  EXPECT_TRUE(logged(LogLevel::info, "Deleted 6 tracker SharedPrefs keys"));
  EXPECT_TRUE(
      logged(LogLevel::info,
             "Full clean slate reset completed. All tracker data cleared, tracker migration will re-run."));
}

TEST_F(TrackerResetTest, TheRerunResetEmptiesOnlyTheDatabase) {
  EXPECT_TRUE(await(TrackerMigrationReset::rerunMigration()));
  // The habit record keeps its value and the fasting list its key, in contrast to the full reset.
  EXPECT_EQ(prefs->getInt("habit,2025,3,1,Fajr"), 1);
  EXPECT_TRUE(prefs->containsKey("missed_fasting_days"));
  EXPECT_FALSE(prefs->containsKey("migration_checkpoint"));
  EXPECT_FALSE(prefs->containsKey("tracker_sqlite_validation_state_v1"));
  EXPECT_EQ(await(TrackerDatabase::instance()->getPrayerHabitsCount()), 0);
}

TEST_F(TrackerResetTest, WithoutThePreferenceStoreBothResetsReportFalse) {
  // A missing store must come back as false with an error in the log, not as an exception out of
  // the awaited call.
  platform::SharedPrefs::reset();
  EXPECT_FALSE(await(TrackerMigrationReset::fullReset()));
  EXPECT_FALSE(await(TrackerMigrationReset::rerunMigration()));
  EXPECT_TRUE(loggedContaining(LogLevel::error, "Failed to perform full reset: SharedPrefs not initialized"));
  EXPECT_TRUE(
      loggedContaining(LogLevel::error, "Failed to reset migration for re-run: SharedPrefs not initialized"));
}

}  // namespace
}  // namespace tessarin
