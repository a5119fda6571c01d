#pragma once
// Home-screen quick actions and the preferred interface orientations, answered by the host.
//
// - QuickActions over "com.zandrel.zandrel/quick_actions": "initialize" (the app is ready for
//   taps), "setShortcutItems" with a list of {"type", "localizedTitle", "localizedSubtitle",
//   "icon"}; the host calls the app's "launch" with the tapped item's type.
// - Orientations over "com.zandrel.zandrel/system_chrome": "setPreferredOrientations" with a
//   list of names ("portraitUp", ...); an empty list allows every orientation.
//
// - Keeping the screen awake over "com.zandrel.zandrel/wakelock": "toggle" with {"enable": bool}.
//
// Without a host answer the calls fail with MissingPluginException.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/future.h"

namespace platform {

struct ShortcutItem {
  std::string type;
  std::string localizedTitle;
  std::optional<std::string> localizedSubtitle;
  std::optional<std::string> icon;
};

class QuickActions {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/quick_actions";
  // `onTap` is called with the type of each tapped item.
  static runtime::Future<void> initialize(std::function<runtime::Future<void>(std::string type)> onTap);
  static runtime::Future<void> setShortcutItems(std::vector<ShortcutItem> items);
};

class SystemChrome {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/system_chrome";
  static runtime::Future<void> setPreferredOrientations(std::vector<std::string> orientations);
};

class KeepAwake {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/wakelock";
  // Asks the host to keep the screen on (or to let it sleep again).
  static runtime::Future<void> toggle(bool enable);
};

}  // namespace platform
