/*
 * Runs the tracker database against a real SQLite file in a fresh directory per case, from
 * single-row writes and reads through transactions, lock conflicts, damaged files, closing and
 * readiness probes. Its calls return futures, and results arrive when await() or failureOf() runs
 * the loop, so a case can hand over several jobs first and check the order they finish in. A RawDb
 * on the same file plants states such as a trigger, a wrong type or a held lock, and looks at what
 * was stored. The fixture resets the shared instance before and after each case, so no case
 * depends on another's rows.
 */
#include "tessarin/database/tracker_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/testing/test_home.h"
#include "runtime/future_utils.h"
#include "tessarin/database/tests/database_test_support.h"

namespace tessarin {
namespace {

using testing::failsWith;
using testing::RawDb;
using testing::TrackerDatabaseTest;

class TrackerDatabaseOpsTest : public TrackerDatabaseTest {
 protected:
  // Asked again at each use, so a case that resets or discards the instance gets the new one from
  // its next call. A case that must go on talking to the old one keeps its own shared_ptr.
  std::shared_ptr<TrackerDatabase> db() { return TrackerDatabase::instance(); }
};

TEST_F(TrackerDatabaseOpsTest, AnUpsertLeavesOneRowPerSlotWithTheLastWrite) {
  // The milliseconds tell the two time columns apart: updatedAtMs keeps the 750 of the second
  // write, while timestamp drops it. 750 also tells truncation from rounding, which would give
  // 13:00:01.
  loop.setWallClock(core::DateTime::utc(2024, 3, 7, 12, 0, 0, 250));
  await(db()->upsertPrayerHabit(20240307, 3, 2, 3));
  loop.setWallClock(core::DateTime::utc(2024, 3, 7, 13, 0, 0, 750));
  await(db()->upsertPrayerHabit(20240307, 3, 1, 0));
  auto rows = await(db()->getAllPrayerHabits());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].status, 1);
  EXPECT_EQ(rows[0].source, 0);
  EXPECT_EQ(rows[0].updatedAtMs, core::DateTime::utc(2024, 3, 7, 13, 0, 0, 750).millisecondsSinceEpoch());
  // Whole seconds, read back as a local date-time.
  EXPECT_EQ(rows[0].timestamp, core::DateTime::utc(2024, 3, 7, 13).toLocal());
  EXPECT_FALSE(rows[0].timestamp->isUtc());
  EXPECT_EQ(await(db()->getPrayerHabit(20240307, 3)), rows[0]);
  EXPECT_FALSE(await(db()->getPrayerHabit(20240307, 4)).has_value());
  EXPECT_EQ(await(db()->getPrayerHabitsCount()), 1);
  EXPECT_EQ(await(db()->getPrayerHabitsCountByStatus(1)), 1);
  EXPECT_EQ(await(db()->getPrayerHabitsCountByStatus(3)), 0);
}

