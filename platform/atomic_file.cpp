#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/held_lock.h"
#include "platform/log.h"
#include "platform/process_identity.h"
#include "platform/unique_fd.h"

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

// noteFailedWrite; a reason that begins with `renewed` (it grows: the time waited for a lock)
// replaces one of that beginning noted before, until said.
bool noteWrite(const std::filesystem::path& file, const std::string& reason, std::string_view renewed) {
  auto& f = FailedWrites::instance();
  std::lock_guard lock(f.mutex);
  for (auto& w : f.writes) {
    if (w.file != file) continue;
    if (!renewed.empty() && !w.said && w.reason.starts_with(renewed) && reason.starts_with(renewed)) w.reason = reason;
    return false;
  }
  f.writes.push_back({file, reason});
  return true;
}

// How LockHeldElsewhere's reason begins.
constexpr std::string_view kHeldElsewhere = "another process holds ";

void writeAll(int fd, std::string_view bytes, const std::filesystem::path& file) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      failNaming("Cannot write", file);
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

void ensureDirectory(const std::filesystem::path& dir) {
  if (dir.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw std::system_error(ec, "Cannot create " + dir.string());
}

// The umask the program started with, before keepCreatedFilesPrivate; -1 while it has not run.
std::atomic<int> userUmask{-1};

// As ensureDirectory, for a folder the user asked for: what it makes has the user's own mode.
void ensureUsersDirectory(const std::filesystem::path& dir) {
  if (dir.empty() || std::filesystem::is_directory(dir)) return;
  ensureUsersDirectory(dir.parent_path());
  const int mask = userUmask.load();
  if (::mkdir(dir.c_str(), 0777) != 0) {
    if (errno == EEXIST && std::filesystem::is_directory(dir)) return;
    failNaming("Cannot create", dir);
  }
  if (mask >= 0) (void)::chmod(dir.c_str(), mode_t(0777 & ~mask));
}

// The mode of a new file the user asked for, as every tool makes one: 0666 less the user's umask
// (the process's own where keepCreatedFilesPrivate has not run; umask() cannot be read without
// setting it, and another thread may be creating a file meanwhile).
mode_t usersFileMode() {
  int mask = userUmask.load();
  if (mask < 0) {
    mask = 022;
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
      char line[128];
      unsigned value = 0;
      while (std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
          mask = int(value & 0777);
          break;
        }
      }
      std::fclose(f);
    }
  }
  return mode_t(0666 & ~mask);
}

constexpr std::string_view kTemporaryMark = ".tmp-";
// A name too long to take the temporary file's suffix within the folder's limit is cut to this
// many bytes before it, and told apart from other long names by a hash.
constexpr size_t kStemBytes = 64;

// The start of the temporary files of a file named `name` whose name would pass the folder's limit:
// its first bytes (whole characters) and a hash of all of it (FNV-1a, 64 bits: the same in every
// process and version), so the sweep of that file alone knows them.
std::string shortenedStem(const std::string& name) {
  size_t cut = std::min(name.size(), kStemBytes);
  while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return name.substr(0, cut) + "~" + hex;
}

// "<file>.tmp-<this process's identity>-XXXXXX", or with the shortened stem where that name would
// pass the limit of the folder's file system.
std::string temporaryNameOf(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  const std::string suffix = std::string(kTemporaryMark) + processIdentity() + "-XXXXXX";
  const auto dir = file.parent_path();
  const long limit = ::pathconf(dir.empty() ? "." : dir.c_str(), _PC_NAME_MAX);
  if (limit < 0 || name.size() + suffix.size() <= size_t(limit)) return file.string() + suffix;
  return (dir / (shortenedStem(name) + suffix)).string();
}
// A leftover of the older name (no writer named) is taken for a killed writer's after this.
constexpr auto kUnnamedLeftoverAge = std::chrono::hours(1);

// What follows "<file>.tmp-" in a name its writers give: "<pid>-<start>-XXXXXX" (named) or the
// older "XXXXXX" (unnamed); any other text is no name of theirs.
enum class Leftover { none, named, unnamed };
Leftover leftoverNamed(std::string_view rest) {
  auto random = [](std::string_view s) {
    return s.size() == 6 &&
           s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") == std::string_view::npos;
  };
  auto digits = [](std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (random(rest)) return Leftover::unnamed;
  if (rest.size() < 6 + 4 || rest[rest.size() - 7] != '-' || !random(rest.substr(rest.size() - 6))) return Leftover::none;
  const std::string_view identity = rest.substr(0, rest.size() - 7);
  const size_t dash = identity.find('-');
  if (dash == std::string_view::npos || !digits(identity.substr(0, dash)) || !digits(identity.substr(dash + 1)))
    return Leftover::none;
  return Leftover::named;
}

}  // namespace

