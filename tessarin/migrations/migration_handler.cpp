/*
 * Runs the start-up migrations and keeps the retry policy around them. init leaves at once on an
 * untrusted preference store, then runs the one-time Malaysia repair, whose failure is only kept,
 * and then hands the list to Goose with callbacks that read and write the count in
 * "migration_state". Preference writes pass through requireStored, so a refused write becomes an
 * exception and ends the step that made it. resetTrackerMigrationSentinels changes the same count,
 * so its effect shows when init next runs the list.
 */
#include "tessarin/migrations/migration_handler.h"

#include <string>

#include "platform/crash_reporter.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/database/sqlite_errors.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/migrations/preference_migrations.h"
#include "tessarin/migrations/tracker_sqlite_migration_state.h"
#include "tessarin/utils/prefs_store_gate.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

platform::SharedPreferences& handlerPrefs() { return platform::SharedPrefs::instance(); }

// Turns a write that reports false into an exception. Without it a caller would go on, and could
// set a done flag, as if the value had been stored. Both parameters are taken by value, so they
// live in the coroutine's frame across the await.
runtime::Future<void> requireStored(runtime::Future<bool> write, std::string what) {
  bool ok = co_await write;
  if (!ok) throw std::runtime_error("Failed to " + what);
}

TrackerMigrationHooks defaultHooks() {
  TrackerMigrationHooks hooks;
  hooks.discardBrokenInstance = [] { return TrackerDatabase::discardBrokenInstance(); };
  hooks.resetMigrationState = [](platform::SharedPreferences& p) { return TrackerSqliteMigrationState::reset(p); };
  return hooks;
}

// An int stored as exactly 0; an absent key or another value is not.
bool storedZero(const char* key) {
  auto v = handlerPrefs().get(key);
  return v && std::holds_alternative<int64_t>(*v) && std::get<int64_t>(*v) == 0;
}

// An absent key does not count as false, so a setting that was never written does not set off the
// repair.
bool storedFalse(const char* key) {
  auto v = handlerPrefs().get(key);
  return v && std::holds_alternative<bool>(*v) && !std::get<bool>(*v);
}

// Repairs two flags, and only while "paramInt" holds the int 22. With autoAngleSet stored as
// false, an ishaAngle of 18.0 and a fajrAngle of 20.0 or 9.0 set it back to true; a fajrAngle of
// 19.5 leaves it false, though the marker key is removed either way.
runtime::Future<void> moveAccidentalCustomToAutomatic() {
  using M = MigrateMalaysiaAccidentalCustomToAutomatic;
  auto preset = handlerPrefs().get("paramInt");
  if (!preset || !std::holds_alternative<int64_t>(*preset) || std::get<int64_t>(*preset) != M::kMalaysiaPreset) {
    co_return;
  }
  // Decided before the marker key is removed below.
  bool restoreAdjustments = storedFalse("autoAdjustmentSet") && !handlerPrefs().containsKey(M::kCustomMarkerKey);
  // Each of the six must be stored as the int 0. One absent key, or an asrAdjustment of 2, is
  // enough to leave autoAdjustmentSet as it is.
  for (const char* key : {"fajrAdjustment", "sunriseAdjustment", "dhuhrAdjustment", "asrAdjustment",
                          "maghribAdjustment", "ishaAdjustment"}) {
    restoreAdjustments = restoreAdjustments && storedZero(key);
  }
  if (storedFalse("autoAngleSet")) {
    auto removing = requireStored(handlerPrefs().remove(M::kCustomMarkerKey), "remove customAdjustmentsOnCorrectedPreset");
    co_await removing;
    auto fajr = handlerPrefs().get("fajrAngle"), isha = handlerPrefs().get("ishaAngle");
    auto angle = [](const std::optional<platform::PrefValue>& v) -> std::optional<double> {
      if (v && std::holds_alternative<double>(*v)) return std::get<double>(*v);
      return std::nullopt;
    };
    auto f = angle(fajr), i = angle(isha);
    if (f && i && *i == 18.0 && (*f == 20.0 || *f == 9.0)) {
      auto writing = requireStored(handlerPrefs().setBool("autoAngleSet", true), "write autoAngleSet");
      co_await writing;
    }
  }
  if (restoreAdjustments) {
    auto writing = requireStored(handlerPrefs().setBool("autoAdjustmentSet", true), "write autoAdjustmentSet");
    co_await writing;
  }
}

}  // namespace

TrackerMigrationHooks& TrackerMigrationHooks::current() {
  // Built on first use and handed out by reference, so a hook that a test assigns stays in force
  // until reset assigns the defaults again.
  static TrackerMigrationHooks hooks = defaultHooks();
  return hooks;
}