TEST_F(TrackerDatabaseOpsTest, MarkingUnmarkedSlotsSkipsStoredStatusesAndIsAllOrNothing) {
  await(db()->upsertPrayerHabit(20240307, 0, 1, 0));
  await(db()->upsertPrayerHabit(20240307, 1, 0, 3));  // a row holding 0 counts as unmarked
  auto marked = await(db()->markUnmarkedPrayerHabits({{20240307, 0}, {20240307, 1}, {20240308, 2}}, 3, 0));
  // The result holds positions in the batch, not day keys: slot 0 already had status 1 and is
  // skipped, slot 1 held status 0 and slot 2 had no row, so {1, 2} were marked.
  EXPECT_EQ(marked, (std::vector<size_t>{1, 2}));
  EXPECT_EQ(await(db()->getPrayerHabit(20240307, 0))->status, 1);
  auto row = await(db()->getPrayerHabit(20240307, 1));
  EXPECT_EQ(row->status, 3);
  // Marking a row that held 0 rewrites its source too: it was stored with 3 and now has the 0
  // given to the batch.
  EXPECT_EQ(row->source, 0);
  EXPECT_EQ(await(db()->getPrayerHabit(20240308, 2))->status, 3);

  // A slot failing in the middle rolls the whole batch back.
  {
    // The trigger is stored in the file's schema, so it fires for the database's own connection as
    // well, after this raw handle has closed at the end of the block.
    RawDb raw(dbFile());
    // RAISE(ABORT) undoes only the statement that fired it and leaves an open transaction open. A
    // slot written earlier by a statement of its own, here 20240309, therefore disappears only if
    // the batch rolls its transaction back.
    raw.exec("CREATE TRIGGER refuse BEFORE INSERT ON prayer_habits WHEN NEW.day_key = 20240310 "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  auto failed = db()->markUnmarkedPrayerHabits({{20240309, 0}, {20240310, 0}, {20240311, 0}}, 3, 0);
  EXPECT_TRUE(failsWith<SqliteException>(failureOf(failed), "refused"));
  // The 3 are the rows from before the refused batch: prayers 0 and 1 of 20240307 and prayer 2 of
  // 20240308.
  EXPECT_EQ(await(db()->getPrayerHabitsCount()), 3);
}

TEST_F(TrackerDatabaseOpsTest, RangeReadsIncludeBothEnds) {
  // Two keys lie on the bounds and two are the calendar days just outside them, so an exclusive
  // comparison would lose a row and too wide a one would gain one.
  for (int64_t day : {20240301, 20240302, 20240331, 20240401}) await(db()->upsertPrayerHabit(day, 0, 1, 0));
  auto rows = await(db()->getPrayerHabitsInRange(20240302, 20240331));
  // A set, so that the case does not depend on the order the rows come back in.
  std::set<int64_t> days;
  for (const auto& r : rows) days.insert(r.dayKey);
  EXPECT_EQ(days, (std::set<int64_t>{20240302, 20240331}));
}

TEST_F(TrackerDatabaseOpsTest, MissedFastsKeepOnePerDayAndTheirOwnIds) {
  auto first = await(db()->addMissedFast(20250305, std::nullopt, std::string("Travel"), std::string("a")));
  EXPECT_EQ(first, "a");
  // A second fast for the day: its id comes back, nothing is written.
  auto second = await(db()->addMissedFast(20250305, std::nullopt, std::string("Health")));
  // The id handed back belongs to no stored row; the day still has the row "a". A caller cannot
  // take a returned id as proof that the fast was added.
  EXPECT_NE(second, "a");
  EXPECT_EQ(second.size(), 36u);
  auto all = await(db()->getAllMissedFasts());
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].id, "a");
  EXPECT_EQ(all[0].reason, "Travel");
  EXPECT_EQ(await(db()->getMissedFastingDaysCount()), 1);
  // The count takes only fasts not yet made up: a made-up day brings it from 1 to 0 while the row
  // stays. Passing nullopt later clears that day rather than leaving it alone, so the count
  // returns to 1, and the reason is untouched.
  await(db()->updateMissedFast("a", 20250310));
  EXPECT_EQ(await(db()->getMissedFastingDaysCount()), 0);
  EXPECT_EQ(await(db()->getMissedFastByDayKey(20250305))->madeUpDayKey, 20250310);
  await(db()->updateMissedFast("a", std::nullopt));
  EXPECT_EQ(await(db()->getMissedFastingDaysCount()), 1);
  EXPECT_EQ(await(db()->getMissedFastByDayKey(20250305))->reason, "Travel");
  // The result is the number of rows deleted, so an unknown id gives 0 and is no failure.
  EXPECT_EQ(await(db()->removeMissedFast("unknown")), 0);
  EXPECT_EQ(await(db()->removeMissedFast("a")), 1);
  EXPECT_TRUE(await(db()->getAllMissedFasts()).empty());
}

TEST_F(TrackerDatabaseOpsTest, SunnahFastsAreOncePerKindAndHijriDate) {
  await(db()->addSunnahFast(20250312, 13, 9, 1446, 1, 1, std::string("white")));
  await(db()->addSunnahFast(20250312, 13, 9, 1446, 2, 1, std::string("shawwal")));
  // Same kind and same Hijri date as "white": the call returns the id it was given but stores
  // nothing, as the two rows below show. The kind is part of the key, which is why "shawwal" could
  // share the date.
  EXPECT_EQ(await(db()->addSunnahFast(20250312, 13, 9, 1446, 1, 1, std::string("again"))), "again");
  EXPECT_EQ(await(db()->getAllSunnahFasts()).size(), 2u);
  EXPECT_EQ(await(db()->getSunnahFastsByKind(2)).at(0).id, "shawwal");
  EXPECT_EQ(await(db()->getSunnahFastsByHijriDate(9, 1446)).size(), 2u);
  EXPECT_TRUE(await(db()->getSunnahFastsByHijriDate(10, 1446)).empty());
  EXPECT_EQ(await(db()->removeSunnahFast("white")), 1);
  EXPECT_EQ(await(db()->getAllSunnahFasts()).size(), 1u);
}

