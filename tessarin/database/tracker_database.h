#pragma once
// TrackerDatabase: the app's access object for the tracker's SQL file
// "<documents>/tracker_database.sqlite", schema version 6 in SQLite's user_version.
//
// Opening (on the connection's worker, with the first statement): the stored user_version is
// read before anything else; a file written by a newer app (above 6) is refused untouched with
// TrackerDatabaseReadinessException("schema_version_mismatch", user version). An existing file's
// pages are checked (PRAGMA quick_check); a damaged one fails the opening with
// TrackerDatabaseCorruptException. Then the busy
// time-out and write-ahead logging are set (a busy answer to the WAL pragma is ignored), and a
// file below 6 is created or upgraded in one transaction that also writes user_version 6: a
// failure rolls all of it back, so the next opening starts again from the same version. An
// object whose opening failed fails every statement with that error; discardBrokenInstance()
// and instance() give a fresh one.
//
// Statements: TrackerDatabaseAccess's typed reads and writes. Every value is bound; no SQL text
// is built from data. Each insert and update passes its table's integrity check first. Issued on
// the database, a statement runs alone, after any open transaction; issued on a
// TrackerTransaction, it runs inside that transaction (which holds the connection across waits
// on the loop, such as preference writes). A transaction inside a transaction is a savepoint.
// A statement issued on the database by the holder of an open transaction fails at once with
// core::StateError rather than waiting on itself.
//
// Database errors reach the caller unchanged (SqliteException with SQLite's result code,
// InvalidDataException, core::StateError once closed). Loop-bound.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "runtime/future.h"
#include "tessarin/database/sqlite_connection.h"
#include "tessarin/database/tracker_schema.h"

namespace tessarin {

class TrackerTransaction;

// The result of a successful readiness check: the user_version it read.
struct TrackerDatabaseReadiness {
  int64_t userVersion = 0;
};

// A readiness check that failed, or a file whose schema version this app cannot use. Reasons:
// "schema_version_mismatch", "write_probe_readback_failed", "write_probe_cleanup_failed".
class TrackerDatabaseReadinessException : public std::runtime_error {
 public:
  TrackerDatabaseReadinessException(std::string reason, std::optional<int64_t> userVersion,
                                    int64_t expectedSchemaVersion = TrackerSchema::kSchemaVersion);
  const std::string& reason() const { return reason_; }
  int64_t expectedSchemaVersion() const { return expected_; }
  std::optional<int64_t> userVersion() const { return userVersion_; }
  // "TrackerDatabaseReadinessException(reason: <r>, expectedSchemaVersion: 6, userVersion: <v or -1>)"
  std::string toString() const { return what(); }

 private:
  std::string reason_;
  int64_t expected_;
  std::optional<int64_t> userVersion_;
};

// The file is damaged: SQLite refuses it as a database, or its check of the pages at the opening
// found faults (`detail` is what it said). The opening fails with it; the file is left as it is
// for the caller to set aside (tessarin/migrations/tracker_store_recovery.h).
class TrackerDatabaseCorruptException : public std::runtime_error {
 public:
  explicit TrackerDatabaseCorruptException(std::string detail);
  const std::string& detail() const { return detail_; }

 private:
  std::string detail_;
};

namespace detail {
// The open level of a transaction: its lock token, its depth (0 the transaction, 1... savepoints)
// and whether it is still open.
struct TrackerTransactionScope {
  runtime::AsyncLock::Token token;
  int depth = 0;
  bool open = true;
};
}  // namespace detail

class TrackerDatabaseAccess {
 public:
  virtual ~TrackerDatabaseAccess() = default;

