#pragma once
// The one locked read-change-write of the files several processes share: the user-defaults
// files, the host's state files, the mosque service's identity. Every such store reads and
// changes its file here, so what is looked at again under the lock, and what is set aside,
// cannot drift apart from one store to the next.
//
// - The lock is FileLock's "<file>.lock", which sets aside a lock that is no regular file.
// - A reader takes no lock; only a file it cannot use is read again under the lock, and set
//   aside only if it still cannot be used (a writer may have just replaced it).
// - A change reads the file under the lock, sets aside what it cannot use, and writes what the
//   change gives atomically.
// - The append-only logs rotate under their appenders' lock (the log's own advisory lock), after
//   a look at the very file the lock is on: two processes never rotate one log twice.
//
// Blocking file I/O.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/atomic_file.h"

namespace platform {

// How a store's file is named when it is set aside: the log's tag and what the file is
// ("store", "state file").
struct StoreKind {
  std::string_view logTag;
  std::string_view what;
  // A file that exists but cannot be read (no permission) is set aside too, rather than
  // thrown: for files the store can make again from nothing.
  bool setAsideWhatCannotBeRead = false;
  // What the store does once its file was set aside, for the line that names it.
  std::string_view then = "starting empty";
};

// What a store makes of its file's text (none: the file is missing, or was set aside): the
// reason it cannot use it, none when it can.
using StoreParse = std::function<std::optional<std::string>(const std::optional<FileText>& whole)>;

struct StoreRead {
  FileStamp stamp;  // of the file read; not `exists` when there was none
  // Where a file that could not be used went.
  std::optional<std::filesystem::path> setAside;
};

// With the file's lock held (FileLock, or the lock of the files it goes with): reads `file`
// into `parse`. A file that cannot be used (what `parse` refuses, a directory, a FIFO, a file
// past kMaxStoreFileBytes) is set aside, and `parse` is then given none. `known` tells a version
// the caller holds already (its text is then not read: `skipped`). Throws std::system_error
// when the file cannot be read (unless the kind sets it aside) or set aside.
StoreRead readLocked(const std::filesystem::path& file, const StoreKind& kind, const StoreParse& parse,
                     const std::function<bool(const FileStamp&)>& known = nullptr);

// A reader's read: without the lock; a file `parse` cannot use is read again under the lock
// and set aside only if it still cannot be used. `underLock`, when given, runs under that lock
// right after a file was set aside (a store's recovery).
StoreRead readStoreFile(const std::filesystem::path& file, const StoreKind& kind, const StoreParse& parse,
                        const std::function<void(const StoreRead& read)>& underLock = nullptr,
                        const std::function<bool(const FileStamp&)>& known = nullptr);

// One change under the file's lock: readLocked, then `change` gives the new text, or none to
// leave the file as it is. Gives the stamp of what the file holds after (written or read).
// Throws std::system_error when the file cannot be written (it then keeps its content), and
// what `parse` or `change` throw (nothing is written then).
FileStamp changeStoreFile(const std::filesystem::path& file, const StoreKind& kind, const StoreParse& parse,
                          const std::function<std::optional<std::string>(const StoreRead& read)>& change,
                          const std::function<bool(const FileStamp&)>& known = nullptr);

// Before `bytes` are appended to the log `file`: when they would take it past `limitBytes`,
// the file is moved to `rotatedName()` under the appenders' lock. Nothing when the log is
// missing or is no regular file, a link included (never followed: the append sets it aside or
// says so). Throws std::system_error.
void rotateLogBeforeAppend(const std::filesystem::path& file, size_t bytes, int64_t limitBytes,
                           const std::function<std::filesystem::path()>& rotatedName);

}  // namespace platform
