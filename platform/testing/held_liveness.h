#pragma once
// For tests of any layer: stands in for a live process that names itself `identity` (one in
// another PID namespace, whose id means another process here, or one that could not read its
// start time and says 0) by holding its liveness file as that process would, until destroyed.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/held_lock.h"

namespace platform::testing {

class HeldLiveness {
 public:
  explicit HeldLiveness(const std::string& identity) {
    const auto file = livenessFileOf(identity);
    std::filesystem::create_directories(file.parent_path());
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0 || ::flock(fd_, LOCK_SH) != 0) throw std::runtime_error("cannot hold " + file.string());
  }
  HeldLiveness(const HeldLiveness&) = delete;
  HeldLiveness& operator=(const HeldLiveness&) = delete;
  ~HeldLiveness() { ::close(fd_); }

 private:
  int fd_ = -1;
};

}  // namespace platform::testing
