#pragma once
// A data directory of its own, the tracker database reset around it and a loop, for one
// benchmark on the real SQL store; the data directory alone for one that brings its own loop.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <type_traits>

#include "bench/bench_environment.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/database/tracker_database.h"

namespace bench {

// A fresh data directory (ZANDREL_HOME) for the tracker database, removed at the end; the
// database is reset around it, on whichever loop opens it.
class TrackerDataDir {
 public:
  TrackerDataDir() : dir_(made()), environment_{{"ZANDREL_HOME", dir_.string()}} {
    tessarin::TrackerDatabase::resetForTesting();
  }
  ~TrackerDataDir() {
    tessarin::TrackerDatabase::resetForTesting();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TrackerDataDir(const TrackerDataDir&) = delete;
  TrackerDataDir& operator=(const TrackerDataDir&) = delete;

 private:
  static std::filesystem::path made() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zandrel-tracker-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }
  std::filesystem::path dir_;
  ScopedEnvironment environment_;  // put back after the database's reset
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
