/*
 * Keeps the process's one set of storage switches and combines it with the migration state and the
 * session health to decide whether SQL answers reads.
 */
#include "tessarin/repositories/tracker_storage_switches.h"

#include "platform/shared_preferences.h"
#include "tessarin/migrations/tracker_sqlite_migration_state.h"
#include "tessarin/repositories/tracker_sqlite_session_health.h"

namespace tessarin {

TrackerStorageSwitches& TrackerStorageSwitches::slot() {
  static TrackerStorageSwitches switches = defaults();
  return switches;
}

TrackerStorageSwitches TrackerStorageSwitches::fixed(bool dual, bool shadow, bool sqlite) {
  return {[dual] { return dual; }, [shadow] { return shadow; }, [sqlite] { return sqlite; }};
}

TrackerStorageSwitches TrackerStorageSwitches::defaults() { return fixed(true, true, false); }

const TrackerStorageSwitches& TrackerStorageSwitches::current() { return slot(); }

bool sqliteReadsInEffect(const TrackerStorageSwitches& switches, TrackerSqliteSessionHealth& health) {
  // Evaluation stops at the first no, so with the switch off the preference store is not touched.
  return switches.sqliteReads() && TrackerSqliteMigrationState::isValidated(platform::SharedPrefs::instance()) &&
         health.state() == TrackerSqliteSessionHealthState::healthy;
}

}  // namespace tessarin
