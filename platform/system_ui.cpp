#include "platform/system_ui.h"

#include "core/json.h"
#include "platform/channels.h"

namespace platform {

runtime::Future<void> QuickActions::initialize(std::function<runtime::Future<void>(std::string type)> onTap) {
  MethodChannel(kChannel).setMethodCallHandler([onTap](const MethodCall& call) -> runtime::Future<core::Json> {
    if (call.method() != "launch") throw MissingPluginException(call.method(), kChannel);
    std::string type = call.arguments().is_string() ? call.arguments().get<std::string>() : std::string();
    auto handling = onTap(type);
    co_await handling;
    co_return nullptr;
  });
  auto asking = MethodChannel(kChannel).invokeMethod("initialize");
  co_await asking;
}

runtime::Future<void> QuickActions::setShortcutItems(std::vector<ShortcutItem> items) {
  core::Json list = core::Json::array();
  for (const auto& i : items) {
    core::Json item{{"type", i.type}, {"localizedTitle", i.localizedTitle}};
    item["localizedSubtitle"] = i.localizedSubtitle ? core::Json(*i.localizedSubtitle) : core::Json(nullptr);
    item["icon"] = i.icon ? core::Json(*i.icon) : core::Json(nullptr);
    list.push_back(std::move(item));
  }
  auto asking = MethodChannel(kChannel).invokeMethod("setShortcutItems", std::move(list));
  co_await asking;
}

runtime::Future<void> SystemChrome::setPreferredOrientations(std::vector<std::string> orientations) {
  auto asking = MethodChannel(kChannel).invokeMethod("setPreferredOrientations", core::Json(orientations));
  co_await asking;
}

runtime::Future<void> KeepAwake::toggle(bool enable) {
  auto asking = MethodChannel(kChannel).invokeMethod("toggle", core::Json{{"enable", enable}});
  co_await asking;
}

}  // namespace platform
