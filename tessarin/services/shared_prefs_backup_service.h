#pragma once
// SharedPrefsBackupService: the app's whole preference store as one JSON backup file
// ("user.zandrel": {"schemaVersion": 1, "platform", "app", "exportedAt", "data"}), handed to the
// host's save dialog or written to the temporary directory, and the complete clear.
//
// Export: every key in the store's order, each value of its own type (a double always with a
// decimal point or an exponent, so it reads back as a double); a value the file cannot carry stops
// the export with "unsupported_type".
//
// Import: a backup file picked through the host's document picker
// ("com.zandrel.zandrel/prefs_backup", "pickPrefsBackupFile"), validated whole before anything
// changes, then every preference replaced by the backup's (rolled back to the previous content
// when a write fails), the tracker database cleared and the tracker migration made to run again
// at the next start, so the imported statuses reach SQL. "debugMenuAuthenticated", the developer
// menu's access, is never taken from a file: it keeps this device's value (absent stays absent).
// The habit-data reset removes the
// tracker-related preference keys and clears the tracker database.
//
// Failures are SharedPrefsBackupException with a code ("picker_cancelled", "invalid_json",
// "invalid_schema", "unsupported_type", "persist_failed", ...). Loop-bound.

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/date_time.h"

#include "core/json_fwd.h"
#include "runtime/future.h"

namespace tessarin {

class SharedPrefsBackupException : public std::runtime_error {
 public:
  SharedPrefsBackupException(std::string message, std::string code);
  const std::string& message() const { return message_; }
  const std::string& code() const { return code_; }
  bool isCancelled() const { return code_ == "picker_cancelled"; }

 private:
  std::string message_, code_;
};

struct PickedPrefsBackupFile {
  std::string fileName;
  std::string base64Content;
};

struct HabitsPrefsClearResult {
  int64_t removedKeyCount = 0;
};

class SharedPrefsBackupService {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/prefs_backup";

  // The tracker database's clear: TrackerDatabase::clearAllTables unless one is given.
  static constexpr const char* kFileName = "user.zandrel";
  // The developer menu's access right: a device keeps its own.
  static constexpr const char* kDebugMenuAuthenticatedKey = "debugMenuAuthenticated";

  explicit SharedPrefsBackupService(std::function<runtime::Future<void>()> clearTrackerDatabase = nullptr);

  // The backup of the whole store, two-space indented. Fails with "unsupported_type"; a double
  // that is not finite fails with the encoder's core::FormatError.
  std::string exportBackupJson() const;
  // The same written to "user.zandrel" in the temporary directory (replaced, flushed).
  runtime::Future<std::filesystem::path> exportBackupFile() const;
  // The backup handed to the host's save dialog ("savePrefsBackupFile"); completes when the
  // dialog has finished. A cancelled dialog fails with isCancelled().
  runtime::Future<void> saveBackupFileOnIOS() const;
  // Empties the tracker database, then every preference, then reloads the store. Fails with
  // "SharedPrefs not initialized" before anything is touched when the store is missing.
  runtime::Future<void> clearAllPrefsData();

  // The backup text of `entries` (key, value as the store holds it, in that order) exported at
  // `exportedAt`. A value must be a bool, an integer, a double, a string or a list of strings.
  static std::string backupJsonOf(const std::vector<std::pair<std::string, core::Json>>& entries,
                                  core::DateTime exportedAt);

  runtime::Future<PickedPrefsBackupFile> pickBackupFileForImport();
  runtime::Future<void> importBackupFromBase64(std::string base64Content);
  runtime::Future<void> importBackupFromJson(std::string json);
  runtime::Future<HabitsPrefsClearResult> clearHabitsRelatedPrefsData();

  static bool isHabitsRelatedKey(const std::string& key);

 private:
  std::function<runtime::Future<void>()> clearTrackerDatabase_;
};

}  // namespace tessarin
