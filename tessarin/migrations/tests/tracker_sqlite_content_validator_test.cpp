/*
 * Checks that the SQL copy of the tracker's data is compared with the preference store before it
 * serves reads. copyStore() fills a store and runs the three tracker migrations in start-up order,
 * which leaves the validation pending; runPending() then does the comparison and records validated
 * or failed in the store. Other cases damage one side in between: an unfinished checkpoint,
 * differing rows, an emptied store, a broken database file. The validation service keeps state
 * across calls, so the fixture resets it around each test together with the database.
 */
#include "tessarin/migrations/tracker_sqlite_content_validator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/json.h"
#include "runtime/future_utils.h"
#include "platform/paths.h"
#include "tessarin/migrations/migrate_tracker_data_to_sqlite.h"
#include "tessarin/migrations/migration_handler.h"
#include "tessarin/migrations/tests/tracker_migration_test_support.h"
#include "tessarin/migrations/tracker_sqlite_migration_state.h"
#include "tessarin/migrations/tracker_sqlite_migrations.h"
#include "tessarin/migrations/tracker_store_recovery.h"
#include "tessarin/services/tracker_migration_telemetry.h"

namespace tessarin {
namespace {

using core::Duration;
using platform::PrefValue;
using S = TrackerSqliteMigrationState;
using V = TrackerSqliteValidationState;

// The service is reset after the base set-up and before the base tear-down, so that no run of its
// own is left over while the database underneath it is replaced.
class ContentValidationTest : public testing::TrackerMigrationTest {
 protected:
  void SetUp() override {
    TrackerMigrationTest::SetUp();
    TrackerSqliteValidationService::resetForTesting();
  }
  void TearDown() override {
    TrackerSqliteValidationService::resetForTesting();
    TrackerMigrationTest::TearDown();
  }
  // A store with one of everything the copy carries, copied by the migrations as at start-up.
  void copyStore(std::map<std::string, PrefValue> extra = {}) {
    // The keys use the formats the app stores: one key per prayer slot, JSON text per fast, and a
    // list of period ends joined by "|". The two dates here form one period, from which the
    // backfill derives excused slots.
    std::map<std::string, PrefValue> values{
        {"habit,2025,3,1,Fajr", int64_t(1)},
        {"habit,2025,3,1,Isha", int64_t(3)},
        {"missed_fasting_days",
         std::vector<std::string>{
             R"({"date":"2025-03-05 00:00:00.000","reason":"Travel","isMadeUp":"false"})"}},
        {"shawwal_fasting_days",
         std::vector<std::string>{R"({"day":"2","month":"10","year":"1446","sunnahFast":"Shawwal"})"}},
        {"menstruationDates", std::string("habit,2025,3,3,Dhuhr|habit,2025,3,4,Asr")},
        {"badge_1", true},
        {"feedbackPrayerDayStreak", int64_t(4)}};
    // Assignment replaces a default with the same key, so a test can swap in a longer list as well
    // as add keys.
    for (auto& [k, v] : extra) values[k] = v;
    useStore(values);
    await(MigrateTrackerDataToSqlite().up());
    await(MigrateMenstruationExcusedBackfill().up());
    // This step marks the copy as pending; the contents are compared later, in runPending().
    await(ValidateTrackerSqliteData().up());
  }
  bool runPending(TrackerSqliteValidationService::Options options = {}) {
    return await(TrackerSqliteValidationService::runPending(std::move(options)));
  }
  // Events wait in the preference store as JSON, so a test can read them without a vendor being
  // involved.
  std::vector<core::Json> queued() const { return TrackerMigrationTelemetry::readPending(*prefs); }
};

TEST_F(ContentValidationTest, AFaithfulCopyIsValidatedOnceAndThenServesReads) {
  copyStore();
  EXPECT_EQ(S::state(*prefs), V::pending);
  EXPECT_TRUE(runPending());
  EXPECT_EQ(S::state(*prefs), V::validated);
  EXPECT_TRUE(S::isValidated(*prefs));
  // The checkpoint moves from "tracker_stats_done" to "completed" when the validation succeeds;
  // the event below still carries the value from before.
  EXPECT_EQ(prefs->getString(S::kCheckpointKey), "completed");
  EXPECT_FALSE(prefs->containsKey(S::kFailureDomainsKey));
  auto events = queued();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["outcome"], "validated");
  EXPECT_TRUE(events[0]["local_sqlite_eligible"].get<bool>());
  EXPECT_EQ(events[0]["attempt_count"], 1);
  EXPECT_FALSE(events[0]["retrying"].get<bool>());
  EXPECT_EQ(events[0]["checkpoint_before_validation"], "tracker_stats_done");
  EXPECT_EQ(events[0]["mismatched_domain_count"], 0);
  // The counts are one JSON string inside the event, not a nested object, so the order of the
  // domains is part of what is compared.
  EXPECT_EQ(events[0]["delta_counts"],
            R"({"prayer_habits":0,"missed_fasts":0,"sunnah_fasts":0,"menstruation_periods":0,)"
            R"("menstruation_overrides":0,"tracker_stats":0})");
  // The next launch: validated at once, nothing opened.
  bool opened = false;
  TrackerSqliteValidationService::Options options;
  // Opening is the first costly step of an attempt, so a factory that is not called shows that a
  // validated state ends the run early.
  options.databaseFactory = [&] {
    opened = true;
    return TrackerDatabase::openValidationConnection();
  };
  EXPECT_TRUE(runPending(options));
  EXPECT_FALSE(opened);
}

// The preference file could not be read: it was set aside and the store starts empty. The tracker's
// content comes back from the SQL copy in the keys' own formats, the copy runs again over it at
// start-up and validates, rather than hiding the history and failing for good.
TEST_F(ContentValidationTest, AStoreSetAsideIsRestoredFromTheCopyAndValidatesAgain) {
  // Adds a second period, a second sunnah fast under another key, a fast already made up and plain
  // flags, so that the restore has to rebuild more than one form per domain.
  copyStore({{"menstruationDates",
              std::string("habit,2025,3,3,Dhuhr|habit,2025,3,4,Asr|habit,2025,3,20,Isha|habit,2025,3,22,Fajr")},
             {"14469-white_fasting_days",
              std::vector<std::string>{R"({"day":"13","month":"9","year":"1446","sunnahFast":"White"})"}},
             {"missed_fasting_days",
              std::vector<std::string>{
                  R"({"date":"2025-03-05 00:00:00.000","reason":"Travel","isMadeUp":"false"})",
                  R"({"date":"2025-03-06 00:00:00.000","reason":"Health","isMadeUp":"true","dateTimeMadeUp":"2025-05-01 00:00:00.000"})"}},
             {"badge_modal_shown_2", true},
             {"feedbackModalShown", true},
             {"isMenstruating", true}});
  std::map<std::string, std::vector<std::string>> before;
  // Taken after the migrations, so the snapshots include the excused slots that the backfill
  // wrote.
  for (const auto& d : TrackerSqliteContentValidator::domains()) before[d] = TrackerSqliteContentValidator::localSnapshot(d, *prefs);
  // The two statuses and the excused slots the backfill derived from the periods.
  ASSERT_GT(before["prayer_habits"].size(), 2u);

  // Empties the preferences but leaves the database alone; from here the SQL copy is the one
  // source of the history.
  useStore({});
  auto out = await(TrackerStoreRecovery::restore(*db(), *prefs));
  EXPECT_TRUE(out.restored);
  EXPECT_EQ(out.statuses, int64_t(before["prayer_habits"].size()));
  EXPECT_EQ(out.missedFasts, 2);
  EXPECT_EQ(out.sunnahFasts, 2);
  EXPECT_EQ(out.menstruationPeriods, 2);
  for (const auto& d : TrackerSqliteContentValidator::domains()) {
    // Equal snapshots in each domain show that the restored keys parse back to the same rows.
    EXPECT_EQ(TrackerSqliteContentValidator::localSnapshot(d, *prefs), before[d]) << d;
  }
  // The snapshot is a normalised form, so one raw key is checked as well.
  EXPECT_EQ(prefs->getInt("habit,2025,3,1,Isha"), 3);

  // The next steps of this launch: the migrations run again over the restored store.
  await(MigrateTrackerDataToSqlite().up());
  // The copy meets rows that are already in the database. Validation succeeding below shows that
  // running it again does not double them or lose any.
  await(MigrateMenstruationExcusedBackfill().up());
  await(ValidateTrackerSqliteData().up());
  EXPECT_TRUE(runPending());
  EXPECT_EQ(S::state(*prefs), V::validated);
}

// A database with a damaged page still opens and answers; its check at the opening finds it. The
// file is set aside and this launch's migrations copy the preference store into a fresh one.
TEST_F(ContentValidationTest, ADamagedDatabaseIsSetAsideAndRebuiltFromThePreferenceStore) {
  copyStore();
  // Adds 28 × 5 = 140 statuses, which makes the table large enough to fill pages of its own. With
  // the two from copyStore() the count must exceed 140.
  for (int day = 1; day <= 28; ++day) {
    for (const char* p : {"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"}) {
      (void)prefs->setInt("habit,2025,4," + std::to_string(day) + "," + p, 1);
    }
  }
  const auto statuses = int64_t(TrackerSqliteContentValidator::localSnapshot("prayer_habits", *prefs).size());
  ASSERT_GT(statuses, 140);
  // The new statuses were written after the first copy. Rewinding the sentinels lets the copy and
  // its validation run again over the larger store.
  await(MigrationHandler::resetTrackerMigrationSentinels(*prefs));
  await(MigrateTrackerDataToSqlite().up());
  EXPECT_TRUE(runPending());
  ASSERT_EQ(await(db()->getPrayerHabitsCount()), statuses);
  // The open instance is dropped before its file is changed from outside.
  await(TrackerDatabase::discardBrokenInstance());
  const auto file = platform::Paths::documentsDirectory() / std::string(TrackerDatabase::kFileName);
  {
    // The last page (a table's rows) overwritten; the schema on the first page stays whole.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(-4096, std::ios::end);
    std::string junk(4096, '\xA5');
    f.write(junk.data(), std::streamsize(junk.size()));
  }
  EXPECT_TRUE(await(TrackerStoreRecovery::replaceCorruptDatabase(*prefs)));
  bool asideFound = false;
  for (const auto& e : std::filesystem::directory_iterator(file.parent_path())) {
    // The end of the name varies, so the set-aside file is recognised by its prefix.
    asideFound = asideFound || e.path().filename().string().starts_with("tracker_database.sqlite.corrupt-");
  }
  EXPECT_TRUE(asideFound);
  EXPECT_NE(S::state(*prefs), V::validated);  // SQL serves no read until the copy is validated again
  await(MigrateTrackerDataToSqlite().up());
  await(MigrateMenstruationExcusedBackfill().up());
  await(ValidateTrackerSqliteData().up());
  // The rebuilt table has as many rows as before the damage, all of them taken from the preference
  // store.
  EXPECT_EQ(await(db()->getPrayerHabitsCount()), statuses);
  EXPECT_TRUE(runPending()) << ::testing::PrintToString(prefs->getStringList(S::kFailureDomainsKey));
  EXPECT_EQ(S::state(*prefs), V::validated);
  // A whole file is left alone.
  EXPECT_FALSE(await(TrackerStoreRecovery::replaceCorruptDatabase(*prefs)));
}

// A checkpoint short of the last one means the copy did not finish. The failure is filed under
// "migration_checkpoint" instead of a data domain, and the checkpoint itself is left as it was. A
// failed state is final for automatic runs: the second call returns false and queues no further
// event.
TEST_F(ContentValidationTest, AnInterruptedCopyFailsWithoutReadingAndStaysFailed) {
  copyStore();
  (void)prefs->setString(S::kCheckpointKey, "menstruation_done");
  EXPECT_FALSE(runPending());
  EXPECT_EQ(S::state(*prefs), V::failed);
  EXPECT_EQ(prefs->getStringList(S::kFailureDomainsKey), std::vector<std::string>{"migration_checkpoint"});
  EXPECT_EQ(prefs->getStringList(S::kErrorSourcesKey),
            std::vector<std::string>{"migration_checkpoint.local_store"});
  EXPECT_EQ(prefs->getString(S::kCheckpointKey), "menstruation_done");
  auto events = queued();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["outcome"], "validation_failed");
  EXPECT_EQ(events[0]["checkpoint_before_validation"], "menstruation_done");
  EXPECT_FALSE(events[0]["local_sqlite_eligible"].get<bool>());
  EXPECT_FALSE(runPending());
  EXPECT_EQ(queued().size(), 1u);  // not attempted again
}

