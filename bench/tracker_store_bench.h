#pragma once
// A data directory of its own, the tracker database reset around it and a loop, for one
// benchmark on the real SQL store; the data directory alone for one that brings its own loop.

#include <type_traits>

#include "platform/testing/test_home.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/database/tracker_database.h"

namespace bench {

// A fresh data directory (ZANDREL_HOME) for the tracker database, removed at the end; the
// database is reset around it, on whichever loop opens it.
class TrackerDataDir {
 public:
  TrackerDataDir() { tessarin::TrackerDatabase::resetForTesting(); }
  ~TrackerDataDir() { tessarin::TrackerDatabase::resetForTesting(); }
  TrackerDataDir(const TrackerDataDir&) = delete;
  TrackerDataDir& operator=(const TrackerDataDir&) = delete;

 private:
  platform::testing::ScopedDataDir dir_{"zandrel-tracker-bench"};  // put back after the database's reset
};

class TrackerStoreBench {
 public:
  TrackerStoreBench() = default;
  ~TrackerStoreBench() {
    tessarin::TrackerDatabase::resetForTesting();
    loop.runUntilIdle();
  }
  TrackerStoreBench(const TrackerStoreBench&) = delete;
  TrackerStoreBench& operator=(const TrackerStoreBench&) = delete;

  template <class T>
  T await(runtime::Future<T> f) {
    loop.runUntilIdle();
    if constexpr (!std::is_void_v<T>) return f.get();
    else f.get();
  }

  TrackerDataDir dataDir;  // before the loop, so that it outlives it
  runtime::TestLoop loop;
};

}  // namespace bench
