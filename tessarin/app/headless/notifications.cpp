/*
 * Schedules notifications from the stored settings and routes notification responses to the
 * tracker and its neighbours. scheduleNotificationsHeadless writes the requested switches, reads
 * the settings record, lays the requested place over it and lets two short-lived managers do the
 * scheduling. The order matters: the switches are stored before the record is read, so the run
 * already follows them. All three entry points install the same process-wide tap targets, so a
 * response meets the same functions whichever of them ran.
 */
#include "tessarin/app/headless/notifications.h"

#include <exception>
#include <set>

#include "core/errors.h"
#include "core/time_zone.h"
#include "platform/shared_preferences.h"
#include "platform/time_zone_lookup.h"
#include "tessarin/app/headless/headless_manager.h"
#include "tessarin/app/headless/manager_settings.h"
#include "tessarin/app/startup/app_data.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/tracker_storage_feature_flag.h"
#include "tessarin/backend/official_times_store/official_times_store_holder.h"
#include "tessarin/l10n/app_localization_loader.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"
#include "tessarin/services/screen_time/screen_time_service.h"
#include "tessarin/utils/notifications/notification_service.h"
#include "tessarin/backend/managers/notifications/notification_tap_handler.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

// Limits which preferences a run's options may write. Beside the fixed names it accepts five
// prayers with three suffixes each, so "fajr" and "Alarm" give "fajrAlarm". The match is exact,
// and "sunriseAlarm" is refused.
bool isNotificationSwitchKey(std::string_view key) {
  static const std::set<std::string_view> keys = [] {
    std::set<std::string_view> k = {"sunriseNotifications", "istijabahNotifications", "whiteDaysNotifications",
                                    "dhuhrReminder", "asrReminder", "maghribReminder", "ishaReminderOn",
                                    "fajrSmartAlarmEnabled", "backgroundLocationMode", "allNotifications"};
    return k;
  }();
  // These names are put together at run time, so the set owns them as strings; views would point
  // at destroyed temporaries. The set above can hold views because its literals last as long as
  // the program.
  static const std::set<std::string> perPrayer = [] {
    std::set<std::string> k;
    for (const char* p : {"fajr", "dhuhr", "asr", "maghrib", "isha"}) {
      for (const char* suffix : {"Notifications", "Adhan", "Alarm"}) k.insert(std::string(p) + suffix);
    }
    return k;
  }();
  return keys.count(key) || perPrayer.count(std::string(key));
}

void installNotificationTapHandling() {
  // The tracker the taps write to reads the storage switches of the feature flags.
  TrackerRepositoryProvider::setStorageSwitches(TrackerStorageFeatureFlag::switches());
  NotificationTapRouting::current() = {handleNotificationResponse, notificationTapBackground};
  auto& t = NotificationTapTargets::current();
  t.setPrayerStatus = [](core::DateTime day, PrayerName prayer, int64_t status, PrayerSource source) {
    return TrackerRepositoryProvider::instance().setPrayerStatus(day, prayer, status, source);
  };
  t.syncPrayerCompletion = [](std::string prayer, int64_t status, core::DateTime day) {
    return ScreenTimeService::instance().syncPrayerCompletion(std::move(prayer), status, day);
  };
  t.recordPrayerHabit = [](core::DateTime day, std::string name, PrayerHabitStatus status) {
    return HabitTrackingService::recordPrayerHabit(day, std::move(name), status);
  };
  t.prayerDayOf = [](PrayerName prayer, core::DateTime time) -> runtime::Future<core::DateTime> {
    auto asking = askStoredPrayerTimes(
        [prayer, time](const PrayerTimeManager& m) { return m.prayerDayOf(prayer, time); });
    auto day = co_await asking;
    // Without a stored place there are no prayer times to judge the moment by, so the day comes
    // from the time alone.
    co_return day ? *day : normalizePrayerDate(time);
  };
  // There are no tabs to open here, so the request is logged and reported as done.
  t.openIftarOverMainTabs = [](int index) {
    ZandrelLogger::notification("The main tabs open at index " + std::to_string(index) + " with the Iftar sheet");
    return true;
  };
}

