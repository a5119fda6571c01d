#pragma once
// A running process as other processes can name it: "<pid>-<start>", its id and its start time
// (clock ticks since boot), so that a note a process leaves in a shared store tells whether its
// writer still runs; a reused id has another start time. Any thread.

#include <string>
#include <string_view>

namespace platform {

// This process's identity, the same for every call in one process (a forked child has its own).
std::string processIdentity();
// Whether the process `identity` names is running now; false for a text that names none.
bool isProcessRunning(std::string_view identity);

}  // namespace platform
