#pragma once
// How many of the process's preference writes failed (a full or read-only disk), and the file of
// the last one: a run that reports what it did can tell whether its changes reached the disk.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform {

uint64_t preferenceWriteFailures();
std::optional<std::filesystem::path> lastFailedPreferenceFile();

}  // namespace platform