TEST_F(TrackerDatabaseOpsTest, MenstruationPeriodsOpenAndClose) {
  auto id = await(db()->addMenstruationPeriod(20240302, 4));
  auto periods = await(db()->getAllMenstruationPeriods());
  ASSERT_EQ(periods.size(), 1u);
  EXPECT_EQ(periods[0].id, id);
  EXPECT_TRUE(periods[0].userEntered);
  EXPECT_FALSE(periods[0].endDayKey.has_value());
  // The time columns took the database's current second.
  int64_t now = int64_t(std::time(nullptr));
  // Compared in whole seconds with the system clock, read after the insert; the 5 seconds leave
  // room for a slow run.
  EXPECT_NEAR(double(periods[0].createdAt.microsecondsSinceEpoch() / 1000000), double(now), 5.0);
  EXPECT_EQ(await(db()->updateMenstruationPeriod(id, 20240309, 0)), 1);
  EXPECT_EQ(await(db()->updateMenstruationPeriod("none", 20240309, 0)), 0);
  periods = await(db()->getAllMenstruationPeriods());
  EXPECT_EQ(periods[0].endDayKey, 20240309);
  EXPECT_EQ(periods[0].endPrayer, 0);
  EXPECT_TRUE(await(db()->getAllMenstruationOverrides()).empty());
}

TEST_F(TrackerDatabaseOpsTest, TrackerStatsWriteOnlyTheColumnTheyName) {
  await(db()->setTrackerStatBool("flag", true));
  // The key already has a row from the bool write. The int write must update that row's own column
  // only; replacing the whole row would lose the true checked below.
  await(db()->setTrackerStatInt("flag", 4));
  auto stat = await(db()->getTrackerStat("flag"));
  ASSERT_TRUE(stat);
  EXPECT_EQ(stat->intValue, 4);
  EXPECT_EQ(stat->boolValue, true);
  await(db()->setTrackerStatInt("count", 2));
  // The row "count" exists but had no bool written, and that reads as false.
  EXPECT_FALSE(await(db()->getTrackerStatBool("count")));
  // The default answers only for a missing key, and is 0 when the caller gives none; a stored
  // value wins over it, as "count" does with 2 against -1.
  EXPECT_EQ(await(db()->getTrackerStatInt("missing", -1)), -1);
  EXPECT_EQ(await(db()->getTrackerStatInt("missing")), 0);
  EXPECT_EQ(await(db()->getTrackerStatInt("count", -1)), 2);
  EXPECT_EQ(await(db()->getAllTrackerStats()).size(), 2u);
}

