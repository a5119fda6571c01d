#pragma once
// What the app does when the user answers one of its local notifications.
//
// - The two actions of a prayer notification ("1" on time, any other number late) mark that
//   prayer in the tracker for the prayer day its time belongs to (prayerDayOf: Uelen's Fajr of
//   5 June at 23:57 on the 4th is the 5th's) and tell the app-blocking side the prayer is done: in the foreground through the tracker repository (source
//   notificationForeground) and the Screen Time service; in the background through the habit
//   service (notificationBackground), on a worker with its own loop and preference store.
// - During Ramadan 2026, with the flag iftarModalNotification2026 on and onboarding complete, a
//   tap on a Maghrib notification (or its reminder) replaces the navigation stack with the main
//   tabs at index 2 and opens the Iftar sheet, provided that evening's Isha notification is
//   still pending.
//
// The collaborators are the process's NotificationTapTargets; an empty one takes its default
// (none for the tracker, the Screen Time sync and the habit service: without one a write fails).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "platform/local_notifications.h"
#include "runtime/future.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/models/prayer_tracking.h"
#include "tessarin/utils/notifications/notification_payload.h"

namespace tessarin {

struct NotificationTapTargets {
  // The process-wide tracker repository's status write (TrackerRepositoryProvider).
  std::function<runtime::Future<void>(core::DateTime day, PrayerName prayer, int64_t status, PrayerSource source)>
      setPrayerStatus;
  // ScreenTimeService::syncPrayerCompletion (capitalised name, status, day).
  std::function<runtime::Future<void>(std::string prayerName, int64_t status, core::DateTime day)> syncPrayerCompletion;
  // HabitTrackingService::recordPrayerHabit, the background worker's writer.
  std::function<runtime::Future<void>(core::DateTime day, std::string prayerName, PrayerHabitStatus status)>
      recordPrayerHabit;
  // The prayer day (local midnight) the prayer at `time` belongs to (PrayerTimeManager::
  // prayerDayOf over the user's settings); without one, or where it fails (logged), the time's
  // calendar day.
  std::function<runtime::Future<core::DateTime>(PrayerName prayer, core::DateTime time)> prayerDayOf;
  // The pending requests (the plug-in's by default).
  std::function<runtime::Future<std::vector<platform::PendingNotificationRequest>>()> pendingRequests;
  // Replaces the whole navigation stack with the main tabs at `initialIndex`, whose start opens
  // the Iftar sheet; false when the app has no navigation context yet.
  std::function<bool(int initialIndex)> openIftarOverMainTabs;
  std::function<bool(FeatureFlag)> isFeatureEnabled;  // FeatureFlagManager::isEnabled
  std::function<bool()> onboardingComplete;           // OnboardingGuard on the preference store

  static NotificationTapTargets& current();
};

// The foreground handler.
runtime::Future<void> onDidReceiveNotificationResponse(platform::NotificationResponse response);
// The push-messaging service's handler of every local response: payloads containing "fcm" are
// the push service's (not handled here), the rest go to onDidReceiveNotificationResponse; a
// response without a payload goes nowhere.
runtime::Future<void> handleNotificationResponse(platform::NotificationResponse response);
// The background entry point: true when a prayer was recorded; never fails.
runtime::Future<bool> notificationTapBackground(platform::NotificationResponse response);

// The pending Isha notification of the Maghrib time's evening (same local day, later), by the
// payloads' times; the Isha reminder never counts.
std::optional<platform::PendingNotificationRequest> pendingIshaForIftar(
    const std::vector<platform::PendingNotificationRequest>& pending, const core::DateTime& maghribTime);
// Strictly after 2026-02-18 00:00 and strictly before 2026-03-20 00:00, local.
bool isWithinIftarModalRamadanWindow(const core::DateTime& time);
bool isIftarModalEligibleNotification(const NotificationPayload& payload);
bool isIftarModalEligibleNotificationPayload(const std::optional<std::string>& payload);
// The local calendar day at 00:00.
core::DateTime normalizePrayerDate(const core::DateTime& time);
// The day a prayer notification's action records: the targets' prayerDayOf, else the calendar
// day of the time.
runtime::Future<core::DateTime> prayerDayOfNotification(const NotificationTapTargets& targets, PrayerName prayer,
                                                        core::DateTime time);
// "1" is on time; any other number late. Throws core::ArgumentError for text that is no number.
int64_t statusOfAction(const std::string& actionId);

}  // namespace tessarin
