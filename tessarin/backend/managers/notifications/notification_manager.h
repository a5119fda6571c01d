#pragma once
// NotificationManager: the app-wide owner of the notification settings the screens show and
// change (the in-app master switch, the system permission, each prayer's notification and
// call-to-prayer switches, the reminders, the message preset), and of the state of the
// scheduling run and of the prayer alarms, whose operations are its members.
//
// Most switches live twice: in a field the screens observe and in the preference store the run
// reads; the setters keep both in step (the preference write is started, not awaited).
//
// The scheduling run rebuilds every pending local notification: it checks that it can start,
// cancels all, collects the coming times of every enabled type, schedules them in time order
// with ids from 0 until the budget of 64 is full, adds a keep-awake reminder one minute after
// the last when an id is left, saves the statistics, cancels stray requests (ids 64 and above,
// except the onboarding reminder 9990) and refreshes a running Ramadan Live Activity. Runs and
// alarm rebuilds are tasks of one serial queue: a failed task is logged and never blocks the
// next. Loop-bound; the app keeps one for the process, previews, the host's commands and tests
// make and drop them: its coroutines end with it (a notifier's, runtime/change_notifier.h), and
// a queued task whose manager or prayer-time manager ends first answers false.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "platform/local_notifications.h"
#include "platform/permissions.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/notifications/notification_schedule_calculator.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/services/onboarding/athan_upsell_prayer_option.h"
#include "tessarin/services/prayer_alarm/prayer_alarm_service.h"

namespace tessarin {

class AppLocalizations;

// The start-up values the manager is made from (the app's start-up reads them: the settings
// record and two preferences, notificationManagerSettings in app/startup/app_data.h).
struct NotificationManagerSettings {
  // The validated device zone the app's start-up found; the manager makes it the device's zone.
  // Empty keeps the device's zone as it stands (a manager made without a start-up record must
  // not move the whole process to UTC).
  std::string currentTimeZone;
  bool fajrAdhan = false, dhuhrAdhan = false, asrAdhan = false, maghribAdhan = false, ishaAdhan = false;
  bool fajrAllowed = false, sunriseAllowed = false, dhuhrAllowed = false, asrAllowed = false, maghribAllowed = false,
       ishaAllowed = false;
  bool dhuhrReminder = false, asrReminder = false, maghribReminder = false;
  bool ishaReminder = false;
  std::string notifMessage = "It's time to pray";
  bool whiteDaysAllowed = false, istijabahOn = false;  // handed over, kept only in the preferences
  std::optional<bool> notifsAllowed;                   // "allNotifications", absent stays absent
};

// The icons of a prayer row: the call to prayer, a bell, a muted bell.
enum class NotificationIcon { megaphone, bell, mutedBell };

// The manager's collaborators; an empty one takes its default.
struct NotificationManagerDependencies {
  platform::LocalNotifications* plugin = nullptr;  // the process-wide plug-in object
  // The catalogue of the stored language (AppLocalizationLoader::load).
  std::function<runtime::Future<std::shared_ptr<AppLocalizations>>()> loadLocalizations;
  std::function<bool(FeatureFlag)> isFeatureEnabled;  // FeatureFlagManager::isEnabled
  // The device's zone name (platform::DeviceTimeZone).
  std::function<runtime::Future<std::string>()> deviceTimeZone;
  // An index below n for the random message (a fresh generator per call).
  std::function<size_t(size_t n)> randomIndex;
  // The running Ramadan Live Activity's refresh, the run's last step (the app's providers give it).
  std::function<runtime::Future<void>(const PrayerTimeManager&)> refreshRamadanLiveActivity;
};

// One collected entry of a run, until it is scheduled.
struct CollectedNotification {
  core::DateTime time;  // local
  PrayerTime prayerTime = PrayerTime::fajr;
  bool adhan = false;
  std::string title;
  bool isReminder = false;
  bool isWhiteDay = false;
  int64_t reminderMins = 0;
};

class NotificationManager : public runtime::ChangeNotifier {
 public:
  static constexpr int64_t kNotificationLimit = 64;
  // The titles' clock, by the 24-hour switch.
  static constexpr const char* kClock12 = "h:mm a";
  static constexpr const char* kClock24 = "HH:mm";
  static constexpr int64_t kOnboardingReminderId = 9990;
  static constexpr size_t kMaxAlarms = 60;

