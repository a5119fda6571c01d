#pragma once
// Whole files that several processes read and change (the user-defaults files, the host's state
// files): the one way they are locked, replaced and set aside.
//
// - A change is a read-modify-write under FileLock, an exclusive advisory lock on "<file>.lock"
//   (released by the kernel if the holder dies), so two processes lose neither's change. Waiters
//   take it in turn (a record lock on its first byte), so a run of writes cannot shut another
//   writer out.
// - writeFileAtomically puts the new content in a temporary file of its own beside the file,
//   flushes it, renames it over the file and flushes the directory: a crash or a power cut at any
//   point leaves the old or the new content, never a torn file, and once it returns the new
//   content survives a power cut. Readers take no lock: the rename is atomic.
// - setAsideUnreadable moves a file that cannot be parsed to "<file>.corrupt-<UTC time>" (logged),
//   so what may still be recovered by hand is never overwritten.
//
// Blocking file I/O.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Identifies one version of a file: a rename gives a new inode, so a change by another process
// is always seen.
struct FileStamp {
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedNanos = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of `file` now; not `exists` when there is none.
FileStamp stampOfFile(const std::filesystem::path& file);

// An exclusive advisory lock on "<file>.lock". A lock holds no data: one that is not a regular
// file (a socket, a directory, a FIFO, a link: never followed) is named once, set aside as a
// damaged file is ("<lock>.corrupt-<UTC time>", renamed, never deleted) and made again, so it
// never blocks its store. A lock another process holds past the wait throws LockHeldElsewhere.
class FileLock {
 public:
  // How long a writer waits for another process's lock before it gives up.
  static constexpr int kTimeoutMs = 5000;
  // Throws std::system_error when the lock cannot be taken in time.
  explicit FileLock(const std::filesystem::path& file, int timeoutMs = kTimeoutMs);
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  int fd_ = -1;
};

// A change that waited for the lock of its file past FileLock's wait: another process holds it.
class LockHeldElsewhere : public std::system_error {
 public:
  LockHeldElsewhere(const std::filesystem::path& file, const std::filesystem::path& lock,
                    std::chrono::milliseconds waited);
  // "another process holds its lock (standard.json.lock); waited 5.0 s"
  const std::string& reason() const { return reason_; }
  // "Cannot change <file>: <reason>"
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string reason_, message_;
};

// Sets aside what is at `lockFile` when it is not a regular file, a link included (named once,
// through the log as `logTag`): the next open makes a plain lock there. Those who set a lock aside take turns on
// the folder's own advisory lock and look again under it, so none moves another's new lock.
// False when there was nothing to set aside. Throws std::system_error when it cannot be moved.
bool setAsideLockOfAnotherKind(const std::filesystem::path& lockFile, std::string_view logTag);

// The largest file a store reads. The biggest store a user grows is the preference file, by
// the tracker's statuses (some 150 KB a year of daily use); other stores are capped or pruned
// (logs, week caches, the outbox). A file above this was not written by a store: it is set
// aside unread, as a damaged one is, so nothing reads gigabytes into memory.
constexpr int64_t kMaxStoreFileBytes = int64_t(64) << 20;

// The whole content of `file`, and its stamp; none when it does not exist. When `known` says
// the stamp is one the caller has already read, the text is not read (`skipped`). Throws
// std::system_error when it exists but cannot be read; NotAStoreFile when what is there is no
// file a store could have written (a directory, a FIFO, a socket or a device, or a file over
// kMaxStoreFileBytes), which a store sets aside as it does a damaged file. Opened without
// blocking and checked on the opened descriptor: a FIFO never holds the reader.
struct FileText {
  std::string text;
  FileStamp stamp;
  bool skipped = false;
};
// What a file that is not a regular one is, for the line that names it: "a directory", "a FIFO",
// "a socket", "a device", else "a special file".
std::string fileKindOf(mode_t mode);
class NotAStoreFile : public std::system_error {
 public:
  NotAStoreFile(int code, const std::filesystem::path& file, std::string problem, std::string_view doing = "read");
  // What is there instead: "a directory, not a file", "a FIFO, not a file", "2147483648 bytes,
  // over the 64 MiB a store may hold".
  const std::string& problem() const { return problem_; }
  // "Cannot read <file>: <problem>" ("append to" for a log).
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string problem_, message_;
};
std::optional<FileText> readWholeFile(const std::filesystem::path& file,
                                      const std::function<bool(const FileStamp&)>& known = nullptr);

// Replaces `file` with `text` as above (creating its directory); gives the stamp of what it
// wrote. Throws std::system_error; the file then keeps its previous content. The temporary file
// is "<file>.tmp-<writer's process identity>-XXXXXX" (process_identity.h), made without the
// file's lock and locked by its writer until its rename (TemporaryFile), so the sweep below
// tells a killed writer's leftover from a live one's. Where that name would pass the file system's
// limit (NAME_MAX, a file name near it), the name of the file is cut to its first 64 bytes and
// a hash of the whole, "<cut>~<16 hex digits>.tmp-…": the file's sweep knows that name too.
FileStamp writeFileAtomically(const std::filesystem::path& file, std::string_view text, mode_t mode = 0600);

// As writeFileAtomically, for a file in a folder of the user's own files (the Files folder):
// nothing beside it is swept, as whatever the user put there is theirs, whatever its name.
FileStamp writeUsersFileAtomically(const std::filesystem::path& file, std::string_view text);

// Removes the temporary files of `file` its killed writers left: "<file>.tmp-<pid>-<start>-XXXXXX"
// beside it (or the cut name above), exactly as the writer names them, once no writer holds one
// (held_lock.h, removeUnheldIn), and
// those of the older name ("<file>.tmp-XXXXXX", whose writers held no lock) once an hour old,
// far beyond any write. No other name, and never a running writer's, so it needs no lock. Once
// per file and process (the store's writers and readers call it); what cannot be removed (a
// read-only home) stays.
void sweepEndedWritersFiles(const std::filesystem::path& file);

// A file written beside `target` and put in its place by a rename, locked by this process from
// its making until then (held_lock.h), so no sweep takes it meanwhile; removed when dropped
// unplaced. Its failures (std::system_error) name `target`.
class TemporaryFile {
 public:
  // Makes `name` with `mode`: a name ending in "XXXXXX" gets those six characters at random,
  // any other must be new. Made again when a sweep removed it before its lock was taken.
  TemporaryFile(std::filesystem::path target, std::string name, mode_t mode = 0600);
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  const std::filesystem::path& path() const { return path_; }
  const std::filesystem::path& target() const { return target_; }
  void write(std::string_view bytes);
  // Flushes the bytes to the disk; the stamp of what was written.
  FileStamp sync();
  // Renames it over the target, then lets its lock go. The directory still needs syncDirectory.
  void rename();
  // Removes it now, unplaced (as when it is dropped).
  void remove();

