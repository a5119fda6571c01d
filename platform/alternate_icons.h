#pragma once
// The system's alternate app icons. The host plays a phone that supports them unless
// ZANDREL_ALTERNATE_ICONS=unsupported; each change is journalled in
// <data>/system/app-icon.jsonl ({"at", "icon"}: the alternate icon's name, null for the
// standard one). Loop-bound.

#include <optional>
#include <string>

#include "runtime/future.h"

namespace platform {

class AlternateIcons {
 public:
  static runtime::Future<bool> supportsAlternateIcons();
  // None: the standard icon. Fails (StateError) where alternate icons are not supported.
  static runtime::Future<void> setAlternateIconName(std::optional<std::string> name);
  // The icon in use (none: the standard one), as last set in this process.
  static std::optional<std::string> alternateIconName();
  static void resetForTesting();
};

}  // namespace platform