TEST_F(TrackerDatabaseOpsTest, VisitedCountriesRecordPairsOnce) {
  auto record = [&](std::optional<std::string> city, std::string code) {
    await(db()->recordVisitedCountry(std::move(city), std::move(code)));
  };
  // Writes a missing city name as "NULL", so a country-only row reads "code:gb|gb||NULL": its city
  // key is an empty text while its name is absent.
  auto rows = [&] {
    std::vector<std::string> out;
    for (const auto& r : await(db()->getAllVisitedCountries())) {
      out.push_back(r.countryKey + "|" + r.countryCode + "|" + r.cityKey + "|" + r.cityName.value_or("NULL"));
    }
    return out;
  };
  // A code that is blank once trimmed is ignored without a failure, and no row is written.
  record(std::nullopt, " \t ");
  EXPECT_TRUE(rows().empty());
  loop.setWallClock(core::DateTime::utc(2024, 1, 1));
  record(std::nullopt, " GB ");
  loop.setWallClock(core::DateTime::utc(2024, 2, 1));
  // London fills the country-only row instead of adding a second one, and the row keeps its
  // January time. The key is trimmed and lower-cased ("  London " becomes "london"); the name is
  // trimmed but keeps its spelling.
  record(std::string("  London "), "gb");
  EXPECT_EQ(rows(), (std::vector<std::string>{"code:gb|gb|london|London"}));
  EXPECT_EQ(await(db()->getAllVisitedCountries())[0].visitedAt, core::DateTime::utc(2024, 1, 1).toLocal());
  record(std::string("LONDON"), "GB");  // the pair exists: the first spelling stays
  EXPECT_EQ(rows(), (std::vector<std::string>{"code:gb|gb|london|London"}));
  loop.setWallClock(core::DateTime::utc(2024, 3, 1));
  record(std::nullopt, "gb");  // a country-only row beside the city
  EXPECT_EQ(rows(), (std::vector<std::string>{"code:gb|gb|london|London", "code:gb|gb||NULL"}));
  loop.setWallClock(core::DateTime::utc(2024, 4, 1));
  record(std::string("Manchester"), "gb");  // fills the country-only row, keeping its time
  record(std::string("\u00a0İstanbul\u2003"), "TR");  // every kind of blank; full case mapping
  // Lower-casing İ by the full Unicode mapping gives two code points, i and a combining dot above,
  // so the expected key is not the plain "istanbul".
  EXPECT_EQ(rows(), (std::vector<std::string>{"code:gb|gb|london|London", "code:gb|gb|manchester|Manchester",
                                              "code:tr|tr|i̇stanbul|İstanbul"}));
  // Row 1 is Manchester's: recorded in April, it still carries the March time of the country-only
  // row it filled.
  EXPECT_EQ(await(db()->getAllVisitedCountries())[1].visitedAt, core::DateTime::utc(2024, 3, 1).toLocal());
  await(db()->clearAllTables());
  EXPECT_TRUE(rows().empty());
}

TEST_F(TrackerDatabaseOpsTest, ClearAllTablesEmptiesEverything) {
  await(db()->upsertPrayerHabit(20240307, 0, 1, 0));
  await(db()->addMissedFast(20240307));
  await(db()->addSunnahFast(20240307, 13, 9, 1445, 1, 1));
  await(db()->addMenstruationPeriod(20240307, 0));
  await(db()->setTrackerStatBool("isMenstruating", true));
  await(db()->recordVisitedCountry(std::nullopt, "gb"));
  {
    RawDb raw(dbFile());
    // The overrides row is planted by SQL. Without it this table would be empty from the start,
    // and its zero below would prove nothing.
    raw.exec("INSERT INTO menstruation_prayer_overrides (day_key, prayer, excused_override) VALUES (20240307, 0, 1)");
  }
  await(db()->clearAllTables());
  RawDb raw(dbFile());
  for (const char* table : {"prayer_habits", "ramadan_missed_fasts", "sunnah_fast_days", "menstruation_periods",
                            "menstruation_prayer_overrides", "tracker_stats", "visited_countries"}) {
    EXPECT_EQ(raw.one(std::string("SELECT COUNT(*) FROM ") + table), "0") << table;
  }
}

TEST_F(TrackerDatabaseOpsTest, ARowThatBreaksItsTableFailsTheRead) {
  // This read is there for its side effect: the first statement opens the file and creates the
  // tables. Without it the raw INSERT would find no tracker_stats.
  await(db()->getPrayerHabitsCount());
  {
    RawDb raw(dbFile());
    // SQLite's column types are affinities: a text that is no number stays text even in an integer
    // column of an ordinary table. The read has to report it rather than turn it into 0, as
    // SQLite's own integer conversion would.
    raw.exec("INSERT INTO tracker_stats (key, int_value) VALUES ('x', 'text')");
  }
  EXPECT_TRUE(failsWith<InvalidDataException>(failureOf(db()->getAllTrackerStats()), "not an integer"));
}

// --- transactions ---