// Calls the validator directly on a connection of its own, so its full result can be examined
// without the service.
TEST_F(ContentValidationTest, DomainsThatDifferAreNamedWithTheirDeltas) {
  copyStore({{"selectedMenstruationPrayers", std::string("habit,2025,3,9,Fajr|habit,2025,3,9,Asr")}});
  (void)prefs->setInt("habit,2025,3,2,Asr", 4);      // a status the model does not have
  (void)prefs->setBool("badge_1", false);            // differs from the copy
  // Written through the shared instance and read by the separate validation connection, so the row
  // exists on the SQL side alone.
  await(db()->setTrackerStatBool("badge_2", true));  // only in SQL
  auto conn = TrackerDatabase::openValidationConnection();
  auto result = await(TrackerSqliteContentValidator().validate(*conn, Duration::milliseconds(250),
                                                               Duration::milliseconds(1500), *prefs));
  await(conn->close());
  std::map<std::string, int64_t> delta(result.deltaCounts.begin(), result.deltaCounts.end());
  // One for the domain whose local side could not be read, not a number of differing rows: status
  // 4 makes the whole local snapshot fail.
  EXPECT_EQ(delta["prayer_habits"], 1);
  EXPECT_EQ(delta["menstruation_overrides"], 2);
  EXPECT_EQ(delta["tracker_stats"], 3);  // one differing badge (2) and one extra row (1)
  EXPECT_EQ(delta["missed_fasts"], 0);
  EXPECT_EQ(result.mismatchedDomains,
            (std::vector<std::string>{"prayer_habits", "menstruation_overrides", "tracker_stats"}));
  ASSERT_EQ(result.errorSources.size(), 1u);
  EXPECT_EQ(result.errorSources[0].first, "prayer_habits.local_store");
  EXPECT_EQ(result.errorSources[0].second, "TrackerSqliteSnapshotFormatException");
  // Expected counts come from the preference store and actual counts from SQL. prayer_habits has
  // just an actual count, so the expected list begins with the next domain.
  EXPECT_EQ(result.expectedCounts.front().first, "missed_fasts");  // no count for the failed side
  EXPECT_EQ(result.actualCounts.front().first, "prayer_habits");
}

