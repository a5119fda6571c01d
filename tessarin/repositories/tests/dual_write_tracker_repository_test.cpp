/*
 * Drives the coordinator over a preference store and a SQL store and checks what a call leaves in
 * both, in the session health, in the log and in the crash reports. Tests write and read through
 * repo, look into the stores directly, and call settleShadow before they judge counters that a
 * background comparison moves. The fixture's sql store can be made to fail or to answer late, and
 * switches decide whether dual writes, shadow reads and SQL reads are on. Session health, hooks
 * and the database are process-wide, so a test relies on the fixture's set-up rather than on a
 * fresh repository alone.
 */
#include "tessarin/repositories/dual_write_tracker_repository.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <future>
#include <string_view>

#include "platform/testing/held_liveness.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/repositories/tests/coordinator_test_support.h"
#include "tessarin/repositories/tracker_discrepancy_logger.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;
using testing::CoordinatorTest;
using S = TrackerSqliteMigrationState;

// The listener is a plain function with no fixture to write into, so what it hears lands in these
// globals. The status starts at -1, which the model refuses, so a hook that never ran cannot pass
// for a stored status.
int gHookCalls = 0;
int64_t gHookStatus = -1;
void onStatusWritten(const DateTime&, PrayerName, int64_t status) {
  ++gHookCalls;
  gHookStatus = status;
}

class DualWriteTest : public CoordinatorTest {
 protected:
  void SetUp() override {
    CoordinatorTest::SetUp();
    gHookCalls = 0;
    gHookStatus = -1;
    // Adding the function again for a later test cannot double the count, because the same
    // listener is kept once.
    PrayerStatusWriteHooks::addListener(&onStatusWritten);
  }
  // The date most tests share: the preference keys spell it 2024,3,5 without padding, and the SQL
  // rows number it 20240305.
  const DateTime day = DateTime::local(2024, 3, 5);

  // Finds the first captured event whose whole message matches. It gives null when there is none,
  // so callers assert on the pointer before using it, and a null result also serves to show that
  // no report was sent.
  const platform::testing::RecordingCrashReporter::Captured* report(const std::string& message) const {
    for (const auto& e : crash->events()) {
      if (e.event.message == message) return &e;
    }
    return nullptr;
  }
  // Looks the context up with at, so a report without that context fails the test instead of
  // yielding an empty value.
  core::Json context(const platform::testing::RecordingCrashReporter::Captured& e, const std::string& name) const {
    return *e.scope.contexts.at(name);
  }
};

TEST_F(DualWriteTest, ADualWriteReachesBothStoresRecordsItAndNotifies) {
  await(repo->setPrayerStatus(day, PrayerName::asr, 2, PrayerSource::liveActivity));
  EXPECT_EQ(prefs->getInt("habit,2024,3,5,Asr"), 2);
  // The row is found by the day as 2024 * 10000 + 3 * 100 + 5 = 20240305 and by the prayer's
  // number, 2 for asr.
  auto row = await(TrackerDatabase::instance()->getPrayerHabit(20240305, 2));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->status, 2);
  // The source passed as liveActivity is stored as 3. The preference half holds just the status,
  // so this can be checked in SQL alone.
  EXPECT_EQ(row->source, 3);
  EXPECT_EQ(gHookCalls, 1);
  EXPECT_EQ(stat("dual_writes"), 1);
  EXPECT_TRUE(logged(LogLevel::debug, "Write prayer_status to Dual: {date: 2024-03-05T00:00:00.000, prayer: asr, status: 2}"));
  // Reads come from the preference store; the shadow read finds SQL the same.
  EXPECT_EQ(await(repo->getPrayerStatus(day, PrayerName::asr)), 2);
  // The read is answered without waiting for its comparison, so the shadow counters are final only
  // after this call.
  settleShadow();
  EXPECT_EQ(stat("shared_prefs_reads"), 1);
  EXPECT_EQ(stat("shadow_queries"), 1);
  EXPECT_EQ(stat("discrepancies_found"), 0);
  EXPECT_EQ(sql->statusReads, 1);
}

