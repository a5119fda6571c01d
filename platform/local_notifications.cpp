/*
 * Turns the app's notification calls into messages on one method channel and turns the host's JSON
 * replies back into typed values. Requests are checked where needed, packed into a JSON object and
 * sent, and the coroutine then waits for the reply. Replies are read leniently: a missing or
 * wrongly typed field becomes a default or an unset value instead of an error. The handlers given
 * to initialize are kept in one process-wide table, and initialize also installs the channel
 * callback through which the user's answers arrive, so it has to run before such answers can reach
 * the app.
 */
#include "platform/local_notifications.h"

#include <limits>
#include <memory>

#include "core/errors.h"
#include "core/time_zone.h"
#include "core/json.h"
#include "platform/channels.h"

namespace platform {
namespace {

// Both members start as empty functions, so whoever takes one out must test it before calling it;
// invoking an empty std::function throws.
struct Handlers {
  NotificationResponseHandler foreground;
  BackgroundNotificationHandler background;
};

// The table is built on first use, so it does not depend on the initialisation order of other
// statics. initialize, backgroundHandler and resetForTesting all work on this same object.
Handlers& handlers() {
  static Handlers h;
  return h;
}

// Each use builds a new channel object, and only the shared name ties them together. Keep no state
// in the returned object.
MethodChannel notificationsChannel() { return MethodChannel(LocalNotifications::kChannel); }

// Absent, null and non-boolean values all give nothing: the number 1 or the text "true" is not
// taken as true. Callers choose the fallback with value_or.
std::optional<bool> optBool(const core::Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

std::optional<std::string> optString(const core::Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// An unset value leaves its key out altogether instead of writing null, and the matching optBool
// or optString then reads it back as unset.
void putOpt(core::Json& j, const char* key, const std::optional<bool>& v) {
  if (v) j[key] = *v;
}
void putOpt(core::Json& j, const char* key, const std::optional<std::string>& v) {
  if (v) j[key] = *v;
}

// Ids travel as 64-bit integers but must fit 32 bits: 2147483647 passes, while 2147483648 throws.
// Both limits are themselves accepted.
void checkId(int64_t id) {
  if (id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max()) {
    throw core::ArgumentError("Invalid notification id: must be within the 32-bit integer range", "id",
                              std::to_string(id));
  }
}

}  // namespace

std::string_view toString(InterruptionLevel level) {
  switch (level) {
    case InterruptionLevel::passive: return "passive";
    case InterruptionLevel::active: return "active";
    case InterruptionLevel::timeSensitive: return "timeSensitive";
    case InterruptionLevel::critical: return "critical";
  }
  // Reached only when the value is none of the enumerators, for instance after a cast from an
  // integer.
  return "active";
}

std::optional<InterruptionLevel> interruptionLevelFromString(std::string_view text) {
  // Comparing against toString keeps both directions in step. A new level needs an entry in this
  // list as well as a case in the switch, or its text would not be read back. The match is exact,
  // so "timesensitive" finds nothing.
  for (auto l : {InterruptionLevel::passive, InterruptionLevel::active, InterruptionLevel::timeSensitive,
                 InterruptionLevel::critical}) {
    if (toString(l) == text) return l;
  }
  return std::nullopt;
}

core::Json NotificationInitializationSettings::toJson() const {
  // Starting from an explicit array makes an empty list come out as [], where a default Json would
  // be null and fromJson would see no array.
  core::Json categoriesJson = core::Json::array();
  for (const auto& c : categories) {
    core::Json actions = core::Json::array();
    for (const auto& a : c.actions) actions.push_back({{"identifier", a.identifier}, {"title", a.title}});
    categoriesJson.push_back({{"identifier", c.identifier}, {"actions", actions}});
  }
  return core::Json{{"requestAlertPermission", requestAlertPermission},
                    {"requestSoundPermission", requestSoundPermission},
                    {"requestBadgePermission", requestBadgePermission},
                    {"requestProvisionalPermission", requestProvisionalPermission},
                    {"requestCriticalPermission", requestCriticalPermission},
                    {"defaultPresentAlert", defaultPresentAlert},
                    {"defaultPresentSound", defaultPresentSound},
                    {"defaultPresentBadge", defaultPresentBadge},
                    {"defaultPresentBanner", defaultPresentBanner},
                    {"defaultPresentList", defaultPresentList},
                    {"categories", categoriesJson}};
}

NotificationInitializationSettings NotificationInitializationSettings::fromJson(const core::Json& j) {
  NotificationInitializationSettings s;
  // Input that is not an object yields the struct's own defaults; the fallbacks below repeat those
  // defaults and must change together with them.
  if (!j.is_object()) return s;
  auto b = [&](const char* key, bool fallback) { return optBool(j, key).value_or(fallback); };
  s.requestAlertPermission = b("requestAlertPermission", false);
  s.requestSoundPermission = b("requestSoundPermission", false);
  s.requestBadgePermission = b("requestBadgePermission", false);
  s.requestProvisionalPermission = b("requestProvisionalPermission", false);
  s.requestCriticalPermission = b("requestCriticalPermission", false);
  s.defaultPresentAlert = b("defaultPresentAlert", true);
  s.defaultPresentSound = b("defaultPresentSound", true);
  s.defaultPresentBadge = b("defaultPresentBadge", true);
  s.defaultPresentBanner = b("defaultPresentBanner", true);
  s.defaultPresentList = b("defaultPresentList", true);
  auto it = j.find("categories");
  if (it != j.end() && it->is_array()) {
    for (const auto& c : *it) {
      // Malformed entries are skipped one by one, so one bad category does not lose the others. An
      // object without an identifier is still kept, with an empty one.
      if (!c.is_object()) continue;
      NotificationCategory cat{optString(c, "identifier").value_or(""), {}};
      auto acts = c.find("actions");
      if (acts != c.end() && acts->is_array()) {
        for (const auto& a : *acts) {
          if (a.is_object()) cat.actions.push_back({optString(a, "identifier").value_or(""), optString(a, "title").value_or("")});
        }
      }
      s.categories.push_back(std::move(cat));
    }
  }
  return s;
}

core::Json NotificationDetails::toJson() const {
  // Begins as an empty object so that details with nothing set are sent as {} and not as null.
  core::Json j = core::Json::object();
  putOpt(j, "presentAlert", presentAlert);
  putOpt(j, "presentBanner", presentBanner);
  putOpt(j, "presentList", presentList);
  putOpt(j, "presentSound", presentSound);
  putOpt(j, "sound", sound);
  putOpt(j, "threadIdentifier", threadIdentifier);
  putOpt(j, "categoryIdentifier", categoryIdentifier);
  if (interruptionLevel) j["interruptionLevel"] = std::string(toString(*interruptionLevel));
  return j;
}

NotificationDetails NotificationDetails::fromJson(const core::Json& j) {
  NotificationDetails d;
  if (!j.is_object()) return d;
  d.presentAlert = optBool(j, "presentAlert");
  d.presentBanner = optBool(j, "presentBanner");
  d.presentList = optBool(j, "presentList");
  d.presentSound = optBool(j, "presentSound");
  d.sound = optString(j, "sound");
  d.threadIdentifier = optString(j, "threadIdentifier");
  d.categoryIdentifier = optString(j, "categoryIdentifier");
  // An unrecognised level text leaves the field unset, the same as a missing key.
  if (auto l = optString(j, "interruptionLevel")) d.interruptionLevel = interruptionLevelFromString(*l);
  return d;
}

core::Json NotificationResponse::toJson() const {
  return core::Json{{"id", id},
                    {"actionId", actionId ? core::Json(*actionId) : core::Json()},
                    {"payload", payload ? core::Json(*payload) : core::Json()}};
}

NotificationResponse NotificationResponse::fromJson(const core::Json& j) {
  NotificationResponse r;
  if (!j.is_object()) return r;
  auto id = j.find("id");
  // A fractional or textual id is ignored and the id stays 0, so 0 can mean either a real id or an
  // unreadable one.
  if (id != j.end() && id->is_number_integer()) r.id = id->get<int64_t>();
  r.actionId = optString(j, "actionId");
  r.payload = optString(j, "payload");
  return r;
}

LocalNotifications& LocalNotifications::instance() {
  static LocalNotifications plugin;
  return plugin;
}

runtime::Future<bool> LocalNotifications::initialize(NotificationInitializationSettings settings,
                                                      NotificationResponseHandler onForeground,
                                                      BackgroundNotificationHandler onBackground) {
  // Copied, not moved, because the channel callback below captures onForeground too.
  handlers().foreground = onForeground;
  handlers().background = std::move(onBackground);
  // The callback goes in before "initialize" is sent, so an answer that arrives while that call is
  // pending already finds it.
  notificationsChannel().setMethodCallHandler(
      [onForeground](const MethodCall& call) -> runtime::Future<core::Json> {
        if (call.method() != "didReceiveNotificationResponse")
          throw MissingPluginException(call.method(), kChannel);
        // Awaited, so the null reply goes back only once the app's handler has finished. Without a
        // handler the answer is acknowledged and dropped.
        if (onForeground) co_await onForeground(NotificationResponse::fromJson(call.arguments()));
        co_return core::Json(nullptr);
      });
  auto asking =
      notificationsChannel().invokeMethod("initialize", core::Json{{"settings", settings.toJson()}});
  core::Json answer = co_await asking;
  // Any reply other than a boolean counts as false.
  co_return answer.is_boolean() ? answer.get<bool>() : false;
}

runtime::Future<void> LocalNotifications::zonedSchedule(int64_t id, std::string title, std::string body,
                                                        core::ZonedDateTime fireAt, NotificationDetails details,
                                                        std::optional<std::string> payload) {
  // This is a coroutine body, so a refusal here or below is handed to the returned future's
  // promise, and nothing is sent.
  checkId(id);
  // Compared in microseconds, and equality is refused too: with now at 1000000, a fire time of
  // 1000000 throws and 1000001 passes.
  if (fireAt.microsecondsSinceEpoch() <= core::DateTime::now().microsecondsSinceEpoch()) {
    throw core::ArgumentError("Invalid argument (scheduledDate): Must be a date in the future", "scheduledDate",
                              fireAt.toIso8601String());
  }
  // fireDate is the absolute instant and the zone goes beside it by name: 09:00 in a zone two
  // hours ahead of UTC is sent as the microseconds of 07:00 UTC. A missing payload is sent as an
  // empty string here, whereas show sends null.
  core::Json args{{"id", id},
                  {"title", title},
                  {"body", body},
                  {"fireDate", fireAt.microsecondsSinceEpoch()},
                  {"zone", fireAt.zone().name()},
                  {"details", details.toJson()},
                  {"payload", payload.value_or("")}};
  auto asking = notificationsChannel().invokeMethod("zonedSchedule", std::move(args));
  co_await asking;
}

runtime::Future<void> LocalNotifications::show(int64_t id, std::string title, std::string body,
                                               NotificationDetails details, std::optional<std::string> payload) {
  checkId(id);
  core::Json args{{"id", id}, {"title", title}, {"body", body}, {"details", details.toJson()},
                  {"payload", payload ? core::Json(*payload) : core::Json()}};
  auto asking = notificationsChannel().invokeMethod("show", std::move(args));
  co_await asking;
}

runtime::Future<void> LocalNotifications::cancel(int64_t id) {
  auto asking = notificationsChannel().invokeMethod("cancel", core::Json{{"id", id}});
  co_await asking;
}

runtime::Future<void> LocalNotifications::cancelAll() {
  auto asking = notificationsChannel().invokeMethod("cancelAll");
  co_await asking;
}

runtime::Future<std::optional<bool>> LocalNotifications::requestPermissions(bool alert, bool badge, bool sound,
                                                                            bool provisional, bool critical) {
  core::Json args{{"alert", alert}, {"badge", badge}, {"sound", sound}, {"provisional", provisional}, {"critical", critical}};
  core::Json answer;
  try {
    auto asking = notificationsChannel().invokeMethod("requestPermissions", std::move(args));
    answer = co_await asking;
  } catch (const MissingPluginException&) {
    co_return std::nullopt;
  }
  if (!answer.is_boolean()) co_return std::nullopt;
  co_return answer.get<bool>();
}

runtime::Future<std::vector<PendingNotificationRequest>> LocalNotifications::pendingNotificationRequests() {
  auto asking = notificationsChannel().invokeMethod("pendingNotificationRequests");
  core::Json answer = co_await asking;
  std::vector<PendingNotificationRequest> out;
  if (!answer.is_array()) co_return out;
  for (const auto& r : answer) {
    if (!r.is_object()) continue;
    PendingNotificationRequest p;
    auto id = r.find("id");
    // An entry without an integer id is dropped, since the default 0 would pass for a real request
    // that cancel could then hit. Missing titles and bodies merely become empty.
    if (id == r.end() || !id->is_number_integer()) continue;
    p.id = id->get<int64_t>();
    p.title = optString(r, "title").value_or("");
    p.body = optString(r, "body").value_or("");
    p.payload = optString(r, "payload");
    out.push_back(std::move(p));
  }
  co_return out;
}

runtime::Future<NotificationLaunchDetails> LocalNotifications::getNotificationAppLaunchDetails() {
  auto asking = notificationsChannel().invokeMethod("getNotificationAppLaunchDetails");
  core::Json answer = co_await asking;
  NotificationLaunchDetails d;
  if (!answer.is_object()) co_return d;
  d.didNotificationLaunchApp = optBool(answer, "didNotificationLaunchApp").value_or(false);
  auto it = answer.find("response");
  // The response is read independently of the launch flag, and a null or missing one leaves it
  // unset.
  if (it != answer.end() && it->is_object()) d.response = NotificationResponse::fromJson(*it);
  co_return d;
}

// Hands out a copy, so a later initialize or reset does not affect a handler already fetched.
BackgroundNotificationHandler LocalNotifications::backgroundHandler() { return handlers().background; }

void LocalNotifications::resetForTesting() { handlers() = {}; }

}  // namespace platform
