/*
 * Works out how many notifications of each sort fit a limited budget, and separately keeps the
 * counts of the last save. Switches are read from the preferences into a config. The enabled types
 * then share the budget evenly as a number of days per type, and that number drives both the
 * Friday count and the day-by-day count of times still ahead. Once it has a config, the
 * calculation takes the current time and the prayer times as arguments and schedules nothing. The
 * statistics part stores the numbers its caller passes in and reads nothing from the calculator.
 */
#include "tessarin/backend/managers/notifications/notification_schedule_calculator.h"

#include "tessarin/backend/managers/notifications/notification_prefs.h"

#include <algorithm>
#include <cmath>

#include "platform/intl.h"
#include "platform/shared_preferences.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

using notification_prefs::storedTrue;

// A count that was never saved and a saved zero both read as 0; only getLastScheduledAt tells them
// apart.
int64_t storedInt(const char* key) { return notification_prefs::storedInt(key, 0); }

// The Hijri evenings of the current Umm al-Qura month, the user's offset not applied.
std::vector<core::DateTime> whiteDayEvenings(const core::DateTime& now) {
  // The Hijri date is looked up from the local calendar day, since around midnight the UTC day can
  // be a different one.
  core::DateTime local = now.toLocal();
  platform::HijriDate h = platform::UmmAlQura::fromGregorian(local.year(), local.month(), local.day());
  std::vector<core::DateTime> out;
  // A Hijri day begins at sunset, so the evenings of the 12th to 14th open the 13th to 15th. After
  // the last of them every entry lies in the past until the next Hijri month begins.
  for (int day : {12, 13, 14}) {
    core::civil::Ymd g = platform::UmmAlQura::toGregorian(h.year, h.month, day);
    // 18:00 is a fixed local hour, not the day's calculated sunset.
    out.push_back(core::DateTime::local(g.year, g.month, g.day, 18));
  }
  return out;
}

}  // namespace

// The enum's value indexes the table, so the names must stay in the enum's order and a new
// enumerator needs its own entry, or the read runs past the end.
std::string toString(SchedulePrayerType type) {
  static const char* names[] = {"fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"};
  return std::string("SchedulePrayerType.") + names[int(type)];
}

// A copy taken at the time of the call: a switch changed later shows only in a new config. An
// absent key, or one holding something other than a boolean, counts as off.
NotificationScheduleConfig NotificationScheduleConfig::fromPrefs() {
  platform::SharedPrefs::instance();  // "SharedPrefs not initialized" before start-up
  NotificationScheduleConfig c;
  c.fajr = storedTrue("fajrNotifications");
  c.sunrise = storedTrue("sunriseNotifications");
  c.dhuhr = storedTrue("dhuhrNotifications");
  c.asr = storedTrue("asrNotifications");
  c.maghrib = storedTrue("maghribNotifications");
  c.isha = storedTrue("ishaNotifications");
  c.istijabah = storedTrue("istijabahNotifications");
  c.whiteDays = storedTrue("whiteDaysNotifications");
  c.dhuhrReminder = storedTrue("dhuhrReminder");
  c.asrReminder = storedTrue("asrReminder");
  c.maghribReminder = storedTrue("maghribReminder");
  return c;
}

// A negative actual count means that the times were not counted, and the full product is used
// instead: 5 prayer types at 6 per type give 30. An actual count of 0 is a real result and is
// kept.
int NotificationScheduleResult::totalNotifications() const {
  int prayers = actualPrayer < 0 ? prayerTypes * perType : actualPrayer;
  int reminders = actualReminder < 0 ? reminderTypes * perType : actualReminder;
  return prayers + reminders + istijabah + whiteDays + (keepAwake ? 1 : 0);
}

std::string NotificationScheduleResult::toString() const {
  return "NotificationScheduleResult(perType: " + std::to_string(perType) + ", prayerTypes: " + std::to_string(prayerTypes) +
         ", reminderTypes: " + std::to_string(reminderTypes) + ", istijabah: " + std::to_string(istijabah) +
         ", whiteDays: " + std::to_string(whiteDays) + ", keepAwake: " + (keepAwake ? "true" : "false") +
         ", actualPrayer: " + std::to_string(actualPrayer) + ", actualReminder: " + std::to_string(actualReminder) +
         ", total: " + std::to_string(totalNotifications()) + ")";
}

