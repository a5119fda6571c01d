#pragma once
// How the host, playing the system, starts an extension program: its own process, the
// callback's arguments, the system's time of the callback (ZANDREL_SYSTEM_TIME), the data
// directory inherited; what it printed and its exit code come back (-1 when it could not be
// started or did not exit by itself).

#include <string>
#include <vector>

#include "core/date_time.h"

namespace host {

struct ExtensionRun {
  int code = -1;
  std::string out;
};

ExtensionRun runExtension(const std::string& path, const std::vector<std::string>& args, const core::DateTime& at);

// The program's path: $ZANDREL_<name> when set, else the one built beside the host.
std::string extensionProgram(const char* name, const char* built);

}  // namespace host
