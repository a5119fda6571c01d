#pragma once
// Append-only JSON-lines files under the data directory: <data>/<folder>/<name>.jsonl, one JSON
// object per line. The lines are written by one worker thread in call order (from a process
// without a loop, at once); a file that would pass 1 MiB is first moved to "<name>.jsonl.1"
// (one older generation kept), under the appenders' lock, so processes rotating at once move it
// once. A line lands whole or not at all; a failed write is logged and
// dropped: these files are records for people and tools, never state the app reads back.

#include <cstddef>
#include <string>

#include "core/json_fwd.h"
#include "runtime/future.h"

namespace platform {

class JsonLinesLog {
 public:
  static constexpr size_t kMaxFileBytes = 1 << 20;

  static void append(const std::string& folder, const std::string& name, const core::Json& entry);
  // Completes once every line appended so far is written (tests, shutdown).
  static runtime::Future<void> flush();
};

}  // namespace platform
