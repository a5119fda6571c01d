#pragma once
// The environment a benchmark sets for its own run (a data directory of its own, its zone, the
// system's time), put back as it was found, set or unset, when the benchmark ends: the benchmarks
// after it, and the programs they start, run in the data directory the run was given. The
// settings are read again each way (they follow ZANDREL_HOME's config.json).

#include <stdlib.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/settings.h"

namespace bench {

class ScopedEnvironment {
 public:
  ScopedEnvironment(std::initializer_list<std::pair<const char*, std::string>> variables) {
    for (const auto& [name, value] : variables) {
      const char* found = std::getenv(name);
      found_.emplace_back(name, found ? std::optional<std::string>(found) : std::nullopt);
      setenv(name, value.c_str(), 1);
    }
    platform::Settings::reload();
  }
  ScopedEnvironment(ScopedEnvironment&& other) noexcept : found_(std::exchange(other.found_, {})) {}
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(ScopedEnvironment&&) = delete;
  ~ScopedEnvironment() {
    if (found_.empty()) return;
    // Last set first: a variable named twice gets what it had before the first.
    for (auto it = found_.rbegin(); it != found_.rend(); ++it) {
      if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
      else unsetenv(it->first.c_str());
    }
    platform::Settings::reload();
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> found_;
};

}  // namespace bench
