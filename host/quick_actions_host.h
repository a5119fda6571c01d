#pragma once
// The home screen's quick actions as the host plays them: the app's items are kept (in the data
// directory, as the system keeps them between starts), and a tap on one calls the app's
// "launch" with its type.

#include "core/json_fwd.h"
#include "runtime/future.h"

namespace platform {
class ChannelRegistry;
}

namespace host {

// Answers "com.zandrel.zandrel/quick_actions" ("initialize", "setShortcutItems").
void installQuickActionsHost(platform::ChannelRegistry& registry);
// The items the app set last: {"type", "localizedTitle", "localizedSubtitle", "icon"} each.
core::Json quickActionItems();
// Whether the app is ready for taps in this process.
bool quickActionsInitialized();
// The user taps the item `type`: the app's "launch".
runtime::Future<core::Json> tapQuickAction(const std::string& type);

}  // namespace host