// A validator that never answers: the attempt is bounded by the overall time-out.
class StuckValidator : public TrackerSqliteContentValidator {
 public:
  runtime::Future<TrackerSqliteContentValidationResult> validate(
      TrackerDatabaseAccess&, Duration, Duration, platform::SharedPreferences&) const override {
    // Far longer than the 1500 ms the test allows, so the time-out has to end the attempt first.
    co_await runtime::delay(Duration::seconds(10));
    co_return TrackerSqliteContentValidationResult{};
  }
};

// The second call arrives while the first is still running and joins it, so the factory is called
// once and both callers get the same false.
TEST_F(ContentValidationTest, AStuckValidationTimesOutAndConcurrentRunsShareOneConnection) {
  copyStore();
  int opened = 0;
  TrackerSqliteValidationService::Options options;
  options.databaseFactory = [&] {
    ++opened;
    return TrackerDatabase::openValidationConnection();
  };
  options.validator = std::make_shared<StuckValidator>();
  auto a = TrackerSqliteValidationService::runPending(options);
  auto b = TrackerSqliteValidationService::runPending(options);
  loop.advance(Duration::milliseconds(1500));
  // Lets the stuck validator finish after the time-out; its late result must not overturn the
  // recorded failure.
  loop.advance(Duration::seconds(10));
  EXPECT_FALSE(await(a));
  EXPECT_FALSE(await(b));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(prefs->getStringList(S::kErrorSourcesKey), std::vector<std::string>{"validation.timeout"});
  // The state stays failed: nothing runs again.
  EXPECT_FALSE(S::shouldRunAutomaticValidation(*prefs));
}

