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

// The whole content of `file`, and its stamp; none when it does not exist. When `known` says
// the stamp is one the caller has already read, the text is not read (`skipped`). Throws
// std::system_error when it exists but cannot be read (std::errc::is_a_directory for a directory
// in its place, which a store sets aside as it does a damaged file: isDirectoryInPlace).
struct FileText {
  std::string text;
  FileStamp stamp;
  bool skipped = false;
};
std::optional<FileText> readWholeFile(const std::filesystem::path& file,
                                      const std::function<bool(const FileStamp&)>& known = nullptr);
// The failure readWholeFile gives for a directory where the file belongs.
bool isDirectoryInPlace(const std::system_error& e);

// Replaces `file` with `text` as above (creating its directory); gives the stamp of what it
// wrote. Throws std::system_error; the file then keeps its previous content.
FileStamp writeFileAtomically(const std::filesystem::path& file, std::string_view text, mode_t mode = 0600);

// Writes what a command was told to put at `file` (a picture's -o): a regular file, or none yet,
// is replaced atomically as above; a device or a pipe that is already there (/dev/null, a
// fifo) is written in place, never replaced; a directory is refused (std::system_error with
// std::errc::is_a_directory), and so is anything else that cannot be written.
void writeOutputFile(const std::filesystem::path& file, std::string_view bytes);

// Appends `line` (one line with its "\n") to `file`, made if missing: a line that does not land
// whole (a full disk, the file-size limit) is cut off again, so the file never keeps a torn
// line. Appenders of one file take turns on it (an advisory lock on the file itself), so cutting
// a line back never takes another's. Throws std::system_error naming the file.
void appendWholeLine(const std::filesystem::path& file, std::string_view line, mode_t mode = 0600);

// Call with the file's lock held. Gives where the file went; the log line names it as
// `what` ("store", "state file"). Throws std::system_error.
std::filesystem::path setAsideUnreadable(const std::filesystem::path& file, const std::string& problem,
                                         std::string_view logTag, std::string_view what);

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

// Test seam: called at each step of writeFileAtomically ("write", "sync", "rename", "sync
// directory"); what it throws fails the write there.
using FileFaultHook = std::function<void(std::string_view stage)>;
void setFileFaultHook(FileFaultHook hook);

}  // namespace platform