  explicit NotificationManager(NotificationManagerSettings settings = {}, NotificationManagerDependencies deps = {});
  ~NotificationManager() override;

  // --- fields ---
  std::optional<bool> notifsAllowed() const { return notifsAllowed_; }
  bool fajrAdhan() const { return fajrAdhan_; }
  bool dhuhrAdhan() const { return dhuhrAdhan_; }
  bool asrAdhan() const { return asrAdhan_; }
  bool maghribAdhan() const { return maghribAdhan_; }
  bool ishaAdhan() const { return ishaAdhan_; }
  bool dhuhrReminder() const { return dhuhrReminder_; }
  bool asrReminder() const { return asrReminder_; }
  bool maghribReminder() const { return maghribReminder_; }
  bool ishaReminder() const { return ishaReminder_; }
  bool systemNotificationsEnabled() const { return systemNotificationsEnabled_; }
  bool fajrAllowed() const { return fajrAllowed_; }
  bool sunriseAllowed() const { return sunriseAllowed_; }
  bool dhuhrAllowed() const { return dhuhrAllowed_; }
  bool asrAllowed() const { return asrAllowed_; }
  bool maghribAllowed() const { return maghribAllowed_; }
  bool ishaAllowed() const { return ishaAllowed_; }
  const std::string& notifMessage() const { return notifMessage_; }
  const core::DateTime& lastScheduledTime() const { return lastScheduledTime_; }
  int64_t nextNotificationId() const { return nextId_; }

  // Field, preference key of the same name ("ishaReminderOn" for the Isha reminder), notify.
  void setFajrAdhan(bool v);
  void setDhuhrAdhan(bool v);
  void setAsrAdhan(bool v);
  void setMaghribAdhan(bool v);
  void setIshaAdhan(bool v);
  void setDhuhrReminder(bool v);
  void setAsrReminder(bool v);
  void setMaghribReminder(bool v);
  void setIshaReminder(bool v);

  // Preference only.
  void setSharedPrefFajrAdhan(bool v);
  void setSharedPrefDhuhrAdhan(bool v);
  void setSharedPrefAsrAdhan(bool v);
  void setSharedPrefMaghribAdhan(bool v);
  void setSharedPrefIshaAdhan(bool v);
  void setSharedPrefDhuhrReminder(bool v);
  void setSharedPrefAsrReminder(bool v);
  void setSharedPrefMaghribReminder(bool v);
  // Index 1 Dhuhr, 2 Asr, 3 Maghrib; any other index writes nothing.
  void setSharedPrefReminder(int index, bool v);
  void setSharedPrefNotification(PrayerTime p, bool enabled, bool adhan);

  // Field only, with a notification.
  void togglePrayerAllowed(PrayerTime p, bool v);
  void setNotifsAllowed(std::optional<bool> v);
  void updateNotificationPermissions(bool v);
  void setSystemNotificationsEnabled(bool v);
  void setIstijabahAllowed(bool v);
  void setNotifMessage(std::string message);
  void refreshPrayerAthanPreferencesFromPrefs();

  // "fajr" … "isha"; throws core::ArgumentError("Unsupported prayer type") for any other time.
  static std::string getNotificationType(PrayerTime p);
  void enablePrayerNotificationForAlarm(PrayerTime p);
  // The onboarding athan choice for one prayer ("onboarding_athan_upsell"). With the alarm: the
  // alarm set to `enabled`, the athan off and, when enabled, the notification on for the alarm.
  // Without: the alarm off, the athan set to `enabled` and, when enabled, "<key>Notifications"
  // stored true and the prayer allowed.
  runtime::Future<void> applyOnboardingAthanPreference(const AthanUpsellPrayerOption& option, bool enabled,
                                                       bool useAlarm);
  runtime::Future<void> checkAndUpdateSystemNotificationPermission();
  // Index 0 Fajr … 5 Isha; none outside 0-5.
  std::optional<NotificationIcon> getNotificationIcon(int index, std::optional<bool> inAppAllowed,
                                                      std::optional<bool> systemAllowed) const;

