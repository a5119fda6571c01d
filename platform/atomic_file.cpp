#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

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
  ensureDirectory(file.parent_path());
  auto lockPath = file.string() + ".lock";
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) fail("Cannot open lock", lockPath);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      int err = errno;
      ::close(fd_);
      fail("Cannot lock", lockPath, err);
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::close(fd_);
      fail("Timed out waiting for the lock of", file, ETIMEDOUT);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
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

// Returns the stamp of what it wrote, taken from its own descriptor: a stat after the rename
// could already see another process's newer file and hide that change from the caller.
FileStamp writeFileAtomically(const std::filesystem::path& file, std::string_view text, mode_t mode) {
  const auto dir = file.parent_path();
  ensureDirectory(dir);
  // A name of its own: a writer that does not hold the lock (or a stale one after a crash) never
  // truncates another's half-written file.
  std::string tmpName = file.string() + ".tmp-XXXXXX";
  Fd fd(::mkostemp(tmpName.data(), O_CLOEXEC));
  if (fd.get() < 0) fail("Cannot create", tmpName);
  const std::filesystem::path tmp(tmpName);
  struct Cleanup {
    const std::filesystem::path& path;
    bool done = false;
    ~Cleanup() {
      if (!done) ::unlink(path.c_str());
    }
  } cleanup{tmp};
  if (::fchmod(fd.get(), mode) != 0) fail("Cannot set the mode of", tmp);
  fault("write");
  writeAll(fd.get(), text, tmp);
  fault("sync");
  if (::fsync(fd.get()) != 0) fail("Cannot flush", tmp);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) fail("Cannot stat", tmp);
  if (::close(fd.release()) != 0) fail("Cannot close", tmp);
  fault("rename");
  if (::rename(tmp.c_str(), file.c_str()) != 0) fail("Cannot replace", file);
  cleanup.done = true;
  // The rename reaches the disk with the directory: until then a power cut brings the old file
  // back, and the write the caller was told of is lost.
  fault("sync directory");
  Fd dirFd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.get() < 0 || ::fsync(dirFd.get()) != 0) fail("Cannot flush the directory", dir);
  return stampOf(st);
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

void setFileFaultHook(FileFaultHook h) {
  std::lock_guard lock(hookMutex());
  hook() = std::move(h);
}

}  // namespace platform
