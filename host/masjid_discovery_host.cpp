/*
 * Answers calls on one method channel from a small JSON document kept under the data directory.
 * Reads go through readState and writes through changeState, and both pass the document through
 * withDefaults, so the handlers can index its standard keys without checking. Handlers make their
 * changes in lambdas that run inside changeState and hand results back through captured variables.
 * A call that succeeds ends with a journal line.
 */
#include "host/masjid_discovery_host.h"

#include <functional>

#include "core/date_time.h"
#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/host_state_file.h"
#include "platform/json_lines_log.h"
#include "platform/paths.h"

namespace host {

namespace {

constexpr const char* kChannel = "com.zandrel.zandrel/masjid_discovery";

// An empty path means there is no data directory; readState and changeState then work on defaults
// in memory.
std::filesystem::path stateFile() {
  std::filesystem::path data = platform::Paths::dataDirectory();
  if (data.empty()) return {};
  return data / "host" / "masjid-discovery.json";
}

// The state with its defaults for what the document does not hold (a damaged file is set aside
// and reads as a fresh state).
core::Json withDefaults(core::Json state) {
  if (!state.is_object()) state = core::Json::object();
  if (!state.contains("seededRegions") || !state["seededRegions"].is_array()) state["seededRegions"] = core::Json::array();
  if (!state.contains("notifiedMosques") || !state["notifiedMosques"].is_array()) state["notifiedMosques"] = core::Json::array();
  // The counters must be integers here, because the handlers call get<int64_t>() on them, which
  // throws on a string or null.
  for (const char* counter : {"reseedCount", "testNotificationCount"}) {
    if (!state.contains(counter) || !state[counter].is_number_integer()) state[counter] = 0;
  }
  return state;
}

// What the host keeps: a file of another shape is set aside.
const platform::HostStateShape& discoveryShape() {
  // The two "last...At" times are left out of the shape: resetState erases them, so a sound
  // document may lack them.
  static const platform::HostStateShape shape = platform::objectWith({{"seededRegions", platform::JsonKind::array},
                                                                      {"notifiedMosques", platform::JsonKind::array},
                                                                      {"reseedCount", platform::JsonKind::integer},
                                                                      {"testNotificationCount", platform::JsonKind::integer}});
  return shape;
}

core::Json readState() {
  auto file = stateFile();
  return withDefaults(file.empty() ? core::Json() : platform::readHostStateFile(file, discoveryShape()));
}

// A change is made under the file's lock, so two host processes keep each other's; one that
// returns false writes nothing.
void changeState(const std::function<bool(core::Json&)>& change) {
  auto file = stateFile();
  if (file.empty()) {
    // With no file the change still runs on a throwaway state, so its captured results are set:
    // triggerTestNotification finds no regions there and fails as it would on a fresh file.
    core::Json fresh = withDefaults(core::Json());
    change(fresh);
    return;
  }
  std::filesystem::create_directories(file.parent_path());
  platform::updateHostStateFile(
      file,
      [&](core::Json& doc) {
        doc = withDefaults(std::move(doc));
        return change(doc);
      },
      discoveryShape());
}

core::Json answerDiscovery(const platform::MethodCall& call) {
  const std::string& m = call.method();
  // Taken once, so the time in the state and the one in the journal line agree.
  const std::string now = core::DateTime::now().toUtc().toIso8601String();
  // Stays null for reseedNow and resetState.
  core::Json result;
  if (m == "getDiagnostics") {
    result = readState();
  } else if (m == "reseedNow") {
    changeState([&](core::Json& state) {
      state["reseedCount"] = state["reseedCount"].get<int64_t>() + 1;
      state["lastReseedAt"] = now;
      return true;
    });
  } else if (m == "triggerTestNotification") {
    bool noRegion = false;
    changeState([&](core::Json& state) {
      const auto& regions = state["seededRegions"];
      if (regions.empty()) {
        // The flag carries the failure out of the lambda, so the throw comes after the file update
        // has returned.
        noRegion = true;
        return false;
      }
      const auto& first = regions.front();
      // Prefers the name, then the id, then "mosque": {"id": "r7"} gives "r7". An entry that is no
      // object is given as its JSON text, so the number 7 gives "7".
      result = first.is_object() ? first.value("name", first.value("id", std::string("mosque"))) : first.dump();
      state["testNotificationCount"] = state["testNotificationCount"].get<int64_t>() + 1;
      state["lastTestNotificationAt"] = now;
      return true;
    });
    if (noRegion) {
      // Journalled here because the throw skips the append at the end.
      platform::JsonLinesLog::append("host", "masjid-discovery", {{"at", now}, {"method", m}, {"error", "NO_SEEDED_REGION"}});
      throw platform::PlatformException("NO_SEEDED_REGION", std::string("No seeded mosque region to notify for"));
    }
  } else if (m == "resetState") {
    changeState([](core::Json& state) {
      state["seededRegions"] = core::Json::array();
      state["notifiedMosques"] = core::Json::array();
      state["reseedCount"] = 0;
      state["testNotificationCount"] = 0;
      state.erase("lastReseedAt");
      state.erase("lastTestNotificationAt");
      return true;
    });
  } else {
    throw platform::MissingPluginException(m, kChannel);
  }
  platform::JsonLinesLog::append("host", "masjid-discovery", {{"at", now}, {"method", m}});
  return result;
}

}  // namespace

void installMasjidDiscoveryHost(platform::ChannelRegistry& registry) { registry.setMethodHandler(kChannel, platform::syncHandler(answerDiscovery)); }

void setMasjidDiscoveryState(const std::string& key, const core::Json& value) {
  changeState([&](core::Json& state) {
    // Adds or replaces the entry whatever its type, but a seededRegions that is no array is back
    // to an empty one at the next read.
    state[key] = value;
    return true;
  });
}

}  // namespace host