TEST_F(TrackerDatabaseOpsTest, ATransactionCommitsOrRollsBackAsOne) {
  await(db()->transaction([](TrackerTransaction& tx) -> runtime::Future<void> {
    co_await tx.upsertPrayerHabit(20240307, 0, 1, 0);
    co_await tx.upsertPrayerHabit(20240307, 1, 1, 0);
  }));
  // The write for 20240308 succeeds before the throw, so the count of 2 below shows that it was
  // rolled back. The body's own exception reaches the caller with its type and message.
  auto failed = db()->transaction([](TrackerTransaction& tx) -> runtime::Future<int> {
    co_await tx.upsertPrayerHabit(20240308, 0, 1, 0);
    throw std::runtime_error("step failed");
  });
  EXPECT_TRUE(failsWith<std::runtime_error>(failureOf(failed), "step failed"));
  EXPECT_EQ(await(db()->getPrayerHabitsCount()), 2);
  // A value comes out of the body.
  int64_t counted = await(db()->transaction([](TrackerTransaction& tx) { return tx.getPrayerHabitsCount(); }));
  EXPECT_EQ(counted, 2);
}

TEST_F(TrackerDatabaseOpsTest, ANestedBlockIsASavepoint) {
  await(db()->transaction([](TrackerTransaction& tx) -> runtime::Future<void> {
    co_await tx.upsertPrayerHabit(20240307, 0, 1, 0);
    auto inner = tx.transaction([](TrackerTransaction& nested) -> runtime::Future<void> {
      EXPECT_EQ(nested.depth(), 1);
      co_await nested.upsertPrayerHabit(20240307, 1, 1, 0);
      throw std::runtime_error("inner failed");
    });
    try {
      // Catching the failure here lets the outer transaction go on. If it left the outer body, the
      // whole transaction would roll back, prayer 0 included. As it is, only the savepoint is
      // undone: prayer 1 goes, 0 and 2 are committed.
      co_await inner;
    } catch (const std::runtime_error&) {
    }
    auto kept = tx.transaction([](TrackerTransaction& nested) { return nested.upsertPrayerHabit(20240307, 2, 1, 0); });
    co_await kept;
  }));
  std::set<int64_t> prayers;
  for (const auto& r : await(db()->getAllPrayerHabits())) prayers.insert(r.prayer);
  EXPECT_EQ(prayers, (std::set<int64_t>{0, 2}));
}

TEST_F(TrackerDatabaseOpsTest, ATransactionHoldsTheConnectionAcrossWaitsOnTheLoop) {
  runtime::Completer<void> gate;
  auto gateFuture = gate.future();
  std::vector<std::string> order;
  auto tx = db()->transaction([&](TrackerTransaction& t) -> runtime::Future<void> {
    co_await t.upsertPrayerHabit(20240307, 0, 1, 0);
    order.push_back("transaction wrote");
    co_await gateFuture;  // a wait on the loop, such as a preference write
    co_await t.upsertPrayerHabit(20240307, 1, 1, 0);
    order.push_back("transaction done");
  });
  // Runs the transaction as far as the gate, so it is open with one row written before the count
  // is asked for.
  loop.runUntilIdle();
  // A statement from elsewhere queues behind the transaction and sees what it committed.
  auto count = db()->getPrayerHabitsCount();
  count.onComplete([&](const auto&) { order.push_back("count"); });
  loop.runUntilIdle();
  // The loop is idle, yet the count is pending: it waits for the lock the transaction holds. Had
  // it slipped in on this connection, it would have counted 1, the row not yet committed.
  EXPECT_FALSE(count.isDone());
  gate.complete();
  await(tx);
  EXPECT_EQ(await(count), 2);
  EXPECT_EQ(order, (std::vector<std::string>{"transaction wrote", "transaction done", "count"}));
}

TEST_F(TrackerDatabaseOpsTest, TheHolderCannotWaitOnItsOwnTransaction) {
  auto database = db();
  auto tx = database->transaction([database](TrackerTransaction&) -> runtime::Future<void> {
    // This call asks for the lock its own transaction holds. Waiting would never end, since the
    // transaction cannot finish before the call does, so the call fails at once and the error ends
    // the transaction.
    co_await database->getPrayerHabitsCount();  // not through the transaction
  });
  EXPECT_TRUE(failsWith<core::StateError>(failureOf(tx), "own holder"));
  // The refused transaction ended; the connection is free again.
  EXPECT_EQ(await(database->getPrayerHabitsCount()), 0);
}

// --- connections, failures and the instance ---

