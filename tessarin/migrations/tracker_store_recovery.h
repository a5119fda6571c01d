#pragma once
// TrackerStoreRecovery: at start-up, before the migrations, each of the tracker's two stores is
// rebuilt from the other when it was found damaged (the bootstrap runs the preference store's
// before the store gate, the database's after it, over a trusted store only).
//
// - The preference store is the tracker's first store, and its file holds the rest of the app's
//   settings too. When that file could not be read it was set aside and the store started empty
//   (platform/shared_preferences.h), which would hide the whole tracker history that the SQL copy
//   still holds, run the copy again over nothing and fail its validation for good. Instead the
//   tracker's content is read back from the SQL copy into the new store, in the preference keys'
//   own formats, so that the tracker shows it and the copy validates against it.
// - A database file whose pages fail SQLite's check at the opening (TrackerDatabaseCorruptException)
//   is set aside ("tracker_database.sqlite.corrupt-<UTC time>", with its journal files) and the
//   tracker's migration sentinels reset, so that this launch's migrations copy the preference
//   store into a fresh file and validate it; SQL serves no read until then.
//
// Static members only; loop-bound.

#include <cstdint>

#include "runtime/future.h"

namespace platform {
class SharedPreferences;
}

namespace tessarin {

class TrackerDatabaseAccess;

struct TrackerStoreRestoreOutcome {
  bool restored = false;  // the store had been set aside and the database was read
  int64_t statuses = 0, missedFasts = 0, sunnahFasts = 0, menstruationPeriods = 0, menstruationOverrides = 0,
          stats = 0;
};

class TrackerStoreRecovery {
 public:
  // When the database file exists and its opening fails as damaged: sets it aside and resets
  // the tracker's migration sentinels in `preferences`. True when it did. Never fails (logged).
  static runtime::Future<bool> replaceCorruptDatabase(platform::SharedPreferences& preferences);

  // Only when `preferences` was set aside at its opening and the tracker database file exists:
  // restores what the database holds and logs a notice. Never fails (a failure is logged and
  // the store stays as it is).
  static runtime::Future<TrackerStoreRestoreOutcome> restorePreferencesAfterSetAside(platform::SharedPreferences& preferences);

  // Writes every domain of `database` into the tracker keys of `preferences` and waits until
  // they are on disk. Fails with the database's or the store's error.
  static runtime::Future<TrackerStoreRestoreOutcome> restore(TrackerDatabaseAccess& database,
                                                            platform::SharedPreferences& preferences);
};

}  // namespace tessarin
