/*
 * Starts the local-notification plug-in with one of three sets of settings and shows the example
 * notifications. Each initialisation goes through one helper that reads the process-wide tap
 * routing at that moment, so the handlers have to be set before it runs. Each show method builds
 * its details before it calls the plug-in, and building them also copies a launch payload into the
 * notifier. The shared first-show operation belongs to the process, while the payload notifier
 * belongs to one service object.
 */
#include "tessarin/utils/notifications/notification_service.h"

#include <memory>

#include "core/time_zone.h"
#include "platform/device_time_zone.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/app_localization_loader.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/timezone_validation.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

// Empty means that no set-up for showing has been started. Once filled it stays filled, even with
// a failed operation, until resetForTesting empties it.
std::optional<runtime::Future<bool>>& showInitialization() {
  static std::optional<runtime::Future<bool>> f;
  return f;
}

runtime::Future<bool> initializeWith(platform::LocalNotifications& plugin,
                                     platform::NotificationInitializationSettings settings) {
  const NotificationTapRouting& routing = NotificationTapRouting::current();
  return plugin.initialize(std::move(settings), routing.foreground, routing.background);
}

}  // namespace

// Callers get a reference to the one static object, so an assignment through current() reaches
// every later initialisation.
NotificationTapRouting& NotificationTapRouting::current() {
  static NotificationTapRouting routing;
  return routing;
}

NotificationService::NotificationService(platform::LocalNotifications& plugin) : plugin_(plugin) {}

platform::NotificationInitializationSettings NotificationService::fullSettings() {
  platform::NotificationInitializationSettings s;
  s.requestAlertPermission = s.requestSoundPermission = s.requestBadgePermission = true;
  return s;
}

platform::NotificationInitializationSettings NotificationService::showSettings() { return {}; }

// The action ids are fixed constants and only the titles come from the catalogue, so after a
// change of language a tap still reports "1" or "2".
platform::NotificationInitializationSettings NotificationService::actionSettings(const AppLocalizations& l10n) {
  platform::NotificationInitializationSettings s;
  s.categories.push_back({kActionCategory,
                          {{kActionPrayedOnTime, l10n.notificationActionPrayedOnTime()},
                           {kActionPrayedLate, l10n.notificationActionPrayedLate()}}});
  return s;
}

runtime::Future<void> NotificationService::initializePlatformNotifications() {
  std::string deviceZone;
  try {
    auto asking = platform::DeviceTimeZone::localTimezone();
    deviceZone = co_await asking;
  } catch (...) {
    // When the platform call throws, the name of the core library's current device zone stands in,
    // so the validation below has a name to work on either way.
    deviceZone = core::TimeZone::device().name();
  }
  auto& prefs = platform::SharedPrefs::instance();  // "SharedPrefs not initialized" before start-up
  // A coordinate that is not stored becomes 0, so with neither stored the validation is given
  // latitude 0 and longitude 0.
  double latitude = prefs.getDouble("latitude").value_or(0);
  double longitude = prefs.getDouble("longitude").value_or(0);
  std::string zone = getValidTimezone(deviceZone, latitude, longitude);
  // A name the zone table does not know leaves the device zone as it was, without an error.
  if (const core::TimeZone* z = core::TimeZone::find(zone)) core::TimeZone::setDevice(*z);
  auto starting = initializeWith(plugin_, fullSettings());
  // The plug-in's bool is dropped here; a caller learns of a failure only through an exception.
  co_await starting;
}

// The operation is stored before anyone awaits it, so a second call made while the first is still
// running joins it instead of initialising again. It uses the process-wide plug-in, because a
// static method has no plugin_ of its own.
runtime::Future<bool> NotificationService::ensureInitializedForShow() {
  if (!showInitialization()) {
    showInitialization() = initializeWith(platform::LocalNotifications::instance(), showSettings());
  }
  return *showInitialization();
}

