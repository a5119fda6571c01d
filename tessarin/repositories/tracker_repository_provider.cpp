/*
 * Gives each thread its own dual-write tracker repository and completion sink, while the storage
 * switches and the SQL session health are shared by the process. init() has interrupted status
 * writes finished before the SQL readiness check may run. recordPrayerHabit() goes through the
 * same repository and tells the sink once the write has succeeded.
 */
#include "tessarin/repositories/tracker_repository_provider.h"

#include <cctype>
#include <stdexcept>

#include "platform/shared_preferences.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/migrations/tracker_sqlite_migration_state.h"
#include "tessarin/repositories/tracker_sqlite_session_health.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

// Made at a thread's first call and released when that thread ends, so a repository put in place
// on one thread is not seen on another.
std::shared_ptr<DualWriteTrackerRepository>& slot() {
  thread_local std::shared_ptr<DualWriteTrackerRepository> repository;
  return repository;
}

// Per thread like the repository: the sink must be set on the thread that calls
// recordPrayerHabit(), or the hand-over is skipped there.
HabitTrackingService::CompletionSink& sink() {
  thread_local HabitTrackingService::CompletionSink s;
  return s;
}

}  // namespace

std::shared_ptr<DualWriteTrackerRepository> TrackerRepositoryProvider::shared() {
  auto& s = slot();
  if (!s) {
    s = std::make_shared<DualWriteTrackerRepository>();
    // Runs just for a repository made here; one placed by setInstanceForTesting() is returned as
    // it is.
    s->reconcileBeforeFirstUse();
  }
  return s;
}

// The reference lasts as long as the slot owns the object: replacing it or ending the thread can
// leave the reference dangling. Code that keeps it longer takes shared().
DualWriteTrackerRepository& TrackerRepositoryProvider::instance() { return *shared(); }

void TrackerRepositoryProvider::setInstanceForTesting(std::shared_ptr<DualWriteTrackerRepository> repository) {
  slot() = std::move(repository);
}

void TrackerRepositoryProvider::setStorageSwitches(TrackerStorageSwitches switches) {
  // Tests whether the three functions are set, not what they answer: fixed(false, false, false)
  // counts as whole, while one missing function discards the other two as well.
  bool whole = switches.dualWrites && switches.shadowQueries && switches.sqliteReads;
  TrackerStorageSwitches::slot() = whole ? std::move(switches) : TrackerStorageSwitches::defaults();
}

runtime::Future<void> TrackerRepositoryProvider::init(const TrackerStorageFeatureFlag*) {
  // A status write the last run was killed in the middle of is finished in both stores first.
  try {
    auto reconciling = shared()->reconcileInterruptedStatusWrites();
    co_await reconciling;
  } catch (...) {
    ZandrelLogger::error("Could not reconcile the tracker's interrupted writes: " + describeError(std::current_exception()),
                         DualWriteTrackerRepository::kCategory);
  }
  auto& health = TrackerSqliteSessionHealth::instance();
  if (TrackerStorageSwitches::current().sqliteReads() &&
      TrackerSqliteMigrationState::isValidated(platform::SharedPrefs::instance())) {
    // The answer is dropped on purpose: the outcome stays in the health object, where
    // sqliteReadsInEffect() looks it up.
    auto ready = health.ensureReady([] { return TrackerDatabase::instance()->checkReadiness(); });
    co_await ready;
  }
  shared();
}

std::string TrackerRepositoryProvider::sqliteReadsStatusText() {
  return sqliteReadsInEffect(TrackerStorageSwitches::current(), TrackerSqliteSessionHealth::instance())
             ? "SQLite reads enabled"
             : "SQLite reads requested, but the content or session health gate kept SharedPrefs active";
}

runtime::Future<void> HabitTrackingService::recordPrayerHabit(core::DateTime date, std::string prayerName,
                                                              PrayerHabitStatus status) {
  try {
    core::DateTime day = core::DateTime::local(date.year(), date.month(), date.day());
    if (prayerName.empty()) throw std::invalid_argument("Invalid prayer name: " + prayerName);
    std::string normalised = prayerName;
    // "fAJR" becomes "Fajr", the form looked up below. The casts matter because toupper and
    // tolower are undefined for negative char values.
    normalised[0] = char(std::toupper(static_cast<unsigned char>(normalised[0])));
    for (size_t i = 1; i < normalised.size(); ++i) {
      normalised[i] = char(std::tolower(static_cast<unsigned char>(normalised[i])));
    }
    PrayerName prayer;
    if (!tryPrayerNameFromString(normalised, prayer)) throw std::invalid_argument("Invalid prayer name: " + prayerName);
    int64_t value = statusNumber(status);
    auto writing = TrackerRepositoryProvider::instance().setPrayerStatus(day, prayer, value,
                                                                         PrayerSource::notificationBackground);
    co_await writing;
    // The write already stands at this point, so a failing sink makes the call fail without
    // undoing it.
    if (auto& s = sink()) {
      auto syncing = s(normalised, value, day);
      co_await syncing;
    }
  } catch (...) {
    ZandrelLogger::error("[HabitTrackingService] Error recording prayer habit: " +
                             describeError(std::current_exception()),
                         ZandrelLogger::kErrorCategory, std::string());
    throw;
  }
}

void HabitTrackingService::setCompletionSink(CompletionSink s) { sink() = std::move(s); }

void HabitTrackingService::resetForTesting() { sink() = nullptr; }

}  // namespace tessarin