int NotificationScheduleCalculator::enabledPrayerTypes(const NotificationScheduleConfig& c) {
  return int(enabledPrayersList(c).size());
}

int NotificationScheduleCalculator::enabledReminderTypes(const NotificationScheduleConfig& c) {
  return int(enabledRemindersList(c).size());
}

// Both the number of types and the per-type loops come from this list and the reminder list, so
// the budget and the counting agree on what is enabled.
std::vector<SchedulePrayerType> NotificationScheduleCalculator::enabledPrayersList(const NotificationScheduleConfig& c) {
  std::vector<SchedulePrayerType> out;
  const std::pair<bool, SchedulePrayerType> all[] = {{c.fajr, SchedulePrayerType::fajr},   {c.sunrise, SchedulePrayerType::sunrise},
                                                     {c.dhuhr, SchedulePrayerType::dhuhr}, {c.asr, SchedulePrayerType::asr},
                                                     {c.maghrib, SchedulePrayerType::maghrib}, {c.isha, SchedulePrayerType::isha}};
  for (const auto& [on, type] : all) {
    if (on) out.push_back(type);
  }
  return out;
}

std::vector<SchedulePrayerType> NotificationScheduleCalculator::enabledRemindersList(const NotificationScheduleConfig& c) {
  std::vector<SchedulePrayerType> out;
  if (c.dhuhrReminder) out.push_back(SchedulePrayerType::dhuhr);
  if (c.asrReminder) out.push_back(SchedulePrayerType::asr);
  if (c.maghribReminder) out.push_back(SchedulePrayerType::maghrib);
  return out;
}

// Looks at the prayer switches alone: with only reminders, white days or istijabah on, the answer
// is false and calculateWithPrayerTimes leaves keepAwake off.
bool NotificationScheduleCalculator::isAtLeastOneNotificationEnabled(const NotificationScheduleConfig& c) {
  return enabledPrayerTypes(c) > 0;
}

// Days each enabled prayer or reminder type may fill. With a limit of 64, six prayers, three
// reminders, istijabah on and three white-day evenings ahead, 64 - 4 - 2 = 58 is shared by 9
// types, and 6.44 rounds down to 6.
int NotificationScheduleCalculator::calculateNotificationsPerType(const NotificationScheduleConfig& config,
                                                                  const core::DateTime& now, int notificationLimit) {
  int types = enabledPrayerTypes(config) + enabledReminderTypes(config);
  // Without this exit the division by zero types would give infinity, which the clamp would turn
  // into the maximum per type.
  if (types <= 0) return 0;
  int reserved = 1;  // the keep-awake reminder
  if (config.whiteDays) reserved += calculateWhiteDaysCount(config, now);
  // The real Friday count depends on the per-type number being worked out here, so a flat 2 is
  // held back.
  int istijabah = config.istijabah ? 2 : 0;
  double perType = std::floor(double(notificationLimit - reserved - istijabah) / double(types));
  // The lower bound turns a budget smaller than its reserves into 0 instead of a negative count.
  return int(std::clamp(perType, 0.0, double(kMaxPerType)));
}

int NotificationScheduleCalculator::calculateWhiteDaysCount(const NotificationScheduleConfig& config,
                                                            const core::DateTime& now) {
  if (!config.whiteDays) return 0;
  int count = 0;
  for (const core::DateTime& evening : whiteDayEvenings(now)) {
    if (evening.isAfter(now)) ++count;
  }
  return count;
}

// Counts the Fridays in the perType days from now. On a Wednesday with perType 10 the first Friday
// is 2 days off, 8 days remain after it, and 8 / 7 + 1 gives 2.
int NotificationScheduleCalculator::calculateIstijabahCount(const NotificationScheduleConfig& config, int perType,
                                                            const core::DateTime& now) {
  if (!config.istijabah || perType <= 0) return 0;
  core::DateTime end = now + core::Duration::days(perType);
  // The remainder is negative on a Saturday (5 - 6 = -1), so 7 is added and reduced again, giving
  // 6; on a Friday the result is 0 and today counts.
  int toFriday = ((5 - now.toLocal().weekday()) % 7 + 7) % 7;
  core::DateTime firstFriday = now + core::Duration::days(toFriday);
  // The end is exclusive: on a Wednesday with perType 2 the Friday falls exactly on it and is not
  // counted.
  if (!firstFriday.isBefore(end)) return 0;
  return int((end - firstFriday).inDays() / 7) + 1;
}