 private:
  std::filesystem::path target_, path_;
  int fd_ = -1;
};

// Flushes `dir` (a rename in it reaches the disk with the directory). Throws std::system_error.
void syncDirectory(const std::filesystem::path& dir);

// Writes what a command was told to put at `file` (a picture's -o): a regular file, or none yet,
// is replaced atomically as above, made as every tool makes a file (0666 less the user's umask,
// and the folders it makes 0777 less it), or with the permissions of the file it replaces; a
// device or a pipe that is already there (/dev/null, a fifo) is written in place, never
// replaced; a directory is refused (std::system_error with std::errc::is_a_directory), and so
// is anything else that cannot be written.
void writeOutputFile(const std::filesystem::path& file, std::string_view bytes);
// Makes the folder a command was told to write into (a --out-dir) and the missing ones above it,
// as writeOutputFile makes them. Throws std::system_error naming the folder.
void makeOutputDirectory(const std::filesystem::path& dir);

// Appends `line` (one line with its "\n") to `file`, made if missing: a line that does not land
// whole (a full disk, the file-size limit) is cut off again, so the file never keeps a torn
// line. Appenders of one file take turns on it (an advisory lock on the file itself), so cutting
// a line back never takes another's. A link in the file's place is set aside (named), never
// followed, and a new log begun. Throws std::system_error naming the file; NotAStoreFile at
// once where no regular file is (a FIFO, a socket, a directory), never waiting on a FIFO.
void appendWholeLine(const std::filesystem::path& file, std::string_view line, mode_t mode = 0600);

// Call with the file's lock held. Gives where the file went; the log line names it as
// `what` ("store", "state file") with its `problem`, where it went, and what is done `then`
// ("starting empty"; none: the caller says it). A link is moved itself, never followed. Throws
// std::system_error.
std::filesystem::path setAsideUnreadable(const std::filesystem::path& file, const std::string& problem,
                                         std::string_view logTag, std::string_view what,
                                         std::string_view then = {});

// The writes of this process that did not land, one per file with the first reason ("File too
// large"), in order: a command that reports what it did tells from them whether its changes
// reached the disk. writeFileAtomically and FileLock (taken only for a change) note their own
// failures; another writer notes its here. True the first time `file` is noted.
struct FailedWrite {
  std::filesystem::path file;
  std::string reason;
  bool said = false;  // already told to the user
};
bool noteFailedWrite(const std::filesystem::path& file, const std::string& reason);
std::vector<FailedWrite> failedWrites();
void markFailedWriteSaid(const std::filesystem::path& file);
// A program that tells its failed writes itself (the host, once a command is over) calls this
// first: the stores then keep theirs unlogged (failedWritesToldByProgram), so each is said once.
void tellFailedWritesInTheProgram();
bool failedWritesToldByProgram();

// Called first by every program of ours: a write past the file-size limit (`ulimit -f`) then
// fails with EFBIG, which the writers report and clean up after, where the default SIGXFSZ would
// end the program mid-write and leave its temporary file behind.
void failWritesPastTheSizeLimit();

// Called first by every program of ours, beside the above: what the program makes is the user's
// alone whatever the umask (folders 0700, files 0600: the data directory's stores, keys and
// secrets, the database and SQLite's side files). Nothing else reads the data directory; the
// extensions are our own programs, run as the same user. Outputs a command is told to write
// (writeOutputFile) keep the user's own umask.
void keepCreatedFilesPrivate();

// Test seam: called at each step of writeFileAtomically ("write", "sync", "rename", "sync
// directory"); what it throws fails the write there.
using FileFaultHook = std::function<void(std::string_view stage)>;
void setFileFaultHook(FileFaultHook hook);

}  // namespace platform
