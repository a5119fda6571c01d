#include "host/native_host.h"

#include <cctype>
#include <cstdlib>
#include <set>

#include "core/json.h"
#include "host/files_host.h"
#include "host/masjid_discovery_host.h"
#include "host/quick_actions_host.h"
#include "host/watch_host.h"
#include "host/widget_host.h"
#include "ios/Shared/pending_intent_log.h"
#include "platform/channel_registry.h"
#include "platform/device.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "platform/settings.h"
#include "platform/json_lines_log.h"
#include "platform/live_activities.h"
#include "platform/paths.h"
#include "platform/streak_overlay_host.h"
#include "platform/system_ui.h"
#include "platform/user_defaults.h"
#include "platform/weather_host.h"
#include "platform/watch_connectivity.h"
#include "platform/widget_center.h"
#include "host/masjid_map_host.h"

namespace host {

namespace {

constexpr const char* kTaskKey = "liveActivity.backgroundTask";
constexpr const char* kInstallMarkerKey = "keychain.installMarker";

std::shared_ptr<platform::UserDefaults> hostState() {
  std::filesystem::path data = platform::Paths::dataDirectory();
  if (data.empty()) return nullptr;
  return std::make_shared<platform::UserDefaults>(data / "Library" / "Host" / "native_host.json");
}

constexpr const char* kNudgeChannel = "com.zandrel.zandrel/prayer_reminder_la";

std::shared_ptr<platform::UserDefaults> nudgeState() {
  std::filesystem::path data = platform::Paths::dataDirectory();
  if (data.empty()) return nullptr;
  return std::make_shared<platform::UserDefaults>(data / "Library" / "Host" / "prayer_reminder_la.json");
}

core::Json jsonList(const std::optional<platform::DefaultsValue>& v) {
  core::Json out = core::Json::array();
  if (v && v->asArray()) {
    for (const auto& item : *v->asArray()) out.push_back(item.toJson());
  }
  return out;
}

// Keeps the entries whose "id" is not among `ids`.
core::Json without(const core::Json& list, const core::Json& ids) {
  core::Json out = core::Json::array();
  for (const auto& item : list) {
    bool acked = false;
    for (const auto& id : ids) acked = acked || (item.is_object() && item.value("id", core::Json()) == id);
    if (!acked) out.push_back(item);
  }
  return out;
}

// The prayer-reminder Live Activity's native side: its token and reports in the data directory,
// the intent logs where the widget extension leaves them (the app group's suite).
core::Json answerNudge(const platform::MethodCall& call) {
  auto s = nudgeState();
  const std::string& m = call.method();
  const core::Json& args = call.arguments();
  if (m == "startObserving") return {{"supportsInputPushToken", s ? s->getBool("supportsInputPushToken").value_or(true) : true}};
  if (m == "getState") {
    return {{"activitiesEnabled", platform::LiveActivitySystem::enabled()},
            {"pushToStartToken", s ? s->getString("pushToStartToken").value_or("") : ""}};
  }
  if (m == "endAllActivities" || m == "endActivity") {
    if (s) {
      core::Json ended = jsonList(s->object("endedActivities"));
      ended.push_back(m == "endActivity" ? args : core::Json("all"));
      s->set("endedActivities", platform::DefaultsValue::fromJson(ended));
    }
    return nullptr;
  }
  if (m == "peekPendingActivityReports") return s ? jsonList(s->object("activityReports")) : core::Json::array();
  if (m == "ackPendingActivityReports") {
    if (s && args.is_object() && args.contains("ids")) {
      core::Json kept = without(jsonList(s->object("activityReports")), args["ids"]);
      s->set("activityReports", platform::DefaultsValue::fromJson(kept));
    }
    return nullptr;
  }
  // The widget extension appends while the app acknowledges: each side changes the list in
  // one locked update of the suite file.
  auto suite = platform::UserDefaults::suite("group.com.zandrel");
  if (m == "peekPendingIntentLogs") return suite ? ios::PendingIntentLog::peek(*suite) : core::Json::array();
  if (m == "ackPendingIntentLogs") {
    if (suite && args.is_object() && args.contains("ids") && args["ids"].is_array()) {
      std::vector<std::string> ids;
      for (const auto& id : args["ids"]) {
        if (id.is_string()) ids.push_back(id.get<std::string>());
      }
      ios::PendingIntentLog::acknowledge(*suite, ids);
    }
    return nullptr;
  }
  if (m == "startTestActivity") {
    auto id = platform::LiveActivitySystem::create(args.dump(), false);
    return id ? core::Json(true) : core::Json("Live Activities are switched off");
  }
  throw platform::MissingPluginException(m, kNudgeChannel);
}

std::vector<std::vector<std::string>>& orientations() {
  static std::vector<std::vector<std::string>> record;
  return record;
}

// "setPreferredOrientations" with a list of the system's orientation names.
core::Json answerSystemChrome(const platform::MethodCall& call) {
  if (call.method() != "setPreferredOrientations")
    throw platform::MissingPluginException(call.method(), platform::SystemChrome::kChannel);
  static const std::set<std::string> known = {"portraitUp", "portraitDown", "landscapeLeft", "landscapeRight"};
  const core::Json& args = call.arguments();
  auto bad = [] {
    return platform::PlatformException(
        "bad_arguments", "setPreferredOrientations needs a list of portraitUp, portraitDown, landscapeLeft, landscapeRight");
  };
  if (!args.is_array()) throw bad();
  std::vector<std::string> list;
  for (const auto& o : args) {
    if (!o.is_string() || !known.count(o.get<std::string>())) throw bad();
    list.push_back(o.get<std::string>());
  }
  platform::JsonLinesLog::append("system", "orientations",
                                 {{"at", core::DateTime::now().toUtc().toIso8601String()}, {"orientations", list}});
  orientations().push_back(std::move(list));
  return nullptr;
}

}  // namespace

const std::vector<std::vector<std::string>>& orientationRecord() { return orientations(); }

std::optional<core::DateTime> scheduledLiveActivityTask() {
  auto s = hostState();
  if (!s) return std::nullopt;
  auto v = s->getDouble(kTaskKey);
  if (!v) return std::nullopt;
  return core::DateTime::fromMillisecondsSinceEpoch(int64_t(*v * 1000.0));
}

void installNativeHost() {
  // The mosque pages' map, each call journalled in <data>/system/masjid-map.jsonl.
  installMasjidMapHost();
  auto& registry = platform::ChannelRegistry::instance();
  // The save dialog and document picker of the preferences backup, over the Files folder.
  FilesHost::install();
  // The weather service's stand-in answers for the life of the process.
  static platform::WeatherHost weather;
  weather.install(&registry);
  // The streak celebration's native overlay answers as ZANDREL_STREAK_OVERLAY says.
  platform::StreakOverlayHost::install(&registry);
  registry.setMethodHandler("com.zandrel.liveActivity", platform::syncHandler([](const platform::MethodCall& call) -> core::Json {
    auto s = hostState();
    if (call.method() == "scheduleBackgroundTask") {
      const core::Json& t = call.arguments().is_object() ? call.arguments()["timestamp"] : core::Json();
      if (!t.is_number() || !s) return false;
      return s->set(kTaskKey, t.get<double>());
    }
    if (call.method() == "cancelBackgroundTasks") {
      if (s) s->remove(kTaskKey);
      return nullptr;
    }
    if (call.method() == "rerenderActivities") return nullptr;
    throw platform::MissingPluginException(call.method(), "com.zandrel.liveActivity");
  }));
  registry.setMethodHandler("com.zandrel.widget_reload_tracker", platform::syncHandler([](const platform::MethodCall& call) -> core::Json {
    if (call.method() == "requestWidgetReload") {
      platform::WidgetCenter::reloadAllTimelines();
      return nullptr;
    }
    if (call.method() == "getInstalledWidgets") {
      // What `zandrel widget place` put on the screens, with the played system's major version.
      core::Json answer = {{"widgets", placedWidgets()}};
      // Without --os the version is this machine's kernel release, which is no phone system's.
      const std::string version = platform::Device::info().systemVersion;
      if (!version.empty() && std::isdigit(static_cast<unsigned char>(version[0]))) {
        int major = std::atoi(version.c_str());
        if (major >= 13 && major < 100) answer["iosMajorVersion"] = major;
      }
      return answer;
    }
    if (call.method() == "getDailyWidgetReloadCount") return watchComplicationRendersToday();
    if (call.method() == "getDiagnosticsSnapshot") {
      // What the host's widget centre knows: how often the timelines were reloaded, and when.
      auto last = platform::WidgetCenter::lastReload();
      return core::Json{{"timeline_reload_count", platform::WidgetCenter::reloadCount()},
                        {"last_timeline_reload_at", last ? core::Json(last->toUtc().toIso8601String()) : core::Json()}};
    }
    throw platform::MissingPluginException(call.method(), "com.zandrel.widget_reload_tracker");
  }));
  registry.setMethodHandler(kNudgeChannel, platform::syncHandler(answerNudge));
  installQuickActionsHost(registry);
  installMasjidDiscoveryHost(registry);
  // The settings tab's watch row: each tap journalled in <data>/watch/settings-row.jsonl.
  registry.setMethodHandler("com.tessarin.tessarin/watchsetupsheet", platform::syncHandler([](const platform::MethodCall& call) -> core::Json {
    if (call.method() != "didTapWatchSettingsRow")
      throw platform::MissingPluginException(call.method(), "com.tessarin.tessarin/watchsetupsheet");
    // The phone answers as the watch's companion does: the set-up sheet until the watch is set
    // up, then the settings sheet.
    bool configured = platform::SharedPrefs::isInitialized() &&
                      platform::SharedPrefs::instance().getBool("isWatchSetupComplete").value_or(false);
    std::string answer = configured ? "watchConfigured" : "showWatchSetupSheet";
    platform::JsonLinesLog::append("watch", "settings-row", {{"at", core::DateTime::now().toUtc().toIso8601String()},
                                                             {"method", call.method()},
                                                             {"answer", answer}});
    runtime::Timer::run(core::Duration(), [answer] {
      runtime::unawaited(platform::ChannelRegistry::instance().invokeOnApp("com.tessarin.tessarin/watchsetupsheet", answer),
                         "watch answer");
    }).detach();
    return nullptr;
  }));
  // The screen kept on or let sleep: each switch journalled in <data>/system/keep-awake.jsonl.
  // The Quran reader: journalled; ZANDREL_MUSHAF_READER=unsupported answers false (an older
  // system), =missing registers nothing (a build without the reader).
  std::string mushaf = platform::Settings::get("ZANDREL_MUSHAF_READER");
  if (mushaf != "missing") {
    bool shows = mushaf != "unsupported";
    registry.setMethodHandler("com.zandrel.zandrel/mushaf_reader", platform::syncHandler([shows](const platform::MethodCall& call) -> core::Json {
      platform::JsonLinesLog::append("system", "mushaf-reader",
                                     {{"at", core::DateTime::now().toUtc().toIso8601String()},
                                      {"method", call.method()},
                                      {"arguments", call.arguments()}});
      if (call.method() == "prefetchFonts") return true;
      if (call.method() == "present") return shows;
      throw platform::MissingPluginException(call.method(), "com.zandrel.zandrel/mushaf_reader");
    }));
  }
  registry.setMethodHandler(platform::KeepAwake::kChannel, platform::syncHandler([](const platform::MethodCall& call) -> core::Json {
    const core::Json& args = call.arguments();
    if (call.method() != "toggle") throw platform::MissingPluginException(call.method(), platform::KeepAwake::kChannel);
    if (!args.is_object() || !args.contains("enable") || !args["enable"].is_boolean())
      throw platform::PlatformException("bad_arguments", "toggle needs {\"enable\": true|false}");
    platform::JsonLinesLog::append("system", "keep-awake",
                                   {{"at", core::DateTime::now().toUtc().toIso8601String()}, {"enable", args["enable"]}});
    return nullptr;
  }));
  // The analytics state the native side hands on to the watch: journalled in
  // <data>/watch/analytics.jsonl, as the tracker's messages are.
  registry.setMethodHandler("com.zandrel.zandrel/analytics", platform::syncHandler([](const platform::MethodCall& call) -> core::Json {
    if (call.method() != "analyticsInitialized") throw platform::MissingPluginException(call.method(), "com.zandrel.zandrel/analytics");
    platform::JsonLinesLog::append("watch", "analytics",
                                   {{"at", core::DateTime::now().toUtc().toIso8601String()}, {"state", call.arguments()}});
    return nullptr;
  }));
  // System screenshots: the host reports them when told to (zandrel app --step screenshot), so
  // watching them starts and stops at once.
  registry.setMethodHandler("com.zandrel.zandrel/screenshots", platform::syncHandler([](const platform::MethodCall& call) -> core::Json {
    if (call.method() == "startObserving" || call.method() == "stopObserving") return nullptr;
    throw platform::MissingPluginException(call.method(), "com.zandrel.zandrel/screenshots");
  }));
  // The install's record: the host has no store, so no signed app transaction; the keychain's
  // install marker is kept in the host's state, which outlives the app as a keychain does.
  registry.setMethodHandler("com.zandrel.zandrel/install_classification", platform::syncHandler([](const platform::MethodCall& call) -> core::Json {
    auto s = hostState();
    if (call.method() == "readInstallInfo") {
      if (!s) return core::Json{{"keychainUnavailable", true}, {"appTransactionSupported", false}};
      return core::Json{{"keychainMarkerPresent", s->getBool(kInstallMarkerKey).value_or(false)},
                        {"appTransactionSupported", false}};
    }
    if (call.method() == "writeInstallMarker") return s && s->set(kInstallMarkerKey, true);
    throw platform::MissingPluginException(call.method(), "com.zandrel.zandrel/install_classification");
  }));
  // The orientations the app allows: recorded, and journalled in <data>/system/orientations.jsonl.
  registry.setMethodHandler(platform::SystemChrome::kChannel, platform::syncHandler(answerSystemChrome));
  // The tracker's status messages to the watch: each journalled in <data>/watch/prayer-status.jsonl.
  registry.setMethodHandler("com.zandrel/prayer_status", platform::syncHandler([](const platform::MethodCall& call) -> core::Json {
    if (call.method() != "sendUpdateToWatch") throw platform::MissingPluginException(call.method(), "com.zandrel/prayer_status");
    const core::Json& args = call.arguments();
    if (!args.is_object() || !args.contains("key") || !args["key"].is_string() || !args.contains("value") ||
        !args["value"].is_number_integer())
      throw platform::PlatformException("bad_arguments", "sendUpdateToWatch needs {\"key\": text, \"value\": integer}");
    platform::JsonLinesLog::append("watch", "prayer-status",
                                   {{"at", core::DateTime::now().toUtc().toIso8601String()}, {"key", args["key"]},
                                    {"value", args["value"]}});
    platform::WatchState::recordUpdateSent();
    return nullptr;
  }));
  registry.setMethodHandler("com.tessarin.tessarin/watch", platform::syncHandler([](const platform::MethodCall& call) -> core::Json {
    if (call.method() == "sendUpdateToWatch") {
      platform::WatchState::recordUpdateSent();
      // The watch app keeps the phone's record for its complications.
      syncWatchRecord();
      return nullptr;
    }
    if (call.method() == "watchInstallationState") {
      // Answered as the companion does, by an event after the call: not installed, closed or open.
      auto installed = platform::WatchState::appInstalled();
      std::string event = !installed.value_or(false)                       ? "watchUninstalled"
                          : platform::WatchState::reachable().value_or(false) ? "watchOpened"
                                                                              : "watchClosed";
      platform::JsonLinesLog::append("watch", "installation-state",
                                     {{"at", core::DateTime::now().toUtc().toIso8601String()}, {"answer", event}});
      runtime::Timer::run(core::Duration(), [event] {
        runtime::unawaited(platform::ChannelRegistry::instance().invokeOnApp("com.tessarin.tessarin/watch", event),
                           "watch installation state");
      }).detach();
      return nullptr;
    }
    if (call.method() == "watchSetupModalDismissed") return nullptr;
    if (call.method() == "isWatchAppInstalled") {
      auto installed = platform::WatchState::appInstalled();
      return installed ? core::Json(*installed) : core::Json();
    }
    if (call.method() == "getDiagnosticsSnapshot") {
      auto paired = platform::WatchState::paired();
      auto installed = platform::WatchState::appInstalled();
      return core::Json{{"paired", paired ? core::Json(*paired) : core::Json()},
                        {"watch_app_installed", installed ? core::Json(*installed) : core::Json()},
                        {"updates_sent", platform::WatchState::updatesSent()}};
    }
    throw platform::MissingPluginException(call.method(), "com.tessarin.tessarin/watch");
  }));
}

}  // namespace host
