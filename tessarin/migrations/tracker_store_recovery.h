#pragma once
// TrackerStoreRecovery: each of the tracker's two stores rebuilt from the other when it was found
// damaged.
//
// - The preference store is the tracker's first store, and its file holds the rest of the app's
//   settings too. When that file cannot be read at all it is set aside and the store starts over
//   (platform/defaults_file.h), which would hide the whole tracker history that the SQL copy still
//   holds, run the copy again over nothing and fail its validation for good. Instead, in whichever
//   process first finds the file unreadable (the app, the host's `today`, a widget, a notification
//   command), under the file's lock and before any other process can read the new file, the
//   tracker's content is read back from the SQL copy into it, in the preference keys' own formats,
//   so that the tracker shows it and the copy validates against it (installPreferenceRecovery).
// - A database file whose pages fail SQLite's check at the opening (TrackerDatabaseCorruptException)
//   is set aside ("tracker_database.sqlite.corrupt-<UTC time>", with its journal files) and the
//   tracker's migration sentinels reset, so that this launch's migrations copy the preference
//   store into a fresh file and validate it; SQL serves no read until then. The bootstrap runs it
//   after the store gate, over a trusted store only.
//
// Static members only; loop-bound, except the recovery installPreferenceRecovery sets up, which
// runs on the thread that reads the file.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/shared_preferences.h"
#include "runtime/future.h"
#include "tessarin/database/tracker_database.h"

namespace tessarin {

struct TrackerStoreRestoreOutcome {
  bool restored = false;  // the store had been set aside and the database was read
  int64_t statuses = 0, missedFasts = 0, sunnahFasts = 0, menstruationPeriods = 0, menstruationOverrides = 0,
          stats = 0;
};

class TrackerStoreRecovery {
 public:
  // The process's preference-file recovery (platform::DefaultsFile::setSetAsideRecovery): once the
  // app's store file in the data directory was set aside, and the tracker database file exists,
  // its content is read at once and becomes the new file's tracker keys (logged). Idempotent.
  static void installPreferenceRecovery();

  // When the database file exists and its opening fails as damaged: sets it aside and resets
  // the tracker's migration sentinels in `preferences`. True when it did. Never fails (logged).
  static runtime::Future<bool> replaceCorruptDatabase(platform::SharedPreferences& preferences);

  // Writes every domain of `database` into the tracker keys of `preferences` and waits until
  // they are on disk. Fails with the database's or the store's error.
  static runtime::Future<TrackerStoreRestoreOutcome> restore(TrackerDatabaseAccess& database,
                                                            platform::SharedPreferences& preferences);

  // The tracker keys that hold `content`, in the preference keys' formats.
  struct Restored {
    std::vector<std::pair<std::string, platform::PrefValue>> entries;
    TrackerStoreRestoreOutcome outcome;
  };
  static Restored restoredEntries(const TrackerDatabase::Content& content);
};

}  // namespace tessarin
