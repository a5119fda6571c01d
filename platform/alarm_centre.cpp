#include "platform/alarm_centre.h"

#include <algorithm>

#include "core/date_time.h"
#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/host_state_file.h"
#include "platform/paths.h"

namespace platform {
namespace {

constexpr const char* kFormat = "zandrel-alarm-service";

core::Json alarmJson(const AlarmCentre::Alarm& a) {
  core::Json j{{"fireDate", a.fireSeconds}, {"title", a.title}, {"kind", a.kind}};
  if (a.soundName) j["soundName"] = *a.soundName;
  return j;
}

AlarmCentre::Alarm alarmOf(const core::Json& j) {
  AlarmCentre::Alarm a;
  auto fire = j.find("fireDate");
  if (fire != j.end() && fire->is_number()) a.fireSeconds = fire->is_number_integer() ? fire->get<int64_t>() : int64_t(fire->get<double>());
  auto str = [&](const char* key) -> std::optional<std::string> {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  a.title = str("title").value_or("");
  a.kind = str("kind").value_or("unknown");
  a.soundName = str("soundName");
  return a;
}

std::vector<AlarmCentre::Alarm> alarmsOf(const core::Json& doc) {
  std::vector<AlarmCentre::Alarm> out;
  auto it = doc.find("alarms");
  if (it == doc.end() || !it->is_array()) return out;
  for (const auto& a : *it) {
    if (a.is_object()) out.push_back(alarmOf(a));
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.fireSeconds < y.fireSeconds; });
  return out;
}

core::Json alarmsJson(const std::vector<AlarmCentre::Alarm>& alarms) {
  core::Json out = core::Json::array();
  for (const auto& a : alarms) out.push_back(alarmJson(a));
  return out;
}

}  // namespace

std::filesystem::path AlarmCentre::defaultFile() { return Paths::dataDirectory() / "Library" / "Alarms" / "alarms.json"; }

AlarmCentre::AlarmCentre(std::filesystem::path file)
    : file_(std::move(file)), nowSeconds_([] { return core::nowMicros() / 1000000; }) {}

AlarmCentre::~AlarmCentre() {
  if (registry_) registry_->setMethodHandler(kChannel, nullptr);
}

void AlarmCentre::install(ChannelRegistry* registry) {
  registry_ = registry ? registry : &ChannelRegistry::instance();
  registry_->setMethodHandler(kChannel, syncHandler([this](const MethodCall& call) {
                                return handle(call.method(), call.arguments());
                              }));
}

core::Json AlarmCentre::load() {
  core::Json doc = readHostStateFile(file_);
  if (!doc.is_object()) doc = core::Json::object();
  // Alarms whose time has come have rung and gone.
  auto list = alarmsOf(doc);
  int64_t now = nowSeconds_();
  std::erase_if(list, [&](const Alarm& a) { return a.fireSeconds <= now; });
  doc["alarms"] = alarmsJson(list);
  return doc;
}

void AlarmCentre::save(const core::Json& doc) {
  core::Json out = doc;
  out["format"] = kFormat;
  writeHostStateFile(file_, out);
}

void AlarmCentre::setAvailable(bool available) {
  core::Json doc = load();
  doc["available"] = available;
  save(doc);
}

void AlarmCentre::setAuthorization(std::string status) {
  core::Json doc = load();
  doc["authorization"] = std::move(status);
  save(doc);
}

bool AlarmCentre::available() {
  core::Json doc = load();
  return doc.value("available", true);
}

std::string AlarmCentre::authorization() {
  core::Json doc = load();
  auto it = doc.find("authorization");
  return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string("notDetermined");
}

std::vector<AlarmCentre::Alarm> AlarmCentre::alarms() { return alarmsOf(load()); }

std::optional<core::Json> AlarmCentre::lastBatch() {
  core::Json doc = load();
  auto it = doc.find("lastBatch");
  if (it == doc.end() || !it->is_object()) return std::nullopt;
  return *it;
}

std::vector<AlarmCentre::Interaction> AlarmCentre::interactions() {
  core::Json doc = load();
  std::vector<Interaction> out;
  auto it = doc.find("interactions");
  if (it == doc.end() || !it->is_array()) return out;
  for (const auto& i : *it) {
    out.push_back({i.value("kind", "unknown"), i.value("scheduledFireDate", int64_t(0)), i.value("interactedAt", int64_t(0))});
  }
  return out;
}

std::string AlarmCentre::stopLabel() { return load().value("stopLabel", ""); }
std::string AlarmCentre::openLabel() { return load().value("openLabel", ""); }

std::optional<AlarmCentre::Alarm> AlarmCentre::ring(const std::string& kind, int64_t interactedSeconds) {
  core::Json doc = load();
  auto list = alarmsOf(doc);
  auto it = std::find_if(list.begin(), list.end(), [&](const Alarm& a) { return a.kind == kind; });
  if (it == list.end()) return std::nullopt;
  Alarm rung = *it;
  list.erase(it);
  doc["alarms"] = alarmsJson(list);
  if (!doc.contains("interactions") || !doc["interactions"].is_array()) doc["interactions"] = core::Json::array();
  doc["interactions"].push_back(
      {{"kind", rung.kind}, {"scheduledFireDate", rung.fireSeconds}, {"interactedAt", interactedSeconds}});
  doc["navigateToHome"] = true;
  save(doc);
  return rung;
}

core::Json AlarmCentre::handle(const std::string& method, const core::Json& args) {
  core::Json doc = load();
  if (method == "isAvailable") return doc.value("available", true);
  if (method == "authorizationStatus") return authorization();
  if (method == "requestAuthorization") {
    // The system's prompt: a user who has not decided yet allows it.
    std::string status = authorization();
    if (status == "notDetermined") {
      status = "authorized";
      doc["authorization"] = status;
      save(doc);
    }
    return status;
  }
  if (method == "scheduleBatch") {
    if (!args.is_object() || !args.contains("alarms") || !args["alarms"].is_array()) {
      throw PlatformException("invalid_arguments", std::string("'alarms' must be a list"));
    }
    std::vector<Alarm> set;
    int64_t requested = 0, failed = 0;
    int64_t now = nowSeconds_();
    for (const auto& a : args["alarms"]) {
      ++requested;
      if (!a.is_object() || !a.contains("fireDate") || !a["fireDate"].is_number_integer()) {
        ++failed;
        continue;
      }
      Alarm alarm = alarmOf(a);
      if (alarm.fireSeconds <= now) {
        ++failed;
        continue;
      }
      set.push_back(std::move(alarm));
    }
    std::stable_sort(set.begin(), set.end(), [](const auto& x, const auto& y) { return x.fireSeconds < y.fireSeconds; });
    doc["alarms"] = alarmsJson(set);
    doc["stopLabel"] = args.value("stopLabel", "");
    doc["openLabel"] = args.value("openLabel", "");
    core::Json result{{"requested", requested}, {"scheduled", int64_t(set.size())}, {"failed", failed}};
    doc["lastBatch"] = result;
    save(doc);
    return result;
  }
  if (method == "cancelAll") {
    int64_t count = int64_t(alarmsOf(doc).size());
    doc["alarms"] = core::Json::array();
    save(doc);
    return core::Json{{"attempted", count}, {"cancelled", count}, {"failed", 0}, {"remaining", 0}, {"verified", true}};
  }
  if (method == "currentAlarms") return alarmsJson(alarmsOf(doc));
  if (method == "lastBatchResult") {
    auto it = doc.find("lastBatch");
    return it != doc.end() ? *it : core::Json(nullptr);
  }
  if (method == "consumeAlarmInteractions") {
    core::Json out = doc.contains("interactions") && doc["interactions"].is_array() ? doc["interactions"] : core::Json::array();
    doc["interactions"] = core::Json::array();
    save(doc);
    return out;
  }
  if (method == "checkNavigateToHome") {
    bool go = doc.value("navigateToHome", false);
    if (go) {
      doc["navigateToHome"] = false;
      save(doc);
    }
    return go;
  }
  throw MissingPluginException(method, kChannel);
}

}  // namespace platform
