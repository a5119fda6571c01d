#include "host/native_host.h"

#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/paths.h"
#include "platform/user_defaults.h"
#include "platform/watch_connectivity.h"
#include "platform/widget_center.h"

namespace host {

namespace {

constexpr const char* kTaskKey = "liveActivity.backgroundTask";

std::shared_ptr<platform::UserDefaults> hostState() {
  std::filesystem::path data = platform::Paths::dataDirectory();
  if (data.empty()) return nullptr;
  return std::make_shared<platform::UserDefaults>(data / "Library" / "Host" / "native_host.json");
}

}  // namespace

std::optional<core::DateTime> scheduledLiveActivityTask() {
  auto s = hostState();
  if (!s) return std::nullopt;
  auto v = s->getDouble(kTaskKey);
  if (!v) return std::nullopt;
  return core::DateTime::fromMillisecondsSinceEpoch(int64_t(*v * 1000.0));
}

void installNativeHost() {
  auto& registry = platform::ChannelRegistry::instance();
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
    throw platform::MissingPluginException(call.method(), "com.zandrel.widget_reload_tracker");
  }));
  registry.setMethodHandler("com.tessarin.tessarin/watch", platform::syncHandler([](const platform::MethodCall& call) -> core::Json {
    if (call.method() == "sendUpdateToWatch") {
      platform::WatchState::recordUpdateSent();
      return nullptr;
    }
    if (call.method() == "isWatchAppInstalled") {
      auto installed = platform::WatchState::appInstalled();
      return installed ? core::Json(*installed) : core::Json();
    }
    throw platform::MissingPluginException(call.method(), "com.tessarin.tessarin/watch");
  }));
}

}  // namespace host
