#pragma once
// The start-up's debug switch, set from the developer menu: "debugSlowStartupSplash" holds the
// splash 6 seconds longer at the next start so its animation can play whole.

#include "core/duration.h"
#include "runtime/future.h"

namespace tessarin {

struct StartupDebugOptions {
  static constexpr const char* kSlowSplashKey = "debugSlowStartupSplash";
  static constexpr core::Duration kSlowSplashWait = core::Duration::seconds(6);
  static bool shouldSlowStartupSplash();
  static runtime::Future<bool> setSlowStartupSplash(bool on);
};

}  // namespace tessarin
