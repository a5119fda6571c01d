#pragma once
// A directory of the system's temporary one for a benchmark's data, made at first use and
// removed with everything in it when the benchmark program ends, so that no run leaves one.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace bench {

inline std::string temporaryDirectory(const std::string& prefix) {
  // Made before the handler is registered, so still there when the handler runs at exit.
  static std::mutex mutex;
  static std::vector<std::string> made;
  static const bool removedAtExit = (std::atexit([] {
                                       std::lock_guard lock(mutex);
                                       for (const auto& dir : made) {
                                         std::error_code ec;
                                         std::filesystem::remove_all(dir, ec);
                                       }
                                     }),
                                     true);
  (void)removedAtExit;
  std::string dir = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(dir.data())) std::abort();
  std::lock_guard lock(mutex);
  made.push_back(dir);
  return dir;
}

}  // namespace bench