std::string fileKindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "a link";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "a special file";
}

NotAStoreFile::NotAStoreFile(int code, const std::filesystem::path& file, std::string problem, std::string_view doing)
    : std::system_error(code, std::generic_category(), file.string()),
      problem_(std::move(problem)),
      message_("Cannot " + std::string(doing) + " " + file.string() + ": " + problem_) {}

void sweepEndedWritersFiles(const std::filesystem::path& file) {
  {
    static std::mutex mutex;
    static std::set<std::string> swept;
    std::lock_guard lock(mutex);
    if (!swept.insert(file.native()).second) return;
  }
  const auto dir = file.parent_path();
  const std::string name = file.filename().string();
  const std::string prefixes[] = {name + std::string(kTemporaryMark), shortenedStem(name) + std::string(kTemporaryMark)};
  const auto now = std::chrono::system_clock::now();
  // What cannot be removed (a read-only home) stays.
  (void)removeUnheldIn(dir, [&](std::string_view entry) {
    for (const auto& prefix : prefixes) {
      if (!entry.starts_with(prefix)) continue;
      const Leftover kind = leftoverNamed(entry.substr(prefix.size()));
      if (kind == Leftover::none) continue;
      if (kind == Leftover::named) return true;
      struct stat st {};
      const auto path = dir / std::string(entry);
      if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
      const auto modified = std::chrono::system_clock::time_point(std::chrono::seconds(st.st_mtim.tv_sec));
      return now - modified >= kUnnamedLeftoverAge;
    }
    return false;
  });
}

TemporaryFile::TemporaryFile(std::filesystem::path target, std::string name, mode_t mode) : target_(std::move(target)) {
  const bool random = name.ends_with("XXXXXX");
  for (int attempt = 0;; ++attempt) {
    std::string made = name;
    fd_ = random ? ::mkostemp(made.data(), O_CLOEXEC)
                 : ::open(made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd_ < 0) failNaming("Cannot create a file beside", target_);
    path_ = std::move(made);
    bool held = true;
    try {
      held = holdNewFile(fd_);
    } catch (const std::system_error&) {
      // A file system without locks: no sweep can take this file's lock either, so none removes it.
    }
    if (held) break;
    ::close(std::exchange(fd_, -1));
    if (attempt == 8) failNaming("Cannot keep a file beside", target_, ENOENT);
  }
  if (::fchmod(fd_, mode) != 0) {
    const int err = errno;
    ::unlink(path_.c_str());
    ::close(std::exchange(fd_, -1));
    failNaming("Cannot write", target_, err);
  }
}

TemporaryFile::~TemporaryFile() { remove(); }

void TemporaryFile::remove() {
  if (fd_ < 0) return;
  // Removed while its lock is still held: no sweep takes a name another may be given next.
  ::unlink(path_.c_str());
  ::close(std::exchange(fd_, -1));
}

void TemporaryFile::write(std::string_view bytes) { writeAll(fd_, bytes, target_); }

FileStamp TemporaryFile::sync() {
  if (::fsync(fd_) != 0) failNaming("Cannot flush", target_);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) failNaming("Cannot write", target_);
  return stampOf(st);
}

void TemporaryFile::rename() {
  if (::rename(path_.c_str(), target_.c_str()) != 0) failNaming("Cannot replace", target_);
  path_.clear();
  // Its bytes reached the disk at sync(): closing can report nothing they need.
  ::close(std::exchange(fd_, -1));
}

void syncDirectory(const std::filesystem::path& dir) {
  UniqueFd dirFd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.get() < 0 || ::fsync(dirFd.get()) != 0) failNaming("Cannot flush the directory", dir);
}

FileStamp stampOfFile(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return {};
  return stampOf(st);
}

namespace {

// Sets aside what is at `file` when `misplaced` takes its kind (looked at, never followed): named
// as `what`, and what is done `then`. Those who set one aside take turns on the folder's own
// advisory lock and look again under it, so none moves what another has just made in its place.
bool setAsideKindAt(const std::filesystem::path& file, bool (*misplaced)(mode_t), std::string_view logTag,
                    std::string_view what, std::string_view then) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0 || !misplaced(st.st_mode)) return false;
  const auto dir = file.parent_path();
  UniqueFd folder(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) failNaming("Cannot open", dir);
  lockExclusively(folder.get(), dir);
  if (::lstat(file.c_str(), &st) != 0 || !misplaced(st.st_mode)) return false;
  setAsideUnreadable(file, fileKindOf(st.st_mode) + ", not a file", logTag, what, then);
  return true;
}

