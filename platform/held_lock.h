#pragma once
// Whether a writer still works on what it left behind, told by a lock it holds, not by its name:
// the kernel lets the lock go when its holder ends, however it ends, and every process sees it,
// in any PID namespace and without /proc, where a process id and start time tell nothing.
//
// - A temporary file is locked by its writer from its making (holdNewFile) until it is placed
//   or dropped; removeUnlessHeld removes one only when it can take that lock at once.
// - A mark a process leaves in a shared store (its processIdentity()) counts while the process
//   holds its liveness file, "<data>/Library/Processes/<identity>" (holdLiveness, isLive).
//
// Blocking file I/O, any thread.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Takes the writer's lock on the file just made at `fd`, kept while `fd` is open (the kernel
// drops it with the last descriptor). False when a sweep removed the file first: make another.
// Throws std::system_error when the file cannot be locked.
bool holdNewFile(int fd);

// Removes `file` unless a process holds its lock; true when it is gone (or was), false when it is
// held or is no regular file (left as it is). Throws std::system_error when it cannot be removed.
bool removeUnlessHeld(const std::filesystem::path& file);

// The one sweep of a folder: removes each file of `dir` whose name `ours` takes unless a process
// holds it (removeUnlessHeld). With `otherKinds`, what of those names is no regular file (a link, a
// FIFO, an empty folder: no writer makes one) is removed as it is, never opened; without, it stays.
// Every name is tried; gives the first that could not be removed and why, none when each went or
// is held. A folder that cannot be listed is none of its business (nothing to sweep).
struct Unremoved {
  std::filesystem::path file;
  std::string problem;
};
std::optional<Unremoved> removeUnheldIn(const std::filesystem::path& dir,
                                        const std::function<bool(std::string_view name)>& ours,
                                        bool otherKinds = false);

// Holds this process's liveness file until the process ends, first removing those no process
// holds any more: call it before storing a mark that names this process. False (nothing held,
// the marks then judged by isProcessRunning alone) when the data directory cannot take it.
bool holdLiveness();

// Whether the process `identity` names still runs: while its liveness file is held; a mark
// without one (made before liveness files, or where none could be held) as isProcessRunning
// judges it. False for a text that names no process.
bool isLive(std::string_view identity);

// Where the process `identity` names holds its liveness (for tests that stand in for one).
std::filesystem::path livenessFileOf(std::string_view identity);

}  // namespace platform
