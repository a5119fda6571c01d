/*
 * Keeps one debug switch in the shared preferences under a single key; a switch never written
 * reads as off.
 */
#include "tessarin/utils/startup_debug_options.h"

#include "platform/shared_preferences.h"

namespace tessarin {

bool StartupDebugOptions::shouldSlowStartupSplash() {
  return platform::SharedPrefs::instance().getBool(kSlowSplashKey).value_or(false);
}

runtime::Future<bool> StartupDebugOptions::setSlowStartupSplash(bool on) {
  return platform::SharedPrefs::instance().setBool(kSlowSplashKey, on);
}

}  // namespace tessarin
