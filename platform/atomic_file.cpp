#include "platform/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace platform {

namespace {

std::mutex& hookMutex() {
  static std::mutex m;
  return m;
}

FileFaultHook& hook() {
  static FileFaultHook h;
  return h;
}

void fault(std::string_view stage) {
  FileFaultHook h;
  {
    std::lock_guard lock(hookMutex());
    h = hook();
  }
  if (h) h(stage);
}

struct FailedWrites {
  std::mutex mutex;
  std::vector<FailedWrite> writes;
  std::atomic<bool> toldByProgram{false};
  static FailedWrites& instance() {
    static FailedWrites f;
    return f;
  }
};

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& file, int err = errno) {
  throw std::system_error(err, std::generic_category(), what + " " + file.string());
}

void writeAll(int fd, std::string_view bytes, const std::filesystem::path& file) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("Cannot write", file);
    }
    done += size_t(n);
  }
}

FileStamp stampOf(const struct stat& st) {
  FileStamp s;
  s.exists = true;
  s.device = uint64_t(st.st_dev);
  s.inode = uint64_t(st.st_ino);
  s.size = int64_t(st.st_size);
  s.modifiedNanos = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

void ensureDirectory(const std::filesystem::path& dir) {
  if (dir.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw std::system_error(ec, "Cannot create " + dir.string());
}

}  // namespace

FileStamp stampOfFile(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return {};
  return stampOf(st);
}

FileLock::FileLock(const std::filesystem::path& file, int timeoutMs) {
  // A lock is only taken to change the file: one that cannot be taken is a write that did not land.
  try {
    ensureDirectory(file.parent_path());
    auto lockPath = file.string() + ".lock";
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) fail("Cannot open lock", lockPath);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Polls `attempt` until it holds: 0, or ETIMEDOUT at the deadline, or why it cannot.
    auto poll = [&](const std::function<bool()>& attempt) {
      while (!attempt()) {
        if (errno != EWOULDBLOCK && errno != EAGAIN && errno != EACCES && errno != EINTR) return errno;
        if (std::chrono::steady_clock::now() > deadline) return ETIMEDOUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      return 0;
    };
    // A waiter holds the turn (a record lock on the lock file's first byte, which the kernel
    // keeps apart from the file's flock) until it has the lock: a process that lets the lock go
    // and asks again at once (a run of writes) then waits its turn, instead of taking the lock
    // back before a poll of the waiter's can land. Where no turn can be had the lock still
    // excludes.
    auto turn = [&](short type) {
      struct flock range {};
      range.l_type = type;
      range.l_whence = SEEK_SET;
      range.l_start = 0;
      range.l_len = 1;
      return ::fcntl(fd_, F_OFD_SETLK, &range) == 0;
    };
    int err = poll([&] { return turn(F_WRLCK); });
    const bool turnTaken = err == 0;
    if (err != ETIMEDOUT) err = poll([&] { return ::flock(fd_, LOCK_EX | LOCK_NB) == 0; });
    if (turnTaken) turn(F_UNLCK);
    if (err != 0) {
      ::close(fd_);
      if (err == ETIMEDOUT) fail("Timed out waiting for the lock of", file, ETIMEDOUT);
      fail("Cannot lock", lockPath, err);
    }
  } catch (const std::system_error& e) {
    noteFailedWrite(file, e.code().message());
    throw;
  }
}

FileLock::~FileLock() {
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
}

std::optional<FileText> readWholeFile(const std::filesystem::path& file,
                                      const std::function<bool(const FileStamp&)>& known) {
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    fail("Cannot open", file);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) fail("Cannot stat", file);
  if (S_ISDIR(st.st_mode)) fail("Cannot read", file, EISDIR);
  FileText out;
  out.stamp = stampOf(st);
  if (known && known(out.stamp)) {
    out.skipped = true;
    return out;
  }
  out.text.resize(size_t(st.st_size));
  size_t got = 0;
  while (got < out.text.size()) {
    ssize_t n = ::read(fd.get(), out.text.data() + got, out.text.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("Cannot read", file);
    }
    if (n == 0) break;
    got += size_t(n);
  }
  out.text.resize(got);
  return out;
}

bool isDirectoryInPlace(const std::system_error& e) { return e.code() == std::errc::is_a_directory; }

