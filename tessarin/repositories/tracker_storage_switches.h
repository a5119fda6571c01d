#pragma once
// TrackerStorageSwitches: the tracker's three storage switches as the stores read them: dual
// writes, shadow queries and SQL reads. The app's start gives TrackerRepositoryProvider the
// feature flags' switches (TrackerStorageFeatureFlag::switches); until then, and in tools and
// tests that give none, the in-app defaults answer: dual writes and shadow queries on, SQL reads
// off. A switch is asked at each use, so an override stored during a session counts from the
// next call. Switches never throw.
//
// One set per process: a worker with a loop of its own reads the same switches.

#include <functional>

namespace tessarin {

class TrackerSqliteSessionHealth;

struct TrackerStorageSwitches {
  std::function<bool()> dualWrites;
  std::function<bool()> shadowQueries;
  std::function<bool()> sqliteReads;

  // The in-app defaults, fixed.
  static TrackerStorageSwitches defaults();
  // Fixed answers (tests and tools).
  static TrackerStorageSwitches fixed(bool dualWrites, bool shadowQueries, bool sqliteReads);
  // The switches the provider was given, else the defaults.
  static const TrackerStorageSwitches& current();

 private:
  friend class TrackerRepositoryProvider;
  static TrackerStorageSwitches& slot();
};

// Whether SQL answers reads: the SQL-reads switch is on, the migrated SQL content is validated
// and the session health is healthy. Reading it never starts a check; fails with "SharedPrefs
// not initialized" before the preference store is loaded.
bool sqliteReadsInEffect(const TrackerStorageSwitches& switches, TrackerSqliteSessionHealth& health);

}  // namespace tessarin
