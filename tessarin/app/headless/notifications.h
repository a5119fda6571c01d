#pragma once
// The app core started headless for the host's notification commands: the app as it runs on the
// phone around its local notifications, on the data directory's preference store (changes are
// kept, as the app keeps them).
//
// - scheduleNotificationsHeadless: the prayer-time manager and the notification manager built
//   from the settings record as the start-up builds them, then one full scheduling run (and the
//   alarm rebuild; only the alarms while notifications are off) against whatever answers the
//   plug-in's channel (the host's centre), ending
//   with the refresh of the Ramadan Live Activity the system shows, if one runs.
// - startNotificationApp: the app in the foreground, its plug-in initialised with the tap
//   handlers, so the host can pass it the user's answer.
// - runBackgroundNotificationWorker: what the system starts for an action answered while the
//   app is not in the foreground: the background entry point on this loop, with nothing of the
//   app set up beforehand.
//
// The tap handling's collaborators (the tracker, the Screen Time sync, the habit writer) are
// installed here as the start-up installs them.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/local_notifications.h"
#include "runtime/future.h"
#include "tessarin/app/headless/today.h"

namespace tessarin {

struct HeadlessNotificationOptions {
  TodayRequest place;  // the place, method and zone; none: the stored ones
  // Switches stored before the run, as the notification settings store them.
  std::map<std::string, bool> switches;
  // The app is already running: the process's preference holder, when it has one, is used as it
  // stands instead of a store opened afresh (a cold start opens it).
  bool appRunning = false;
  // Notifications are off for the system (the permission answered no): as the app does on its
  // return to the foreground, only the prayer alarms are rebuilt. The stored switch
  // "allNotifications" set to false does the same.
  bool notificationsOff = false;
};

// The preference keys of the notification and alarm switches (what `switches` may set).
bool isNotificationSwitchKey(std::string_view key);

struct HeadlessScheduleOutcome {
  bool scheduled = false;  // the run answered true
  bool hasPlace = true;    // false: no place stored or given
  std::string timeZone;
};

runtime::Future<HeadlessScheduleOutcome> scheduleNotificationsHeadless(HeadlessNotificationOptions options);

// The tap routing and its targets, as the app's start-up installs them.
void installNotificationTapHandling();

// Preferences open, tap handling installed, the plug-in initialised (its foreground handler
// answers the host's responses from now on).
runtime::Future<void> startNotificationApp();

runtime::Future<bool> runBackgroundNotificationWorker(platform::NotificationResponse response);

}  // namespace tessarin
