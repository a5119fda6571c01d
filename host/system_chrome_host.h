#pragma once
// The preferred interface orientations as the host plays them: each list the app asks for is
// recorded (in <data>/system/orientations.jsonl, and for this process); an empty list allows
// every orientation.

#include <string>
#include <vector>

namespace platform {
class ChannelRegistry;
}

namespace host {

// Answers "com.zandrel.zandrel/system_chrome" ("setPreferredOrientations").
void installSystemChromeHost(platform::ChannelRegistry& registry);
// The lists asked for in this process, oldest first.
const std::vector<std::vector<std::string>>& preferredOrientationLists();

}  // namespace host