  runtime::Future<void> scheduleOnboardingReminder();
  runtime::Future<void> cancelOnboardingReminder();

  // --- the scheduling run ---
  // What a process's first run would pay once, done ahead while nothing waits (the splash's
  // hold): the titles' clock formats in the catalogue's locale (the locale's calendar data),
  // the device zone's rules at `now` and the Hijri year of the white days. On the loop's thread.
  static void warmUpRun(const AppLocalizations& l10n, const core::DateTime& now);
  runtime::Future<bool> resetAndScheduleNotifications(const PrayerTimeManager& prayers);
  runtime::Future<bool> resetAndScheduleLocalNotifications(const PrayerTimeManager& prayers);
  // Queues a task that reads `prayers`; the caller gets its result or its failure, the queue
  // goes on either way. False when this manager or `prayers` ends before the task does.
  runtime::Future<bool> enqueueSchedulingTask(const PrayerTimeManager& prayers,
                                              std::function<runtime::Future<bool>()> task);
  runtime::Future<void> cancelAllNotifications();
  runtime::Future<bool> cancelSurplusNotifications();
  static runtime::Future<bool> cancelSurplusPendingNotifications(platform::LocalNotifications& plugin);
  runtime::Future<std::vector<platform::PendingNotificationRequest>> getPendingNotifications();

  int getNumberOfNotifsToSchedule() const;
  int getNumberOfIstijabahNotificationsToSchedule() const;
  // Maghrib less one hour of the Friday `weekIndex` weeks on (this week's first; today on a
  // Friday); none when it is absent or not later than now.
  std::optional<core::DateTime> getSaatIstijabahTime(const PrayerTimeManager& prayers, int weekIndex) const;
  // Every entry of a run in collection order (not yet sorted), now.
  std::vector<CollectedNotification> collectNotifications(const PrayerTimeManager& prayers,
                                                          const AppLocalizations& l10n) const;

  // --- texts ---
  std::string getNotificationMessage(PrayerTime p, const core::DateTime& fireTime, const PrayerTimeManager& prayers,
                                     const AppLocalizations& l10n) const;
  static std::string notificationMessageText(const std::string& preset, const AppLocalizations& l10n);
  std::string getRandomMessage(const std::string& city, const AppLocalizations& l10n) const;
  std::string reminderMessage(PrayerTime p, int64_t minutes, const std::string& city, const AppLocalizations& l10n) const;
  static bool isRamadan(const core::DateTime& time);

