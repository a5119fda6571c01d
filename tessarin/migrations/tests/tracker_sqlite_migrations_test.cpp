#include "tessarin/migrations/tracker_sqlite_migrations.h"

#include <gtest/gtest.h>

#include "tessarin/migrations/tests/tracker_migration_test_support.h"
#include "tessarin/migrations/tracker_sqlite_migration_state.h"
#include "tessarin/utils/day_key_helper.h"

namespace tessarin {
namespace {

using core::DateTime;
using testing::TrackerMigrationTest;

class BackfillTest : public TrackerMigrationTest {
 protected:
  void SetUp() override {
    TrackerMigrationTest::SetUp();
    loop.setWallClock(DateTime::local(2025, 3, 20, 15));
  }
  static std::vector<std::string> keysOf(const std::vector<PrayerIdentifier>& slots) {
    std::vector<std::string> out;
    for (const auto& s : slots) out.push_back(s.toSharedPrefsKey());
    return out;
  }
};

TEST_F(BackfillTest, AClosedPeriodExcusesItsUnmarkedSlotsInBothStores) {
  useStore({{"menstruationDates", std::string("habit,2025,3,3,Dhuhr|habit,2025,3,4,Asr")},
            {"habit,2025,3,3,Asr", int64_t(1)}});
  EXPECT_EQ(keysOf(MigrateMenstruationExcusedBackfill::deriveExcusedSlots()),
            (std::vector<std::string>{"habit,2025,3,3,Dhuhr", "habit,2025,3,3,Asr", "habit,2025,3,3,Maghrib",
                                      "habit,2025,3,3,Isha", "habit,2025,3,4,Fajr", "habit,2025,3,4,Dhuhr"}));
  await(MigrateMenstruationExcusedBackfill().up());
  EXPECT_EQ(prefs->getInt("habit,2025,3,3,Asr"), 1);  // the user's own status stays
  EXPECT_EQ(prefs->getInt("habit,2025,3,4,Dhuhr"), 3);
  EXPECT_FALSE(prefs->containsKey("habit,2025,3,4,Asr"));
  EXPECT_EQ(await(db()->getPrayerHabitsCountByStatus(3)), 5);
  EXPECT_TRUE(wrote("MenstruationBackfill", "Backfilled 5 excused prayer statuses (6 candidates)"));
  auto periods = await(db()->getAllMenstruationPeriods());
  ASSERT_EQ(periods.size(), 1u);
  EXPECT_EQ(periods[0].startDayKey, 20250303);
  EXPECT_EQ(periods[0].startPrayer, 1);
  EXPECT_EQ(periods[0].endDayKey, 20250304);
  EXPECT_EQ(periods[0].endPrayer, 2);
}

TEST_F(BackfillTest, APeriodInProgressRunsThroughTodaysIsha) {
  useStore({{"menstruationDates", std::string("habit,2025,3,20,Maghrib")}, {"isMenstruating", true}});
  EXPECT_EQ(keysOf(MigrateMenstruationExcusedBackfill::deriveExcusedSlots()),
            (std::vector<std::string>{"habit,2025,3,20,Maghrib", "habit,2025,3,20,Isha"}));
  await(MigrateMenstruationExcusedBackfill().up());
  auto periods = await(db()->getAllMenstruationPeriods());
  ASSERT_EQ(periods.size(), 1u);
  EXPECT_FALSE(periods[0].endDayKey.has_value());
  // Not menstruating: the lone start is no period.
  useStore({{"menstruationDates", std::string("habit,2025,3,20,Maghrib")}});
  EXPECT_TRUE(MigrateMenstruationExcusedBackfill::deriveExcusedSlots().empty());
}

TEST_F(BackfillTest, SpansOverSixtyDaysAreTakenAsCorrupt) {
  // 1 January to 2 March 2025 is 60 days; to 3 March, 61.
  useStore({{"menstruationDates", std::string("habit,2025,1,1,Isha|habit,2025,3,3,Fajr")}});
  EXPECT_TRUE(MigrateMenstruationExcusedBackfill::deriveExcusedSlots().empty());
  EXPECT_TRUE(wrote("MenstruationBackfill", "Skipped period spanning 61 days (corrupt/phantom guard)"));
  await(MigrateMenstruationExcusedBackfill().up());
  EXPECT_TRUE(await(db()->getAllMenstruationPeriods()).empty());
  useStore({{"menstruationDates", std::string("habit,2025,1,1,Isha|habit,2025,3,2,Fajr")}});
  EXPECT_EQ(MigrateMenstruationExcusedBackfill::deriveExcusedSlots().size(), 1u + 59u * 5u);
}

TEST_F(BackfillTest, SelectionsAddAndRemoveSlotsAndAFilledTableIsLeftAlone) {
  useStore({{"selectedMenstruationPrayers", std::string("habit,2025,3,1,Fajr|habit,2025,3,1,Asr|bad")},
            {"deselectedMenstruationPrayers", std::string("habit,2025,3,1,Asr")},
            {"menstruationDates", std::string("habit,2025,3,10,Isha|habit,2025,3,11,Fajr")}});
  await(db()->addMenstruationPeriod(20250201, 0, 20250202, 0));
  await(MigrateMenstruationExcusedBackfill().up());
  EXPECT_EQ(await(db()->getAllMenstruationPeriods()).size(), 1u);
  EXPECT_EQ(prefs->getInt("habit,2025,3,1,Fajr"), 3);
  EXPECT_EQ(prefs->getInt("habit,2025,3,10,Isha"), 3);
  EXPECT_FALSE(prefs->containsKey("habit,2025,3,1,Asr"));
  // A value of another type is the user's: left alone, and nothing fails.
  useStore(
      {{"selectedMenstruationPrayers", std::string("habit,2025,3,2,Fajr")}, {"habit,2025,3,2,Fajr", true}});
  await(MigrateMenstruationExcusedBackfill().up());
  EXPECT_EQ(prefs->getBool("habit,2025,3,2,Fajr"), true);
}

TEST_F(BackfillTest, TheValidationEntryMarksThePostFrameValidationPending) {
  useStore({});
  await(ValidateTrackerSqliteData().up());
  EXPECT_EQ(TrackerSqliteMigrationState::state(*prefs), TrackerSqliteValidationState::pending);
  EXPECT_EQ(prefs->getInt(TrackerSqliteMigrationState::kSchemaVersionKey), 6);
}

}  // namespace
}  // namespace tessarin