TEST_F(TrackerDatabaseOpsTest, BusyTimeoutsPerConnection) {
  EXPECT_EQ(await(TrackerDatabaseTestPeer::busyTimeout(*db())), 5000);
  auto validation = TrackerDatabase::openValidationConnection();
  EXPECT_EQ(validation->busyTimeoutMs(), 250);
  EXPECT_EQ(await(TrackerDatabaseTestPeer::busyTimeout(*validation)), 250);
  await(validation->close());
}

TEST_F(TrackerDatabaseOpsTest, ASecondConnectionHoldingTheWriteLockGivesBusy) {
  await(db()->upsertPrayerHabit(20240307, 0, 1, 0));
  auto validation = TrackerDatabase::openValidationConnection();
  EXPECT_EQ(await(validation->getPrayerHabitsCount()), 1);
  RawDb holder(dbFile());
  // BEGIN IMMEDIATE takes the write lock at once instead of at the first write. The uncommitted
  // row stays invisible to the other connections until COMMIT, after which "held" reads as 1.
  holder.exec("BEGIN IMMEDIATE; INSERT INTO tracker_stats (key, int_value) VALUES ('held', 1);");
  // Readers go on (write-ahead logging); a writer waits its 250 ms and fails with busy.
  EXPECT_EQ(await(validation->getPrayerHabitsCount()), 1);
  auto error = failureOf(validation->upsertPrayerHabit(20240307, 1, 1, 0));
  ASSERT_TRUE(failsWith<SqliteException>(error));
  EXPECT_TRUE(TrackerDatabase::isSqliteBusyOrLocked(error));
  try {
    std::rethrow_exception(error);
  } catch (const SqliteException& e) {
    // Compares the primary code, since SQLite may report busy with an extended code whose low 8
    // bits are 5.
    EXPECT_EQ(e.primaryResultCode(), 5);
  }
  // The retry after the writer is done goes through.
  holder.exec("COMMIT");
  await(validation->upsertPrayerHabit(20240307, 1, 1, 0));
  EXPECT_EQ(await(validation->getPrayerHabitsCount()), 2);
  EXPECT_EQ(await(validation->getTrackerStatInt("held")), 1);
  await(validation->close());
}

TEST_F(TrackerDatabaseOpsTest, BusyOrLockedIsSeenThroughWrapping) {
  auto busy = std::make_exception_ptr(SqliteException(5, "database is locked"));
  // An extended code: 517 is 2 * 256 + 5, so 517 & 0xff gives 5 and it counts as busy.
  auto snapshot = std::make_exception_ptr(SqliteException(517, "busy snapshot"));
  auto locked = std::make_exception_ptr(SqliteException(6, "table is locked"));
  auto constraint = std::make_exception_ptr(SqliteException(19, "constraint"));
  std::exception_ptr wrapped;
  try {
    try {
      std::rethrow_exception(busy);
    } catch (...) {
      // The outer error has no SQLite code of its own; the busy one is reachable only as its
      // nested exception.
      std::throw_with_nested(std::runtime_error("on the worker"));
    }
  } catch (...) {
    wrapped = std::current_exception();
  }
  EXPECT_TRUE(TrackerDatabase::isSqliteBusyOrLocked(busy));
  EXPECT_TRUE(TrackerDatabase::isSqliteBusyOrLocked(snapshot));
  EXPECT_TRUE(TrackerDatabase::isSqliteBusyOrLocked(locked));
  EXPECT_TRUE(TrackerDatabase::isSqliteBusyOrLocked(wrapped));
  EXPECT_TRUE(TrackerDatabase::isSqliteBusyOrLocked(std::make_exception_ptr(DatabaseWorkerException("on the worker", locked))));
  // A null cause has to be checked before it is looked into: std::rethrow_exception on a null
  // pointer is undefined.
  EXPECT_FALSE(TrackerDatabase::isSqliteBusyOrLocked(std::make_exception_ptr(DatabaseWorkerException("no cause", nullptr))));
  EXPECT_FALSE(TrackerDatabase::isSqliteBusyOrLocked(constraint));
  // The message says busy but the type is not SqliteException: the result code decides, not the
  // text.
  EXPECT_FALSE(TrackerDatabase::isSqliteBusyOrLocked(std::make_exception_ptr(std::runtime_error("busy"))));
  EXPECT_FALSE(TrackerDatabase::isSqliteBusyOrLocked(nullptr));
}

