#pragma once
// The host's notification centre and alarm service commands: what the app scheduled, and the
// user's answers to it.

#include <string_view>
#include <vector>

namespace host {

int notificationsCommand(const std::vector<std::string_view>& args);
int alarmsCommand(const std::vector<std::string_view>& args);

}  // namespace host