  // --- reads (no read sorts its rows unless it says so) ---
  runtime::Future<std::optional<PrayerHabitEntry>> getPrayerHabit(int64_t dayKey, int64_t prayer);
  // Rows with startDayKey <= day_key <= endDayKey.
  runtime::Future<std::vector<PrayerHabitEntry>> getPrayerHabitsInRange(int64_t startDayKey, int64_t endDayKey);
  // The rows of the range with that status.
  runtime::Future<std::vector<PrayerHabitEntry>> getPrayerHabitsInRangeWithStatus(int64_t startDayKey, int64_t endDayKey,
                                                                                  int64_t status);
  runtime::Future<std::vector<PrayerHabitEntry>> getAllPrayerHabits();
  runtime::Future<int64_t> getPrayerHabitsCount();
  runtime::Future<int64_t> getPrayerHabitsCountByStatus(int64_t status);
  runtime::Future<std::optional<RamadanMissedFastEntry>> getMissedFastByDayKey(int64_t missedDayKey);
  runtime::Future<std::vector<RamadanMissedFastEntry>> getAllMissedFasts();
  // Missed fasts with no made-up day key.
  runtime::Future<int64_t> getMissedFastingDaysCount();
  runtime::Future<std::vector<SunnahFastDayEntry>> getSunnahFastsByKind(int64_t kind);
  // Every kind and day of that Hijri month.
  runtime::Future<std::vector<SunnahFastDayEntry>> getSunnahFastsByHijriDate(int64_t hijriMonth, int64_t hijriYear);
  runtime::Future<std::vector<SunnahFastDayEntry>> getAllSunnahFasts();
  runtime::Future<std::vector<MenstruationPeriodEntry>> getAllMenstruationPeriods();
  runtime::Future<std::vector<MenstruationOverrideEntry>> getAllMenstruationOverrides();
  runtime::Future<std::optional<TrackerStatEntry>> getTrackerStat(std::string key);
  // `defaultValue` when there is no row or its int_value is NULL.
  runtime::Future<int64_t> getTrackerStatInt(std::string key, int64_t defaultValue = 0);
  // False when there is no row or its bool_value is NULL.
  runtime::Future<bool> getTrackerStatBool(std::string key);
  runtime::Future<std::vector<TrackerStatEntry>> getAllTrackerStats();
  // Ordered by visited_at, earliest first.
  runtime::Future<std::vector<VisitedCountryEntry>> getAllVisitedCountries();

  // --- writes ("now" is the loop's clock at the call) ---
  // Inserts the slot's row, or overwrites all six columns of the existing one: status, source,
  // updated_at_ms = now in milliseconds, timestamp = now.
  runtime::Future<void> upsertPrayerHabit(int64_t dayKey, int64_t prayer, int64_t status, int64_t source);
  // Writes `status` and `source` as upsertPrayerHabit does to each listed (day key, prayer) slot
  // that has no row or a row with status 0, in one transaction (a savepoint on a transaction):
  // all or nothing. Gives the positions in `slots` of the slots written, in order.
  runtime::Future<std::vector<size_t>> markUnmarkedPrayerHabits(std::vector<std::pair<int64_t, int64_t>> slots,
                                                                int64_t status, int64_t source);
  // Inserts unless the id or the missed day already exists (then nothing is written); gives the
  // id used (the given one, else a new UUID v4), also when nothing was written.
  runtime::Future<std::string> addMissedFast(int64_t missedDayKey, std::optional<int64_t> madeUpDayKey = std::nullopt,
                                             std::optional<std::string> reason = std::nullopt,
                                             std::optional<std::string> id = std::nullopt);
  // Sets made_up_day_key (NULL un-marks) and updated_at; nothing else changes.
  runtime::Future<void> updateMissedFast(std::string id, std::optional<int64_t> madeUpDayKey);
  runtime::Future<int64_t> removeMissedFast(std::string id);  // rows deleted
  // Inserts unless the id or the same (kind, Hijri date) exists; gives the id used.
  runtime::Future<std::string> addSunnahFast(int64_t gregorianDayKey, int64_t hijriDay, int64_t hijriMonth,
                                             int64_t hijriYear, int64_t kind, int64_t status,
                                             std::optional<std::string> id = std::nullopt);
  runtime::Future<int64_t> removeSunnahFast(std::string id);  // rows deleted
  // A plain insert with a new UUID v4 and user_entered true; gives the id.
  runtime::Future<std::string> addMenstruationPeriod(int64_t startDayKey, int64_t startPrayer,
                                                     std::optional<int64_t> endDayKey = std::nullopt,
                                                     std::optional<int64_t> endPrayer = std::nullopt);
  runtime::Future<int64_t> updateMenstruationPeriod(std::string id, int64_t endDayKey, int64_t endPrayer);  // rows
  // Upserts (key, int_value, updated_at); bool_value keeps its stored value. And the reverse.
  runtime::Future<void> setTrackerStatInt(std::string key, int64_t value);
  runtime::Future<void> setTrackerStatBool(std::string key, bool value);
  // The country (trimmed, lower-cased; nothing recorded when empty) with the city, if any: an
  // existing pair stays as it is, a country-only row takes the city, else a new row at now.
  runtime::Future<void> recordVisitedCountry(std::optional<std::string> cityName, std::string countryCode);

