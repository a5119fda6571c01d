/*
 * Answers the app's alarm calls from one JSON document on disk; only the path, the registry
 * pointer and the clock are held in memory. Reads go through load, which takes the file afresh and
 * hides alarms whose time has passed. Changes go through modify, which does the same clean-up and
 * lets an edit decide whether the result is stored. Channel calls reach handle once install has
 * registered it, while ring and the setters change the same document from the host's side. Nothing
 * is pushed to the app: it learns of a ring when it next asks for the interactions or the navigate
 * flag.
 */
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
  // The key is left out when there is no sound, so alarmOf reads the alarm back with an empty
  // optional.
  if (a.soundName) j["soundName"] = *a.soundName;
  return j;
}

// Reads leniently: a missing or mistyped field falls back to its default instead of throwing. A
// fractional time is cut to whole seconds (1700.9 becomes 1700), and an alarm without a numeric
// time gets 0, which normalised then drops as long past.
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
  // ring relies on this order to find the soonest alarm of a kind. The sort is stable, so alarms
  // set for the same second keep their stored order.
  std::stable_sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.fireSeconds < y.fireSeconds; });
  return out;
}

// What the service keeps: a file of another shape is set aside, never read as no alarms.
const HostStateShape& alarmsShape() {
  static const HostStateShape shape = formatWith(kFormat, {{"alarms", JsonKind::objects},
                                                           {"authorization", JsonKind::string},
                                                           {"available", JsonKind::boolean},
                                                           {"lastBatch", JsonKind::object},
                                                           {"interactions", JsonKind::objects},
                                                           {"stopLabel", JsonKind::string},
                                                           {"openLabel", JsonKind::string},
                                                           {"navigateToHome", JsonKind::boolean}});
  return shape;
}

core::Json alarmsJson(const std::vector<AlarmCentre::Alarm>& alarms) {
  core::Json out = core::Json::array();
  for (const auto& a : alarms) out.push_back(alarmJson(a));
  return out;
}

}  // namespace

std::filesystem::path AlarmCentre::defaultFile() { return Paths::dataDirectory() / "Library" / "Alarms" / "alarms.json"; }

// Microseconds are divided down to whole seconds, the unit of fireSeconds: 1,999,999 gives 1.
// setClock can replace this clock.
AlarmCentre::AlarmCentre(std::filesystem::path file)
    : file_(std::move(file)), nowSeconds_([] { return core::nowMicros() / 1000000; }) {}

AlarmCentre::~AlarmCentre() {
  // The installed handler captures this object, so it must not stay registered after the object is
  // gone. Without a prior install there is nothing to undo.
  if (registry_) registry_->setMethodHandler(kChannel, nullptr);
}

void AlarmCentre::install(ChannelRegistry* registry) {
  // A null argument selects the shared registry. The pointer is not owned and is used again in the
  // destructor, so the registry must outlive this object.
  registry_ = registry ? registry : &ChannelRegistry::instance();
  registry_->setMethodHandler(kChannel, syncHandler([this](const MethodCall& call) {
                                return handle(call.method(), call.arguments());
                              }));
}

namespace {
// These three readers treat a missing key and a value of the wrong type alike, as none, and leave
// the default to the caller. integerOf also refuses 5.0, since that is stored as a floating-point
// number.
std::optional<std::string> textOf(const core::Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}
std::optional<int64_t> integerOf(const core::Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int64_t>();
}
std::optional<bool> flagOf(const core::Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}
}  // namespace

// Works on its own copy and keeps every other key as it stands. A document that is not an object
// becomes an empty one, so callers can look up keys without checking first.
core::Json AlarmCentre::normalised(core::Json doc) const {
  if (!doc.is_object()) doc = core::Json::object();
  // Alarms whose time has come have rung and gone.
  auto list = alarmsOf(doc);
  int64_t now = nowSeconds_();
  // An alarm due this very second counts as past: with now at 1000, 1000 goes and 1001 stays.
  // scheduleBatch draws the same line, so it does not report as scheduled an alarm that is already
  // due.
  std::erase_if(list, [&](const Alarm& a) { return a.fireSeconds <= now; });
  doc["alarms"] = alarmsJson(list);
  return doc;
}

core::Json AlarmCentre::load() { return normalised(readHostStateFile(file_, alarmsShape())); }

// The edit sees the normalised copy, not the raw file. If it returns false, `stored` is left
// untouched, so past alarms may remain in the file until a later change; readers do not notice,
// because load filters them again. The format name is stamped on each accepted change.
void AlarmCentre::modify(const std::function<bool(core::Json& doc)>& edit) {
  updateHostStateFile(
      file_,
      [&](core::Json& stored) {
        core::Json doc = normalised(stored);
        if (!edit(doc)) return false;
        doc["format"] = kFormat;
        stored = std::move(doc);
        return true;
      },
      alarmsShape());
}

void AlarmCentre::setAvailable(bool available) {
  modify([&](core::Json& doc) {
    doc["available"] = available;
    return true;
  });
}

void AlarmCentre::setAuthorization(std::string status) {
  modify([&](core::Json& doc) {
    doc["authorization"] = status;
    return true;
  });
}

bool AlarmCentre::available() { return flagOf(load(), "available").value_or(true); }

namespace {
// Takes a document instead of loading one, so requestAuthorization can decide and write within the
// same modify.
std::string authorizationOf(const core::Json& doc) {
  auto it = doc.find("authorization");
  return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string("notDetermined");
}
}  // namespace

