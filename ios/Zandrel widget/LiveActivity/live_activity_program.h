#pragma once
// The widget extension's runs for the Live Activities, as the system starts them:
//
//   Zandrel_WidgetExtension activity <ID> lock|expanded|compact|minimal [--at TIME]
//       [--data-dir DIR] [--scale S]        the presentation's PNG on stdout
//   Zandrel_WidgetExtension intent log-prayer --prayer P --day D [--at TIME] [--data-dir DIR]
//                                           the log button's run; what it did as JSON
//
// A bad request answers {"error": ...} and exit 2; nothing escapes.

#include <string>
#include <string_view>
#include <vector>

#include "core/json_fwd.h"

namespace ios {

// Whether the arguments (after the program's name) are a Live Activity run.
inline bool isLiveActivityRun(const std::vector<std::string_view>& args) {
  return !args.empty() && (args[0] == "activity" || args[0] == "intent");
}
// The log button's run, given by the program that performs it (its outcome as JSON): the
// program that only draws goes without it (and the networking libraries it needs), and
// refuses an intent run.
using LogPrayerRun = core::Json (*)(const std::string& prayer, const std::string& day);
int runLiveActivity(const std::vector<std::string_view>& args, LogPrayerRun logPrayer);

}  // namespace ios
