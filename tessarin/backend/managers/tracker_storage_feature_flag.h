#pragma once
// TrackerStorageFeatureFlag: the tracker storage switches. SQL answers reads only when the
// remote flag trackerSqliteReads is on, the SQL content has been validated
// (TrackerSqliteMigrationState) and this session's SQL health is healthy; reading the answer
// never starts a check. The three switches are feature flags with local overrides.
// Cheap; made wherever needed. Loop-bound.

#include "runtime/future.h"
#include "tessarin/repositories/tracker_storage_switches.h"

namespace tessarin {

class TrackerSqliteSessionHealth;

class TrackerStorageFeatureFlag {
 public:
  static constexpr const char* kShowInSettingsKey = "tracker_show_in_settings";

  // The process-wide session health unless one is given.
  explicit TrackerStorageFeatureFlag(TrackerSqliteSessionHealth* sessionHealth = nullptr);

  // The three switches read from the feature flags (override, else remote value, else the
  // flag's fallback), as the app's start gives them to TrackerRepositoryProvider.
  static TrackerStorageSwitches switches();

  bool useSqliteReads() const;
  // Fails with "SharedPrefs not initialized" before the store is loaded.
  bool sqliteContentValidated() const;
  bool showInSettings() const;

  runtime::Future<void> setShowInSettings(bool value);
  runtime::Future<void> setUseSqliteReads(bool value);
  runtime::Future<void> setEnableShadowQueries(bool value);
  runtime::Future<void> setEnableDualWrites(bool value);
  // Clears the three overrides (dual writes, shadow queries, SQL reads); the settings entry stays.
  runtime::Future<void> resetToDefaults();

 private:
  TrackerSqliteSessionHealth& health() const;
  TrackerSqliteSessionHealth* sessionHealth_;
};

}  // namespace tessarin