TEST_F(TrackerDatabaseOpsTest, AFailedOpeningStaysFailedUntilDiscarded) {
  // Nothing has opened the database yet, so its directory may not exist.
  std::filesystem::create_directories(dbFile().parent_path());
  {
    std::ofstream garbage(dbFile(), std::ios::binary);
    // The content must not be empty: SQLite takes an empty file for a new database, whereas 4096
    // bytes without its header are reported as not a database.
    garbage << std::string(4096, 'x');
  }
  auto broken = db();
  // Not a database: a damaged store, which the start-up sets aside.
  auto first = failureOf(broken->getPrayerHabitsCount());
  ASSERT_TRUE(failsWith<TrackerDatabaseCorruptException>(first));
  EXPECT_TRUE(failsWith<TrackerDatabaseCorruptException>(failureOf(broken->setTrackerStatInt("k", 1))));
  // A failed opening does not replace the instance by itself; callers keep getting the broken one
  // until it is discarded.
  EXPECT_EQ(db(), broken);
  await(TrackerDatabase::discardBrokenInstance());
  // `broken` still owns the old object, so its address cannot be reused and the comparison is
  // meaningful.
  EXPECT_NE(db(), broken);
  EXPECT_TRUE(broken->isClosed());
  EXPECT_TRUE(failsWith<core::StateError>(failureOf(broken->getPrayerHabitsCount()), "closed"));
  // Discarding again does nothing.
  await(TrackerDatabase::discardBrokenInstance());
  await(TrackerDatabase::discardBrokenInstance());
  // The new instance opens lazily, so the damaged file can still be removed before its first
  // statement, which then creates an empty database.
  std::filesystem::remove(dbFile());
  EXPECT_EQ(await(db()->getPrayerHabitsCount()), 0);
}

// A link where SQLite keeps the database's journal (its write-ahead log or its shared memory) is
// never followed and no write is lost to it: it is named once, set aside as it is (still the link,
// its target untouched) and the database opens as it is, taking the write.
TEST_F(TrackerDatabaseOpsTest, ALinkWhereAJournalIsKeptIsSetAsideAndTheWriteLands) {
  for (const auto& suffix : TrackerDatabase::kJournalSuffixes) {
    SCOPED_TRACE(suffix);
    // Each round starts from nothing. The instance is reset before the directory goes, so that no
    // open handle is left on deleted files.
    TrackerDatabase::resetForTesting();
    std::filesystem::remove_all(dataDir() / "Documents");
    await(db()->upsertPrayerHabit(20240307, 0, 1, 0));
    // Closing the last connection makes SQLite fold the write-ahead log into the database and
    // delete the side files. That frees the path for the link; create_symlink throws when
    // something is already there.
    await(db()->close());
    TrackerDatabase::resetForTesting();
    const auto outside = dataDir() / "outside";
    std::filesystem::remove_all(outside);
    std::filesystem::create_directories(outside);
    { std::ofstream(outside / "target") << "another's"; }
    const std::filesystem::path journal = dbFile().string() + std::string(suffix);
    // symlink_status looks at the path itself, so a link whose target is gone would count as
    // present too.
    ASSERT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(journal)));
    std::filesystem::create_symlink(outside / "target", journal);
    platform::testing::LogCatcher logs;
    await(db()->upsertPrayerHabit(20240307, 4, 1, 0));
    // The 2 are the row written before the link was planted and the one just written, so neither
    // the old content nor the new write was lost.
    EXPECT_EQ(await(db()->getPrayerHabitsCount()), 2);
    EXPECT_EQ(testing::fileBytes(outside / "target"), "another's");
    // One entry means that nothing was created beside the target by way of the link.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside), {}), 1);
    std::vector<std::filesystem::path> aside;
    for (const auto& e : std::filesystem::directory_iterator(dbFile().parent_path()))
      if (e.path().filename().string().starts_with(journal.filename().string() + ".corrupt-")) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    // The entry set aside is still a link with the same target, so it was moved, not copied from
    // what it points to.
    EXPECT_EQ(std::filesystem::read_symlink(aside[0]), outside / "target");
    EXPECT_EQ(logs.count(journal.filename().string() + " (a link, not a file); set aside as"), 1) << logs.all();
    await(db()->close());
  }
}

