#include "platform/notification_centre.h"

#include <algorithm>
#include <map>
#include <limits>

#include "core/date_time.h"
#include "core/errors.h"
#include "core/json.h"
#include "platform/atomic_file.h"
#include "platform/channel_registry.h"
#include "platform/host_state_file.h"
#include "platform/paths.h"

namespace platform {

struct NotificationCentre::State {
  std::vector<Request> pending;  // soonest first
  std::vector<Request> delivered;
  std::optional<NotificationInitializationSettings> settings;
  std::optional<NotificationResponse> launch;
};

struct NotificationCentre::Cache {
  FileStamp stamp;
  State state;
  // Each request's JSON text by (id, fire time), with the request it was made of: a change
  // rewrites the whole document, mostly of requests written before.
  RequestTexts texts;
};

namespace {

constexpr const char* kFormat = "zandrel-notification-centre";

std::vector<NotificationCentre::Request> readList(const core::Json& doc, const char* key) {
  std::vector<NotificationCentre::Request> out;
  auto it = doc.find(key);
  if (it == doc.end() || !it->is_array()) return out;
  for (const auto& r : *it) {
    if (r.is_object()) out.push_back(NotificationCentre::Request::fromJson(r));
  }
  return out;
}

// What the centre keeps: a file of another shape is set aside, never read as no requests.
const HostStateShape& centreShape() {
  static const HostStateShape shape = formatWith(kFormat, {{"pending", JsonKind::objects},
                                                           {"delivered", JsonKind::objects},
                                                           {"settings", JsonKind::object},
                                                           {"launch", JsonKind::object}});
  return shape;
}

PlatformException invalid(std::string message) { return PlatformException("invalid_arguments", std::move(message)); }

int64_t integerArg(const core::Json& args, const char* key) {
  auto it = args.find(key);
  if (it == args.end() || !it->is_number_integer()) throw invalid(std::string("missing integer '") + key + "'");
  return it->get<int64_t>();
}

std::string stringArg(const core::Json& args, const char* key) {
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) return "";
  if (!it->is_string()) throw invalid(std::string("'") + key + "' is not a string");
  return it->get<std::string>();
}

void checkRequestId(int64_t id) {
  if (id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max()) {
    throw invalid("id " + std::to_string(id) + " is outside the 32-bit range");
  }
}

void keepDelivered(std::vector<NotificationCentre::Request>& delivered, NotificationCentre::Request r) {
  delivered.push_back(std::move(r));
  if (delivered.size() > NotificationCentre::kMaxDelivered) {
    delivered.erase(delivered.begin(), delivered.begin() + long(delivered.size() - NotificationCentre::kMaxDelivered));
  }
}

bool sameRequest(const NotificationCentre::Request& a, const NotificationCentre::Request& b) {
  return a.id == b.id && a.fireMicros == b.fireMicros && a.title == b.title && a.body == b.body && a.zone == b.zone &&
         a.payload == b.payload && a.details == b.details;
}

}  // namespace

core::Json NotificationCentre::Request::toJson() const {
  return core::Json{{"id", id},           {"title", title}, {"body", body},
                    {"fireDate", fireMicros}, {"zone", zone},   {"details", details.toJson()},
                    {"payload", payload}};
}