runtime::Future<HeadlessScheduleOutcome> scheduleNotificationsHeadless(HeadlessNotificationOptions options) {
  std::shared_ptr<platform::SharedPreferences> store;
  // The holder's store is shared only when the caller says the app is running and the holder is
  // set up. Otherwise a store is opened and becomes the holder's, so code that goes through the
  // holder works on the same one as this run.
  if (options.appRunning && platform::SharedPrefs::isInitialized()) {
    store = platform::SharedPrefs::shared();
  } else {
    auto opening = platform::SharedPreferences::open();
    store = co_await opening;
    platform::SharedPrefs::setInstance(store);
  }
  for (const auto& [key, on] : options.switches) {
    if (!isNotificationSwitchKey(key)) throw core::ArgumentError("Not a notification switch", "key", key);
    auto writing = store->setBool(key, on);
    co_await writing;
  }
  auto reading = initializeAppData(AppDataStartupSteps{});
  AppData record = co_await reading;
  PrayerTimeManagerSettings settings = prayerTimeManagerSettings(record);
  const TodayRequest& place = options.place;
  // Needs both coordinates; a latitude alone leaves the stored place in force. The stored names
  // are cleared because they belong to the stored coordinates, not to the requested ones.
  if (place.latitude && place.longitude) {
    settings.latitude = place.latitude;
    settings.longitude = place.longitude;
    settings.cityName.reset();
    settings.countryName.reset();
  }
  // Changes this run's copy of the settings; the record that was read stays as it is.
  if (place.method) {
    settings.paramInt = *place.method;
    settings.autoAngleSet = true;
    settings.autoAdjustmentSet = true;
  }
  HeadlessScheduleOutcome outcome;
  if (!settings.latitude || !settings.longitude) {
    outcome.hasPlace = false;
    co_return outcome;
  }
  // A requested zone wins over the one found from the coordinates, which is why a missing place
  // returns first. The same zone becomes the device's zone and is named to the notification
  // manager, so both work in one local time.
  const core::TimeZone& zone = place.timeZone ? core::TimeZone::get(*place.timeZone)
                                              : platform::TimeZoneLookup::zoneAt(*settings.latitude, *settings.longitude);
  core::TimeZone::setDevice(zone);
  outcome.timeZone = zone.name();

  auto openingStore = openHeadlessOfficialTimes(store);
  std::shared_ptr<StoreOwner> owner = co_await openingStore;
  settings.officialTimes = owner;
  PrayerTimeManagerDependencies deps;
  runtime::ValueNotifier<int64_t> revision(0);
  deps.featureFlagRevision = &revision;
  installNotificationTapHandling();
  {
    // Both managers live inside this block, so they are destroyed before the store's owner is
    // disposed and before the revision notifier they were built beside goes out of scope.
    PrayerTimeManager prayers(settings, deps);
    NotificationManagerSettings notificationSettings = notificationManagerSettings(record);
    notificationSettings.currentTimeZone = zone.name();
    NotificationManager notifications(notificationSettings, notificationManagerDependencies());
    // The activity the system shows, as the app finds it when it comes back, for the run's
    // last step to refresh.
    auto& activity = RamadanLiveActivityService::instance();
    auto adopting = activity.checkSystemActivityState();
    co_await adopting;
    auto loading = AppLocalizationLoader::load();
    std::shared_ptr<AppLocalizations> l10n = co_await loading;
    auto registering = registerNotificationActions(platform::LocalNotifications::instance(), *l10n);
    co_await registering;
    // A scheduling failure is held until the activity service has let go of the manager, which is
    // destroyed as soon as the exception leaves the block.
    std::exception_ptr failure;
    try {
      // The caller's option or a manager that answers false limits the run to the prayer alarms;
      // otherwise everything is reset and scheduled. The outcome takes its result from whichever
      // branch ran.
      if (options.notificationsOff || notifications.notifsAllowed() == false) {
        auto running = notifications.reschedulePrayerAlarms(prayers);
        outcome.scheduled = co_await running;
      } else {
        auto running = notifications.resetAndScheduleNotifications(prayers);
        outcome.scheduled = co_await running;
      }
    } catch (...) {
      failure = std::current_exception();
    }
    // The service outlives this manager: it must not keep it for its next update.
    activity.releaseManager(&prayers);
    if (failure) std::rethrow_exception(failure);
    prayers.dispose();
  }
  if (owner) owner->dispose();
  // Awaited last, so the caller gets the outcome only after the store's changes are flushed.
  auto flushing = store->flush();
  co_await flushing;
  co_return outcome;
}

runtime::Future<void> startNotificationApp() {
  auto opening = platform::SharedPrefs::init();
  co_await opening;
  // Installed before the platform notifications are initialized, so a response that arrives during
  // the initialization finds its handlers.
  installNotificationTapHandling();
  NotificationService service;
  auto initializing = service.initializePlatformNotifications();
  co_await initializing;
}

runtime::Future<bool> runBackgroundNotificationWorker(platform::NotificationResponse response) {
  installNotificationTapHandling();
  auto handling = notificationTapBackground(std::move(response));
  bool handled = co_await handling;
  // The holder may still be empty, since nothing in this function sets it up, so it is checked
  // before use. The flush is awaited before the result is returned, so a process that ends right
  // after the worker does not cut it short.
  if (platform::SharedPrefs::isInitialized()) {
    auto flushing = platform::SharedPrefs::instance().flush();
    co_await flushing;
  }
  co_return handled;
}

}  // namespace tessarin
