/*
 * Checks the copy of tracker data into the database from stored preferences to rows, log lines and
 * crash reports. Most tests fill the store with useStore, run the migration directly and then
 * compare the tables with the input. The last one goes through MigrationHandler instead and moves
 * the test loop's clock to watch the retries. Many expectations match log text exactly, so a
 * change of wording in the migration shows up here.
 */
#include "tessarin/migrations/migrate_tracker_data_to_sqlite.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "runtime/future_utils.h"
#include "tessarin/database/sqlite_errors.h"
#include "tessarin/migrations/migration_handler.h"
#include "tessarin/migrations/tests/tracker_migration_test_support.h"

namespace tessarin {
namespace {

using core::Duration;
using platform::PrefValue;
using testing::TrackerMigrationTest;
using M = MigrateTrackerDataToSqlite;

// Adds to the shared fixture a direct run of the migration, which has no retries and no
// "migration_state" count, and a filter for the lines that open a validation.
class CopyToSqlTest : public TrackerMigrationTest {
 protected:
  void TearDown() override {
    // The fault is static and outlives the test, while its lambda may hold references to the
    // test's locals, so it must be cleared before the next test runs a step.
    M::setStepFaultForTesting(nullptr);
    TrackerMigrationTest::TearDown();
  }
  void run() { await(M().up()); }
  std::vector<std::string> validationLines() const {
    std::vector<std::string> out;
    for (const auto& l : linesOf("TrackerMigration")) {
      if (l.starts_with("Starting migration validation")) out.push_back(l);
    }
    return out;
  }
};

// A checkpoint names the last finished step, so the run starts one after it. An unknown text
// leaves no steps, just as "completed" does, while an absent one and "not_started" leave all six.
TEST_F(CopyToSqlTest, TheCheckpointDecidesWhichStepsRun) {
  struct Case {
    std::optional<std::string> checkpoint;
    std::vector<size_t> steps;
  } cases[] = {{std::nullopt, {0, 1, 2, 3, 4, 5}},
               {"not_started", {0, 1, 2, 3, 4, 5}},
               {"prayer_habits_done", {1, 2, 3, 4, 5}},
               {"missed_fasts_done", {2, 3, 4, 5}},
               {"shawwal_fasts_done", {3, 4, 5}},
               {"white_days_fasts_done", {4, 5}},
               {"menstruation_done", {5}},
               {"tracker_stats_done", {}},
               {"completed", {}},
               {"something else", {}}};
  for (const auto& c : cases)
    EXPECT_EQ(M::stepsToRun(c.checkpoint), c.steps) << c.checkpoint.value_or("absent");

  useStore({{"migration_checkpoint", std::string("white_days_fasts_done")}});
  run();
  // Only steps 4 and 5 run. The check after each step covers the domains this run has finished so
  // far, so the second line lists both, and the four domains copied earlier are not counted again.
  EXPECT_EQ(validationLines(),
            (std::vector<std::string>{
                "Starting migration validation for domains: [excused_prayers]...",
                "Starting migration validation for domains: [excused_prayers, tracker_stats]..."}));
  EXPECT_TRUE(wrote("TrackerMigration", "Records migrated: {excused_prayers: 0, tracker_stats: 0}"));
  EXPECT_EQ(prefs->getString("migration_checkpoint"), "tracker_stats_done");

  developerLog.clear();
  useStore({{"migration_checkpoint", std::string("completed")}});
  run();
  EXPECT_TRUE(wrote("TrackerMigration", "Records migrated: {}"));
  EXPECT_EQ(prefs->getString("migration_checkpoint"), "completed");
  // A checkpoint that is not a text fails the run.
  useStore({{"migration_checkpoint", int64_t(3)}});
  EXPECT_NE(failureOf(M().up()), nullptr);
}

// Steps with nothing to copy still run, pass their check and move the checkpoint on to the last
// step. The domain excused_prayers appears under the label "Menstruation" in the log.
TEST_F(CopyToSqlTest, AFreshInstallCopiesNothingAndPassesEveryCheck) {
  useStore({});
  run();
  EXPECT_EQ(prefs->getString("migration_checkpoint"), "tracker_stats_done");
  EXPECT_TRUE(wrote("TrackerMigration",
                    "Records migrated: {prayer_habits: 0, missed_fasts: 0, shawwal_fasts: 0, "
                    "white_days_fasts: 0, excused_prayers: 0, tracker_stats: 0}"));
  for (const char* label : {"Prayer habits", "Missed fasts", "Shawwal fasts", "White days fasts",
                            "Menstruation", "Tracker stats"}) {
    EXPECT_TRUE(wrote("TrackerMigration", std::string(label) + " validation passed")) << label;
  }
  EXPECT_TRUE(crash->events().empty());
}

// Of the seven keys four are copied: Fajr, ISHA and both spellings of Asr on 2 March, as letter
// case does not matter. Three fail: the one with six parts, "Duha", and the text value. The four
// copies fill only three slots, with the later Asr status 2 in place of 1.
TEST_F(CopyToSqlTest, PrayerStatusesAreCopiedAndBadKeysSkipped) {
  // Keys come in sorted order: the padded key first, the plain one overwrites it.
  useStore({{"habit,2025,3,1,Fajr", int64_t(1)},
            {"habit,2025,3,1,ISHA", int64_t(2)},
            {"habit,2025,03,02,asr", int64_t(1)},
            {"habit,2025,3,2,Asr", int64_t(2)},
            {"habit,2025,3,1,Dhuhr,extra", int64_t(1)},
            {"habit,2025,3,1,Duha", int64_t(1)},
            {"habit,2025,3,3,Fajr", std::string("1")}});
  run();
  auto rows = await(db()->getAllPrayerHabits());
  std::map<std::pair<int64_t, int64_t>, int64_t> slots;
  for (const auto& r : rows) slots[{r.dayKey, r.prayer}] = r.status;
  EXPECT_EQ(slots, (std::map<std::pair<int64_t, int64_t>, int64_t>{
                       {{20250301, 0}, 1}, {{20250301, 4}, 2}, {{20250302, 2}, 2}}));
  for (const auto& r : rows) EXPECT_EQ(r.source, 0);
  EXPECT_TRUE(wrote("TrackerMigration", "  ❌ SKIP: Invalid format (expected 5 parts, got 6)"));
  EXPECT_TRUE(wrote("TrackerMigration", "  ❌ SKIP: Invalid prayer name: \"Duha\""));
  EXPECT_TRUE(wrote("TrackerMigration", "Successfully migrated: 4"));
  EXPECT_TRUE(wrote("TrackerMigration", "Failed: 3"));
  // Only the value of the wrong type reaches crash reporting under this name; the two malformed
  // keys are skipped with a log line.
  EXPECT_EQ(reportsWith("migrate_prayer_habit"), 1u);  // the text value
  // The padded and the plain key are one slot: one more expected than copied.
  EXPECT_TRUE(wrote("TrackerMigration", "Prayer habits validation mismatch (non-fatal)"));
  EXPECT_GE(reportsWith("validate_migration"), 1u);
}

// Four stored missed fasts give three rows, since "not json" cannot be read. The text "null"
// stands for no date, and a null or absent id does not stop a record from being copied.
TEST_F(CopyToSqlTest, FastsKeepTheirIdsAndTheirMadeUpDays) {
  std::vector<std::string> missed{
      R"({"id":"fast-1","date":"2025-03-05 00:00:00.000","reason":"Travel","isMadeUp":"true","dateTimeMadeUp":"null"})",
      R"({"id":null,"date":"2025-03-06 00:00:00.000","reason":"","isMadeUp":"false","dateTimeMadeUp":"null"})",
      R"({"date":"2025-03-07 00:00:00.000","reason":"Health","isMadeUp":"true","dateTimeMadeUp":"2025-04-02 09:00:00.000"})",
      "not json"};
  std::vector<std::string> shawwal{
      R"({"id":"s-1","day":"2","month":"10","year":"1446","sunnahFast":"Shawwal"})",
      R"({"day":"x","month":"10","year":"1446","sunnahFast":"Shawwal"})"};
  // The same day is stored under two keys. It must end as one row and still pass the count check,
  // so the expected side has to count it once as well.
  std::vector<std::string> white{R"({"day":"13","month":"9","year":"1446","sunnahFast":"White"})"};
  useStore({{"missed_fasting_days", missed},
            {"shawwal_fasting_days", shawwal},
            {"14469-white_fasting_days", white},
            {"1446009-white_fasting_days", white}});
  run();
  auto fasts = await(db()->getAllMissedFasts());
  ASSERT_EQ(fasts.size(), 3u);
  std::map<int64_t, RamadanMissedFastEntry> byDay;
  for (const auto& f : fasts) byDay[f.missedDayKey] = f;
  EXPECT_EQ(byDay[20250305].id, "fast-1");
  EXPECT_EQ(byDay[20250305].madeUpDayKey, 20250305);  // made up, no date: its own day
  // An empty reason is stored as no reason, and a fast that is not made up has no made-up day.
  EXPECT_EQ(byDay[20250306].reason, std::nullopt);
  EXPECT_EQ(byDay[20250306].madeUpDayKey, std::nullopt);
  EXPECT_EQ(byDay[20250307].madeUpDayKey, 20250402);
  EXPECT_EQ(reportsWith("migrate_missed_fast"), 1u);
  // Kind 2 holds the Shawwal fasts and kind 1 the white days, so the two lists can be checked
  // apart although they come from the same kind of record.
  auto sunnah = await(db()->getSunnahFastsByKind(2));
  ASSERT_EQ(sunnah.size(), 1u);  // "x" gives day 0: skipped without a report
  EXPECT_EQ(sunnah[0].id, "s-1");
  EXPECT_EQ(reportsWith("migrate_shawwal_fast"), 0u);
  EXPECT_EQ(await(db()->getSunnahFastsByKind(1)).size(), 1u);
  EXPECT_TRUE(wrote("TrackerMigration", "White days fasts validation passed"));
  EXPECT_TRUE(linesOf("TrackerMigration").back().starts_with("Migration copy finished in "));
}

// Fajr on 5 March is first copied with status 1 and then excused, which must leave status 3 in the
// database and in the preference. Dhuhr is both selected and deselected, and the deselection wins,
// so it appears in neither store. Repeated, empty and unreadable entries add nothing, which leaves
// one excused prayer out of five entries.
TEST_F(CopyToSqlTest, ExcusedPrayersAreWrittenToBothStoresAndStatsCopied) {
  useStore({{"selectedMenstruationPrayers",
             std::string("habit,2025,3,5,Fajr|habit,2025,3,5,Dhuhr||habit,2025,3,5,Fajr|junk")},
            {"deselectedMenstruationPrayers", std::string("habit,2025,3,5,Dhuhr")},
            {"habit,2025,3,5,Fajr", int64_t(1)},
            {"badge_1", true},
            {"badge_modal_shown_1", true},
            {"badge_x_modal", true},
            {"feedbackPrayerDayStreak", int64_t(7)},
            {"isMenstruating", std::string("yes")}});
  run();
  auto fajr = await(db()->getPrayerHabit(20250305, 0));
  ASSERT_TRUE(fajr);
  EXPECT_EQ(fajr->status, 3);
  EXPECT_FALSE(await(db()->getPrayerHabit(20250305, 1)));
  EXPECT_EQ(prefs->getInt("habit,2025,3,5,Fajr"), 3);
  EXPECT_FALSE(prefs->containsKey("habit,2025,3,5,Dhuhr"));
  EXPECT_TRUE(wrote("TrackerMigration", "Added 3 manually selected prayers"));
  EXPECT_TRUE(wrote("TrackerMigration", "Removed 1 deselected prayers"));
  EXPECT_TRUE(wrote("TrackerMigration",
                    "Migrated 1 excused prayers for menstruation (including LocalStore backfill)"));
  EXPECT_TRUE(await(db()->getTrackerStatBool("badge_1")));
  // Both badge keys are copied under their own names, "badge_x_modal" is left out, and the streak
  // moves to a key in snake case.
  EXPECT_TRUE(await(db()->getTrackerStatBool("badge_modal_shown_1")));
  EXPECT_FALSE(await(db()->getTrackerStat("badge_x_modal")).has_value());
  EXPECT_EQ(await(db()->getTrackerStatInt("feedback_prayer_day_streak")), 7);
  bool skipped = false;
  // Only the start of the line is compared, because the rest is the error's own text. A stat of
  // the wrong type is skipped and the other stats are still copied.
  for (const auto& l : linesOf("TrackerMigration"))
    skipped = skipped || l.starts_with("Skipped tracker-stat key \"isMenstruating\": ");
  EXPECT_TRUE(skipped);
  EXPECT_TRUE(wrote("TrackerMigration", "Tracker stats validation mismatch (non-fatal)"));
}

// Step 2 meets a busy database: rolled back, retried by the runner after 250 ms and 1 s, and
// resumed at step 2.
TEST_F(CopyToSqlTest, ABusyStepRollsBackAndTheRunnerResumesThere) {
  std::vector<std::string> missed{
      R"({"id":"f","date":"2025-03-05 00:00:00.000","reason":"Travel","isMadeUp":"false"})"};
  useStore({{"habit,2025,3,1,Fajr", int64_t(1)}, {"missed_fasting_days", missed}});
  int busy = 2;
  std::vector<int64_t> rowsAtFailure;
  // The fault fires at the end of the step's transaction body, after its rows are written, so the
  // empty table seen below proves a rollback and not a step that never wrote. With busy at 2, the
  // first two attempts fail and the third passes. Code 5 is SQLite's busy error, which the handler
  // retries.
  M::setStepFaultForTesting([&](std::string_view domain) {
    if (domain == "missed_fasts" && busy > 0) {
      --busy;
      throw SqliteException(5, "database is locked");
    }
  });
  MigrationHandler handler({std::make_shared<M>()});
  auto running = handler.init();
  // Runs the first attempt up to its retry delay. Step 1 has committed its checkpoint by then, so
  // only the missed fasts are undone.
  loop.runUntilIdle();
  EXPECT_EQ(prefs->getString("migration_checkpoint"), "prayer_habits_done");
  EXPECT_TRUE(await(TrackerDatabase::instance()->getAllMissedFasts()).empty());  // rolled back
  EXPECT_FALSE(running.isDone());
  loop.advance(Duration::milliseconds(250));
  // The second attempt has used up the last fault and failed too, so init is now waiting out the
  // longer delay of 1 s.
  EXPECT_EQ(busy, 0);
  EXPECT_FALSE(running.isDone());
  loop.advance(Duration::seconds(1));
  await(running);
  EXPECT_EQ(prefs->getString("migration_checkpoint"), "tracker_stats_done");
  // The handler was given a list of one, so a finished run counts 1.
  EXPECT_EQ(prefs->getInt("migration_state"), 1);
  EXPECT_EQ(await(TrackerDatabase::instance()->getAllMissedFasts()).size(), 1u);
  int resumedAtTwo = 0;
  for (const auto& l : linesOf("TrackerMigration"))
    resumedAtTwo += l == "Migration checkpoint: prayer_habits_done";
  // Both retries log the stored checkpoint and resume after step 1; the first attempt found none.
  // The single prayer row below shows that the retries did not add it twice.
  EXPECT_EQ(resumedAtTwo, 2);
  EXPECT_EQ(await(TrackerDatabase::instance()->getPrayerHabitsCount()), 1);
}

}  // namespace
}  // namespace tessarin
