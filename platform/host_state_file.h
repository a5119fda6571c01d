#pragma once
// A JSON document the host keeps for one of the system services it plays (the notification
// centre, the alarm service, the weather service, the widgets' kept timelines) in the data
// directory. Several host processes may use one at once, so it is written as the user-defaults
// files are (atomic_file.h): a change is a read-modify-write under the file's lock, replaced
// atomically and flushed; readers take no lock. A file that cannot be parsed is set aside
// ("<file>.corrupt-<UTC time>", logged) and reads as null, never written over.

#include <filesystem>
#include <functional>

#include "core/json_fwd.h"

namespace platform {

// The document; null when the file is missing or was unreadable (then set aside). Throws
// std::system_error when the file cannot be read at all.
core::Json readHostStateFile(const std::filesystem::path& file);
// Runs `edit` on the current document (null when there is none) under the lock and stores what
// it leaves, unless it returns false (nothing to write). Throws std::system_error when the
// document cannot be written, and what `edit` throws (nothing is written then).
void updateHostStateFile(const std::filesystem::path& file, const std::function<bool(core::Json& document)>& edit);
// Replaces the document (under the lock).
void writeHostStateFile(const std::filesystem::path& file, const core::Json& document);

}  // namespace platform
