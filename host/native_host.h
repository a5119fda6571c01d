#pragma once
// The host's answers on the app's channels, as the phone's native side would give them: the
// Live Activity background tasks (kept in the data directory, so `zandrel activities` shows and
// runs them later), the widget reloads (the widget centre), the watch, the home screen's quick
// actions (quick_actions_host.h) and the interface orientations.

#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"

namespace host {

// Installs the handlers on the process's channel registry.
void installNativeHost();

// The interface orientations the app allowed on "com.zandrel.zandrel/system_chrome", each list
// as it was set, in order, since the process started (an empty list allows every orientation).
// Each is also journalled in <data>/system/orientations.jsonl.
const std::vector<std::vector<std::string>>& orientationRecord();

// The background task the app asked for last, if it is still scheduled.
std::optional<core::DateTime> scheduledLiveActivityTask();

}  // namespace host
