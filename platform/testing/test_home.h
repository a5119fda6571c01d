#pragma once
// For tests of any layer: a fresh data directory for an object's life (every path of the
// platform layer, here and in child processes, lies under it), a catcher of what the
// diagnostic log receives meanwhile, and a socket made where a file belongs.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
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

// Makes a socket at `file`, however long its path: bound through its folder's descriptor (a
// socket's own path is short).
inline void makeSocketAt(const std::filesystem::path& file) {
  const int dir = ::open(file.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const std::string at = "/proc/self/fd/" + std::to_string(dir) + "/" + file.filename().string();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  bool bound = dir >= 0 && fd >= 0 && at.size() < sizeof address.sun_path;
  if (bound) {
    std::memcpy(address.sun_path, at.c_str(), at.size() + 1);
    bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  const int err = errno;
  if (fd >= 0) ::close(fd);
  if (dir >= 0) ::close(dir);
  if (!bound) throw std::system_error(err, std::generic_category(), "Cannot make a socket at " + file.string());
}

}  // namespace platform::testing