// A note of a status write still running in another process is left to that writer while it
// holds its liveness, though its id names another process here (another PID namespace) or its
// start time reads 0 (no /proc); once it has ended, the next start mends the write.
TEST_F(DualWriteTest, AWriteNoteOfALiveWriterIsLeftToItWhateverItsIdSays) {
  // The two ids a plain process lookup would misjudge: 999999998 is far above the process ids
  // systems hand out, so no such process is found here, and the second names this very process but
  // with a start time that cannot match.
  const struct {
    const char* name;
    std::string writer;
  } cases[] = {
      {"an id that is another process's here", "999999998-12345"},
      {"a start time of 0", std::to_string(getpid()) + "-0"},
  };
  // Hides the fixture's day. Each case takes a date of its own, 5 and then 6, so the slot mended
  // for the first cannot answer for the second.
  int day = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DateTime date = DateTime::local(2024, 3, day++);
    const std::string slot = "habit,2024,3," + std::to_string(date.day()) + ",Asr";
    const std::string note = std::string(DualWriteTrackerRepository::kStatusWriteNotePrefix) + c.writer + ".1";
    ASSERT_TRUE(await(prefs->setInt(slot, 2)));  // its preference half landed, its SQL half not yet
    // The note pairs the slot with the status meant for it, here habit,2024,3,5,Asr=2 in the first
    // case. It outlives the writer, which is how a later start learns that the SQL half may be
    // owed.
    ASSERT_TRUE(await(prefs->setStringList(note, {slot + "=2"})));
    // Plays the next start of the app: a new coordinator over the same two stores, giving back how
    // many interrupted writes it mended.
    auto start = [&] {
      auto next = std::make_shared<DualWriteTrackerRepository>(DualWriteTrackerRepository::Stores{prefsStore, sql});
      return await(next->reconcileInterruptedStatusWrites());
    };
    {
      // The inner braces decide the result. The writer counts as running until this object goes at
      // the closing brace, so the same call mends nothing inside the block and one write just
      // after it.
      platform::testing::HeldLiveness writer(c.writer);
      EXPECT_EQ(start(), 0);
      EXPECT_TRUE(prefs->containsKey(note));
      // SQL still reads 0 while the preference store holds 2: the stores stay apart for as long as
      // the writer may yet finish.
      EXPECT_EQ(await(sql->getPrayerStatus(date, PrayerName::asr)), 0);
    }
    EXPECT_EQ(start(), 1);
    // The note goes once its write is mended, or the following start would take up the same slot
    // again.
    EXPECT_FALSE(prefs->containsKey(note));
    EXPECT_EQ(await(sql->getPrayerStatus(date, PrayerName::asr)), 2);
  }
}

TEST_F(DualWriteTest, AStatusOutsideTheModelIsRefusedBeforeEitherHalf) {
  // -1 and 4 lie just outside the accepted 0 to 3, and 9 lies well beyond. The call still
  // completes normally: the caller gets no error, and the refusal shows in the log.
  for (int64_t bad : {-1, 4, 9}) await(repo->setPrayerStatus(day, PrayerName::fajr, bad));
  EXPECT_FALSE(prefs->containsKey("habit,2024,3,5,Fajr"));
  EXPECT_TRUE(await(TrackerDatabase::instance()->getAllPrayerHabits()).empty());
  EXPECT_FALSE(repo->sqliteSessionFallback());
  // A refused value says nothing about the database, so the health must not move to unhealthy.
  // Otherwise one bad argument would cost the session its SQL store.
  EXPECT_EQ(TrackerSqliteSessionHealth::instance().state(), TrackerSqliteSessionHealthState::unchecked);
  EXPECT_EQ(gHookCalls, 0);
  EXPECT_EQ(stat("dual_writes"), 0);
  EXPECT_TRUE(logged(LogLevel::error, "Refused prayer status 4"));
}

