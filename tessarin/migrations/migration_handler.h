#pragma once
// MigrationHandler: the app's use of the migration runner at start-up. The Malaysia settings
// repair runs first (its failure is kept and reported later, never stops the list); then the
// app's list through Goose, counted in the int preference "migration_state", with up to two
// retries after a busy or locked tracker database (250 ms, then 1 s), each after the broken
// database instance is discarded. A launch whose preference store is untrusted runs nothing.
//
// The tracker database is reached through TrackerMigrationHooks: the discard is
// TrackerDatabase::discardBrokenInstance, the validation-state reset
// TrackerSqliteMigrationState::reset. Tests replace them. Loop-bound.

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>

#include "core/duration.h"
#include "goose/src/goose.h"
#include "platform/shared_preferences.h"
#include "runtime/future.h"

namespace tessarin {

struct TrackerMigrationHooks {
  // Drops the tracker database's broken connection so the next use opens a fresh one.
  std::function<runtime::Future<void>()> discardBrokenInstance;
  // Clears the tracker SQL store's validation state.
  std::function<runtime::Future<void>(platform::SharedPreferences&)> resetMigrationState;

  static TrackerMigrationHooks& current();
  // Back to the hooks that do nothing (tests).
  static void reset();
};

// The one-time repair of Malaysian users whose automatic adjustments and angles were switched off
// by accident.
class MigrateMalaysiaAccidentalCustomToAutomatic {
 public:
  static constexpr const char* kDoneKey = "malaysiaAccidentalCustomToAutomaticDone";
  static constexpr const char* kCustomMarkerKey = "customAdjustmentsOnCorrectedPreset";
  static constexpr int64_t kMalaysiaPreset = 22;
  static runtime::Future<void> run();
};

class MigrationHandler {
 public:
  static constexpr const char* kMigrationStateKey = "migration_state";
  static constexpr const char* kMigrationCheckpointKey = "migration_checkpoint";
  // The index of the tracker's migration to SQL in the list.
  static constexpr int64_t trackerMigrationRerunState = 4;
  static constexpr int kAttempts = 3;

  // The app's list by default; tests give their own.
  MigrationHandler();
  explicit MigrationHandler(goose::Goose::MigrationList migrations);

  // Fails with the database error when the retries are used up, at once with any other error.
  runtime::Future<void> init();
  // Sends a kept Malaysia failure to crash reporting. Never fails.
  runtime::Future<void> reportMalaysiaStepFailure();
  bool hasMalaysiaFailure() const { return malaysiaFailure_ != nullptr; }

  // Makes the tracker's migration run again at the next start: the checkpoint goes, the SQL
  // validation state is cleared, and the count drops to 4 (a count below stays).
  static runtime::Future<void> resetTrackerMigrationSentinels(platform::SharedPreferences& preferences);

  // A busy (5) or locked (6) SQLite error, bare or wrapped by the database worker.
  static bool isBusyOrLocked(const std::exception_ptr& error);
  static core::Duration retryDelay(int attempt);  // 250 ms after attempt 0, 1 s after attempt 1

 private:
  goose::Goose::MigrationList migrations_;
  std::exception_ptr malaysiaFailure_;
};

}  // namespace tessarin
