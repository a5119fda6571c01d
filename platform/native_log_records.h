#pragma once
// The log records the native side leaves for the app under the app-group key "nativeLogs": a
// list of maps ("message", "category", "level", "timestamp", optional "stackTrace"), stored as
// the JSON text of the list. The native side appends; the app's logger imports and removes what
// it imported. Both change the key only by one read-modify-write under the suite file's lock,
// so neither loses nor doubles the other's records.

#include <string>
#include <string_view>
#include <vector>

#include "core/json_fwd.h"

namespace platform {

class NativeLogRecords {
 public:
  static constexpr const char* kKey = "nativeLogs";
  static constexpr const char* kSuite = "group.com.zandrel";
  // The native side keeps at most this many waiting records; the oldest go first.
  static constexpr size_t kMaxWaiting = 5000;

  // The records as stored: a list, the JSON text of a list, or nothing (absent, another kind,
  // text that is not a JSON list).
  static std::vector<core::Json> decode(const core::Json& stored);

  // Appends `records` after the waiting ones, blocking (the file lock). A stored value that is
  // not a list of records is replaced. Throws when the suite cannot be opened or written (a
  // std::system_error naming its file).
  static void store(const std::vector<core::Json>& records, const std::string& suite = kSuite);
  // The same; false, and the failure logged, where store throws.
  static bool append(const std::vector<core::Json>& records, const std::string& suite = kSuite);
  // The text without control characters (escape sequences whole; line feeds and tabs stay) nor
  // bidirectional overrides, embeddings and isolates, so that a stored log line cannot drive or
  // reorder the terminal or the viewer that shows it.
  static std::string printable(std::string_view text);
  // A record as the native side writes it, its texts printable, stamped now in UTC.
  static core::Json record(std::string message, std::string category = "[NATIVE]", std::string level = "info");
};

}  // namespace platform