// The SQL half alone failing quarantines SQL and is reported, but the write stands in the
// preference store and the caller sees success with the hook run.
TEST_F(DualWriteTest, AFailedSqlHalfQuarantinesReportsAndStillSucceeds) {
  (void)prefs->setString(S::kCheckpointKey, "completed");
  // The checkpoint stored just above gives the failure something to set back. From here SQL
  // refuses writes while the preference store goes on working.
  sql->failWrites = true;
  await(repo->setPrayerStatus(day, PrayerName::isha, 1));
  EXPECT_EQ(prefs->getInt("habit,2024,3,5,Isha"), 1);
  EXPECT_EQ(gHookCalls, 1);
  // The write counts as a dual write even though one half failed; the failure is told by the
  // health and the report.
  EXPECT_EQ(stat("dual_writes"), 1);
  EXPECT_TRUE(repo->sqliteSessionFallback());
  EXPECT_EQ(TrackerSqliteSessionHealth::instance().state(), TrackerSqliteSessionHealthState::unhealthy);
  // The operation name tells where SQL failed: write_prayer_status for a write, prayer_status for
  // a read that was to answer the caller, shadow_prayer_status for a background comparison.
  EXPECT_EQ(TrackerSqliteSessionHealth::instance().failure()->operation, "write_prayer_status");
  EXPECT_EQ(S::state(*prefs), TrackerSqliteValidationState::failed);
  // The checkpoint steps back from completed to tracker_stats_done. With the failed state it sits
  // in the preference store, so the quarantine outlasts this session, unlike the session health.
  EXPECT_EQ(prefs->getString(S::kCheckpointKey), "tracker_stats_done");
  EXPECT_EQ(prefs->getStringList(S::kFailureDomainsKey), std::vector<std::string>{"post_validation_dual_write"});
  EXPECT_EQ(prefs->getStringList(S::kErrorSourcesKey), std::vector<std::string>{"prayer_status.sqlite"});
  auto* e = report("Tracker dual-write partial failure: prayer_status");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->event.level, platform::CrashLevel::error);
  EXPECT_EQ(e->scope.tags.at("sqlite_failed"), "true");
  EXPECT_EQ(e->scope.tags.at("shared_prefs_failed"), "false");
  auto ctx = context(*e, "partial_write");
  // Compared as text, so the order of the fields is part of what is checked, not just their
  // values.
  EXPECT_EQ(ctx.dump(),
            R"({"shared_prefs_failed":false,"sqlite_failed":true,"date":"2024-03-05T00:00:00.000","prayer":"isha",)"
            R"("status":1,"source":"ui","sqlite_error_class":"std::runtime_error","expected_schema_version":6,)"
            R"("user_version":-1,"fallback_state":"local_store_session_sticky",)"
            R"("durable_sqlite_read_quarantine":true,"database_deleted":false})");
  // The session health keeps the failure unreported (the partial-write report says it all).
  EXPECT_EQ(report("Tracker storage discrepancy: prayer_status"), nullptr);
}

// The coverage run's batch: one write over both stores, a status already stored kept, each
// marked slot recorded and announced; a failed SQL half is one partial-write report.
TEST_F(DualWriteTest, AnExcusedBatchMarksOnlyUnmarkedSlotsInBothStores) {
  // The second batch uses a day nothing has touched, so both of its slots are unmarked when it
  // starts.
  const DateTime next = DateTime::local(2024, 3, 6);
  await(repo->setPrayerStatus(day, PrayerName::dhuhr, 1));
  // The dhuhr write above has already run the hook once. The dual_writes counter is not cleared,
  // which is why it reads 3 further down: that write plus the two slots marked.
  gHookCalls = 0;
  auto marked = await(repo->markPrayersExcusedForMenstruationIfUnmarked(
      {{day, PrayerName::fajr}, {day, PrayerName::dhuhr}, {day, PrayerName::asr}}));
  // The answer lists the slots that were really marked, in the order asked. Dhuhr already holds 1
  // and is left out, so a caller can tell what changed.
  EXPECT_EQ(marked, (std::vector<PrayerIdentifier>{{day, PrayerName::fajr}, {day, PrayerName::asr}}));
  EXPECT_EQ(prefs->getInt("habit,2024,3,5,Fajr"), 3);
  EXPECT_EQ(prefs->getInt("habit,2024,3,5,Dhuhr"), 1);
  EXPECT_EQ(prefs->getInt("habit,2024,3,5,Asr"), 3);
  std::vector<int64_t> stored;
  // Prayer numbers 0, 1 and 2 are fajr, dhuhr and asr, so 3, 1, 3 shows the same outcome in SQL as
  // in the preference keys above.
  for (int64_t p : {0, 1, 2}) stored.push_back(await(TrackerDatabase::instance()->getPrayerHabit(20240305, p))->status);
  EXPECT_EQ(stored, (std::vector<int64_t>{3, 1, 3}));
  EXPECT_EQ(gHookCalls, 2);
  EXPECT_EQ(gHookStatus, 3);
  EXPECT_EQ(stat("dual_writes"), 3);
  EXPECT_TRUE(logged(LogLevel::debug,
                     "Write prayer_excused_for_menstruation to Dual: {date: 2024-03-05T00:00:00.000, prayer: asr}"));

  sql->failWrites = true;
  // With SQL refusing, both slots still count as marked, because the preference half stands. Had
  // the result followed SQL, the caller would take two stored marks for missing.
  marked = await(repo->markPrayersExcusedForMenstruationIfUnmarked({{next, PrayerName::fajr}, {next, PrayerName::isha}}));
  EXPECT_EQ(marked.size(), 2u);
  EXPECT_EQ(prefs->getInt("habit,2024,3,6,Isha"), 3);
  EXPECT_FALSE(await(TrackerDatabase::instance()->getPrayerHabit(20240306, 0)));
  // Two calls from the first batch and two from this one: the hook runs per marked slot, even when
  // the SQL half fails.
  EXPECT_EQ(gHookCalls, 4);
  EXPECT_TRUE(repo->sqliteSessionFallback());
  auto* e = report("Tracker dual-write partial failure: prayer_excused_for_menstruation");
  ASSERT_NE(e, nullptr);
  // One report covers the whole batch and carries the number of slots, rather than one report for
  // each slot.
  EXPECT_EQ(context(*e, "partial_write")["slot_count"], 2);
}

