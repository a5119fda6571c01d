/*
 * Keeps the set-up flags as observables in front of the preference store. Both coroutines make
 * sure the store is loaded, then write or read it, and set the observable last, so a store failure
 * leaves listeners with the old value.
 */
#include "tessarin/backend/managers/premium_features_setup_status.h"

#include "platform/shared_preferences.h"

namespace tessarin {
namespace {

// Swallows the error of a store that is not loaded yet, so an observable may be requested early.
// It then starts at false and is not read again until refresh or setComplete runs for that key.
bool storedValue(const std::string& key) {
  try {
    return platform::SharedPrefs::instance().getBool(key).value_or(false);
  } catch (...) {
    return false;
  }
}

runtime::Future<void> ensureStore() {
  if (!platform::SharedPrefs::isInitialized()) co_await platform::SharedPrefs::init();
}

}  // namespace

PremiumFeaturesSetupStatusNotifier& PremiumFeaturesSetupStatusNotifier::instance() {
  static PremiumFeaturesSetupStatusNotifier holder;
  return holder;
}

void PremiumFeaturesSetupStatusNotifier::resetForTesting() { instance().notifiers_.clear(); }

runtime::ValueNotifier<bool>& PremiumFeaturesSetupStatusNotifier::notifierFor(const std::string& key) {
  auto it = notifiers_.find(key);
  if (it == notifiers_.end()) {
    it = notifiers_.emplace(key, std::make_unique<runtime::ValueNotifier<bool>>(storedValue(key))).first;
  }
  return *it->second;
}

runtime::Future<void> PremiumFeaturesSetupStatusNotifier::setComplete(std::string key, bool value) {
  co_await ensureStore();
  co_await platform::SharedPrefs::instance().setBool(key, value);
  notifierFor(key).setValue(value);
}

runtime::Future<void> PremiumFeaturesSetupStatusNotifier::refresh(std::string key) {
  co_await ensureStore();
  bool stored = platform::SharedPrefs::instance().getBool(key).value_or(false);
  notifierFor(key).setValue(stored);
}

}  // namespace tessarin
