/*
 * Keeps one-time flags in the shared preference store, where a key never written reads as not
 * seen.
 */
#include "tessarin/screens/prayers_screen/mosque_discovery_hints.h"

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"

namespace tessarin {

bool MosqueDiscoveryHints::seen(const char* key) {
  if (!platform::SharedPrefs::isInitialized()) return false;
  return platform::SharedPrefs::instance().getBool(key).value_or(false);
}

bool MosqueDiscoveryHints::mark(const char* key) {
  if (!platform::SharedPrefs::isInitialized() || seen(key)) return false;
  // Not awaited, so true means the write was started, not that it finished.
  runtime::unawaited(platform::SharedPrefs::instance().setBool(key, true), "mosque discovery hint");
  return true;
}

}  // namespace tessarin