TEST_F(DualWriteTest, WithoutThePreferenceStoreTheWriteFailsAndTheQuarantineIsNotDurable) {
  // Takes away the shared preference instance, so the preference half throws. That error is the
  // one the caller receives, and the hook stays silent because the write as a whole failed.
  platform::SharedPrefs::reset();
  auto error = failureOf(repo->setPrayerStatus(day, PrayerName::fajr, 1));
  EXPECT_TRUE(testing::failsWith<core::StateError>(error, "SharedPrefs not initialized"));
  EXPECT_EQ(gHookCalls, 0);
  // The quarantine is kept in preference keys, so with that store gone it can hold for this
  // session at most. The log and the durable flag in the report both say so.
  EXPECT_TRUE(logged(LogLevel::error, "Could not persist SQLite read quarantine after prayer_status"));
  auto* e = report("Tracker dual-write partial failure: prayer_status");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->scope.tags.at("shared_prefs_failed"), "true");
  EXPECT_FALSE(context(*e, "partial_write")["durable_sqlite_read_quarantine"].get<bool>());
  // The SQL half went through.
  EXPECT_TRUE(await(TrackerDatabase::instance()->getPrayerHabit(20240305, 0)));
}

TEST_F(DualWriteTest, DualModeGivesBothStoresOneIdForANewFast) {
  FastingDay f;
  f.date = DateTime::local(2025, 3, 10);
  f.reason = "Travel";
  f.hijriDay = 10;
  f.hijriMonth = 9;
  f.hijriYear = 1446;
  // The fast is passed without an id. The coordinator must settle on one for both stores, since
  // two ids would make the same fast look like two; 36 characters is the length of a hyphenated
  // UUID.
  std::string id = await(repo->addMissedFastingDay(f));
  EXPECT_EQ(id.size(), 36u);
  auto fromPrefs = await(prefsStore->getMissedFastingDays());
  auto fromSql = await(sql->getMissedFastingDays());
  ASSERT_EQ(fromPrefs.size(), 1u);
  ASSERT_EQ(fromSql.size(), 1u);
  EXPECT_EQ(fromPrefs[0].id, id);
  EXPECT_EQ(fromSql[0].id, id);
  EXPECT_EQ(fromPrefs[0].hijriYear, 1446);
  // A period gets each store's own id; the coordinator answers with the preference store's.
  std::string periodId = await(repo->addMenstruationPeriod(day, PrayerName::dhuhr));
  auto periods = await(sql->getMenstruationPeriods());
  ASSERT_EQ(periods.size(), 1u);
  // Periods are therefore not to be matched across the stores by id.
  EXPECT_NE(periods[0].id, periodId);
}

TEST_F(DualWriteTest, WithDualWritesOffTheWriteGoesToThePrimaryAloneAndStatusesRecordNothing) {
  // SQL reads are not switched on here, so the preference store is the primary and SQL must stay
  // empty.
  switches.dualWrites = false;
  await(repo->setPrayerStatus(day, PrayerName::fajr, 1));
  await(repo->setBadgeStatus(2, true));
  EXPECT_EQ(prefs->getInt("habit,2024,3,5,Fajr"), 1);
  EXPECT_TRUE(await(TrackerDatabase::instance()->getAllPrayerHabits()).empty());
  EXPECT_EQ(gHookCalls, 1);
  EXPECT_EQ(stat("shared_prefs_writes"), 1);  // the badge only
  // Status writes are counted when they go to both stores. The single-store status write above
  // moves neither this counter nor shared_prefs_writes.
  EXPECT_EQ(stat("dual_writes"), 0);
}

TEST_F(DualWriteTest, EffectiveSqlReadsAnswerFromSqlAndWritesOffGoThereAlone) {
  makeSqliteReadsEffective();
  // The order matters: SQL has become the primary by now, so turning dual writes off leaves the
  // preference store out and not SQL.
  switches.dualWrites = false;
  await(repo->setPrayerStatus(day, PrayerName::maghrib, 2));
  EXPECT_FALSE(prefs->containsKey("habit,2024,3,5,Maghrib"));
  EXPECT_EQ(await(repo->getPrayerStatus(day, PrayerName::maghrib)), 2);
  EXPECT_EQ(stat("sqlite_reads"), 1);
  // The shadow read now goes the other way round, comparing SQL's 2 with the 0 the preference
  // store gives for a missing key.
  settleShadow();
  // The preference store has nothing: a real difference, reported.
  EXPECT_EQ(stat("discrepancies_found"), 1);
}

