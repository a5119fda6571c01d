#pragma once
// A JSON document the host keeps for one of the system services it plays (the notification
// centre, the alarm service) in the data directory: read whole, written whole to "<file>.tmp"
// and renamed into place, so a crashed process leaves the old or the new document (no flush to the
// disk: this is the host's stand-in, written dozens of times a run). A missing or unreadable
// file reads as null (an unreadable one is logged and left for inspection until the next write).

#include <filesystem>

#include "core/json_fwd.h"

namespace platform {

core::Json readHostStateFile(const std::filesystem::path& file);
// Throws std::system_error when the document cannot be written.
void writeHostStateFile(const std::filesystem::path& file, const core::Json& document);

}  // namespace platform
