/*
 * Answers the app's orientation requests by checking the names, then keeping the list in memory
 * and appending it to a log. Installing empties the memory and registers the handler, and each
 * later call adds one entry that the accessor exposes.
 */
#include "host/system_chrome_host.h"

#include <set>

#include "core/date_time.h"
#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/json_lines_log.h"
#include "platform/system_ui.h"

namespace host {
namespace {

// Built on first use and shared by the handler and the accessor; a reference obtained from the
// accessor therefore sees later requests, and is emptied by a new install.
std::vector<std::vector<std::string>>& lists() {
  static std::vector<std::vector<std::string>> v;
  return v;
}

const std::set<std::string>& orientationNames() {
  static const std::set<std::string> names = {"portraitUp", "portraitDown", "landscapeLeft", "landscapeRight"};
  return names;
}

core::Json answer(const platform::MethodCall& call) {
  if (call.method() != "setPreferredOrientations")
    throw platform::MissingPluginException(call.method(), platform::SystemChrome::kChannel);
  const core::Json& args = call.arguments();
  std::vector<std::string> asked;
  if (!args.is_array()) throw platform::PlatformException("bad_arguments", "setPreferredOrientations needs a list");
  for (const auto& o : args) {
    if (!o.is_string() || !orientationNames().count(o.get<std::string>()))
      throw platform::PlatformException("bad_arguments", "unknown orientation " + o.dump());
    asked.push_back(o.get<std::string>());
  }
  // Reached only when every name passed: ["portraitUp", "x"] throws at "x" and leaves neither
  // memory nor log changed.
  lists().push_back(asked);
  platform::JsonLinesLog::append("system", "orientations",
                                 {{"at", core::DateTime::now().toUtc().toIso8601String()}, {"orientations", asked}});
  return nullptr;
}

}  // namespace

void installSystemChromeHost(platform::ChannelRegistry& registry) {
  lists().clear();
  registry.setMethodHandler(platform::SystemChrome::kChannel, platform::syncHandler(answer));
}

const std::vector<std::vector<std::string>>& preferredOrientationLists() { return lists(); }

}  // namespace host