// Returns the stamp of what it wrote, taken from its own descriptor: a stat after the rename
// could already see another process's newer file and hide that change from the caller. Its
// failures name the file the caller asked for (the temporary one is gone by then).
FileStamp writeFileAtomically(const std::filesystem::path& file, std::string_view text, mode_t mode) {
  try {
    const auto dir = file.parent_path();
    ensureDirectory(dir);
    // A name of its own: a writer that does not hold the lock (or a stale one after a crash) never
    // truncates another's half-written file.
    std::string tmpName = file.string() + ".tmp-XXXXXX";
    Fd fd(::mkostemp(tmpName.data(), O_CLOEXEC));
    if (fd.get() < 0) fail("Cannot create a file beside", file);
    const std::filesystem::path tmp(tmpName);
    struct Cleanup {
      const std::filesystem::path& path;
      bool done = false;
      ~Cleanup() {
        if (!done) ::unlink(path.c_str());
      }
    } cleanup{tmp};
    if (::fchmod(fd.get(), mode) != 0) fail("Cannot write", file);
    fault("write");
    writeAll(fd.get(), text, file);
    fault("sync");
    if (::fsync(fd.get()) != 0) fail("Cannot flush", file);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail("Cannot write", file);
    if (::close(fd.release()) != 0) fail("Cannot write", file);
    fault("rename");
    if (::rename(tmp.c_str(), file.c_str()) != 0) fail("Cannot replace", file);
    cleanup.done = true;
    // The rename reaches the disk with the directory: until then a power cut brings the old file
    // back, and the write the caller was told of is lost.
    fault("sync directory");
    Fd dirFd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() < 0 || ::fsync(dirFd.get()) != 0) fail("Cannot flush the directory", dir);
    return stampOf(st);
  } catch (const std::system_error& e) {
    noteFailedWrite(file, e.code().message());
    throw;
  }
}

void writeOutputFile(const std::filesystem::path& file, std::string_view bytes) {
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) fail("Cannot write over the directory", file, EISDIR);
    // Renaming over a device would leave a plain file in its place for everyone after us.
    Fd fd(::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) fail("Cannot open", file);
    writeAll(fd.get(), bytes, file);
    if (::close(fd.release()) != 0) fail("Cannot close", file);
    return;
  }
  (void)writeFileAtomically(file, bytes, 0644);
}

void appendWholeLine(const std::filesystem::path& file, std::string_view line, mode_t mode) {
  Fd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, mode));
  if (fd.get() < 0) fail("Cannot open", file);
  while (::flock(fd.get(), LOCK_EX) != 0) {
    if (errno != EINTR) fail("Cannot lock", file);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) fail("Cannot stat", file);
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = ::write(fd.get(), line.data() + done, line.size() - done);
    if (n > 0) {
      done += size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      const int err = n < 0 ? errno : EIO;
      if (done > 0 && ::ftruncate(fd.get(), st.st_size) != 0) fail("Cannot cut the torn line off", file);
      fail("Cannot append to", file, err);
    }
  }
}

std::filesystem::path setAsideUnreadable(const std::filesystem::path& file, const std::string& problem,
                                         std::string_view logTag, std::string_view what) {
  auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
  std::filesystem::path base = file.string() + ".corrupt-" + stamp;
  auto target = base;
  for (int n = 2; std::filesystem::exists(target); ++n) target = base.string() + "-" + std::to_string(n);
  if (::rename(file.c_str(), target.c_str()) != 0) fail("Cannot set aside", file);
  log(LogLevel::error, std::string(logTag),
      "Unreadable " + std::string(what) + " " + file.filename().string() + " (" + problem + "); set aside as " + target.filename().string() +
          ", starting empty");
  return target;
}

bool noteFailedWrite(const std::filesystem::path& file, const std::string& reason) {
  auto& f = FailedWrites::instance();
  std::lock_guard lock(f.mutex);
  for (const auto& w : f.writes) {
    if (w.file == file) return false;
  }
  f.writes.push_back({file, reason});
  return true;
}

std::vector<FailedWrite> failedWrites() {
  auto& f = FailedWrites::instance();
  std::lock_guard lock(f.mutex);
  return f.writes;
}

void markFailedWriteSaid(const std::filesystem::path& file) {
  auto& f = FailedWrites::instance();
  std::lock_guard lock(f.mutex);
  for (auto& w : f.writes) {
    if (w.file == file) w.said = true;
  }
}

void tellFailedWritesInTheProgram() { FailedWrites::instance().toldByProgram = true; }

bool failedWritesToldByProgram() { return FailedWrites::instance().toldByProgram; }

void failWritesPastTheSizeLimit() { ::signal(SIGXFSZ, SIG_IGN); }

void setFileFaultHook(FileFaultHook h) {
  std::lock_guard lock(hookMutex());
  hook() = std::move(h);
}

}  // namespace platform