NotificationScheduleResult NotificationScheduleCalculator::calculateWithPrayerTimes(const NotificationScheduleConfig& config,
                                                                                   const core::DateTime& now,
                                                                                   const SchedulePrayerSource& source) {
  NotificationScheduleResult r;
  r.perType = calculateNotificationsPerType(config, now);
  r.prayerTypes = enabledPrayerTypes(config);
  r.reminderTypes = enabledReminderTypes(config);
  r.istijabah = calculateIstijabahCount(config, r.perType, now);
  r.whiteDays = calculateWhiteDaysCount(config, now);
  r.keepAwake = isAtLeastOneNotificationEnabled(config);
  // Leaving the negative marker matters even when nothing is found, as totalNotifications would
  // otherwise fall back to the full product.
  r.actualPrayer = 0;
  for (SchedulePrayerType type : enabledPrayersList(config)) {
    for (int d = 0; d < r.perType; ++d) {
      auto t = source(type, d);
      // Day 0 is today, so prayers already past drop out, as do days for which the source has no
      // time. No later day is added to make up for them.
      if (t && t->isAfter(now)) ++r.actualPrayer;
    }
  }
  r.actualReminder = 0;
  for (SchedulePrayerType type : enabledRemindersList(config)) {
    for (int d = 0; d < r.perType; ++d) {
      auto t = source(type, d);
      // A reminder is taken as 30 minutes before its prayer. At 15:20 with Asr at 15:40, the
      // prayer still counts but its reminder, due at 15:10, does not.
      if (t && (*t - core::Duration::minutes(30)).isAfter(now)) ++r.actualReminder;
    }
  }
  return r;
}

// All six parameters have the same type and stand in a different order from the writes and the log
// line, so swapped arguments compile unnoticed.
runtime::Future<void> NotificationStatsManager::saveStats(int64_t istijabah, int64_t keepAwake, int64_t misc,
                                                          int64_t prayer, int64_t reminder, int64_t whiteDays) {
  auto& p = platform::SharedPrefs::instance();
  std::string at = core::DateTime::now().toLocal().toIso8601String();
  // The writes are awaited one by one with the time first, so a reader in between can see the new
  // time beside older counts.
  co_await p.setString(kLastScheduledAt, at);
  co_await p.setInt(kPrayerCount, prayer);
  co_await p.setInt(kReminderCount, reminder);
  co_await p.setInt(kMiscCount, misc);
  co_await p.setInt(kIstijabahCount, istijabah);
  co_await p.setInt(kWhiteDaysCount, whiteDays);
  co_await p.setInt(kKeepAwakeCount, keepAwake);
  ZandrelLogger::notification("📊 Saved notification stats: prayer=" + std::to_string(prayer) +
                              ", reminder=" + std::to_string(reminder) + ", misc=" + std::to_string(misc) +
                              " (istijabah=" + std::to_string(istijabah) + ", whiteDays=" + std::to_string(whiteDays) +
                              ", keepAwake=" + std::to_string(keepAwake) + ")");
}

std::optional<std::string> NotificationStatsManager::getLastScheduledAt() {
  auto v = platform::SharedPrefs::getValue(kLastScheduledAt);
  if (!v || !std::holds_alternative<std::string>(*v)) return std::nullopt;
  return std::get<std::string>(*v);
}
int64_t NotificationStatsManager::getPrayerNotificationCount() { return storedInt(kPrayerCount); }
int64_t NotificationStatsManager::getReminderNotificationCount() { return storedInt(kReminderCount); }
int64_t NotificationStatsManager::getMiscNotificationCount() { return storedInt(kMiscCount); }
int64_t NotificationStatsManager::getIstijabahCount() { return storedInt(kIstijabahCount); }
int64_t NotificationStatsManager::getWhiteDaysCount() { return storedInt(kWhiteDaysCount); }
int64_t NotificationStatsManager::getKeepAwakeCount() { return storedInt(kKeepAwakeCount); }
// The istijabah, white-day and keep-awake counts are left out because the misc figure is reported
// as covering them; adding them would count them twice.
int64_t NotificationStatsManager::getTotalNotificationCount() {
  return getPrayerNotificationCount() + getReminderNotificationCount() + getMiscNotificationCount();
}

}  // namespace tessarin