std::string AlarmCentre::authorization() { return authorizationOf(load()); }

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
  // The file is the host's own, but any value may be found there: what is not of its kind reads
  // as absent.
  for (const auto& i : *it) {
    if (!i.is_object()) continue;
    out.push_back({textOf(i, "kind").value_or("unknown"), integerOf(i, "scheduledFireDate").value_or(0),
                   integerOf(i, "interactedAt").value_or(0)});
  }
  return out;
}

std::string AlarmCentre::stopLabel() { return textOf(load(), "stopLabel").value_or(""); }
std::string AlarmCentre::openLabel() { return textOf(load(), "openLabel").value_or(""); }

// Only alarms still in the future can ring, because modify has already removed the others. Without
// a match the edit returns false, nothing is written and the result stays empty.
std::optional<AlarmCentre::Alarm> AlarmCentre::ring(const std::string& kind, int64_t interactedSeconds) {
  std::optional<Alarm> rung;
  modify([&](core::Json& doc) {
    auto list = alarmsOf(doc);
    auto it = std::find_if(list.begin(), list.end(), [&](const Alarm& a) { return a.kind == kind; });
    if (it == list.end()) return false;
    rung = *it;
    list.erase(it);
    doc["alarms"] = alarmsJson(list);
    // push_back needs an array, so a missing or mistyped list is started anew.
    if (!doc.contains("interactions") || !doc["interactions"].is_array()) doc["interactions"] = core::Json::array();
    doc["interactions"].push_back(
        {{"kind", rung->kind}, {"scheduledFireDate", rung->fireSeconds}, {"interactedAt", interactedSeconds}});
    doc["navigateToHome"] = true;
    return true;
  });
  return rung;
}

// Plain reads return early; the changing methods fill `result` inside their edit, so the reply
// matches the document they saw or stored.
core::Json AlarmCentre::handle(const std::string& method, const core::Json& args) {
  if (method == "isAvailable") return flagOf(load(), "available").value_or(true);
  if (method == "authorizationStatus") return authorization();
  if (method == "currentAlarms") return alarmsJson(alarmsOf(load()));
  if (method == "lastBatchResult") {
    core::Json doc = load();
    auto it = doc.find("lastBatch");
    return it != doc.end() ? *it : core::Json(nullptr);
  }
  core::Json result;
  if (method == "requestAuthorization") {
    modify([&](core::Json& doc) {
      // The system's prompt: a user who has not decided yet allows it.
      std::string status = authorizationOf(doc);
      result = status == "notDetermined" ? "authorized" : status;
      // An earlier decision stands: "denied" is answered as "denied" and nothing is written.
      if (status != "notDetermined") return false;
      doc["authorization"] = result;
      return true;
    });
    return result;
  }
  if (method == "scheduleBatch") {
    // The order of the tests matters: a const document may not be indexed by a key it lacks.
    if (!args.is_object() || !args.contains("alarms") || !args["alarms"].is_array()) {
      throw PlatformException("invalid_arguments", std::string("'alarms' must be a list"));
    }
    std::vector<Alarm> set;
    int64_t requested = 0, failed = 0;
    int64_t now = nowSeconds_();
    for (const auto& a : args["alarms"]) {
      ++requested;
      // Stricter than alarmOf, which would accept a fractional time or turn a missing one into 0.
      // A bad entry is counted and skipped without failing the batch.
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
    // requested is always scheduled plus failed. With now at 1000, times 900, 1000, 1500 and "x"
    // give requested 4, scheduled 1, failed 3.
    result = core::Json{{"requested", requested}, {"scheduled", int64_t(set.size())}, {"failed", failed}};
    modify([&](core::Json& doc) {
      // The list is replaced even when no entry was accepted, so an empty batch clears the alarms.
      // A label the call omits is reset to empty text.
      doc["alarms"] = alarmsJson(set);
      doc["stopLabel"] = args.value("stopLabel", "");
      doc["openLabel"] = args.value("openLabel", "");
      doc["lastBatch"] = result;
      return true;
    });
    return result;
  }
  if (method == "cancelAll") {
    modify([&](core::Json& doc) {
      // Past alarms were removed before the edit ran, so the count covers only those still
      // pending.
      int64_t count = int64_t(alarmsOf(doc).size());
      doc["alarms"] = core::Json::array();
      result = core::Json{{"attempted", count}, {"cancelled", count}, {"failed", 0}, {"remaining", 0}, {"verified", true}};
      // The last batch describes the alarms now set: none scheduled, every one cancelled.
      doc["lastBatch"] = core::Json{{"requested", 0}, {"scheduled", 0}, {"failed", 0}, {"cancelled", count}};
      return true;
    });
    return result;
  }
  if (method == "consumeAlarmInteractions") {
    modify([&](core::Json& doc) {
      // The list is taken and emptied in one edit; reading it and clearing it separately could
      // lose an interaction that another process adds in between.
      result = doc.contains("interactions") && doc["interactions"].is_array() ? doc["interactions"] : core::Json::array();
      doc["interactions"] = core::Json::array();
      return true;
    });
    return result;
  }
  if (method == "checkNavigateToHome") {
    bool go = false;
    modify([&](core::Json& doc) {
      go = flagOf(doc, "navigateToHome").value_or(false);
      if (go) doc["navigateToHome"] = false;
      // Returning the flag itself means the file is written only when there was a request to
      // clear.
      return go;
    });
    return go;
  }
  throw MissingPluginException(method, kChannel);
}

}  // namespace platform
