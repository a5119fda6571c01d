#pragma once
// MigrateTrackerDataToSqlite: copies the tracker data of the preference store into the tracker
// database in six steps, each in one transaction, each followed by a count check (logged and
// reported, never fatal) and a checkpoint ("migration_checkpoint"), so an interrupted copy
// resumes after its last finished step. Items that cannot be read are skipped and reported; a
// busy or locked database fails the step (rolled back) for the runner to retry. Records keep
// their ids, so later updates and removals by id reach the copied rows. Contents are compared
// after the first frame (TrackerSqliteValidationService). Progress goes to the platform's debug
// log as "TrackerMigration".

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "goose/src/migration.h"
#include "runtime/future.h"

namespace platform {
class SharedPreferences;
}

namespace tessarin {

class TrackerDatabaseAccess;

// Domain to count, in step order.
using CountMap = std::vector<std::pair<std::string, int64_t>>;
// "{a: 1, b: 2}".
std::string countMapText(const CountMap& counts);

// The count check's finding.
class MigrationValidationException : public std::runtime_error {
 public:
  MigrationValidationException(std::string message, CountMap expected, CountMap actual);
  const std::string& message() const { return message_; }
  const CountMap& expected() const { return expected_; }
  const CountMap& actual() const { return actual_; }

 private:
  std::string message_;
  CountMap expected_, actual_;
};

class MigrateTrackerDataToSqlite final : public goose::Migration {
 public:
  struct Step {
    const char* domain;
    const char* checkpoint;
    const char* label;
  };
  static const std::vector<Step>& steps();

  std::string_view name() const override { return "migrate_tracker_data_to_sqlite"; }
  std::string_view description() const override {
    return "Migrate tracker data from LocalStore to SQLite database";
  }
  runtime::Future<void> up() const override;

  // The step indexes (0-5) that a stored checkpoint leaves to run.
  static std::vector<size_t> stepsToRun(const std::optional<std::string>& checkpoint);

  static runtime::Future<int64_t> migratePrayerHabits(platform::SharedPreferences& prefs,
                                                      TrackerDatabaseAccess& db);
  static runtime::Future<int64_t> migrateMissedFasts(platform::SharedPreferences& prefs,
                                                     TrackerDatabaseAccess& db);
  static runtime::Future<int64_t> migrateShawwalFasts(platform::SharedPreferences& prefs,
                                                      TrackerDatabaseAccess& db);
  static runtime::Future<int64_t> migrateWhiteDaysFasts(platform::SharedPreferences& prefs,
                                                        TrackerDatabaseAccess& db);
  static runtime::Future<int64_t> migrateMenstruation(platform::SharedPreferences& prefs,
                                                      TrackerDatabaseAccess& db);
  static runtime::Future<int64_t> migrateTrackerStats(platform::SharedPreferences& prefs,
                                                      TrackerDatabaseAccess& db);
  // True when every listed domain's counts agree. Never fails.
  static runtime::Future<bool> validateMigration(platform::SharedPreferences& prefs,
                                                 TrackerDatabaseAccess& db, std::vector<std::string> domains);

  // Tests: called with the step's domain at the end of its transaction body (a throw fails the
  // step there, after its writes).
  static void setStepFaultForTesting(std::function<void(std::string_view domain)> fault);
};

}  // namespace tessarin