NotificationCentre::Request NotificationCentre::Request::fromJson(const core::Json& j) {
  Request r;
  auto num = [&](const char* key) -> int64_t {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
  };
  auto str = [&](const char* key) -> std::string {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  r.id = num("id");
  r.title = str("title");
  r.body = str("body");
  r.fireMicros = num("fireDate");
  r.zone = str("zone");
  auto d = j.find("details");
  if (d != j.end()) r.details = NotificationDetails::fromJson(*d);
  r.payload = str("payload");
  return r;
}

std::filesystem::path NotificationCentre::defaultFile() {
  return Paths::dataDirectory() / "Library" / "Notifications" / "centre.json";
}

NotificationCentre::NotificationCentre(std::filesystem::path file)
    : file_(std::move(file)), now_([] { return core::nowMicros(); }) {}

NotificationCentre::~NotificationCentre() {
  if (registry_) registry_->setMethodHandler(LocalNotifications::kChannel, nullptr);
}

void NotificationCentre::install(ChannelRegistry* registry) {
  registry_ = registry ? registry : &ChannelRegistry::instance();
  registry_->setMethodHandler(LocalNotifications::kChannel, syncHandler([this](const MethodCall& call) {
                                return handle(call.method(), call.arguments());
                              }));
}

NotificationCentre::State NotificationCentre::stateOf(const core::Json& doc) {
  State s;
  if (!doc.is_object()) return s;
  s.pending = readList(doc, "pending");
  s.delivered = readList(doc, "delivered");
  auto set = doc.find("settings");
  if (set != doc.end() && set->is_object()) s.settings = NotificationInitializationSettings::fromJson(*set);
  auto launch = doc.find("launch");
  if (launch != doc.end() && launch->is_object()) s.launch = NotificationResponse::fromJson(*launch);
  std::stable_sort(s.pending.begin(), s.pending.end(),
                   [](const Request& a, const Request& b) { return a.fireMicros < b.fireMicros; });
  return s;
}

bool NotificationCentre::deliverDue(State& s) const {
  // What fell due meanwhile has been delivered.
  const int64_t now = now_();
  auto due = std::stable_partition(s.pending.begin(), s.pending.end(), [&](const Request& r) { return r.fireMicros <= now; });
  const bool moved = due != s.pending.begin();
  for (auto it = s.pending.begin(); it != due; ++it) keepDelivered(s.delivered, *it);
  s.pending.erase(s.pending.begin(), due);
  return moved;
}

NotificationCentre::State NotificationCentre::load() {
  // Readers take no lock; the version this centre keeps is not parsed again.
  if (cache_ && stampOfFile(file_) == cache_->stamp) {
    State s = cache_->state;
    deliverDue(s);
    return s;
  }
  State s = stateOf(readHostStateFile(file_, centreShape()));
  deliverDue(s);
  return s;
}

void NotificationCentre::modify(const std::function<bool(State& state)>& edit) {
  // One locked change, with one saving: the version of the file this centre wrote or read last
  // is not read and parsed again (a run's requests are many changes in a row).
  std::unique_ptr<Cache> kept = std::move(cache_);  // none while an edit may throw
  Cache next;
  if (kept) next.texts = std::move(kept->texts);
  auto parse = [&](const std::optional<FileText>& whole) -> std::optional<std::string> {
    next.state = State{};
    if (!whole) return std::nullopt;
    if (whole->skipped) {
      next.state = std::move(kept->state);
      return std::nullopt;
    }
    core::Json doc;
    auto problem = parseHostState(whole->text, centreShape(), doc);
    if (!problem) next.state = stateOf(doc);
    return problem;
  };
  next.stamp = changeStoreFile(
      file_, kHostStateFile, parse,
      [&](const StoreRead&) -> std::optional<std::string> {
        const bool moved = deliverDue(next.state);
        if (!edit(next.state) && !moved) return std::nullopt;
        return documentText(next.state, next.texts);
      },
      [&](const FileStamp& stamp) { return kept && kept->stamp == stamp; });
  if (next.stamp.exists) cache_ = std::make_unique<Cache>(std::move(next));
}

std::string NotificationCentre::documentText(const State& s, RequestTexts& texts) {
  std::vector<std::pair<int64_t, int64_t>> used;
  auto list = [&](const std::vector<Request>& requests) {
    std::string out = "[";
    for (const auto& r : requests) {
      const auto key = std::make_pair(r.id, r.fireMicros);
      auto it = texts.find(key);
      if (it == texts.end() || !sameRequest(it->second.first, r)) {
        it = texts.insert_or_assign(key, std::make_pair(r, r.toJson().dump())).first;
      }
      if (out.size() > 1) out += ",";
      out += it->second.second;
      used.push_back(key);
    }
    return out + "]";
  };
  std::string out = "{\"format\":" + core::Json(kFormat).dump();
  out += ",\"pending\":" + list(s.pending);
  out += ",\"delivered\":" + list(s.delivered);
  out += ",\"settings\":" + (s.settings ? s.settings->toJson() : core::Json()).dump();
  out += ",\"launch\":" + (s.launch ? s.launch->toJson() : core::Json()).dump() + "}\n";
  // Keep the texts of this document and a few more, not every request ever written.
  if (texts.size() > 4 * (used.size() + 16)) {
    std::sort(used.begin(), used.end());
    std::erase_if(texts, [&](const auto& entry) { return !std::binary_search(used.begin(), used.end(), entry.first); });
  }
  return out;
}

core::Json NotificationCentre::handle(const std::string& method, const core::Json& args) {
  core::Json result;
  if (method == "initialize") {
    modify([&](State& s) {
      auto it = args.find("settings");
      auto previous = std::move(s.settings);
      s.settings = NotificationInitializationSettings::fromJson(it != args.end() ? *it : core::Json());
      // As the phone's centre: an initialisation without categories keeps the registered ones.
      if (s.settings->categories.empty() && previous) s.settings->categories = std::move(previous->categories);
      return true;
    });
    return true;
  }
  if (method == "requestPermissions") {
    auto answer = askPermission_ ? askPermission_() : std::nullopt;
    return answer ? core::Json(*answer) : core::Json(nullptr);
  }
  if (method == "zonedSchedule" || method == "show") {
    Request r;
    r.id = integerArg(args, "id");
    checkRequestId(r.id);
    r.title = stringArg(args, "title");
    r.body = stringArg(args, "body");
    auto details = args.find("details");
    if (details != args.end()) r.details = NotificationDetails::fromJson(*details);
    r.payload = stringArg(args, "payload");
    if (method == "zonedSchedule") {
      r.fireMicros = integerArg(args, "fireDate");
      r.zone = stringArg(args, "zone");
      if (r.fireMicros <= now_()) throw invalid("the fire time is not in the future");
    }
    modify([&](State& s) {
      std::erase_if(s.pending, [&](const Request& p) { return p.id == r.id; });
      if (method == "show") {
        keepDelivered(s.delivered, r);
        return true;
      }
      auto at = std::upper_bound(s.pending.begin(), s.pending.end(), r.fireMicros,
                                 [](int64_t t, const Request& p) { return t < p.fireMicros; });
      s.pending.insert(at, r);
      if (s.pending.size() > kMaxPending) s.pending.resize(kMaxPending);  // the latest beyond the budget
      return true;
    });
    return nullptr;
  }
  if (method == "cancel") {
    int64_t id = integerArg(args, "id");
    modify([&](State& s) { return std::erase_if(s.pending, [&](const Request& p) { return p.id == id; }) > 0; });
    return nullptr;
  }
  if (method == "cancelAll") {
    modify([&](State& s) {
      bool any = !s.pending.empty();
      s.pending.clear();
      return any;
    });
    return nullptr;
  }
  if (method == "pendingNotificationRequests") {
    core::Json out = core::Json::array();
    for (const auto& r : load().pending) {
      out.push_back({{"id", r.id}, {"title", r.title}, {"body", r.body}, {"payload", r.payload}});
    }
    return out;
  }
  if (method == "getNotificationAppLaunchDetails") {
    modify([&](State& s) {
      result = core::Json{{"didNotificationLaunchApp", s.launch.has_value()},
                          {"response", s.launch ? s.launch->toJson() : core::Json()}};
      if (!s.launch) return false;
      s.launch.reset();
      return true;
    });
    return result;
  }
  throw MissingPluginException(method, LocalNotifications::kChannel);
}

// A reader: the last whole file, without the lock a writer may hold for long under load (what
// fell due is moved in memory, as load() does; the next change writes it).
std::vector<NotificationCentre::Request> NotificationCentre::pending() { return load().pending; }

std::vector<NotificationCentre::Request> NotificationCentre::delivered() { return load().delivered; }

std::optional<NotificationCentre::Request> NotificationCentre::find(int64_t id) {
  State s = load();
  for (const auto& r : s.pending) {
    if (r.id == id) return r;
  }
  for (auto it = s.delivered.rbegin(); it != s.delivered.rend(); ++it) {
    if (it->id == id) return *it;
  }
  return std::nullopt;
}

std::optional<NotificationInitializationSettings> NotificationCentre::settings() { return load().settings; }

NotificationResponse NotificationCentre::responseFor(int64_t id, std::optional<std::string> actionId) {
  std::optional<Request> found;
  modify([&](State& s) {
    auto it = std::find_if(s.pending.begin(), s.pending.end(), [&](const Request& r) { return r.id == id; });
    if (it != s.pending.end()) {
      found = *it;
    } else {
      for (auto d = s.delivered.rbegin(); d != s.delivered.rend(); ++d) {
        if (d->id == id) {
          found = *d;
          break;
        }
      }
    }
    if (!found) throw core::StateError("no notification with id " + std::to_string(id));
    if (actionId) {
      bool known = false;
      if (s.settings && found->details.categoryIdentifier) {
        for (const auto& c : s.settings->categories) {
          if (c.identifier != *found->details.categoryIdentifier) continue;
          for (const auto& a : c.actions) known = known || a.identifier == *actionId;
        }
      }
      if (!known) throw core::StateError("notification " + std::to_string(id) + " has no action '" + *actionId + "'");
    }
    // It fires: no longer pending.
    if (it == s.pending.end()) return false;
    keepDelivered(s.delivered, *it);
    s.pending.erase(it);
    return true;
  });
  return NotificationResponse{id, std::move(actionId),
                              found->payload.empty() ? std::nullopt : std::optional<std::string>(found->payload)};
}

runtime::Future<void> NotificationCentre::respond(int64_t id, std::optional<std::string> actionId) {
  return respond(responseFor(id, std::move(actionId)));
}

runtime::Future<void> NotificationCentre::respond(NotificationResponse response) {
  ChannelRegistry& registry = registry_ ? *registry_ : ChannelRegistry::instance();
  auto answering = registry.invokeOnApp(LocalNotifications::kChannel, "didReceiveNotificationResponse", response.toJson());
  co_await answering;
}

void NotificationCentre::setLaunchResponse(std::optional<NotificationResponse> response) {
  modify([&](State& s) {
    s.launch = response;
    return true;
  });
}

}  // namespace platform