TEST_F(DualWriteTest, AValidatedStateAloneIsNotEnoughWhileTheSessionIsUnchecked) {
  switches.sqliteReads = true;
  (void)prefs->setString(S::kStateKey, "validated");
  (void)prefs->setInt(S::kVersionKey, 1);
  (void)prefs->setInt(S::kSchemaVersionKey, 6);
  // The switch, the stored state and both versions favour SQL, yet the preference store answers.
  // Stored validation speaks for an earlier moment; the session's own check must have passed as
  // well.
  await(repo->getPrayerStatus(day, PrayerName::fajr));
  EXPECT_EQ(stat("shared_prefs_reads"), 1);
  EXPECT_EQ(stat("sqlite_reads"), 0);
}

TEST_F(DualWriteTest, ASlowSqlReadFallsBackAfter750MillisecondsForTheRestOfTheSession) {
  makeSqliteReadsEffective();
  // Written before the delay is set and to both stores, so the fallback returns the same 1 that
  // SQL would have given. The counters, not the value, show which store answered.
  await(repo->setPrayerStatus(day, PrayerName::fajr, 1));
  sql->readDelay = Duration::milliseconds(800);
  auto reading = repo->getPrayerStatus(day, PrayerName::fajr);
  // The limit is checked from both sides: still pending at 749 ms, answered at 750 ms, though SQL
  // itself would need 800 ms.
  loop.advance(Duration::milliseconds(749));
  EXPECT_FALSE(reading.isDone());
  loop.advance(Duration::milliseconds(1));
  ASSERT_TRUE(reading.isDone());
  EXPECT_EQ(reading.get(), 1);
  EXPECT_TRUE(repo->sqliteSessionFallback());
  EXPECT_EQ(stat("sqlite_primary_fallbacks"), 1);
  EXPECT_EQ(stat("shared_prefs_reads"), 1);
  EXPECT_EQ(TrackerSqliteSessionHealth::instance().failure()->operation, "prayer_status");
  // The clock now stands at 850 ms, past the 800 ms SQL needed. The answer must not complete the
  // finished read again or bring SQL back.
  loop.advance(Duration::milliseconds(100));  // the late answer arrives and is dropped
  // The next read goes straight to the preference store, and no shadow read runs.
  auto next = repo->getPrayerStatus(day, PrayerName::fajr);
  loop.runUntilIdle();
  EXPECT_TRUE(next.isDone());
  // The one read counted is the slow one. A second would mean that the fallback did not last.
  EXPECT_EQ(sql->statusReads, 1);
  EXPECT_GE(stat("shadow_queries_skipped_sqlite_unhealthy"), 1);
}

TEST_F(DualWriteTest, ShadowReadsRunOneAtATimeAndSkipRacedComparisons) {
  // Goes straight to one store, past the coordinator, which is how these tests make the stores
  // differ.
  await(prefsStore->setPrayerStatus(day, PrayerName::fajr, 1));  // SQL lacks it
  auto first = repo->getPrayerStatus(day, PrayerName::fajr);
  // Started before the loop has run, so the first comparison is still under way. This read gets
  // its answer, but its comparison is dropped rather than queued.
  auto second = repo->getPrayerStatus(day, PrayerName::dhuhr);
  loop.runUntilIdle();
  EXPECT_EQ(first.get(), 1);
  EXPECT_EQ(stat("shadow_queries"), 1);
  EXPECT_EQ(stat("shadow_queries_skipped_while_busy"), 1);
  EXPECT_EQ(stat("discrepancies_found"), 1);
  EXPECT_EQ(repo->getReadStatistics()["discrepancies_by_type"]["prayer_status"], 1);
  // The secondary value is 0 because SQL has no row, and a missing row reads as unmarked.
  EXPECT_TRUE(logged(LogLevel::warning, "⚠️ DISCREPANCY in prayer_status\n  SharedPrefs: 1\n  SQLite: 0\n  Context: "
                                        "{primary_value: 1, secondary_value: 0, date: 2024-03-05T00:00:00.000, "
                                        "prayer_name: fajr}"));
  auto* e = report("Tracker storage discrepancy: prayer_status");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->event.level, platform::CrashLevel::warning);
  EXPECT_EQ(e->scope.tags.at("discrepancy_type"), "prayer_status");
  // The tags record how the switches stood, so a report can be understood without knowing the
  // session's settings.
  EXPECT_EQ(e->scope.tags.at("tracker_dual_writes"), "true");
  EXPECT_EQ(e->scope.tags.at("tracker_sqlite_reads"), "false");
  EXPECT_EQ(context(*e, "storage_comparison")["shared_prefs_value"], "1");

  // A read that starts while a dual write runs and sees the stores apart is not reported.
  await(prefsStore->setPrayerStatus(day, PrayerName::asr, 2));
  // Left running on purpose. The read below overlaps it, and a difference seen during a write may
  // be nothing more than one half landing before the other.
  auto writing = repo->setPrayerStatus(day, PrayerName::isha, 1);
  auto raced = repo->getPrayerStatus(day, PrayerName::asr);
  loop.runUntilIdle();
  EXPECT_TRUE(writing.isDone());
  EXPECT_EQ(raced.get(), 2);
  EXPECT_EQ(stat("suppressed_shadow_comparisons"), 1);
  EXPECT_EQ(stat("discrepancies_found"), 1);
  // One discrepancy over two shadow queries. The suppressed comparison did run its query and
  // counts in the divisor, while the one skipped as busy does not.
  EXPECT_EQ(repo->getReadStatistics()["discrepancy_rate"], "50.00%");
}

