/*
 * Reads, changes and rotates files that several processes share, under locks. The reader first
 * tries without a lock and falls back to the locked read; the changer holds the lock from its read
 * to its write. Both rest on one helper that turns an unusable file into a reason, and on that
 * reason the file is moved aside. Log rotation stands apart: it locks the log itself and checks
 * that the path still leads to the file it locked.
 */
#include "platform/locked_change.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/unique_fd.h"

namespace platform {

namespace {

// The text of `file`, or why a store cannot use what is there.
std::optional<FileText> readOrProblem(const std::filesystem::path& file, const StoreKind& kind,
                                      const std::function<bool(const FileStamp&)>& known,
                                      std::optional<std::string>& problem) {
  try {
    // A missing file is no problem here: the reason stays unset and the caller's parse decides.
    return readWholeFile(file, known);
  } catch (const NotAStoreFile& e) {
    // A directory, a FIFO or a file no store writes in its place holds no store.
    problem = e.problem();
  } catch (const std::system_error& e) {
    if (!kind.setAsideWhatCannotBeRead) throw;
    problem = e.code().message();
  }
  // Reached only with `problem` set, so callers test it before they look at the result.
  return std::nullopt;
}

}  // namespace

// Takes no lock itself, since a FileLock taken by the caller has to span the write that may
// follow.
StoreRead readLocked(const std::filesystem::path& file, const StoreKind& kind, const StoreParse& parse,
                     const std::function<bool(const FileStamp&)>& known) {
  StoreRead out;
  std::optional<std::string> problem;
  auto whole = readOrProblem(file, kind, known, problem);
  // An unreadable file never reaches `parse` at this point, so its reason is kept rather than
  // overwritten.
  if (!problem) problem = parse(whole);
  if (!problem) {
    if (whole) out.stamp = whole->stamp;
    return out;
  }
  out.setAside = setAsideUnreadable(file, *problem, kind.logTag, kind.what, kind.then);
  (void)parse(std::nullopt);
  // The stamp stays at its default after a set-aside, so the caller sees no existing file.
  return out;
}

// `parse` can run three times in one call: on the unlocked text, on the text under the lock, and
// on none after a set-aside. It must therefore replace its earlier result, not add to it.
StoreRead readStoreFile(const std::filesystem::path& file, const StoreKind& kind, const StoreParse& parse,
                        const std::function<void(const StoreRead& read)>& underLock,
                        const std::function<bool(const FileStamp&)>& known) {
  sweepEndedWritersFiles(file);
  std::optional<std::string> problem;
  auto whole = readOrProblem(file, kind, known, problem);
  if (!problem) problem = parse(whole);
  if (!problem) {
    StoreRead out;
    if (whole) out.stamp = whole->stamp;
    return out;
  }
  FileLock lock(file);
  StoreRead out = readLocked(file, kind, parse, known);
  // If another process has meanwhile put a usable file in place, nothing was set aside and no
  // recovery runs.
  if (out.setAside && underLock) underLock(out);
  return out;
}

FileStamp changeStoreFile(const std::filesystem::path& file, const StoreKind& kind, const StoreParse& parse,
                          const std::function<std::optional<std::string>(const StoreRead& read)>& change,
                          const std::function<bool(const FileStamp&)>& known) {
  // Held until the return, so no other holder of this lock can write between the read and the
  // write below.
  FileLock lock(file);
  const StoreRead read = readLocked(file, kind, parse, known);
  auto text = change(read);
  if (!text) return read.stamp;
  return writeFileAtomically(file, *text);
}

void rotateLogBeforeAppend(const std::filesystem::path& file, size_t bytes, int64_t limitBytes,
                           const std::function<std::filesystem::path()>& rotatedName) {
  // Reaching the limit exactly is allowed: with a limit of 1000, a log of 900 takes 100 bytes
  // more, but 101 make it rotate.
  auto past = [&](const struct stat& st) { return st.st_size + int64_t(bytes) > limitBytes; };
  struct stat seen {};
  // The usual append ends here, without opening or locking anything.
  if (::lstat(file.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode) || !past(seen)) return;
  // Looked at again under the lock, on the file the lock is on: one another process has just
  // rotated is no longer the log, and the log in its place is looked at instead.
  for (int attempt = 0; attempt < 16; ++attempt) {
    // O_NOFOLLOW makes a link fail with ELOOP, and O_NONBLOCK keeps the open from hanging on a
    // FIFO put there since the first look.
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
      if (errno == ENOENT || errno == ELOOP) return;
      failNaming("Cannot open", file);
    }
    struct stat held {};
    if (::fstat(fd.get(), &held) != 0) failNaming("Cannot stat", file);
    if (!S_ISREG(held.st_mode)) return;
    lockExclusively(fd.get(), file);
    struct stat now {};
    if (::lstat(file.c_str(), &now) != 0) {
      if (errno == ENOENT) return;
      failNaming("Cannot stat", file);
    }
    // Device and inode tell whether the path still names the locked file. If not, the descriptor
    // closes and the next attempt opens the newcomer.
    if (now.st_dev != held.st_dev || now.st_ino != held.st_ino) continue;
    // The size is read afresh because other appenders may have written while this process waited
    // for the lock.
    if (::fstat(fd.get(), &held) != 0) failNaming("Cannot stat", file);
    if (!past(held)) return;
    // The name is asked for only once the move is certain.
    const auto target = rotatedName();
    if (::rename(file.c_str(), target.c_str()) != 0) failNaming("Cannot move the log aside", file);
    return;
  }
}

}  // namespace platform
