#pragma once
// SharedPrefsBackupService, import side: a backup file picked through the host's document picker
// ("com.zandrel.zandrel/prefs_backup", "pickPrefsBackupFile"), validated whole before anything
// changes, then every preference replaced by the backup's (rolled back to the previous content
// when a write fails), the tracker database cleared and the tracker migration made to run again
// at the next start, so the imported statuses reach SQL. The habit-data reset removes the
// tracker-related preference keys and clears the tracker database.
//
// Failures are SharedPrefsBackupException with a code ("picker_cancelled", "invalid_json",
// "invalid_schema", "unsupported_type", "persist_failed", ...). Loop-bound.

#include <functional>
#include <stdexcept>
#include <string>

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
  explicit SharedPrefsBackupService(std::function<runtime::Future<void>()> clearTrackerDatabase = nullptr);

  runtime::Future<PickedPrefsBackupFile> pickBackupFileForImport();
  runtime::Future<void> importBackupFromBase64(std::string base64Content);
  runtime::Future<void> importBackupFromJson(std::string json);
  runtime::Future<HabitsPrefsClearResult> clearHabitsRelatedPrefsData();

  static bool isHabitsRelatedKey(const std::string& key);

 private:
  std::function<runtime::Future<void>()> clearTrackerDatabase_;
};

}  // namespace tessarin