TEST_F(DualWriteTest, AFailingSqlShadowReadTakesSqlOutOfTheSession) {
  sql->failReads = true;
  // The preference store is the primary, so the caller gets the unmarked 0 and never sees that SQL
  // failed behind it.
  EXPECT_EQ(await(repo->getPrayerStatus(day, PrayerName::fajr)), 0);
  settleShadow();
  EXPECT_EQ(stat("shadow_query_errors"), 1);
  EXPECT_TRUE(logged(LogLevel::error, "Shadow query error in prayer_status: sqlite read refused"));
  EXPECT_EQ(TrackerSqliteSessionHealth::instance().state(), TrackerSqliteSessionHealthState::unhealthy);
  EXPECT_EQ(TrackerSqliteSessionHealth::instance().failure()->operation, "shadow_prayer_status");
  await(repo->getPrayerStatus(day, PrayerName::fajr));
  EXPECT_EQ(stat("shadow_queries_skipped_sqlite_unhealthy"), 1);
  // The count stays at 1: the failed query was counted when it ran, and the later read starts none
  // because SQL is already out of the session.
  EXPECT_EQ(stat("shadow_queries"), 1);
}

// Over the app's own SQL store, a shadow read is background work: a loop that does not wait for
// such work (a picture's frames) goes on while it runs, here while the new file's create step
// is held on the database's worker, and its comparison still ends. A read SQL answers is waited
// for.
TEST_F(DualWriteTest, TheAppsShadowReadsAreBackgroundWorkItsSqlReadsAreNot) {
  DualWriteTrackerRepository::Stores stores;
  stores.sharedPrefs = prefsStore;  // and the app's own SQL store
  auto own = std::make_shared<DualWriteTrackerRepository>(stores);
  // This coordinator keeps counters of its own, so the fixture's stat, which looks at repo, would
  // not see them.
  auto own_stat = [&own](const char* key) { return own->getReadStatistics()[key].get<int64_t>(); };
  std::promise<void> gate;
  // The future is shared because a std::function must be copyable and a plain std::future is not.
  // The step blocks the database's worker, not the thread that runs the test.
  TrackerDatabase::setMigrationFaultForTesting([opened = gate.get_future().share()](std::string_view step) {
    if (step == "create") opened.wait();
  });
  // Must come before the first read. A loop that waited for background work would hang in
  // runUntilIdle, since the gate is opened further down by this same thread.
  loop.setWaitsForBackground(false);
  auto first = own->getPrayerStatus(day, PrayerName::fajr);
  loop.runUntilIdle();  // returns while the shadow read waits for the file's opening
  EXPECT_EQ(first.get(), 0);
  auto second = own->getPrayerStatus(day, PrayerName::dhuhr);
  loop.runUntilIdle();
  EXPECT_EQ(second.get(), 0);
  EXPECT_EQ(own_stat("shadow_queries"), 1);
  EXPECT_EQ(own_stat("shadow_queries_skipped_while_busy"), 1);  // the first one still runs
  // Opened before the loop waits for background work again, for the same reason; the held
  // comparison can then end.
  gate.set_value();
  loop.setWaitsForBackground(true);
  loop.runUntilIdle();
  // The hook is process-wide and refers to this test's gate, so it is taken out before the test
  // goes on.
  TrackerDatabase::setMigrationFaultForTesting(nullptr);
  await(own->getPrayerStatus(day, PrayerName::asr));
  settleShadow();
  // The reads of fajr and asr. Dhuhr found the first comparison still running and was skipped.
  EXPECT_EQ(own_stat("shadow_queries"), 2);
  EXPECT_EQ(own_stat("shadow_query_errors"), 0);
  EXPECT_EQ(own_stat("discrepancies_found"), 0);

  // With SQL answering, the read itself holds the loop even when background work does not.
  makeSqliteReadsEffective();
  // Dual writes are on, so both stores hold the 1; sqlite_reads below shows that SQL was the one
  // asked.
  await(own->setPrayerStatus(day, PrayerName::maghrib, 1));
  loop.setWaitsForBackground(false);
  auto answered = own->getPrayerStatus(day, PrayerName::maghrib);
  loop.runUntilIdle();
  loop.setWaitsForBackground(true);
  ASSERT_TRUE(answered.isDone());
  EXPECT_EQ(answered.get(), 1);
  EXPECT_GE(own_stat("sqlite_reads"), 1);
}