  // Runs `body(TrackerTransaction&)` (returning a Future) in a transaction: BEGIN, the body,
  // COMMIT; a failure of the body or the commit rolls back and reaches the caller. On a
  // TrackerTransaction it is a savepoint of that transaction. The body's statements go through
  // the transaction it is given; the transaction ends with the body (later use fails).
  template <class F>
  auto transaction(F body) -> std::invoke_result_t<F&, TrackerTransaction&>;

  // Whether its statements are background jobs of the loop (runtime::Loop::beginExternal): reads
  // whose answers nothing on screen waits for, so that a picture's frames do not wait for them
  // (nor for the file's opening, when one of them is the first statement).
  bool inBackground() const { return background_; }

 protected:
  TrackerDatabaseAccess(std::shared_ptr<SqliteConnection> connection,
                        std::shared_ptr<detail::TrackerTransactionScope> scope, bool background = false)
      : connection_(std::move(connection)), scope_(std::move(scope)), background_(background) {}

  // `fn(SqliteSession&)` on the worker: inside this transaction, or alone after the lock.
  template <class F, class R = std::invoke_result_t<F&, SqliteSession&>>
  runtime::Future<R> statement(F fn);

  std::shared_ptr<SqliteConnection> connection_;
  std::shared_ptr<detail::TrackerTransactionScope> scope_;
  bool background_ = false;

 private:
  friend class TrackerDatabase;
  friend struct TrackerDatabaseTestPeer;  // tests reach the connection's own statements
  template <class T, class F>
  static runtime::Future<T> runTransaction(std::shared_ptr<SqliteConnection> connection,
                                           std::shared_ptr<detail::TrackerTransactionScope> parent, F body,
                                           bool background);
  template <class R, class F>
  static runtime::Future<R> alone(std::shared_ptr<SqliteConnection> connection, F fn, bool background);
  static void requireOpenTransaction(SqliteSession& session);
  static runtime::Future<void> beginLevel(SqliteConnection& connection, int depth, bool background);
  static runtime::Future<void> endLevel(SqliteConnection& connection, int depth, bool commit, bool background);
  static std::exception_ptr endedError();
};

// One level of an open transaction. Made by transaction() for its body; not copyable.
class TrackerTransaction : public TrackerDatabaseAccess {
 public:
  TrackerTransaction(std::shared_ptr<SqliteConnection> connection,
                     std::shared_ptr<detail::TrackerTransactionScope> scope, bool background = false)
      : TrackerDatabaseAccess(std::move(connection), std::move(scope), background) {}
  TrackerTransaction(const TrackerTransaction&) = delete;
  TrackerTransaction& operator=(const TrackerTransaction&) = delete;

  // 0 for the transaction, 1 for a savepoint inside it, and so on.
  int depth() const { return scope_->depth; }
  bool isOpen() const { return scope_->open; }
};

class TrackerDatabase : public TrackerDatabaseAccess {
 public:
  static constexpr int kSchemaVersion = TrackerSchema::kSchemaVersion;
  static constexpr int kInstanceBusyTimeoutMs = 5000;
  static constexpr int kValidationBusyTimeoutMs = 250;
  static constexpr std::string_view kFileName = "tracker_database.sqlite";
  // What SQLite keeps beside the file, named by it: the write-ahead log and its shared memory.
  static constexpr std::array<std::string_view, 2> kJournalSuffixes = {"-wal", "-shm"};
  static constexpr std::string_view kHealthProbePrefix = "__tracker_health_probe_";

