#pragma once
// The start-up tasks that talk to the platform: the push-messaging core and its background
// handler, the country topic, the home-screen quick action, the orientation lock, the analytics
// start with its host channel, and the crash-reporting start. Each runs inside a start-up task
// (budgeted by the bootstrap), so its failure is an outcome, never the start-up's.
//
// The parts owned by later subsystems (the push service's background handling, the country
// topic, the support form) are reached through StartupHookTargets; until they are set they do
// nothing. Loop-bound.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/push_messaging.h"
#include "platform/system_ui.h"
#include "runtime/future.h"
#include "tessarin/l10n/generated/app_localizations.h"

namespace tessarin {

struct StartupHookTargets {
  // FirebaseNotificationService.handleBackgroundMessage.
  std::function<runtime::Future<void>(const platform::PushMessage&)> handleBackgroundMessage;
  // FcmCountryTopicManager.syncWithStoredCountryCode.
  std::function<runtime::Future<void>()> syncCountryTopic;
  // Opens the support form for the app-deletion quick action.
  std::function<runtime::Future<void>()> openFeedbackForm;

  static StartupHookTargets& current();
  static void reset();
};

class StartupHooks {
 public:
  static constexpr const char* kQuickActionType = "action_one";

  // Starts the remote-service core once: concurrent callers share the start in flight, a
  // successful start is kept, a failed one is forgotten so the next call starts again.
  static runtime::Future<void> initializeFirebaseCore();
  // Registers the background push handler once per process.
  static void registerFirebaseBackgroundHandler();
  static bool backgroundHandlerRegistered();
  // What the push platform calls for a message in the background, perhaps in a process where no
  // start-up ran. Never fails (logged).
  static runtime::Future<void> firebaseMessagingBackgroundHandler(platform::PushMessage message);
  static runtime::Future<void> syncFcmTopicsAfterFirebaseCore();

  static std::vector<platform::ShortcutItem> appShortcutItems(const AppLocalizations& texts);
  static runtime::Future<void> initializeQuickActions();
  static runtime::Future<void> handleQuickActions(std::string type);

  // Portrait-only on a device that does not fold, lifted again if it turns out to fold.
  static runtime::Future<void> lockOrientation();

  // The analytics service with the consent, the host told, and the host's questions answered.
  static runtime::Future<void> initializeAnalytics(std::string environmentName, bool analyticsEnabled);

  // Crash reporting starts unless the environment is not staging and analytics is off, or it is
  // staging and the stored consent is false. Runs the task "sentry_launch" (750 ms).
  static runtime::Future<void> initializeCrashReporting(std::string deviceId, std::string environmentName,
                                                        bool isStaging, bool analyticsEnabled);

  static void resetForTesting();
};

}  // namespace tessarin
