/*
 * Plays the system's side of the quick actions channel. Calls from the app go through one handler,
 * which notes the initialization and stores the shortcut list in a file of the data directory,
 * while the tap goes the other way, as a "launch" call into the app. The list outlives the
 * process; the initialized flag is held in memory and cleared at each install.
 */
#include "host/quick_actions_host.h"

#include <filesystem>
#include <memory>

#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/paths.h"
#include "platform/system_ui.h"
#include "platform/user_defaults.h"

namespace host {
namespace {

constexpr const char* kItemsKey = "shortcutItems";

std::shared_ptr<platform::UserDefaults> state() {
  std::filesystem::path data = platform::Paths::dataDirectory();
  if (data.empty()) return nullptr;
  return std::make_shared<platform::UserDefaults>(data / "Library" / "Host" / "quick_actions.json");
}

bool& initialized() {
  static bool v = false;
  return v;
}

// An item the system can show: a text type and title; subtitle and icon texts or null.
bool isItem(const core::Json& item) {
  auto text = [&item](const char* key) { return item.contains(key) && item[key].is_string(); };
  // An absent key and an explicit null both pass; a number does not.
  auto textOrNull = [&item, &text](const char* key) { return !item.contains(key) || item[key].is_null() || text(key); };
  return item.is_object() && text("type") && text("localizedTitle") && textOrNull("localizedSubtitle") &&
         textOrNull("icon");
}

core::Json answer(const platform::MethodCall& call) {
  if (call.method() == "initialize") {
    initialized() = true;
    return nullptr;
  }
  if (call.method() == "setShortcutItems") {
    const core::Json& items = call.arguments();
    if (!items.is_array()) throw platform::PlatformException("bad_arguments", "setShortcutItems needs a list of items");
    // The whole list is checked before anything is stored, so one bad item leaves the earlier list
    // untouched.
    for (const auto& item : items) {
      if (!isItem(item))
        throw platform::PlatformException("bad_arguments", "an item needs a text type and localizedTitle");
    }
    // Replaces the stored list; without a data directory the call still succeeds but keeps
    // nothing.
    if (auto s = state()) s->set(kItemsKey, platform::DefaultsValue::fromJson(items));
    return nullptr;
  }
  throw platform::MissingPluginException(call.method(), platform::QuickActions::kChannel);
}

}  // namespace

void installQuickActionsHost(platform::ChannelRegistry& registry) {
  initialized() = false;
  registry.setMethodHandler(platform::QuickActions::kChannel, platform::syncHandler(answer));
}

// Gives an empty array, never null, when nothing is stored or there is no data directory.
core::Json quickActionItems() {
  auto s = state();
  auto stored = s ? s->object(kItemsKey) : std::nullopt;
  return stored ? stored->toJson() : core::Json::array();
}

bool quickActionsInitialized() { return initialized(); }

runtime::Future<core::Json> tapQuickAction(const std::string& type) {
  return platform::ChannelRegistry::instance().invokeOnApp(platform::QuickActions::kChannel, "launch", core::Json(type));
}

}  // namespace host