  // The process-wide database (busy time-out 5000 ms), made on first use; making it opens
  // nothing. Loop thread only.
  static std::shared_ptr<TrackerDatabase> instance();
  // Empties the slot at once (the next instance() is a fresh object and connection), then closes
  // the old object, which lets the statements it was handed finish first. Does nothing without
  // an instance; never fails. The migration runner calls it before each retry of a busy or
  // locked database and before giving up; the session health calls it on the first failure.
  static runtime::Future<void> discardBrokenInstance();
  // A second connection to the same file (busy time-out 250 ms), never stored; close it.
  static std::shared_ptr<TrackerDatabase> openValidationConnection();
  // SQLite's busy (5) or locked (6), seen through any std::nested_exception wrapping.
  static bool isSqliteBusyOrLocked(const std::exception_ptr& error) { return tessarin::isSqliteBusyOrLocked(error); }
  // Every row of the six tracker tables (visited countries left out), read at once on the
  // calling thread over a handle of its own; the file must exist, nothing is created or changed.
  // For a reader that cannot wait on a loop (the preference store's recovery under its file lock).
  // Throws the database's error.
  struct Content {
    std::vector<PrayerHabitEntry> prayerHabits;
    std::vector<RamadanMissedFastEntry> missedFasts;
    std::vector<SunnahFastDayEntry> sunnahFasts;
    std::vector<MenstruationPeriodEntry> menstruationPeriods;
    std::vector<MenstruationOverrideEntry> menstruationOverrides;
    std::vector<TrackerStatEntry> trackerStats;
  };
  static Content readContentNow(const std::filesystem::path& file, int busyTimeoutMs = kInstanceBusyTimeoutMs);
  // The set-up of every connection, on its worker right after the file is opened:
  // "pragma busy_timeout = <ms>;", then "pragma journal_mode = wal;" (busy or locked ignored).
  static void setupSqlite(SqliteSession& session, int busyTimeoutMs);

  ~TrackerDatabase() override;

  int busyTimeoutMs() const { return connection_->busyTimeoutMs(); }
  int schemaVersion() const { return kSchemaVersion; }

  // The same connection, its statements (and transactions) background jobs of the loop (see
  // TrackerDatabaseAccess::inBackground).
  std::shared_ptr<TrackerDatabaseAccess> background() const;

  // One transaction: busy time-out 250 ms, user_version must be 6, a probe key written, read
  // back and deleted, busy time-out restored. Fails with TrackerDatabaseReadinessException or
  // the database's own error; no probe row survives either way.
  runtime::Future<TrackerDatabaseReadiness> checkReadiness();
  // Empties the seven tables in one transaction (then clears sqlite_sequence, whose absence is
  // ignored).
  runtime::Future<void> clearAllTables();
  // Lets handed-over statements finish and closes the connection; later statements fail.
  // Never fails; closing twice does nothing.
  runtime::Future<void> close();
  bool isClosed() const { return connection_->isClosed(); }

  // The schema's table objects and indexes.
  const PrayerHabitsTable& prayerHabits() const { return TrackerSchema::prayerHabits(); }
  const RamadanMissedFastsTable& ramadanMissedFasts() const { return TrackerSchema::ramadanMissedFasts(); }
  const SunnahFastDaysTable& sunnahFastDays() const { return TrackerSchema::sunnahFastDays(); }
  const MenstruationPeriodsTable& menstruationPeriods() const { return TrackerSchema::menstruationPeriods(); }
  const MenstruationPrayerOverridesTable& menstruationPrayerOverrides() const {
    return TrackerSchema::menstruationPrayerOverrides();
  }
  const TrackerStatsTable& trackerStats() const { return TrackerSchema::trackerStats(); }
  const VisitedCountriesTable& visitedCountries() const { return TrackerSchema::visitedCountries(); }
  const IndexDefinition& idxPrayerDayKey() const { return TrackerSchema::idxPrayerDayKey(); }
  const IndexDefinition& idxPrayerKey() const { return TrackerSchema::idxPrayerKey(); }
  const IndexDefinition& idxMissedFastMadeUp() const { return TrackerSchema::idxMissedFastMadeUp(); }
  const IndexDefinition& idxSunnahFastGregorian() const { return TrackerSchema::idxSunnahFastGregorian(); }
  const IndexDefinition& idxMenstruationPeriodStart() const { return TrackerSchema::idxMenstruationPeriodStart(); }
  const IndexDefinition& idxMenstruationPeriodEnd() const { return TrackerSchema::idxMenstruationPeriodEnd(); }
  const IndexDefinition& idxVisitedCountryCode() const { return TrackerSchema::idxVisitedCountryCode(); }
  const std::vector<SchemaEntity>& allSchemaEntities() const { return TrackerSchema::allSchemaEntities(); }