TEST_F(ContentValidationTest, AnAttemptInterruptedOnceRetriesAndTwiceNoMore) {
  copyStore();
  (void)prefs->setString(S::kStateKey, "validating");
  (void)prefs->setInt(S::kAttemptCountKey, 1);
  // A stored "validating" with one attempt looks like a launch that ended in mid-validation. It is
  // allowed a second attempt, which raises the count to 2 and is marked as a retry.
  EXPECT_TRUE(runPending());
  EXPECT_TRUE(queued()[0]["retrying"].get<bool>());
  EXPECT_EQ(prefs->getInt(S::kAttemptCountKey), 2);
  (void)prefs->setString(S::kStateKey, "validating");
  // The same state with two attempts on record is refused, so a validation that keeps ending the
  // process cannot run at every start.
  EXPECT_FALSE(runPending());
}

// The delta adds up what is left over on either side once equal items are paired off. {a, b}
// against {a, c} leaves b and c, so 2; {a, a} against {a} leaves one a, so duplicates count.
TEST_F(ContentValidationTest, TheMultisetDeltaCountsEachSide) {
  using C = TrackerSqliteContentValidator;
  EXPECT_EQ(C::multisetDelta({"a", "b"}, {"b", "a"}), 0);
  EXPECT_EQ(C::multisetDelta({"a", "b"}, {"a", "c"}), 2);
  EXPECT_EQ(C::multisetDelta({"a", "a"}, {"a"}), 1);
  // Two entries share one date and the snapshot keeps the first. It is marked as made up but has
  // no date for that, so the fast's own date, 20250305, fills the third field.
  useStore({{"missed_fasting_days",
             std::vector<std::string>{
                 R"({"date":"2025-03-05 00:00:00.000","reason":"Travel","isMadeUp":"true"})",
                 R"({"date":"2025-03-05 00:00:00.000","reason":"Other","isMadeUp":"false"})"}}});
  EXPECT_EQ(C::localSnapshot("missed_fasts", *prefs),
            std::vector<std::string>{R"([20250305,"Travel",20250305])"});
}

}  // namespace
}  // namespace tessarin
