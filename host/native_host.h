#pragma once
// The host's answers on the app's channels, as the phone's native side would give them: the
// Live Activity background tasks (kept in the data directory, so `zandrel activities` shows and
// runs them later), the widget reloads (the widget centre), the watch, the home screen's quick
// actions and the preferred orientations.

#include <optional>

#include "core/date_time.h"

namespace host {

// Installs the handlers on the process's channel registry.
void installNativeHost();

// The background task the app asked for last, if it is still scheduled.
std::optional<core::DateTime> scheduledLiveActivityTask();

}  // namespace host