void TrackerMigrationHooks::reset() { current() = defaultHooks(); }

runtime::Future<void> MigrateMalaysiaAccidentalCustomToAutomatic::run() {
  if (handlerPrefs().getBool(kDoneKey).value_or(false)) co_return;
  // A failed move leaves the flag unset, so the step runs again at the next start.
  auto moving = moveAccidentalCustomToAutomatic();
  co_await moving;
  // Also reached when the preset was not 22 and nothing changed, so a user who picks that preset
  // later is not touched.
  auto marking = requireStored(handlerPrefs().setBool(kDoneKey, true), "write malaysiaAccidentalCustomToAutomaticDone");
  co_await marking;
}

MigrationHandler::MigrationHandler() : migrations_(appMigrations()) {}

MigrationHandler::MigrationHandler(goose::Goose::MigrationList migrations) : migrations_(std::move(migrations)) {}

bool MigrationHandler::isBusyOrLocked(const std::exception_ptr& error) { return isSqliteBusyOrLocked(error); }

core::Duration MigrationHandler::retryDelay(int attempt) {
  return attempt == 0 ? core::Duration::milliseconds(250) : core::Duration::seconds(1);
}

runtime::Future<void> MigrationHandler::init() {
  // This is a normal completion, not a failure: the count and the done flag stay as they are, and
  // the next launch tries again.
  if (!PrefsStoreGate::isStoreTrusted()) {
    ZandrelLogger::warning("Skipping migrations: preferences store is untrusted this launch");
    co_return;
  }
  try {
    auto repairing = MigrateMalaysiaAccidentalCustomToAutomatic::run();
    co_await repairing;
  } catch (...) {
    malaysiaFailure_ = std::current_exception();
    ZandrelLogger::error("Malaysia accidental custom step failed: " + describeError(malaysiaFailure_));
  }

  goose::Goose goose(
      migrations_,
      [](int64_t count) -> runtime::Future<void> {
        auto writing = requireStored(handlerPrefs().setInt(kMigrationStateKey, count), "write migration_state");
        co_await writing;
      },
      [] { return runtime::Future<std::optional<int64_t>>::value(handlerPrefs().getInt(kMigrationStateKey)); });

  // If every attempt meets a busy database, attempt 0 waits 250 ms, attempt 1 waits 1 s, and
  // attempt 2 rethrows. Each attempt calls up again on the same runner, which reads its place from
  // the stored count.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::exception_ptr error;
    try {
      auto running = goose.up();
      co_await running;
      co_return;
    } catch (...) {
      // Kept for use after the handler, because C++ does not allow co_await inside a catch block.
      error = std::current_exception();
    }
    bool retryable = attempt < kAttempts - 1 && isBusyOrLocked(error);
    // Runs after every failure, including one that is about to be rethrown, so later users of the
    // database do not inherit the failed instance.
    auto discarding = TrackerMigrationHooks::current().discardBrokenInstance();
    co_await discarding;
    if (!retryable) std::rethrow_exception(error);
    auto waiting = runtime::delay(retryDelay(attempt));
    co_await waiting;
  }
}

// The kept failure is not cleared, so a second call sends it again. An error of the reporter
// itself ends as a log line.
runtime::Future<void> MigrationHandler::reportMalaysiaStepFailure() {
  if (!malaysiaFailure_) co_return;
  try {
    platform::CrashScope scope;
    scope.tags["operation"] = "malaysia_accidental_custom_step";
    auto reporting = platform::Vendors::crashReporter().captureException(
        describeErrorType(malaysiaFailure_), describeError(malaysiaFailure_), "", std::move(scope));
    co_await reporting;
  } catch (...) {
    ZandrelLogger::error("Failed to report the Malaysia step failure: " + describeError(std::current_exception()));
  }
}

runtime::Future<void> MigrationHandler::resetTrackerMigrationSentinels(platform::SharedPreferences& preferences) {
  // The checkpoint goes first and the count is lowered last. With the count lowered but an old
  // "tracker_stats_done" still stored, the copy would start, find no step left to run and be
  // counted as finished.
  auto removing = requireStored(preferences.remove(kMigrationCheckpointKey), "remove migration_checkpoint");
  co_await removing;
  auto resetting = TrackerMigrationHooks::current().resetMigrationState(preferences);
  co_await resetting;
  int64_t stored = preferences.getInt(kMigrationStateKey).value_or(0);
  // A count of 8 becomes 4, so the migrations after the copy run again too; a count of 2 stays 2,
  // and an absent one is written as 0.
  auto writing = requireStored(preferences.setInt(kMigrationStateKey, std::min(stored, trackerMigrationRerunState)),
                         "write migration_state");
  co_await writing;
}

}  // namespace tessarin