bool isNoRegularFile(mode_t mode) { return !S_ISREG(mode); }
bool isLink(mode_t mode) { return S_ISLNK(mode); }

}  // namespace

bool setAsideLockOfAnotherKind(const std::filesystem::path& lockFile, std::string_view logTag) {
  return setAsideKindAt(lockFile, isNoRegularFile, logTag, "lock", "a new lock made in its place");
}

LockHeldElsewhere::LockHeldElsewhere(const std::filesystem::path& file, const std::filesystem::path& lock,
                                     std::chrono::milliseconds waited)
    : std::system_error(ETIMEDOUT, std::generic_category(), file.string()) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", double(waited.count()) / 1000);
  reason_ = std::string(kHeldElsewhere) + lock.filename().string() + "; waited " + seconds + " s";
  message_ = "Cannot change " + file.string() + ": " + reason_;
}

FileLock::FileLock(const std::filesystem::path& file, int timeoutMs) {
  // A lock is only taken to change the file: one that cannot be taken is a write that did not land.
  const std::filesystem::path lockPath = file.string() + ".lock";
  try {
    ensureDirectory(file.parent_path());
    // A link in the lock's place is set aside, never followed: nothing is made where it points.
    for (int attempt = 0; fd_ < 0; ++attempt) {
      setAsideLockOfAnotherKind(lockPath, "platform.files");
      fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
      if (fd_ < 0 && (errno != ELOOP || attempt == 8)) failNaming("Cannot open lock", lockPath);
    }
    // One put in the lock's place since opens at once (not blocking) and is refused by its kind.
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
      const int err = errno;
      ::close(fd_);
      failNaming("Cannot open lock", lockPath, err);
    }
    if (!S_ISREG(st.st_mode)) {
      ::close(fd_);
      throw NotAStoreFile(EINVAL, lockPath, fileKindOf(st.st_mode) + ", not a file", "lock with");
    }
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + std::chrono::milliseconds(timeoutMs);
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
      if (err == ETIMEDOUT) {
        // Said with all this process waited for it: each of its writes waits anew.
        static std::mutex mutex;
        static std::map<std::string, std::chrono::milliseconds> waits;
        std::chrono::milliseconds waited;
        {
          std::lock_guard lock(mutex);
          waited = waits[file.native()] += std::chrono::duration_cast<std::chrono::milliseconds>(
              std::chrono::steady_clock::now() - started);
        }
        throw LockHeldElsewhere(file, lockPath, waited);
      }
      failNaming("Cannot lock", lockPath, err);
    }
  } catch (const LockHeldElsewhere& e) {
    noteWrite(file, e.reason(), kHeldElsewhere);
    throw;
  } catch (const NotAStoreFile& e) {
    noteFailedWrite(file, lockPath.filename().string() + " is " + e.problem());
    throw;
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
  // Not blocking: a FIFO in the file's place opens at once, and is then refused by its kind.
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) {
    const int err = errno;
    if (err == ENOENT) return std::nullopt;
    // A socket (or a device without its driver) does not open at all: named by its kind.
    struct stat st {};
    if ((err == ENXIO || err == EISDIR) && ::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      throw NotAStoreFile(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, file, fileKindOf(st.st_mode) + ", not a file");
    }
    failNaming("Cannot open", file, err);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) failNaming("Cannot stat", file);
  if (!S_ISREG(st.st_mode)) {
    throw NotAStoreFile(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, file, fileKindOf(st.st_mode) + ", not a file");
  }
  if (st.st_size > kMaxStoreFileBytes) {
    throw NotAStoreFile(EFBIG, file,
                        std::to_string(st.st_size) + " bytes, over the " + std::to_string(kMaxStoreFileBytes >> 20) +
                            " MiB a store may hold");
  }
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
      failNaming("Cannot read", file);
    }
    if (n == 0) break;
    got += size_t(n);
  }
  out.text.resize(got);
  return out;
}

// Returns the stamp of what it wrote, taken from its own descriptor: a stat after the rename
// could already see another process's newer file and hide that change from the caller. Its
// failures name the file the caller asked for (the temporary one is gone by then).
namespace {

// Where the file goes: a store's folder (private, its killed writers' leftovers swept), a
// folder of the user's files (private, nothing swept), or a command's output (the user's umask).
enum class Folder { store, usersFiles, output };

FileStamp replaceFile(const std::filesystem::path& file, std::string_view text, mode_t mode, Folder folder) {
  try {
    const auto dir = file.parent_path();
    if (folder == Folder::output) {
      ensureUsersDirectory(dir);
    } else {
      ensureDirectory(dir);
      if (folder == Folder::store) sweepEndedWritersFiles(file);
    }
    // A name of its own: a writer that does not hold the lock (or a stale one after a crash) never
    // truncates another's half-written file; it names its writer for whoever looks.
    TemporaryFile tmp(file, temporaryNameOf(file), mode);
    fault("write");
    tmp.write(text);
    fault("sync");
    const FileStamp stamp = tmp.sync();
    fault("rename");
    tmp.rename();
    // The rename reaches the disk with the directory: until then a power cut brings the old file
    // back, and the write the caller was told of is lost.
    fault("sync directory");
    syncDirectory(dir);
    return stamp;
  } catch (const std::system_error& e) {
    noteFailedWrite(file, e.code().message());
    throw;
  }
}

}  // namespace