TEST_F(DualWriteTest, ShadowQueriesOffLeaveEveryShadowCounterAlone) {
  switches.shadowQueries = false;
  await(repo->getPrayerStatus(day, PrayerName::fajr));
  settleShadow();
  auto s = repo->getReadStatistics();
  for (const char* key : {"shadow_queries", "shadow_queries_skipped_while_busy", "shadow_queries_skipped_sqlite_unhealthy",
                          "discrepancies_found", "shadow_query_errors"}) {
    EXPECT_EQ(s[key], 0) << key;
  }
  // With no shadow query there is nothing to divide by, and the rate is the bare text 0% instead
  // of a figure with decimals.
  EXPECT_EQ(s["discrepancy_rate"], "0%");
  EXPECT_EQ(sql->statusReads, 0);
}

TEST_F(DualWriteTest, RangeDiffsNameTheCellsAndTheStoreAhead) {
  auto d1 = DateTime::local(2024, 3, 5), d2 = DateTime::local(2024, 3, 6);
  await(prefsStore->setPrayerStatus(d1, PrayerName::fajr, 1));
  // Fajr on the 5th is 1 against 2, which puts SQL ahead. Isha on the 6th is 2 against an unmarked
  // 0, which puts the preference store ahead. That makes two differing cells, one for each side.
  await(sql->setPrayerStatus(d1, PrayerName::fajr, 2, PrayerSource::ui));
  await(prefsStore->setPrayerStatus(d2, PrayerName::isha, 2));
  await(repo->getPrayerStatusesForDateRange(d1, d2));
  settleShadow();
  auto* e = report("Tracker storage discrepancy: prayer_statuses_for_date_range");
  ASSERT_NE(e, nullptr);
  auto q = context(*e, "storage_comparison")["query_context"];
  EXPECT_EQ(q["delta_size"], 2);
  EXPECT_EQ(q["which_store_ahead"], "sharedPrefs");  // one cell each way: the primary wins the tie
  EXPECT_EQ(q["differing_cells"][0].dump(), R"({"day":"2024-3-5","prayer":"fajr","sharedPrefs":1,"sqlite":2})");
  EXPECT_EQ(q["primary_count"], 2);
  EXPECT_EQ(e->scope.tags.at("which_store_ahead"), "sharedPrefs");
}

TEST_F(DualWriteTest, CompletedDaySetsWithOneDayEachAreEqualAhead) {
  auto d1 = DateTime::local(2024, 3, 5), d2 = DateTime::local(2024, 3, 6);
  await(prefsStore->setPrayerStatus(d1, PrayerName::fajr, 1));
  await(sql->setPrayerStatus(d2, PrayerName::fajr, 1, PrayerSource::ui));
  // Fajr is the one prayer required and nothing is excused, so the 5th is complete in the
  // preference store alone and the 6th in SQL alone.
  await(repo->getCompletedDaysForRange(d1, d2, {}, {PrayerName::fajr}));
  settleShadow();
  auto* e = report("Tracker storage discrepancy: completed_days_for_range");
  ASSERT_NE(e, nullptr);
  auto q = context(*e, "storage_comparison")["query_context"];
  EXPECT_EQ(q["delta_size"], 2);
  // A tie between day sets is called equal, unlike the tie between status cells, which goes to the
  // primary.
  EXPECT_EQ(q["which_store_ahead"], "equal");
  EXPECT_EQ(q["only_in_sharedPrefs"].dump(), R"(["2024-3-5"])");
  EXPECT_EQ(q["only_in_sqlite"].dump(), R"(["2024-3-6"])");
  EXPECT_EQ(q["required_prayers_count"], 1);
}

