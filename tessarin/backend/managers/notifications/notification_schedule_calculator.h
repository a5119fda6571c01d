#pragma once
// The arithmetic of the notification budget: the phone keeps at most 64 pending requests for the
// app, and every scheduling run fills them again from the preferences. How many days ahead each
// enabled type may go so that all fit, how many white-day and Friday-hour (Istijabah)
// notifications a run adds, a preview of the plan, and the counts of the last run
// (NotificationStatsManager) that the developer menu and the support report read.
//
// Plain computation over the preference store (platform::SharedPrefs: "SharedPrefs not
// initialized" before start-up), the local clock and the Umm al-Qura calendar (without the
// user's Hijri offset). No state between calls.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "runtime/future.h"

namespace tessarin {

// The six schedulable times, indices 0-5.
enum class SchedulePrayerType { fajr, sunrise, dhuhr, asr, maghrib, isha };
std::string toString(SchedulePrayerType type);  // "SchedulePrayerType.fajr"

struct NotificationScheduleConfig {
  bool fajr = false, sunrise = false, dhuhr = false, asr = false, maghrib = false, isha = false;
  bool istijabah = false, whiteDays = false;
  bool dhuhrReminder = false, asrReminder = false, maghribReminder = false;

  // The eleven keys; only a stored true counts.
  static NotificationScheduleConfig fromPrefs();
};

struct NotificationScheduleResult {
  int perType = 0;
  int prayerTypes = 0;
  int reminderTypes = 0;
  int istijabah = 0;
  int whiteDays = 0;
  bool keepAwake = false;
  int actualPrayer = -1;    // negative: not computed
  int actualReminder = -1;  // negative: not computed

  int totalNotifications() const;
  std::string toString() const;
};

// A time of a type on the day `dayOffset` days from today, or none (the preview's source).
using SchedulePrayerSource = std::function<std::optional<core::DateTime>(SchedulePrayerType type, int dayOffset)>;

class NotificationScheduleCalculator {
 public:
  static constexpr int kDefaultLimit = 64;
  static constexpr int kMaxPerType = 9;

  static int calculateNotificationsPerType(const NotificationScheduleConfig& config, const core::DateTime& now,
                                           int notificationLimit = kDefaultLimit);
  // The evenings (18:00 local) before Hijri days 13, 14 and 15 of the current month still ahead.
  static int calculateWhiteDaysCount(const NotificationScheduleConfig& config, const core::DateTime& now);
  static int calculateIstijabahCount(const NotificationScheduleConfig& config, int perType, const core::DateTime& now);
  static NotificationScheduleResult calculateWithPrayerTimes(const NotificationScheduleConfig& config,
                                                             const core::DateTime& now, const SchedulePrayerSource& source);

  static int enabledPrayerTypes(const NotificationScheduleConfig& config);
  static int enabledReminderTypes(const NotificationScheduleConfig& config);
  static std::vector<SchedulePrayerType> enabledPrayersList(const NotificationScheduleConfig& config);
  static std::vector<SchedulePrayerType> enabledRemindersList(const NotificationScheduleConfig& config);
  static bool isAtLeastOneNotificationEnabled(const NotificationScheduleConfig& config);
};

class NotificationStatsManager {
 public:
  static constexpr const char* kLastScheduledAt = "notification_last_scheduled_at";
  static constexpr const char* kPrayerCount = "notification_prayer_count";
  static constexpr const char* kReminderCount = "notification_reminder_count";
  static constexpr const char* kMiscCount = "notification_misc_count";
  static constexpr const char* kIstijabahCount = "notification_istijabah_count";
  static constexpr const char* kWhiteDaysCount = "notification_white_days_count";
  static constexpr const char* kKeepAwakeCount = "notification_keep_awake_count";

  static runtime::Future<void> saveStats(int64_t istijabah, int64_t keepAwake, int64_t misc, int64_t prayer,
                                         int64_t reminder, int64_t whiteDays);
  static std::optional<std::string> getLastScheduledAt();
  static int64_t getPrayerNotificationCount();
  static int64_t getReminderNotificationCount();
  static int64_t getMiscNotificationCount();
  static int64_t getIstijabahCount();
  static int64_t getWhiteDaysCount();
  static int64_t getKeepAwakeCount();
  static int64_t getTotalNotificationCount();
};

}  // namespace tessarin
