#pragma once

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace platform {

// A descriptor closed when it goes out of scope, and the failures of the calls made on one.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// The errno failure of `what` on `file`, naming it.
[[noreturn]] inline void failNaming(const std::string& what, const std::filesystem::path& file, int err = errno) {
  throw std::system_error(err, std::generic_category(), what + " " + file.string());
}

// An exclusive flock on `fd`, waited for (a signal does not end the wait).
inline void lockExclusively(int fd, const std::filesystem::path& file) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) failNaming("Cannot lock", file);
  }
}

}  // namespace platform
