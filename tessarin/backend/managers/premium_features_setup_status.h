#pragma once
// Which features the user has finished setting up ("isWatchSetupComplete",
// "isHomeScreenPremiumWidgetSetup", "isLockScreenPremiumWidgetSetup", "isStreakWidgetSetup"):
// one process-wide observable bool per preference key, made on first use from the store. The
// carousel, the watch banner and sheets, the widget set-up sheets and the feature tour share it;
// listeners hear only of real changes. Loop-bound.

#include <map>
#include <memory>
#include <string>

#include "runtime/change_notifier.h"
#include "runtime/future.h"

namespace tessarin {

class PremiumFeaturesSetupStatusNotifier {
 public:
  static constexpr const char* kWatchSetupComplete = "isWatchSetupComplete";
  static constexpr const char* kHomeScreenWidgetSetup = "isHomeScreenPremiumWidgetSetup";
  static constexpr const char* kLockScreenWidgetSetup = "isLockScreenPremiumWidgetSetup";
  static constexpr const char* kStreakWidgetSetup = "isStreakWidgetSetup";

  static PremiumFeaturesSetupStatusNotifier& instance();

  // The key's observable; the first request reads the store (false when absent or unreadable).
  runtime::ValueNotifier<bool>& notifierFor(const std::string& key);
  // Loads the store if needed, stores the value, then sets the observable. Fails when the store
  // fails ("SharedPrefs not initialized" when it cannot be loaded); the observable then stays.
  runtime::Future<void> setComplete(std::string key, bool value);
  // Loads the store if needed and re-reads the key (absent = false).
  runtime::Future<void> refresh(std::string key);

  // Forgets every observable (tests, between cases).
  static void resetForTesting();

 private:
  std::map<std::string, std::unique_ptr<runtime::ValueNotifier<bool>>> notifiers_;
};

}  // namespace tessarin
