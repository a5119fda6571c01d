/*
 * Fills the shared tracker repository through its own write calls, then runs the two diagnostics
 * adapters on it and checks the JSON they return: counts, storage flags, statistics and privacy
 * statements. The database, session health, feature flags and repository provider are
 * process-wide, so the fixture resets them before and after a test. The clock time is handed in
 * through the context, which lets the expected window and Hijri month be fixed numbers.
 */
#include "tessarin/services/tracker_diagnostics_service.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/repositories/tracker_sqlite_session_health.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using core::DateTime;

class TrackerDiagnosticsTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    TrackerDatabase::resetForTesting();
    TrackerSqliteSessionHealth::resetForTesting();
    FeatureFlagManager::resetForTesting();
    TrackerRepositoryProvider::setInstanceForTesting(nullptr);
  }
  void TearDown() override {
    // Work still queued on the loop runs to its end first, while the repository and database it
    // may use are still in place.
    loop.runUntilIdle();
    TrackerRepositoryProvider::setInstanceForTesting(nullptr);
    TrackerDatabase::resetForTesting();
    TrackerSqliteSessionHealth::resetForTesting();
    FeatureFlagManager::resetForTesting();
    TelemetryTest::TearDown();
  }
  DualWriteTrackerRepository& repo() { return TrackerRepositoryProvider::instance(); }
};

TEST_F(TrackerDiagnosticsTest, TheTrackerSectionCountsTheLastThirtyDaysWithoutNamingThem) {
  await(repo().setPrayerStatus(DateTime::local(2025, 3, 2), PrayerName::fajr, 1));
  await(repo().setPrayerStatus(DateTime::local(2025, 3, 2), PrayerName::isha, 2));
  await(repo().setPrayerStatus(DateTime::local(2025, 3, 31), PrayerName::asr, 3));
  await(repo().setPrayerStatus(DateTime::local(2025, 3, 1), PrayerName::asr, 1));  // outside the window
  // The time of day is cut off before the window is worked out: 31 March 00:05 gives an end of 31
  // March and, 29 days earlier, a start of 2 March. Both ends count.
  SupportDiagnosticsContext context{DateTime::local(2025, 3, 31, 0, 5), {"settings", ""}};
  TrackerDiagnosticsAdapter adapter;
  EXPECT_EQ(adapter.key(), "tracker");
  auto section = await(adapter.collect(context));
  EXPECT_EQ(section["generated_at"], "2025-03-31T00:05:00.000");
  EXPECT_EQ(section["aggregation_window_days"], 30);
  // Two prayers on 2 March and one on 31 March make three entries on two days.
  EXPECT_EQ(section["summary"].dump(), R"({"active_days":2,"stored_entries":3,"recorded_entries":3})");
  EXPECT_EQ(section["storage"]["primary_read_source"], "local_store");
  EXPECT_EQ(section["storage"]["dual_writes_enabled"], true);
  // The statistics count writes, not days in the window, so the entry of 1 March is the fourth.
  EXPECT_EQ(section["storage"]["runtime_statistics"]["dual_writes"], 4);
  EXPECT_EQ(section["privacy"]["prayer_names_included"], false);
}

TEST_F(TrackerDiagnosticsTest, TheFastingSectionCountsRecordsAndTheCurrentHijriMonth) {
  FastingDay owed, madeUp;
  owed.date = DateTime::local(2025, 3, 5);
  owed.reason = "Travel";
  madeUp.date = DateTime::local(2025, 3, 6);
  madeUp.reason = "Health";
  madeUp.isMadeUp = true;
  await(repo().addMissedFastingDay(owed));
  await(repo().addMissedFastingDay(madeUp));
  // 16 March 2025 is 16 Ramadan 1446; a white day of Ramadan and one of Shaban.
  await(repo().addSunnahFastingDay({std::nullopt, "9", "13", "1446", "White"}));
  // Month 8 differs from the report's month 9, so this record must not raise the white day count.
  await(repo().addSunnahFastingDay({std::nullopt, "8", "13", "1446", "White"}));
  FeatureFlagManager::setOverride(FeatureFlag::trackerSqliteReads, true);
  auto section =
      await(FastingDiagnosticsAdapter().collect({DateTime::local(2025, 3, 16, 12), {"settings", ""}}));
  // Of the two missed fasts one is made up, which leaves one outstanding.
  EXPECT_EQ(section["summary"].dump(),
            R"({"missed_fast_records":2,"outstanding_missed_fasts":1,"made_up_fast_records":1,)"
            R"("shawwal_fast_records":0,"current_hijri_month_white_day_records":1})");
  // Switched on, but neither validated nor healthy.
  EXPECT_EQ(section["storage"]["sqlite_reads_enabled"], false);
  EXPECT_EQ(section["privacy"]["record_ids_included"], false);
}

}  // namespace
}  // namespace tessarin
