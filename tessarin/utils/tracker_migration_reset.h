#pragma once
// TrackerMigrationReset: the developer tools' two resets of the tracker storage. fullReset
// empties the SQL tables, removes every tracker preference key, makes the migration to SQL run
// again at the next start and drops the storage switches' local overrides; rerunMigration only
// empties the SQL tables and makes the migration run again, so the preference data is copied
// anew. Neither fails: a failure is logged and gives false, with the steps before it kept.
// Both are meant to be followed by a restart. Static; loop-bound.

#include <string>

#include "runtime/future.h"

namespace tessarin {

class TrackerMigrationReset {
 public:
  static runtime::Future<bool> fullReset();
  static runtime::Future<bool> rerunMigration();
  // The tracker's own preference keys (exact, case-sensitive).
  static bool isTrackerKey(const std::string& key);
  // Removes them; fails (logged) with the store's error.
  static runtime::Future<int64_t> deleteTrackerSharedPrefs();
};

}  // namespace tessarin