FileStamp writeFileAtomically(const std::filesystem::path& file, std::string_view text, mode_t mode) {
  return replaceFile(file, text, mode, Folder::store);
}

FileStamp writeUsersFileAtomically(const std::filesystem::path& file, std::string_view text) {
  return replaceFile(file, text, 0600, Folder::usersFiles);
}

void makeOutputDirectory(const std::filesystem::path& dir) { ensureUsersDirectory(dir); }

void writeOutputFile(const std::filesystem::path& file, std::string_view bytes) {
  struct stat st {};
  const bool there = ::stat(file.c_str(), &st) == 0;
  if (there && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) failNaming("Cannot write over the directory", file, EISDIR);
    // Renaming over a device would leave a plain file in its place for everyone after us.
    UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) failNaming("Cannot open", file);
    writeAll(fd.get(), bytes, file);
    if (::close(fd.release()) != 0) failNaming("Cannot close", file);
    return;
  }
  // A file it replaces keeps its permissions (not a set-id bit: the bytes are new).
  (void)replaceFile(file, bytes, there ? mode_t(st.st_mode & 0777) : usersFileMode(), Folder::output);
}

void appendWholeLine(const std::filesystem::path& file, std::string_view line, mode_t mode) {
  // Not blocking: a FIFO without a reader fails at once (ENXIO, as a socket does), one with a
  // reader by its kind.
  struct stat st {};
  // A link in the log's place is set aside, never followed: nothing is written where it points.
  auto open = [&] {
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, mode);
  };
  int opened = open();
  for (int attempt = 0; opened < 0 && errno == ELOOP && attempt < 8; ++attempt) {
    setAsideKindAt(file, isLink, "platform.files", "log", "a new log begun");
    opened = open();
  }
  UniqueFd fd(opened);
  if (fd.get() < 0) {
    const int err = errno;
    if ((err == ENXIO || err == EISDIR) && ::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      throw NotAStoreFile(EINVAL, file, fileKindOf(st.st_mode) + ", not a file", "append to");
    failNaming("Cannot open", file, err);
  }
  if (::fstat(fd.get(), &st) != 0) failNaming("Cannot stat", file);
  if (!S_ISREG(st.st_mode)) throw NotAStoreFile(EINVAL, file, fileKindOf(st.st_mode) + ", not a file", "append to");
  lockExclusively(fd.get(), file);
  if (::fstat(fd.get(), &st) != 0) failNaming("Cannot stat", file);
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = ::write(fd.get(), line.data() + done, line.size() - done);
    if (n > 0) {
      done += size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      const int err = n < 0 ? errno : EIO;
      if (done > 0 && ::ftruncate(fd.get(), st.st_size) != 0) failNaming("Cannot cut the torn line off", file);
      failNaming("Cannot append to", file, err);
    }
  }
}

std::filesystem::path setAsideUnreadable(const std::filesystem::path& file, const std::string& problem,
                                         std::string_view logTag, std::string_view what, std::string_view then) {
  auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
  std::filesystem::path base = file.string() + ".corrupt-" + stamp;
  auto target = base;
  // A link set aside before is a name taken, wherever it points.
  auto taken = [](const std::filesystem::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
  };
  for (int n = 2; taken(target); ++n) target = base.string() + "-" + std::to_string(n);
  if (::rename(file.c_str(), target.c_str()) != 0) failNaming("Cannot set aside", file);
  std::string line = "Unreadable " + std::string(what) + " " + file.filename().string() + " (" + problem +
                     "); set aside as " + target.filename().string();
  if (!then.empty()) line += ", " + std::string(then);
  log(LogLevel::error, std::string(logTag), line);
  return target;
}

bool noteFailedWrite(const std::filesystem::path& file, const std::string& reason) {
  return noteWrite(file, reason, {});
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

void keepCreatedFilesPrivate() {
  const mode_t before = ::umask(077);
  int expected = -1;
  userUmask.compare_exchange_strong(expected, int(before));
}

void setFileFaultHook(FileFaultHook h) {
  std::lock_guard lock(hookMutex());
  hook() = std::move(h);
}

}  // namespace platform