TEST_F(DualWriteTest, SunnahFastsMatchBySignatureNotBySpelling) {
  (void)prefs->setStringList("shawwal_fasting_days", {R"({"day":"05","month":"10","year":"1446","sunnahFast":"Shawwal"})"});
  // The same Hijri day as the stored text, with the day written 5 instead of 05. The braces give
  // id, month, day, year and kind in that order.
  await(sql->addSunnahFastingDay({std::nullopt, "10", "5", "1446", "Shawwal"}));
  EXPECT_EQ(await(repo->getShawwalFastingDays()).size(), 1u);
  settleShadow();
  EXPECT_EQ(stat("shadow_queries"), 1);
  EXPECT_EQ(stat("discrepancies_found"), 0);
  // The signature runs year, month, day, kind. Spaces and leading zeros go, so " 010" becomes 10
  // and "05 " becomes 5, and the id plays no part because the stores may hold different ones.
  EXPECT_EQ(sunnahFastingSignature({std::nullopt, " 010", "05 ", "1446", " Shawwal"}), "1446|10|5|Shawwal");
}

TEST_F(DualWriteTest, MissedFastsInAnotherOrderAndMadeUpAtOtherHoursAreEqual) {
  FastingDay a, b;
  a.date = DateTime::local(2025, 3, 2);
  a.dateTimeMadeUp = DateTime::local(2025, 4, 1, 9);
  a.reason = "Travel";
  a.isMadeUp = true;
  b.date = DateTime::local(2025, 3, 3);
  b.reason = "Health";
  FastingDay a2 = a;
  // The same made-up day at 21:00 instead of 9:00, and another id: neither may count as a
  // difference.
  a2.dateTimeMadeUp = DateTime::local(2025, 4, 1, 21);
  a2.id = "other";
  EXPECT_TRUE(TrackerValueComparator::fastingDaysEqual({a, b}, {b, a2}));
  FastingDay c = b;
  c.isMadeUp = true;
  // The dates agree here, but one fast is made up and the other is not, so the lists differ.
  EXPECT_FALSE(TrackerValueComparator::fastingDaysEqual({a, b}, {a, c}));
  EXPECT_FALSE(TrackerValueComparator::fastingDaysEqual({a}, {a, b}));
}

TEST_F(DualWriteTest, MenstruationDiscrepanciesCarryBothStoresRawEntries) {
  await(prefsStore->addMenstruationPeriod(day, PrayerName::fajr));
  await(repo->getMenstruationPeriods());
  settleShadow();
  auto* e = report("Tracker storage discrepancy: menstruation_periods");
  ASSERT_NE(e, nullptr);
  auto q = context(*e, "storage_comparison")["query_context"];
  EXPECT_EQ(q["raw_sharedprefs_string"], "habit,2024,3,5,Fajr");
  EXPECT_EQ(q["sharedprefs_entry_count"], 1);
  EXPECT_EQ(q["sqlite_entry_count"], 0);
  // The entry reads as start day, start prayer, end day, end prayer and user-entered flag. Both
  // nulls mean the period is still open, and the id is left out.
  EXPECT_EQ(q["only_in_sharedPrefs"].dump(), R"(["20240305|0|null|null|true"])");
  EXPECT_EQ(context(*e, "storage_comparison")["shared_prefs_value"], "1");
}

TEST_F(DualWriteTest, StatisticsKeepTheirOrderAndReset) {
  auto s = repo->getReadStatistics();
  std::vector<std::string> keys;
  for (auto it = s.begin(); it != s.end(); ++it) keys.push_back(it.key());
  // Keys are compared as a sequence, so a counter added or moved in the statistics has to be
  // changed here too.
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "shared_prefs_reads", "sqlite_reads", "total_reads", "shadow_queries", "discrepancies_found",
                      "last_discrepancy_time", "discrepancies_by_type", "shadow_query_errors",
                      "shadow_queries_skipped_while_busy", "suppressed_shadow_comparisons",
                      "sqlite_primary_fallbacks", "shadow_queries_skipped_sqlite_unhealthy", "discrepancy_rate",
                      "dual_writes", "shared_prefs_writes", "sqlite_writes"}));
  EXPECT_TRUE(s["last_discrepancy_time"].is_null());
  await(prefsStore->setPrayerStatus(day, PrayerName::fajr, 1));
  for (auto prayer : {PrayerName::fajr, PrayerName::dhuhr, PrayerName::asr}) {
    await(repo->getPrayerStatus(day, prayer));
    // Settled inside the loop, or the next read would find the comparison busy and skip its own.
    // All three must run for the rate below: fajr differs, the others match, 1 / 3 = 33.33%.
    settleShadow();
  }
  EXPECT_EQ(repo->getReadStatistics()["discrepancy_rate"], "33.33%");
  repo->resetStatistics();
  EXPECT_EQ(stat("shadow_queries"), 0);
  EXPECT_TRUE(repo->getReadStatistics()["discrepancies_by_type"].empty());
  EXPECT_TRUE(logged(LogLevel::info, "Statistics reset"));
}

}  // namespace
}  // namespace tessarin
