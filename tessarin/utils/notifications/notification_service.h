#pragma once
// NotificationService: the app's thin layer over the local-notification plug-in. The set-up of
// the scheduler (time zone, permission prompts, foreground presentation, the category with the
// two prayed actions, the two tap handlers) and the example notifications that settings and
// onboarding show. Short-lived wrappers around the one process-wide plug-in object.
//
// The tap handlers every initialisation passes are the process's (NotificationTapRouting): for
// answers in the foreground the push-messaging service's response handler, which hands every
// payload not containing "fcm" to the notification tap handling; for background actions the
// tap handling's background entry point. Loop-bound.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/local_notifications.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"

namespace tessarin {

class AppLocalizations;

struct NotificationTapRouting {
  platform::NotificationResponseHandler foreground;
  platform::BackgroundNotificationHandler background;
  // The process's routing (empty handlers until the app sets them).
  static NotificationTapRouting& current();
};

class NotificationService {
 public:
  static constexpr const char* kActionCategory = "actionNotification";
  static constexpr const char* kActionPrayedOnTime = "1";
  static constexpr const char* kActionPrayedLate = "2";

  explicit NotificationService(platform::LocalNotifications& plugin = platform::LocalNotifications::instance());

  // The payload of the notification that launched the app (replays the latest to new readers).
  runtime::ValueNotifier<std::optional<std::string>>& payloads() { return payloads_; }

  // The full set-up with the permission prompts: the validated device zone becomes the local
  // zone (the stored coordinates' zone, else UTC), then the plug-in starts.
  runtime::Future<void> initializePlatformNotifications();
  // A set-up without prompts, once per process: every call shares the first one's operation,
  // failed or not.
  static runtime::Future<bool> ensureInitializedForShow();

  runtime::Future<void> showScheduledLocalNotification(std::string body, int64_t id, int64_t delaySeconds,
                                                       std::string title, bool showExampleTag = true);
  runtime::Future<void> showLocalNotificationNow(std::string body, int64_t id, std::string title,
                                                 std::string payload = "Maghrib");
  runtime::Future<void> showScheduledLocalNotificationWithSound(std::string body, const AppLocalizations& l10n,
                                                                int64_t id, std::string title);

  // The details of the example notifications; reading them also adds the launch payload.
  runtime::Future<platform::NotificationDetails> notificationDetails();
  runtime::Future<platform::NotificationDetails> notificationDetailsWithSound();

  // The three initialisation rows.
  static platform::NotificationInitializationSettings fullSettings();
  static platform::NotificationInitializationSettings showSettings();
  static platform::NotificationInitializationSettings actionSettings(const AppLocalizations& l10n);

  static void resetForTesting();

 private:
  runtime::Future<void> addLaunchPayload();
  platform::LocalNotifications& plugin_;
  runtime::ValueNotifier<std::optional<std::string>> payloads_{std::nullopt};
};

// Registers the category "actionNotification" (actions "1" and "2" titled in the catalogue's
// language) with the tap handlers. The app calls it at start-up and after every change of
// language; its caller logs a failure.
runtime::Future<bool> registerNotificationActions(platform::LocalNotifications& plugin, const AppLocalizations& l10n);

}  // namespace tessarin
