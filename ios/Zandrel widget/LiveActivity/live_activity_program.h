#pragma once
// The widget extension's runs for the Live Activities, as the system starts them:
//
//   Zandrel_WidgetExtension activity <ID> lock|expanded|compact|minimal [--at TIME]
//       [--data-dir DIR] [--scale S]        the presentation's PNG on stdout
//   Zandrel_WidgetExtension intent log-prayer --prayer P --day D [--at TIME] [--data-dir DIR]
//                                           the log button's run; what it did as JSON
//
// A bad request answers {"error": ...} and exit 2; nothing escapes.

#include <string_view>
#include <vector>

namespace ios {

// Whether the arguments (after the program's name) are a Live Activity run.
bool isLiveActivityRun(const std::vector<std::string_view>& args);
int runLiveActivity(const std::vector<std::string_view>& args);

}  // namespace ios
