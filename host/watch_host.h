#pragma once
// The host plays the watch: a device of its own with its own data directory (<data>/Watch: the
// watch suite "group.com.zandrel.watchapp" and its own "group.com.zandrel"), the watch app that
// copies the phone's widget-data record into the watch suite's "SharedDefaults", and the watch
// system that starts ZandrelWatchWidgetExtension for each complication request. `zandrel watch
// ...` drives it.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace host {

// <data>/Watch, the watch's data directory.
std::filesystem::path watchDataDirectory();

// The watch app's copy: the phone's record ("widgetData" of the phone's "group.com.zandrel")
// into the watch suite's "SharedDefaults"; a phone without a record removes the watch's copy.
// False when the watch suite could not be written.
bool syncWatchRecord();

// The complications the watch drew today (local day): the render records whose last draw was
// today, one per complication kind and phase. The phone's "getDailyWidgetReloadCount".
int64_t watchComplicationRendersToday();

// `zandrel watch <verb> ...`
int watchCommand(const std::vector<std::string_view>& args);

}  // namespace host
