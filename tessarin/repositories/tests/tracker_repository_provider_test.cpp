/*
 * Drives the provider, the storage flags and the background writer, and checks the outcome in the
 * preferences, the SQL table and the session health. SQL reads pass through gates in turn: the
 * switch, the validated migration state, then a healthy session. Status writes go to the
 * preferences, and to the SQL table as well while dual writes are on.
 */
#include "tessarin/repositories/tracker_repository_provider.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tessarin/backend/managers/tracker_storage_feature_flag.h"
#include "tessarin/repositories/tests/coordinator_test_support.h"

namespace tessarin {
namespace {

using core::DateTime;
using testing::CoordinatorTest;
using Health = TrackerSqliteSessionHealthState;

using ProviderTest = CoordinatorTest;

TEST_F(ProviderTest, InitChecksTheDatabaseOnlyWhenSqlReadsCouldBeUsed) {
  auto& first = TrackerRepositoryProvider::instance();
  await(TrackerRepositoryProvider::init());
  EXPECT_EQ(&TrackerRepositoryProvider::instance(), &first);  // kept, never replaced
  EXPECT_EQ(TrackerSqliteSessionHealth::instance().state(), Health::unchecked);
  // With SQL reads off, init leaves the database unopened, so not even its file appears.
  EXPECT_FALSE(std::filesystem::exists(dbFile()));

  switches.sqliteReads = true;
  await(TrackerRepositoryProvider::init());
  EXPECT_EQ(TrackerSqliteSessionHealth::instance().state(), Health::unchecked);  // not validated
  EXPECT_EQ(TrackerRepositoryProvider::sqliteReadsStatusText(),
            "SQLite reads requested, but the content or session health gate kept SharedPrefs active");

  (void)prefs->setString(TrackerSqliteMigrationState::kStateKey, "validated");
  (void)prefs->setInt(TrackerSqliteMigrationState::kVersionKey, 1);
  (void)prefs->setInt(TrackerSqliteMigrationState::kSchemaVersionKey, 6);
  // The switch is on and the saved migration state now says validated, so init goes on to check
  // the database and the health moves on from unchecked. The two earlier calls stopped before that
  // check.
  await(TrackerRepositoryProvider::init());
  EXPECT_EQ(TrackerSqliteSessionHealth::instance().state(), Health::healthy);
  EXPECT_EQ(TrackerRepositoryProvider::sqliteReadsStatusText(), "SQLite reads enabled");
}

TEST_F(ProviderTest, StorageSwitchesAreLocalOverridesThatResetToRemoteValues) {
  TrackerStorageFeatureFlag flags;
  EXPECT_FALSE(flags.showInSettings());
  await(flags.setShowInSettings(true));
  await(flags.setUseSqliteReads(true));
  await(flags.setEnableDualWrites(false));
  EXPECT_TRUE(FeatureFlagManager::isEnabled(FeatureFlag::trackerSqliteReads));
  EXPECT_FALSE(FeatureFlagManager::isEnabled(FeatureFlag::trackerDualWrites));
  // The reset drops both storage overrides, so reads return to off and dual writes to on, but the
  // settings visibility stays as it was set.
  await(flags.resetToDefaults());
  EXPECT_FALSE(FeatureFlagManager::isEnabled(FeatureFlag::trackerSqliteReads));
  EXPECT_TRUE(FeatureFlagManager::isEnabled(FeatureFlag::trackerDualWrites));
  EXPECT_TRUE(flags.showInSettings());
  // Done last because the flags need the preference instance; without one the content check throws
  // instead of answering false.
  platform::SharedPrefs::reset();
  EXPECT_THROW(flags.sqliteContentValidated(), core::StateError);
}

TEST_F(ProviderTest, TheStoresReadTheSwitchesTheStartGave) {
  // None given: the in-app defaults, whatever the flags say.
  TrackerRepositoryProvider::setStorageSwitches({});
  // Set while the defaults are in force, so the row written below shows that they ignore the flag.
  FeatureFlagManager::setOverride(FeatureFlag::trackerDualWrites, false);
  const auto& defaults = TrackerStorageSwitches::current();
  EXPECT_TRUE(defaults.dualWrites());
  EXPECT_TRUE(defaults.shadowQueries());
  EXPECT_FALSE(defaults.sqliteReads());
  await(repo->setPrayerStatus(DateTime::local(2024, 3, 5), PrayerName::fajr, 1));
  EXPECT_EQ(await(TrackerDatabase::instance()->getAllPrayerHabits()).size(), 1u);

  // The app's: the feature flags, read at each use, so an override counts from the next write.
  TrackerRepositoryProvider::setStorageSwitches(TrackerStorageFeatureFlag::switches());
  await(repo->setPrayerStatus(DateTime::local(2024, 3, 6), PrayerName::fajr, 1));
  // Still 1, because the write of 6 March went to the preferences alone.
  EXPECT_EQ(await(TrackerDatabase::instance()->getAllPrayerHabits()).size(), 1u);
  EXPECT_EQ(prefs->getInt("habit,2024,3,6,Fajr"), 1);
  // Clearing the override is enough: the switches are not set again, yet the write of 7 March adds
  // the second row.
  FeatureFlagManager::setOverride(FeatureFlag::trackerDualWrites, std::nullopt);
  await(repo->setPrayerStatus(DateTime::local(2024, 3, 7), PrayerName::fajr, 1));
  EXPECT_EQ(await(TrackerDatabase::instance()->getAllPrayerHabits()).size(), 2u);
}

TEST_F(ProviderTest, TheBackgroundWriterRecordsTheStatusAndHandsTheCompletionOn) {
  std::vector<std::string> handed;
  HabitTrackingService::setCompletionSink([&](std::string prayer, int64_t status, DateTime d) {
    handed.push_back(prayer + " " + std::to_string(status) + " " + std::to_string(d.day()));
    return runtime::Future<void>::done();
  });
  // The lower-case name is accepted and becomes Maghrib in the preference key and for the sink.
  // Late is stored as 2, and the time 22:15 leaves the day at 1 June.
  await(HabitTrackingService::recordPrayerHabit(DateTime::local(2025, 6, 1, 22, 15), "maghrib",
                                                PrayerHabitStatus::prayedLate));
  EXPECT_EQ(prefs->getInt("habit,2025,6,1,Maghrib"), 2);
  auto row = await(TrackerDatabase::instance()->getPrayerHabit(20250601, 3));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->source, 2);
  EXPECT_EQ(handed, std::vector<std::string>{"Maghrib 2 1"});

  for (std::string bad : {"", "duha"}) {
    auto error = failureOf(HabitTrackingService::recordPrayerHabit(DateTime::local(2025, 6, 2), bad,
                                                                   PrayerHabitStatus::prayedOnTime));
    EXPECT_NE(error, nullptr);
  }
  EXPECT_TRUE(logged(LogLevel::error, "[HabitTrackingService] Error recording prayer habit: Invalid prayer name: duha"));
  // A rejected name must not end up as a status for Fajr, the prayer numbered 0.
  EXPECT_FALSE(prefs->containsKey("habit,2025,6,2,Fajr"));
  HabitTrackingService::resetForTesting();
}

}  // namespace
}  // namespace tessarin