  // Tests: drops the instance without waiting (between cases, before the loop ends).
  static void resetForTesting();
  // Tests: called on the worker before each step of a create or an upgrade ("create",
  // "repair_missing_columns", "remove_legacy_prayer_coordinates", "create_visited_countries",
  // "replace_visited_country_coordinates", "replace_visited_country_names",
  // "write_user_version"); a throw fails the opening there. Empty: none.
  using MigrationFault = std::function<void(std::string_view step)>;
  static void setMigrationFaultForTesting(MigrationFault fault);

 private:
  explicit TrackerDatabase(int busyTimeoutMs);
};

// --- templates ---

namespace detail {
template <class T>
struct FutureValueOf;
template <class T>
struct FutureValueOf<runtime::Future<T>> {
  using type = T;
};
}  // namespace detail

template <class F, class R>
runtime::Future<R> TrackerDatabaseAccess::statement(F fn) {
  if (!scope_) return alone<R>(connection_, std::move(fn), background_);
  if (!scope_->open) return runtime::Future<R>::error(endedError());
  return connection_->run(
      [fn = std::move(fn)](SqliteSession& session) mutable -> R {
        requireOpenTransaction(session);
        return fn(session);
      },
      background_);
}

template <class R, class F>
runtime::Future<R> TrackerDatabaseAccess::alone(std::shared_ptr<SqliteConnection> connection, F fn, bool background) {
  // The lock only orders the hand-over: a statement queues behind an open transaction, and the
  // worker runs what it was handed in order.
  auto acquiring = connection->lock().acquire();
  runtime::AsyncLock::Guard guard = co_await acquiring;
  auto job = connection->run(std::move(fn), background);
  guard.release();
  co_return co_await job;
}

template <class F>
auto TrackerDatabaseAccess::transaction(F body) -> std::invoke_result_t<F&, TrackerTransaction&> {
  using T = typename detail::FutureValueOf<std::invoke_result_t<F&, TrackerTransaction&>>::type;
  if (scope_ && !scope_->open) {
    return std::invoke_result_t<F&, TrackerTransaction&>::error(endedError());
  }
  return runTransaction<T>(connection_, scope_, std::move(body), background_);
}

template <class T, class F>
runtime::Future<T> TrackerDatabaseAccess::runTransaction(std::shared_ptr<SqliteConnection> connection,
                                                         std::shared_ptr<detail::TrackerTransactionScope> parent,
                                                         F body, bool background) {
  runtime::AsyncLock::Guard guard;
  if (parent) {
    guard = connection->lock().nest(parent->token);  // throws when that level is not the innermost
  } else {
    auto acquiring = connection->lock().acquire();
    guard = co_await acquiring;
  }
  auto scope = std::make_shared<detail::TrackerTransactionScope>();
  scope->token = guard.token();
  scope->depth = guard.depth();
  auto begin = beginLevel(*connection, scope->depth, background);
  co_await begin;

  std::exception_ptr failure;
  std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
  {
    TrackerTransaction tx(connection, scope, background);
    try {
      auto work = body(tx);
      if constexpr (std::is_void_v<T>) {
        co_await work;
        result.emplace(true);
      } else {
        result.emplace(co_await work);
      }
    } catch (...) {
      failure = std::current_exception();
    }
    scope->open = false;
  }
  if (!failure) {
    try {
      auto commit = endLevel(*connection, scope->depth, true, background);
      co_await commit;
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (failure) {
    try {
      auto rollback = endLevel(*connection, scope->depth, false, background);
      co_await rollback;
    } catch (...) {
      // The first failure is the one that matters.
    }
    std::rethrow_exception(failure);
  }
  if constexpr (!std::is_void_v<T>) co_return std::move(*result);
}

}  // namespace tessarin
