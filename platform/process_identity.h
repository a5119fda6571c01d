#pragma once
// A running process as other processes can name it: "<pid>-<start>", its id and its start time
// (clock ticks since boot), the name of a note a process leaves in a shared store; a reused id has
// another start time. Whether that process still runs is told by what it holds (held_lock.h):
// its name tells nothing in another PID namespace or without /proc. Any thread.

#include <string>
#include <string_view>

namespace platform {

// This process's identity, the same for every call in one process (a forked child has its own).
std::string processIdentity();
// Whether the process `identity` names is running now, as this namespace sees it (a note without
// a liveness file, held_lock.h); false for a text that names none.
bool isProcessRunning(std::string_view identity);

}  // namespace platform