  // --- prayer alarms ---
  // The stored "<type>Alarm" of the five obligatory prayers; false for any other time.
  bool isPrayerAlarmEnabled(PrayerTime p) const;
  // 0 Fajr, 2 Dhuhr, 3 Asr, 4 Maghrib, 5 Isha; sunrise and anything else false.
  bool isPrayerAlarmEnabledByIndex(int index) const;
  // Stores the switch and notifies; a change starts the toggle analytics (not awaited).
  runtime::Future<void> setPrayerAlarmEnabled(PrayerTime p, bool enabled, std::string source);
  // Queues the alarm rebuild alone.
  runtime::Future<bool> reschedulePrayerAlarms(const PrayerTimeManager& prayers);
  // The rebuild: the denied branch switches every alarm off ("permission_revoked"), clears the
  // smart alarm and cancels all; authorised, five prayers over nine days (with the notification
  // permission) and the smart alarm, sorted, at most 60, as one batch or one cancel-all, then
  // the summary, the breadcrumb and the anomaly reports.
  runtime::Future<void> schedulePrayerAlarms(const PrayerTimeManager& prayers, const AppLocalizations& l10n);
  static std::string prayerName(PrayerTime p, const AppLocalizations& l10n);
  static std::optional<PrayerTime> prayerForKind(const std::string& kind);
  static std::string formatLocalHm(const core::DateTime& time);  // "HH:MM" of its own reading
  std::optional<core::Json> detectAlarmAnomaly(const PrayerAlarmRequest& request, const PrayerTimeManager& prayers,
                                               const core::DateTime& reference) const;
  // One report per kind (its first entry's reason), each "<kind>|<reason>" once per manager.
  std::vector<core::Json> buildAlarmAnomalyReports(const std::vector<PrayerAlarmRequest>& requests,
                                                   const PrayerTimeManager& prayers, const core::DateTime& reference);
  void reportAlarmAnomalies(const std::vector<PrayerAlarmRequest>& requests, const PrayerTimeManager& prayers,
                            const core::DateTime& reference);
  core::Json buildAlarmBatchSummary(platform::PermissionStatus permission, const core::DateTime& reference,
                                    const std::vector<PrayerAlarmRequest>& requests,
                                    const std::optional<PrayerAlarmBatchResult>& result) const;
  // The host's record of alarm interactions: a pre-dawn alarm that rang in the afternoon is
  // reported; the rest are consumed without effect.
  runtime::Future<void> drainAndReportAlarmFires();
  void appendFajrSmartAlarmRequests(std::vector<PrayerAlarmRequest>& requests, const PrayerTimeManager& prayers,
                                    const core::DateTime& now, const AppLocalizations& l10n) const;
  void clearFajrSmartAlarmConfig();

 private:
  runtime::Future<void> trackPrayerAlarmToggled(std::string prayer, bool enabled, std::string source);
  // The athan setter of an obligatory prayer; other times are ignored.
  void setPrayerAdhan(PrayerTime p, bool v);
  platform::LocalNotifications& plugin() const;
  // The caller's side of a queued task: false when its step ends unanswered.
  struct QueuedAnswer {
    runtime::Completer<bool> completer;
    ~QueuedAnswer();
  };
  // A step of the queue: after the previous step, the task. Bound to this manager and to the
  // prayer-time manager the task reads, so neither is touched once it has ended.
  runtime::Future<void> runQueuedStep(const PrayerTimeManager& prayers, runtime::Future<void> previous,
                                      std::function<runtime::Future<bool>()> task,
                                      std::shared_ptr<QueuedAnswer> answer);
  runtime::Future<bool> resetAndSchedule(const PrayerTimeManager& prayers, bool includeAlarms);
  runtime::Future<bool> resetAndScheduleTask(const PrayerTimeManager& prayers, bool includeAlarms);
  runtime::Future<bool> reschedulePrayerAlarmsTask(const PrayerTimeManager& prayers);
  runtime::Future<bool> scheduleAllowedNotificationsInternalSafe(const AppLocalizations& l10n,
                                                                 const PrayerTimeManager& prayers);
  runtime::Future<void> cancelAllNotificationsInternal();
  runtime::Future<void> ensureLocalTimezone(const PrayerTimeManager& prayers);
  std::string inCity(const std::string& text, const std::string& city, const AppLocalizations& l10n) const;

  NotificationManagerDependencies deps_;
  std::optional<bool> notifsAllowed_;
  bool fajrAdhan_ = false, dhuhrAdhan_ = false, dhuhrReminder_ = false, asrReminder_ = false, maghribReminder_ = false,
       ishaReminder_ = false, asrAdhan_ = false, maghribAdhan_ = false, ishaAdhan_ = false;
  bool systemNotificationsEnabled_ = false;
  bool fajrAllowed_ = false, sunriseAllowed_ = false, dhuhrAllowed_ = false, asrAllowed_ = false, maghribAllowed_ = false,
       ishaAllowed_ = false;
  std::string notifMessage_ = "It's time to pray";
  core::DateTime lastScheduledTime_;
  int64_t nextId_ = 0;
  runtime::Future<void> queueTail_;
  std::set<std::string> reportedAlarmAnomalies_;
  PrayerAlarmService alarms_;
};

}  // namespace tessarin
