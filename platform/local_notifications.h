#pragma once
// The local-notification plug-in, the app's side of the phone's notification scheduler, over
// "com.zandrel.zandrel/local_notifications". The host plays the system's notification centre
// (notification_centre.h): it keeps the pending requests, delivers them, and tells the app of
// the user's answers.
//
// App to host: "initialize" {settings}, "zonedSchedule" {id, title, body, fireDate (UTC
// microseconds), zone, details, payload}, "show" {id, title, body, details, payload},
// "cancel" {id}, "cancelAll", "requestPermissions" {alert, badge, sound, provisional, critical}
// (the system's answer, true or false; null when it gave none), "pendingNotificationRequests" (a list of {id, title, body,
// payload}), "getNotificationAppLaunchDetails" ({didNotificationLaunchApp, response}).
// Host to app: "didReceiveNotificationResponse" {id, actionId, payload} while the app runs.
// A response to a background action goes to the entry point given to initialize, which the
// host runs as the system starts a background worker (its own loop and memory).
//
// As the phone's plug-in does, zonedSchedule refuses an id outside the 32-bit range and a
// fire time that is not in the future, before anything reaches the host (core::ArgumentError).
// Loop-bound.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "runtime/future.h"

namespace platform {

enum class InterruptionLevel { passive, active, timeSensitive, critical };
std::string_view toString(InterruptionLevel level);  // "passive", "active", "timeSensitive", "critical"
std::optional<InterruptionLevel> interruptionLevelFromString(std::string_view text);

struct NotificationAction {
  std::string identifier;
  std::string title;
};

struct NotificationCategory {
  std::string identifier;
  std::vector<NotificationAction> actions;
};

// What the app asks at initialisation: permission prompts, the foreground presentation and the
// action categories.
struct NotificationInitializationSettings {
  bool requestAlertPermission = false;
  bool requestSoundPermission = false;
  bool requestBadgePermission = false;
  bool requestProvisionalPermission = false;
  bool requestCriticalPermission = false;
  bool defaultPresentAlert = true;
  bool defaultPresentSound = true;
  bool defaultPresentBadge = true;
  bool defaultPresentBanner = true;
  bool defaultPresentList = true;
  std::vector<NotificationCategory> categories;

  core::Json toJson() const;
  static NotificationInitializationSettings fromJson(const core::Json& json);
};

// The phone's per-request presentation; an unset field takes the initialisation's default.
struct NotificationDetails {
  std::optional<bool> presentAlert, presentBanner, presentList, presentSound;
  std::optional<std::string> sound;
  std::optional<std::string> threadIdentifier;
  std::optional<std::string> categoryIdentifier;
  std::optional<InterruptionLevel> interruptionLevel;

  core::Json toJson() const;
  static NotificationDetails fromJson(const core::Json& json);
  bool operator==(const NotificationDetails&) const = default;
};

// The user's answer: a tap (no action) or one of the category's actions.
struct NotificationResponse {
  int64_t id = 0;
  std::optional<std::string> actionId;
  std::optional<std::string> payload;

  core::Json toJson() const;
  static NotificationResponse fromJson(const core::Json& json);
};

struct PendingNotificationRequest {
  int64_t id = 0;
  std::string title;
  std::string body;
  std::optional<std::string> payload;
};

struct NotificationLaunchDetails {
  bool didNotificationLaunchApp = false;
  std::optional<NotificationResponse> response;
};

using NotificationResponseHandler = std::function<runtime::Future<void>(NotificationResponse)>;
// The background entry point: run on a fresh loop, answers whether it handled the response.
using BackgroundNotificationHandler = std::function<runtime::Future<bool>(NotificationResponse)>;

class LocalNotifications {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/local_notifications";

  // The process-wide plug-in object.
  static LocalNotifications& instance();

  // Sends the settings and installs the handlers: `onForeground` for answers while the app
  // runs, `onBackground` as the process's background entry point. Answers the host's verdict.
  runtime::Future<bool> initialize(NotificationInitializationSettings settings, NotificationResponseHandler onForeground,
                                   BackgroundNotificationHandler onBackground);

  runtime::Future<void> zonedSchedule(int64_t id, std::string title, std::string body, core::ZonedDateTime fireAt,
                                      NotificationDetails details, std::optional<std::string> payload);
  runtime::Future<void> show(int64_t id, std::string title, std::string body, NotificationDetails details,
                             std::optional<std::string> payload = std::nullopt);
  runtime::Future<void> cancel(int64_t id);
  runtime::Future<void> cancelAll();
  runtime::Future<std::vector<PendingNotificationRequest>> pendingNotificationRequests();
  runtime::Future<NotificationLaunchDetails> getNotificationAppLaunchDetails();
  // Asks the system for the permission to alert, badge and sound (the dialog shows once).
  // None when the host has no answer or no plug-in; a host failure passes on.
  runtime::Future<std::optional<bool>> requestPermissions(bool alert = true, bool badge = true, bool sound = true,
                                                          bool provisional = false, bool critical = false);

  // The entry point the last initialize gave (none before).
  static BackgroundNotificationHandler backgroundHandler();
  // Handlers forgotten (tests).
  static void resetForTesting();
};

}  // namespace platform
