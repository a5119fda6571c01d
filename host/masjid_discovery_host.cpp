#include "host/masjid_discovery_host.h"

#include <fstream>
#include <sstream>

#include "core/date_time.h"
#include "core/json.h"
#include "platform/atomic_file.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/json_lines_log.h"
#include "platform/paths.h"

namespace host {

namespace {

constexpr const char* kChannel = "com.zandrel.zandrel/masjid_discovery";

std::filesystem::path stateFile() {
  std::filesystem::path data = platform::Paths::dataDirectory();
  if (data.empty()) return {};
  return data / "host" / "masjid-discovery.json";
}

// The state, with its defaults for what the file does not hold.
core::Json readState() {
  core::Json state = core::Json::object();
  if (auto file = stateFile(); !file.empty()) {
    std::ifstream in(file);
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      try {
        auto parsed = core::Json::parse(text.str());
        if (parsed.is_object()) state = parsed;
      } catch (const std::exception&) {
        // A damaged file counts as a fresh state; the next write replaces it.
      }
    }
  }
  if (!state.contains("seededRegions") || !state["seededRegions"].is_array()) state["seededRegions"] = core::Json::array();
  if (!state.contains("notifiedMosques") || !state["notifiedMosques"].is_array()) state["notifiedMosques"] = core::Json::array();
  for (const char* counter : {"reseedCount", "testNotificationCount"}) {
    if (!state.contains(counter) || !state[counter].is_number_integer()) state[counter] = 0;
  }
  return state;
}

void writeState(const core::Json& state) {
  auto file = stateFile();
  if (file.empty()) return;
  std::filesystem::create_directories(file.parent_path());
  platform::writeFileAtomically(file, state.dump(2) + "\n");
}

core::Json answer(const platform::MethodCall& call) {
  const std::string& m = call.method();
  const std::string now = core::DateTime::now().toUtc().toIso8601String();
  core::Json result;
  if (m == "getDiagnostics") {
    result = readState();
  } else if (m == "reseedNow") {
    core::Json state = readState();
    state["reseedCount"] = state["reseedCount"].get<int64_t>() + 1;
    state["lastReseedAt"] = now;
    writeState(state);
  } else if (m == "triggerTestNotification") {
    core::Json state = readState();
    const auto& regions = state["seededRegions"];
    if (regions.empty()) {
      platform::JsonLinesLog::append("host", "masjid-discovery", {{"at", now}, {"method", m}, {"error", "NO_SEEDED_REGION"}});
      throw platform::PlatformException("NO_SEEDED_REGION", std::string("No seeded mosque region to notify for"));
    }
    const auto& first = regions.front();
    std::string name = first.is_object() ? first.value("name", first.value("id", std::string("mosque"))) : first.dump();
    state["testNotificationCount"] = state["testNotificationCount"].get<int64_t>() + 1;
    state["lastTestNotificationAt"] = now;
    writeState(state);
    result = name;
  } else if (m == "resetState") {
    core::Json state = readState();
    state["seededRegions"] = core::Json::array();
    state["notifiedMosques"] = core::Json::array();
    state["reseedCount"] = 0;
    state["testNotificationCount"] = 0;
    state.erase("lastReseedAt");
    state.erase("lastTestNotificationAt");
    writeState(state);
  } else {
    throw platform::MissingPluginException(m, kChannel);
  }
  platform::JsonLinesLog::append("host", "masjid-discovery", {{"at", now}, {"method", m}});
  return result;
}

}  // namespace

void installMasjidDiscoveryHost(platform::ChannelRegistry& registry) { registry.setMethodHandler(kChannel, platform::syncHandler(answer)); }

}  // namespace host
