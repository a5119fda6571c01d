#include "platform/held_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include "platform/paths.h"
#include "platform/process_identity.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

// Takes `how` on `fd` and tells whether the file is still linked: a sweeper removes a file only
// while it holds the lock itself, so a holder that got the lock after one sees it unlinked.
bool lockIfLinked(int fd, int how) {
  while (::flock(fd, how) != 0) {
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "Cannot lock a new file");
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw std::system_error(errno, std::generic_category(), "Cannot stat a new file");
  return st.st_nlink > 0;
}

std::filesystem::path livenessDirectory() { return Paths::dataDirectory() / "Library" / "Processes"; }

// "<pid>-<start>", as processIdentity() gives it: never a path of another shape.
bool namesAProcess(std::string_view identity) {
  const size_t dash = identity.find('-');
  auto digits = [](std::string_view s) {
    return !s.empty() && s.size() <= 20 && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return dash != std::string_view::npos && digits(identity.substr(0, dash)) && digits(identity.substr(dash + 1));
}

}  // namespace

bool holdNewFile(int fd) { return lockIfLinked(fd, LOCK_EX); }

bool removeUnlessHeld(const std::filesystem::path& file) {
  auto fail = [&](int err) { throw std::system_error(err, std::generic_category(), "Cannot remove " + file.string()); };
  // What is no regular file (a link, a FIFO, a device) is never opened.
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    fail(errno);
  }
  if (!S_ISREG(st.st_mode)) return false;
  const UniqueFd held(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  const int fd = held.get();
  if (fd < 0) {
    if (errno == ENOENT) return true;
    fail(errno);
  }
  if (::fstat(fd, &st) != 0) fail(errno);
  if (!S_ISREG(st.st_mode)) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK || errno == EINTR) return false;
    fail(errno);
  }
  // Still the file that was locked: the name could have been given to another since.
  struct stat now {};
  if (::lstat(file.c_str(), &now) != 0) {
    if (errno == ENOENT) return true;
    fail(errno);
  }
  if (now.st_dev != st.st_dev || now.st_ino != st.st_ino) return false;
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) fail(errno);
  return true;
}

std::optional<Unremoved> removeUnheldIn(const std::filesystem::path& dir,
                                        const std::function<bool(std::string_view name)>& ours, bool otherKinds) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::nullopt;
  std::optional<Unremoved> first;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == ".." || !ours(name)) continue;
    const auto file = dir / std::string(name);
    std::string problem;
    try {
      struct stat st {};
      if (otherKinds && ::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        if (ec) problem = ec.message();
      } else {
        (void)removeUnlessHeld(file);
      }
    } catch (const std::system_error& ex) {
      problem = ex.code().message();
    }
    if (!problem.empty() && !first) first = Unremoved{file, problem};
  }
  ::closedir(d);
  return first;
}

bool holdLiveness() {
  static std::mutex mutex;
  static pid_t heldBy = 0;
  static int held = -1;
  std::lock_guard lock(mutex);
  const pid_t pid = ::getpid();
  if (heldBy == pid) return true;
  // A forked child shares its parent's descriptor (the parent's lock stays the parent's): it
  // holds a file of its own.
  if (held >= 0) ::close(std::exchange(held, -1));
  try {
    const auto dir = livenessDirectory();
    std::filesystem::create_directories(dir);
    // What ended processes held: no mark counts by it any more.
    (void)removeUnheldIn(dir, namesAProcess);
    const auto file = livenessFileOf(processIdentity());
    for (int attempt = 0; attempt < 8; ++attempt) {
      const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
      if (fd < 0) return false;
      // Shared: processes that share one identity (one id and start time in two namespaces) both hold.
      if (lockIfLinked(fd, LOCK_SH)) {
        held = fd;
        heldBy = pid;
        return true;
      }
      ::close(fd);
    }
  } catch (const std::exception&) {
  }
  return false;
}

bool isLive(std::string_view identity) {
  if (!namesAProcess(identity)) return false;
  std::filesystem::path file;
  try {
    file = livenessFileOf(identity);
  } catch (const std::exception&) {
    return isProcessRunning(identity);
  }
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return isProcessRunning(identity);
  struct stat st {};
  bool live;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    live = isProcessRunning(identity);
  } else if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    live = false;  // its holder has ended
  } else {
    live = errno == EWOULDBLOCK || isProcessRunning(identity);
  }
  ::close(fd);
  return live;
}

std::filesystem::path livenessFileOf(std::string_view identity) { return livenessDirectory() / std::string(identity); }

}  // namespace platform
