#pragma once
// The host plays the watch: a device of its own with its own data directory (<data>/Watch: the
// watch suite "group.com.zandrel.watchapp" and its own "group.com.zandrel"), the watch app that
// copies the phone's widget-data record into the watch suite's "SharedDefaults", and the watch
// system that starts ZandrelWatchWidgetExtension for each complication request. `zandrel watch
// ...` drives it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "host/extension_runner.h"

namespace host {

// <data>/Watch, the watch's data directory.
std::filesystem::path watchDataDirectory();

// The watch app's copy: the phone's record ("widgetData" of the phone's "group.com.zandrel")
// into the watch suite's "SharedDefaults"; a phone without a record removes the watch's copy.
// False when the watch suite could not be written.
bool syncWatchRecord();

// One request of the watch system to ZandrelWatchWidgetExtension at `at`: its arguments (after
// the program's name) with the watch's data directory added; what it printed and its exit code
// (-1 when the directory cannot be made or the program not started).
ExtensionRun runWatchExtension(std::vector<std::string> args, const core::DateTime& at);

// The complications the watch drew today (local day): the render records whose last draw was
// today, one per complication kind and phase. The phone's "getDailyWidgetReloadCount".
int64_t watchComplicationRendersToday();

// `zandrel watch <verb> ...`
int watchCommand(const std::vector<std::string_view>& args);

}  // namespace host