runtime::Future<void> NotificationService::addLaunchPayload() {
  try {
    auto asking = plugin_.getNotificationAppLaunchDetails();
    platform::NotificationLaunchDetails launch = co_await asking;
    // Both tests are needed: the response is optional, and reading its payload when it is empty
    // would be undefined behaviour.
    if (launch.didNotificationLaunchApp && launch.response) payloads_.setValue(launch.response->payload);
  } catch (...) {
    // The details stay the same without the launch payload.
  }
}

runtime::Future<platform::NotificationDetails> NotificationService::notificationDetails() {
  // Awaited before the details are built, so a reader of payloads() already sees the launch
  // payload when this method's result arrives.
  auto adding = addLaunchPayload();
  co_await adding;
  platform::NotificationDetails d;
  d.presentAlert = d.presentBanner = d.presentList = true;
  d.threadIdentifier = "test_notification_1";
  d.categoryIdentifier = "";
  d.interruptionLevel = platform::InterruptionLevel::timeSensitive;
  co_return d;
}

// Differs from notificationDetails by asking for a sound and naming its file, and it leaves the
// alert, banner and list flags at their defaults.
runtime::Future<platform::NotificationDetails> NotificationService::notificationDetailsWithSound() {
  auto adding = addLaunchPayload();
  co_await adding;
  platform::NotificationDetails d;
  d.presentSound = true;
  d.sound = "Athan.aiff";
  d.threadIdentifier = "test_notifications_with_sound_ios";
  d.interruptionLevel = platform::InterruptionLevel::timeSensitive;
  co_return d;
}

// The delay is spent inside this coroutine and is not handed to the plug-in as a schedule, so the
// process has to keep running until it ends. The wait starts after the details and the title are
// ready: with delaySeconds 5 the show call comes five seconds after that point, and with 0 or less
// it comes at once.
runtime::Future<void> NotificationService::showScheduledLocalNotification(std::string body, int64_t id,
                                                                          int64_t delaySeconds, std::string title,
                                                                          bool showExampleTag) {
  auto building = notificationDetails();
  platform::NotificationDetails details = co_await building;
  if (showExampleTag) {
    auto loading = AppLocalizationLoader::load();
    std::shared_ptr<AppLocalizations> l10n = co_await loading;
    title = l10n->settingsNotificationExampleTitle(title);
  }
  if (delaySeconds > 0) {
    auto waiting = runtime::delay(core::Duration::seconds(delaySeconds));
    co_await waiting;
  }
  // The fixed payload is a single word without a time, and NotificationPayload::parse gives
  // nothing for such a text.
  auto showing = plugin_.show(id, title, body, details, std::string("Maghrib"));
  co_await showing;
}

runtime::Future<void> NotificationService::showLocalNotificationNow(std::string body, int64_t id, std::string title,
                                                                    std::string payload) {
  auto initializing = ensureInitializedForShow();
  // If the shared set-up failed, its exception leaves from here on each call and nothing is shown.
  co_await initializing;
  auto building = notificationDetails();
  platform::NotificationDetails details = co_await building;
  auto showing = plugin_.show(id, title, body, details, payload);
  co_await showing;
}

runtime::Future<void> NotificationService::showScheduledLocalNotificationWithSound(std::string body,
                                                                                   const AppLocalizations& l10n,
                                                                                   int64_t id, std::string title) {
  // The catalogue comes in by reference, so it is used before the first co_await; a read moved
  // below that would need the caller to keep the object alive for longer.
  std::string shownTitle = l10n.settingsNotificationExampleTitle(title);
  auto building = notificationDetailsWithSound();
  platform::NotificationDetails details = co_await building;
  auto showing = plugin_.show(id, shownTitle, body, details, std::nullopt);
  co_await showing;
}

void NotificationService::resetForTesting() {
  showInitialization().reset();
  NotificationTapRouting::current() = {};
}

// Each call starts a new initialisation and leaves the shared first-show operation alone, which is
// why it can be repeated for a new language.
runtime::Future<bool> registerNotificationActions(platform::LocalNotifications& plugin, const AppLocalizations& l10n) {
  return initializeWith(plugin, NotificationService::actionSettings(l10n));
}

}  // namespace tessarin