TEST_F(TrackerDatabaseOpsTest, CloseLetsHandedOverStatementsFinish) {
  auto database = db();
  auto write = database->upsertPrayerHabit(20240307, 0, 1, 0);
  // Called while the write is still pending. The write was handed over first, so it runs before
  // the handle closes, and its row is in the file below.
  auto closing = database->close();
  await(closing);
  await(write);
  EXPECT_TRUE(failsWith<core::StateError>(failureOf(database->getPrayerHabitsCount())));
  await(database->close());  // twice: nothing
  RawDb raw(dbFile());
  EXPECT_EQ(raw.one("SELECT COUNT(*) FROM prayer_habits"), "1");
}

TEST_F(TrackerDatabaseOpsTest, MakingTheInstanceOpensNothing) {
  auto database = db();
  // Gives any job that making the instance might have queued the chance to run, so the missing
  // file shows that there was none.
  loop.runUntilIdle();
  EXPECT_FALSE(std::filesystem::exists(dbFile()));
  EXPECT_EQ(database->schemaVersion(), 6);
  EXPECT_EQ(database->busyTimeoutMs(), 5000);
  auto count = database->getPrayerHabitsCount();
  EXPECT_FALSE(count.isDone());  // the statement runs on the worker, never in the call
  EXPECT_EQ(await(count), 0);
  EXPECT_TRUE(std::filesystem::exists(dbFile()));
}

// --- readiness ---

TEST_F(TrackerDatabaseOpsTest, ReadinessProbesAndLeavesNothingBehind) {
  auto readiness = await(db()->checkReadiness());
  EXPECT_EQ(readiness.userVersion, 6);
  // The probe waits only briefly on a locked file. The connection's usual 5000 has to be back
  // afterwards, or later statements would give up too early.
  EXPECT_EQ(await(TrackerDatabaseTestPeer::busyTimeout(*db())), 5000);
  RawDb raw(dbFile());
  EXPECT_EQ(raw.one("SELECT COUNT(*) FROM tracker_stats WHERE key LIKE '__tracker_health_probe_%'"), "0");
}

TEST_F(TrackerDatabaseOpsTest, ReadinessFailsOnAnotherVersionWithoutWriting) {
  // The file is opened at the current version first and changed only then, so the opener has
  // already run and the probe is what meets version 5.
  await(db()->getPrayerHabitsCount());
  {
    RawDb raw(dbFile());
    raw.exec("PRAGMA user_version = 5");
  }
  auto error = failureOf(db()->checkReadiness());
  ASSERT_TRUE(failsWith<TrackerDatabaseReadinessException>(error, "schema_version_mismatch"));
  try {
    std::rethrow_exception(error);
  } catch (const TrackerDatabaseReadinessException& e) {
    EXPECT_EQ(e.userVersion(), 5);
  }
  EXPECT_EQ(await(TrackerDatabaseTestPeer::busyTimeout(*db())), 5000);
  // An empty table shows that the mismatch left no probe row behind.
  EXPECT_TRUE(await(db()->getAllTrackerStats()).empty());
}

TEST_F(TrackerDatabaseOpsTest, ReadinessFailsFastOnALockedFile) {
  // Opens the database before the lock is taken, so that the probe meets the lock and not the
  // opening.
  await(db()->getPrayerHabitsCount());
  RawDb holder(dbFile());
  holder.exec("BEGIN IMMEDIATE; INSERT INTO tracker_stats (key, int_value) VALUES ('held', 1);");
  auto started = std::chrono::steady_clock::now();
  auto error = failureOf(db()->checkReadiness());
  auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_TRUE(TrackerDatabase::isSqliteBusyOrLocked(error));
  // The bound lies well above 250 ms, for slow machines, and below 5000, so waiting out the
  // ordinary time-out would fail it.
  EXPECT_LT(waited, std::chrono::milliseconds(3000));  // 250 ms, not 5000
  // Takes the "held" row away with the lock, so the empty table below speaks for the probe alone.
  holder.exec("ROLLBACK");
  EXPECT_EQ(await(TrackerDatabaseTestPeer::busyTimeout(*db())), 5000);
  EXPECT_TRUE(await(db()->getAllTrackerStats()).empty());
}

}  // namespace
}  // namespace tessarin
