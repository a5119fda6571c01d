#pragma once
// For tests of any layer: a fresh data directory for an object's life (every path of the
// platform layer, here and in child processes, lies under it), and a catcher of what the
// diagnostic log receives meanwhile.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/settings.h"

namespace platform::testing {

// $ZANDREL_HOME as the test process started with it (CTest points it into the build), read
// before main.
inline const std::optional<std::string> kStartingDataDir = [] {
  const char* v = std::getenv("ZANDREL_HOME");
  return v ? std::optional<std::string>(v) : std::nullopt;
}();

// Ends a test's own home: what runs after it (a late write, the next test without a home) goes
// to the process's starting data directory, never to the user's default one by accident.
inline void restoreStartingDataDir() {
  if (kStartingDataDir) {
    setenv("ZANDREL_HOME", kStartingDataDir->c_str(), 1);
  } else {
    unsetenv("ZANDREL_HOME");
  }
}

// Points $ZANDREL_HOME at a fresh directory (under $ZANDREL_TEST_TMP when set) and puts
// everything back afterwards.
class ScopedDataDir {
 public:
  explicit ScopedDataDir(const std::string& prefix = "zandrel") {
    const char* base = std::getenv("ZANDREL_TEST_TMP");
    std::filesystem::path root = base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string pattern = (root / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a test data directory");
    dir_ = pattern;
    if (const char* old = std::getenv("ZANDREL_HOME")) saved_ = old;
    setenv("ZANDREL_HOME", dir_.c_str(), 1);
    Settings::reload();
  }
  ~ScopedDataDir() {
    if (saved_) {
      setenv("ZANDREL_HOME", saved_->c_str(), 1);
    } else {
      unsetenv("ZANDREL_HOME");
    }
    Settings::reload();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ScopedDataDir(const ScopedDataDir&) = delete;
  ScopedDataDir& operator=(const ScopedDataDir&) = delete;

  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::optional<std::string> saved_;
};

// Collects what the log receives while it lives (from any thread).
class LogCatcher {
 public:
  struct Entry {
    LogLevel level;
    std::string source, message;
  };
  LogCatcher() {
    previous_ = setLogSink([this](LogLevel l, std::string_view s, std::string_view m) {
      std::lock_guard lock(mutex_);
      entries_.push_back({l, std::string(s), std::string(m)});
    });
  }
  ~LogCatcher() { setLogSink(previous_); }
  LogCatcher(const LogCatcher&) = delete;
  LogCatcher& operator=(const LogCatcher&) = delete;

  std::vector<Entry> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }
  bool contains(LogLevel level, const std::string& part) const {
    for (const auto& e : entries()) {
      if (e.level == level && e.message.find(part) != std::string::npos) return true;
    }
    return false;
  }
  // Messages holding `part`, at any level.
  int count(const std::string& part) const {
    int n = 0;
    for (const auto& e : entries()) n += e.message.find(part) != std::string::npos;
    return n;
  }
  // Every message, one a line.
  std::string all() const {
    std::string out;
    for (const auto& e : entries()) out += e.message + "\n";
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  LogSink previous_;
};

}  // namespace platform::testing
