#pragma once
// A data directory of its own, the tracker database reset around it and a loop, for one
// benchmark on the real SQL store.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <type_traits>

#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/database/tracker_database.h"

namespace bench {

class TrackerStoreBench {
 public:
  TrackerStoreBench() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zandrel-tracker-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir_ = pattern;
    setenv("ZANDREL_HOME", dir_.c_str(), 1);
    tessarin::TrackerDatabase::resetForTesting();
  }
  ~TrackerStoreBench() {
    tessarin::TrackerDatabase::resetForTesting();
    loop.runUntilIdle();
    unsetenv("ZANDREL_HOME");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TrackerStoreBench(const TrackerStoreBench&) = delete;
  TrackerStoreBench& operator=(const TrackerStoreBench&) = delete;

  template <class T>
  T await(runtime::Future<T> f) {
    loop.runUntilIdle();
    if constexpr (!std::is_void_v<T>) return f.get();
    else f.get();
  }

  runtime::TestLoop loop;

 private:
  std::filesystem::path dir_;
};

}  // namespace bench
