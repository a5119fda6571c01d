#pragma once
// The pending intent log: the prayers logged from the prayer-reminder Live Activity, kept in
// the suite "group.com.zandrel" under "prayerLaNudgePendingIntentLogs" until the app takes
// them into its tracker. An array of dictionaries in the order of logging, each {"id": an
// upper-case UUID, "prayer", "day", "loggedAtEpoch": whole seconds}, at most one per prayer and
// day. The extension appends, the app's native side reads and acknowledges by id; each change
// of the list is one locked read-modify-write of the suite file, in whichever process, so an
// entry logged while the app acknowledges is never lost, and an acknowledged one never returns.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"

namespace platform {
class UserDefaults;
}

namespace ios {

inline constexpr const char* kPendingIntentLogsKey = "prayerLaNudgePendingIntentLogs";

struct PendingIntentLog {
  PendingIntentLog() = delete;

  // Removes the entries of the same prayer and day and appends a new one (a value that is not
  // an array of dictionaries starts an empty list). Whether the pair was new; nothing when the
  // suite could not be written.
  static std::optional<bool> append(platform::UserDefaults& suite, std::string_view prayer, std::string_view day,
                                    const core::DateTime& now);
  // The entries as JSON objects (other elements left out).
  static core::Json peek(platform::UserDefaults& suite);
  // Removes the entries whose "id" is one of `ids`; false when the suite could not be written.
  static bool acknowledge(platform::UserDefaults& suite, const std::vector<std::string>& ids);
};

}  // namespace ios
