/*
 * Keeps the user's prayer notification choices and turns them into scheduled local notifications.
 * Setters change in-memory fields, start writes to shared preferences and notify listeners; a
 * scheduling run reads its switches back from the store, while the message text comes from a
 * field. Each reset joins a queue, so one run ends before the next begins. A run loads texts,
 * cancels what is pending, refreshes the time zone, collects future times, sorts them and
 * schedules them under ascending ids up to a fixed limit. It then adds a closing reminder, saves
 * counts and removes surplus ids; the full reset also rebuilds the alarms.
 */
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/notifications/notification_prefs.h"

#include <algorithm>
#include <random>

#include "core/errors.h"
#include "core/json.h"
#include "core/time_zone.h"
#include "platform/device_time_zone.h"
#include "platform/intl.h"
#include "platform/permissions.h"
#include "platform/shared_preferences.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/l10n/app_localization_loader.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/notifications/notification_payload.h"
#include "tessarin/utils/notifications/notification_service.h"
#include "tessarin/utils/timezone_validation.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;

platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }

using notification_prefs::storedInt;
using notification_prefs::storedTrue;

// Starts the write and returns without waiting. The completion handler ignores the result, so
// callers get no word of how the write went; code that must know the value is stored awaits
// setBool itself, as applyOnboardingAthanPreference does.
void write(const std::string& key, bool value) {
  auto writing = prefs().setBool(key, value);
  writing.onComplete([](const runtime::Future<bool>&) {});
}

// A day without a time gives nullopt and a log line, not an error, so callers skip that day and go
// on with the others. The offset counts from today: -1 is yesterday, 1 is tomorrow.
std::optional<DateTime> safeTime(const PrayerTimeManager& prayers, PrayerTime p, int dayOffset) {
  auto t = notification_prefs::prayerTimeOn(prayers, p, dayOffset);
  if (!t) ZandrelLogger::warning("No " + std::string(name(p)) + " time for day " + std::to_string(dayOffset));
  return t;
}

// Sound is requested in every case, but the sound file is named only for adhan entries; the others
// leave it unset.
platform::NotificationDetails prayerDetails(const CollectedNotification& e) {
  platform::NotificationDetails d;
  d.presentSound = true;
  if (e.adhan) d.sound = "Athan.aiff";
  d.threadIdentifier = "prayerTime";
  // The action category goes only to the notification of one of the five daily prayers. Sunrise,
  // istijabah, white days and reminders get an empty category; the reminder flag has to be tested
  // too, because a dhuhr reminder carries the same prayerTime as dhuhr itself.
  bool actionable = !e.isReminder && !e.isWhiteDay &&
                    (e.prayerTime == PrayerTime::fajr || e.prayerTime == PrayerTime::dhuhr ||
                     e.prayerTime == PrayerTime::asr || e.prayerTime == PrayerTime::maghrib ||
                     e.prayerTime == PrayerTime::isha);
  d.categoryIdentifier = actionable ? NotificationService::kActionCategory : "";
  d.interruptionLevel = platform::InterruptionLevel::timeSensitive;
  return d;
}

platform::NotificationDetails keepAwakeDetails() {
  platform::NotificationDetails d;
  d.presentSound = true;
  d.threadIdentifier = "openZandrel";
  d.interruptionLevel = platform::InterruptionLevel::timeSensitive;
  return d;
}

// The locale is fixed to en_US, so this payload reads the same whatever language the app shows.
std::string reminderNotificationPayload(const DateTime& now, const DateTime& fireTime) {
  auto format = platform::DateFormat::pattern("MM-dd-yyyy hh:mm a", "en_US");
  return "Scheduled at: " + format.format(now) + "\nScheduled for: " + format.format(fireTime);
}

// These strings are also lookup keys: notificationMessageText compares them character for
// character. Changing one here but not there would send the English text to users of every
// language.
const char* const kRandomPresets[] = {"It's time to pray", "1:1 with Allah", "Meeting with Allah due now!",
                                      "\"Come to Prayer, Come to Success!\""};

}  // namespace

// The queue tail starts as a finished future, so the first queued step has something to await and
// starts without a special case.
NotificationManager::NotificationManager(NotificationManagerSettings s, NotificationManagerDependencies deps)
    : deps_(std::move(deps)), lastScheduledTime_(DateTime::now()), queueTail_(runtime::Future<void>::done()) {
  // Empty hooks are filled in here, so later code calls these four without testing them. The
  // plugin pointer is resolved at each use by plugin(), and refreshRamadanLiveActivity may stay
  // empty, which is why the run tests it first.
  if (!deps_.loadLocalizations) deps_.loadLocalizations = [] { return AppLocalizationLoader::load(); };
  if (!deps_.isFeatureEnabled) deps_.isFeatureEnabled = [](FeatureFlag f) { return FeatureFlagManager::isEnabled(f); };
  if (!deps_.deviceTimeZone) deps_.deviceTimeZone = [] { return platform::DeviceTimeZone::localTimezone(); };
  if (!deps_.randomIndex) {
    // n must be at least 1, since n - 1 would wrap around at zero. getRandomMessage passes the
    // size of a fixed, non-empty array.
    deps_.randomIndex = [](size_t n) {
      std::mt19937 gen{std::random_device{}()};
      return std::uniform_int_distribution<size_t>(0, n - 1)(gen);
    };
  }
  // An empty or unknown zone name leaves the current device zone as it is. ensureLocalTimezone
  // looks at it again on each run.
  if (!s.currentTimeZone.empty()) {
    if (const core::TimeZone* zone = core::TimeZone::find(s.currentTimeZone)) core::TimeZone::setDevice(*zone);
  }
  // Plain assignments, not the setters: the settings are taken as given, so nothing is written
  // back and no listener is told.
  notifsAllowed_ = s.notifsAllowed;
  ishaReminder_ = s.ishaReminder;
  fajrAdhan_ = s.fajrAdhan;
  dhuhrAdhan_ = s.dhuhrAdhan;
  asrAdhan_ = s.asrAdhan;
  maghribAdhan_ = s.maghribAdhan;
  ishaAdhan_ = s.ishaAdhan;
  fajrAllowed_ = s.fajrAllowed;
  sunriseAllowed_ = s.sunriseAllowed;
  dhuhrAllowed_ = s.dhuhrAllowed;
  asrAllowed_ = s.asrAllowed;
  maghribAllowed_ = s.maghribAllowed;
  ishaAllowed_ = s.ishaAllowed;
  dhuhrReminder_ = s.dhuhrReminder;
  asrReminder_ = s.asrReminder;
  maghribReminder_ = s.maghribReminder;
  notifMessage_ = s.notifMessage;
}

// The scope ends first, so no bound step resumes into the members as they go.
NotificationManager::~NotificationManager() { dispose(); }

platform::LocalNotifications& NotificationManager::plugin() const {
  return deps_.plugin ? *deps_.plugin : platform::LocalNotifications::instance();
}

// --- setters ---

#define ZANDREL_FIELD_SETTER(Name, field, key) \
  void NotificationManager::set##Name(bool v) {  \
    field = v;                                   \
    write(key, v);                               \
    notifyListeners();                           \
  }
// Each generated setter changes the field, starts the write and only then notifies, so a listener
// that reads the field sees the new value. The key strings must match those in
// collectNotifications; the Isha reminder is stored as "ishaReminderOn", unlike the other
// reminders.
ZANDREL_FIELD_SETTER(FajrAdhan, fajrAdhan_, "fajrAdhan")
ZANDREL_FIELD_SETTER(DhuhrAdhan, dhuhrAdhan_, "dhuhrAdhan")
ZANDREL_FIELD_SETTER(AsrAdhan, asrAdhan_, "asrAdhan")
ZANDREL_FIELD_SETTER(MaghribAdhan, maghribAdhan_, "maghribAdhan")
ZANDREL_FIELD_SETTER(IshaAdhan, ishaAdhan_, "ishaAdhan")
ZANDREL_FIELD_SETTER(DhuhrReminder, dhuhrReminder_, "dhuhrReminder")
ZANDREL_FIELD_SETTER(AsrReminder, asrReminder_, "asrReminder")
ZANDREL_FIELD_SETTER(MaghribReminder, maghribReminder_, "maghribReminder")
ZANDREL_FIELD_SETTER(IshaReminder, ishaReminder_, "ishaReminderOn")
#undef ZANDREL_FIELD_SETTER

void NotificationManager::setSharedPrefFajrAdhan(bool v) { write("fajrAdhan", v); }
// These variants touch the store alone: the field keeps its old value and listeners hear nothing.
// For the adhan flags, refreshPrayerAthanPreferencesFromPrefs brings the fields back in line.
void NotificationManager::setSharedPrefDhuhrAdhan(bool v) { write("dhuhrAdhan", v); }
void NotificationManager::setSharedPrefAsrAdhan(bool v) { write("asrAdhan", v); }
void NotificationManager::setSharedPrefMaghribAdhan(bool v) { write("maghribAdhan", v); }
void NotificationManager::setSharedPrefIshaAdhan(bool v) { write("ishaAdhan", v); }
void NotificationManager::setSharedPrefDhuhrReminder(bool v) { write("dhuhrReminder", v); }
void NotificationManager::setSharedPrefAsrReminder(bool v) { write("asrReminder", v); }
void NotificationManager::setSharedPrefMaghribReminder(bool v) { write("maghribReminder", v); }

// Index 1 is dhuhr, 2 asr and 3 maghrib. Any other index is ignored without an error.
void NotificationManager::setSharedPrefReminder(int index, bool v) {
  switch (index) {
    case 1: write("dhuhrReminder", v); break;
    case 2: write("asrReminder", v); break;
    case 3: write("maghribReminder", v); break;
    default: break;
  }
}

// Sunrise and white days have no adhan, so that argument is dropped for them. The five prayers
// build their keys from the type name: fajr writes "fajrNotifications" and "fajrAdhan". For any
// other value getNotificationType throws before anything is written.
void NotificationManager::setSharedPrefNotification(PrayerTime p, bool enabled, bool adhan) {
  if (p == PrayerTime::sunrise) return write("sunriseNotifications", enabled);
  if (p == PrayerTime::whiteDays) return write("whiteDaysNotifications", enabled);
  std::string type = getNotificationType(p);
  write(type + "Notifications", enabled);
  write(type + "Adhan", adhan);
}

// Changes only the in-memory flag that getNotificationIcon reads. A scheduling run looks at the
// stored "...Notifications" key instead, so a caller that wants both changed must write the key as
// well. Unsupported values return before the listeners are notified.
void NotificationManager::togglePrayerAllowed(PrayerTime p, bool v) {
  switch (p) {
    case PrayerTime::fajr: fajrAllowed_ = v; break;
    case PrayerTime::sunrise: sunriseAllowed_ = v; break;
    case PrayerTime::dhuhr: dhuhrAllowed_ = v; break;
    case PrayerTime::asr: asrAllowed_ = v; break;
    case PrayerTime::maghrib: maghribAllowed_ = v; break;
    case PrayerTime::isha: ishaAllowed_ = v; break;
    default: return;
  }
  notifyListeners();
}

void NotificationManager::setNotifsAllowed(std::optional<bool> v) {
  notifsAllowed_ = v;
  notifyListeners();
}

void NotificationManager::updateNotificationPermissions(bool v) {
  setNotifsAllowed(v);
  notifyListeners();
}

// An unchanged value returns early, so repeated permission checks do not notify from here.
void NotificationManager::setSystemNotificationsEnabled(bool v) {
  if (v == systemNotificationsEnabled_) return;
  systemNotificationsEnabled_ = v;
  notifyListeners();
}

void NotificationManager::setIstijabahAllowed(bool) { notifyListeners(); }

// getNotificationMessage reads this field while a run builds its texts. Notifications already
// scheduled keep their old body until the next reset.
void NotificationManager::setNotifMessage(std::string message) {
  notifMessage_ = std::move(message);
  notifyListeners();
}

// Needed after the store was changed past the fields, for instance through setSharedPrefFajrAdhan.
// Five fields change, followed by a single notification.
void NotificationManager::refreshPrayerAthanPreferencesFromPrefs() {
  fajrAdhan_ = storedTrue("fajrAdhan");
  dhuhrAdhan_ = storedTrue("dhuhrAdhan");
  asrAdhan_ = storedTrue("asrAdhan");
  maghribAdhan_ = storedTrue("maghribAdhan");
  ishaAdhan_ = storedTrue("ishaAdhan");
  notifyListeners();
}

// The result is a prefix of stored preference keys and not a display text. Changing one of these
// words would cut users off from the choices saved under the old key.
std::string NotificationManager::getNotificationType(PrayerTime p) {
  switch (p) {
    case PrayerTime::fajr: return "fajr";
    case PrayerTime::dhuhr: return "dhuhr";
    case PrayerTime::asr: return "asr";
    case PrayerTime::maghrib: return "maghrib";
    case PrayerTime::isha: return "isha";
    default: throw core::ArgumentError("Unsupported prayer type", "prayerTime", std::string(name(p)));
  }
}

// Keeps the prayer's notification on but turns its adhan off, so the notification uses no adhan
// sound beside the alarm. The first switch filters out values for which getNotificationType would
// throw. Both the store and the field are updated, since the run reads one and the icon the other.
void NotificationManager::enablePrayerNotificationForAlarm(PrayerTime p) {
  switch (p) {
    case PrayerTime::fajr: case PrayerTime::dhuhr: case PrayerTime::asr: case PrayerTime::maghrib: case PrayerTime::isha:
      break;
    default: return;
  }
  write(getNotificationType(p) + "Notifications", true);
  setPrayerAdhan(p, false);
  togglePrayerAllowed(p, true);
}

// Goes through the full setters, so the field, the store and the listeners all follow. Values
// other than the five prayers do nothing.
void NotificationManager::setPrayerAdhan(PrayerTime p, bool v) {
  switch (p) {
    case PrayerTime::fajr: setFajrAdhan(v); break;
    case PrayerTime::dhuhr: setDhuhrAdhan(v); break;
    case PrayerTime::asr: setAsrAdhan(v); break;
    case PrayerTime::maghrib: setMaghribAdhan(v); break;
    case PrayerTime::isha: setIshaAdhan(v); break;
    default: break;
  }
}

runtime::Future<void> NotificationManager::applyOnboardingAthanPreference(const AthanUpsellPrayerOption& option,
                                                                         bool enabled, bool useAlarm) {
  // The alarm comes first: if that step throws, no preference below has changed. With useAlarm and
  // enabled both true, the alarm is on and the adhan off; with only enabled true, the alarm is off
  // and the adhan on. With enabled false both are off, and the stored notification switch stays as
  // it was.
  static constexpr const char* kSource = "onboarding_athan_upsell";
  // Copied before the first co_await, because option is a reference and the caller's object may be
  // gone when the coroutine resumes.
  const PrayerTime prayer = option.prayer;
  const std::string key = option.key;
  auto alarm = setPrayerAlarmEnabled(prayer, useAlarm && enabled, kSource);
  co_await alarm;
  if (useAlarm) {
    setPrayerAdhan(prayer, false);
    if (enabled) enablePrayerNotificationForAlarm(prayer);
    co_return;
  }
  setPrayerAdhan(prayer, enabled);
  if (!enabled) co_return;
  // Awaited, unlike write(), so the returned future completes only after the store has answered.
  // The key must equal the prefix from getNotificationType, or a scheduling run would not find the
  // switch.
  auto writing = prefs().setBool(key + "Notifications", true);
  co_await writing;
  togglePrayerAllowed(prayer, true);
}

// Two answers are combined: the system permission alone sets systemNotificationsEnabled_, while
// notifsAllowed_ also needs the user's stored "allNotifications" choice. Any status other than
// granted counts as off.
runtime::Future<void> NotificationManager::checkAndUpdateSystemNotificationPermission() {
  auto asking = platform::Permissions::status(platform::Permission::notification);
  platform::PermissionStatus status = co_await asking;
  bool granted = status == platform::PermissionStatus::granted;
  setSystemNotificationsEnabled(granted);
  updateNotificationPermissions(storedTrue("allNotifications") && granted);
}

std::optional<NotificationIcon> NotificationManager::getNotificationIcon(int index, std::optional<bool> inAppAllowed,
                                                                         std::optional<bool> systemAllowed) const {
  // Indexes follow the order of the day with sunrise included: 0 fajr, 1 sunrise, 2 dhuhr, 3 asr,
  // 4 maghrib, 5 isha. Both arrays below must keep that order.
  if (index < 0 || index > 5) return std::nullopt;
  // Comparing with true treats an unknown (empty) answer like a refusal, so the muted bell shows
  // until both permissions are known to be granted.
  if (inAppAllowed != true || systemAllowed != true) return NotificationIcon::mutedBell;
  const bool allowed[] = {fajrAllowed_, sunriseAllowed_, dhuhrAllowed_, asrAllowed_, maghribAllowed_, ishaAllowed_};
  // Sunrise has no adhan, so its slot is a constant false; when allowed, it shows the plain bell.
  const bool adhan[] = {fajrAdhan_, false, dhuhrAdhan_, asrAdhan_, maghribAdhan_, ishaAdhan_};
  if (!allowed[index]) return NotificationIcon::mutedBell;
  return adhan[index] ? NotificationIcon::megaphone : NotificationIcon::bell;
}

// Uses a fixed id outside the nextId_ numbering. That lets cancelOnboardingReminder find it again
// and lets the surplus sweep leave it alone.
runtime::Future<void> NotificationManager::scheduleOnboardingReminder() {
  auto loading = deps_.loadLocalizations();
  std::shared_ptr<AppLocalizations> l10n = co_await loading;
  DateTime at = DateTime::now().toLocal() + Duration::hours(24);
  platform::NotificationDetails d;
  d.presentSound = true;
  d.threadIdentifier = "onboardingReminder";
  d.interruptionLevel = platform::InterruptionLevel::active;
  auto scheduling = plugin().zonedSchedule(kOnboardingReminderId, l10n->backgroundOnboardingTitle(),
                                           l10n->backgroundOnboardingBody(),
                                           core::ZonedDateTime(at, core::TimeZone::device()), d, std::nullopt);
  co_await scheduling;
  ZandrelLogger::notification("Scheduled onboarding reminder for " + at.toString());
}

runtime::Future<void> NotificationManager::cancelOnboardingReminder() {
  auto cancelling = plugin().cancel(kOnboardingReminderId);
  co_await cancelling;
  ZandrelLogger::notification("Cancelled onboarding reminder notification");
}

// --- the queue ---

NotificationManager::QueuedAnswer::~QueuedAnswer() {
  // Covers a step that is destroyed before it could answer, for example when its scope ends: the
  // waiting caller then gets false. The catch matters because an exception leaving a destructor
  // would end the program.
  if (completer.isCompleted()) return;
  try {
    completer.complete(false);
  } catch (const core::StateError&) {
    // The loop has ended: the completer breaks its future instead.
  }
}

// Chains tasks through queueTail_. If A is running and B waits for A, a new C waits for B's step
// and becomes the tail. Without this order, one run's cancelling could wipe out what another had
// just scheduled.
runtime::Future<bool> NotificationManager::enqueueSchedulingTask(const PrayerTimeManager& prayers,
                                                                 std::function<runtime::Future<bool>()> task) {
  auto answer = std::make_shared<QueuedAnswer>();
  // The future must be taken before answer is moved into the step below; afterwards the pointer
  // here is empty.
  runtime::Future<bool> result = answer->completer.future();
  queueTail_ = runQueuedStep(prayers, queueTail_, std::move(task), std::move(answer));
  return result;
}

// The prayer-time manager is not used here: as an argument it binds the step to it.
runtime::Future<void> NotificationManager::runQueuedStep(const PrayerTimeManager&, runtime::Future<void> previous,
                                                         std::function<runtime::Future<bool>()> task,
                                                         std::shared_ptr<QueuedAnswer> answer) {
  try {
    co_await previous;
  } catch (...) {
    // Steps never fail; nothing to pass on.
  }
  try {
    // The task is called only now, after the previous step has ended. Calling it earlier would
    // already start its work, since a coroutine may run up to its first wait as soon as it is
    // called.
    auto running = task();
    bool value = co_await running;
    answer->completer.complete(value);
  } catch (...) {
    // The error goes to the log and to the caller's future, but not out of this step. The step
    // itself ends normally, so a failed run does not block those queued behind it.
    std::exception_ptr error = std::current_exception();
    ZandrelLogger::error("Notification scheduling failed: " + describeError(error), ZandrelLogger::kErrorCategory,
                         describeErrorType(error));
    answer->completer.completeError(error);
  }
}

runtime::Future<bool> NotificationManager::resetAndScheduleNotifications(const PrayerTimeManager& prayers) {
  return resetAndSchedule(prayers, true);
}

// For callers that want notifications rebuilt while the prayer alarms stay untouched.
runtime::Future<bool> NotificationManager::resetAndScheduleLocalNotifications(const PrayerTimeManager& prayers) {
  return resetAndSchedule(prayers, false);
}

// The queued lambda holds this and prayers by reference, so both must still exist when its turn
// comes, which may be long after this call returns.
runtime::Future<bool> NotificationManager::resetAndSchedule(const PrayerTimeManager& prayers, bool includeAlarms) {
  return enqueueSchedulingTask(prayers,
                               [this, &prayers, includeAlarms] { return resetAndScheduleTask(prayers, includeAlarms); });
}

// The shared pointer to the texts lives in this coroutine's frame for the whole run. The inner
// coroutines receive plain references to it, so they must be awaited here and not left running.
runtime::Future<bool> NotificationManager::resetAndScheduleTask(const PrayerTimeManager& prayers, bool includeAlarms) {
  auto loading = deps_.loadLocalizations();
  std::shared_ptr<AppLocalizations> l10n = co_await loading;
  // A run that cannot start keeps what is pending.
  if (!platform::SharedPrefs::isInitialized()) throw core::StateError("SharedPrefs not initialized");
  auto cancelling = cancelAllNotificationsInternal();
  co_await cancelling;
  auto scheduling = scheduleAllowedNotificationsInternalSafe(*l10n, prayers);
  bool result = co_await scheduling;
  // Alarms come after the notifications, so an exception during scheduling leaves them as they
  // were. The returned value is that of the notification run alone.
  if (includeAlarms) {
    auto rebuilding = schedulePrayerAlarms(prayers, *l10n);
    co_await rebuilding;
  }
  co_return result;
}

runtime::Future<void> NotificationManager::cancelAllNotificationsInternal() {
  auto cancelling = plugin().cancelAll();
  co_await cancelling;
  // Ids restart at 0 only after the cancelling is done; otherwise new notifications could take the
  // ids of some still pending.
  nextId_ = 0;
}

runtime::Future<void> NotificationManager::cancelAllNotifications() { return cancelAllNotificationsInternal(); }

runtime::Future<bool> NotificationManager::cancelSurplusNotifications() {
  return cancelSurplusPendingNotifications(plugin());
}

// The return value says whether anything was pending, not whether anything was cancelled: one
// notification with a valid id gives true, an empty list gives false.
runtime::Future<bool> NotificationManager::cancelSurplusPendingNotifications(platform::LocalNotifications& plugin) {
  auto reading = plugin.pendingNotificationRequests();
  std::vector<platform::PendingNotificationRequest> pending = co_await reading;
  if (pending.empty()) co_return false;
  for (const auto& r : pending) {
    // A run hands out ids from 0 up to the limit minus 1, so a higher id cannot belong to the
    // current set. The onboarding reminder is exempt, as it has its own id.
    if (r.id >= kNotificationLimit && r.id != kOnboardingReminderId) {
      auto cancelling = plugin.cancel(r.id);
      co_await cancelling;
    }
  }
  co_return true;
}

runtime::Future<std::vector<platform::PendingNotificationRequest>> NotificationManager::getPendingNotifications() {
  return plugin().pendingNotificationRequests();
}

// --- counts ---

int NotificationManager::getNumberOfNotifsToSchedule() const {
  // collectNotifications uses this number as the count of days, starting today, for each enabled
  // prayer and reminder, so a larger value means more entries competing for the limit.
  return NotificationScheduleCalculator::calculateNotificationsPerType(NotificationScheduleConfig::fromPrefs(),
                                                                       DateTime::now(), int(kNotificationLimit));
}

int NotificationManager::getNumberOfIstijabahNotificationsToSchedule() const {
  NotificationScheduleConfig config = NotificationScheduleConfig::fromPrefs();
  // One moment serves both calculations, so they cannot fall on different sides of midnight.
  DateTime now = DateTime::now();
  int perType = NotificationScheduleCalculator::calculateNotificationsPerType(config, now, int(kNotificationLimit));
  int count = NotificationScheduleCalculator::calculateIstijabahCount(config, perType, now);
  ZandrelLogger::notification("📅 Calculated " + std::to_string(count) + " Istijabah notifications");
  return count;
}

std::optional<DateTime> NotificationManager::getSaatIstijabahTime(const PrayerTimeManager& prayers, int weekIndex) const {
  DateTime now = DateTime::now().toLocal();
  // Days until the next weekday number 5, from 0 to 6, plus whole weeks. The remainder in C++ can
  // be negative, hence the added 7: on weekday 6, (5 - 6) % 7 is -1, which becomes 6. On weekday 5
  // the result is 0, and weekIndex 1 makes it 7.
  int days = ((5 - now.weekday()) % 7 + 7) % 7 + 7 * weekIndex;
  std::optional<DateTime> maghrib = safeTime(prayers, PrayerTime::maghrib, days);
  if (!maghrib) {
    ZandrelLogger::notification("Maghrib time is null");
    return std::nullopt;
  }
  DateTime t = *maghrib - Duration::hours(1);
  // When this week's hour has already passed, index 0 gives nothing rather than moving to the next
  // week, which has its own index. With Maghrib at 18:10 the time is 17:10, and a call at 17:10 or
  // later gets nullopt.
  if (!t.isAfter(now)) return std::nullopt;
  return t;
}

// --- collecting ---

std::vector<CollectedNotification> NotificationManager::collectNotifications(const PrayerTimeManager& prayers,
                                                                             const AppLocalizations& l10n) const {
  // Entries are added kind by kind and not in time order, and there may be more of them than the
  // limit allows. Sorting and cutting off are left to scheduleAllowedNotificationsInternalSafe.
  std::vector<CollectedNotification> out;
  DateTime now = DateTime::now().toLocal();
  int perType = getNumberOfNotifsToSchedule();
  // One shared now decides for every entry, and a time equal to it is dropped as past.
  auto keep = [&](CollectedNotification e) {
    if (e.time.isAfter(now)) out.push_back(std::move(e));
  };
  // Yesterday's times too: one that falls after midnight (the middle of the night, Isha in a
  // northern summer) is still ahead, and a run between midnight and it must not drop it.
  auto firstDay = [](int perType) { return perType > 0 ? -1 : 0; };
  auto collecting = [&](int count, PrayerTime p) {
    ZandrelLogger::notification("📅 Collecting " + std::to_string(count) + " times for " + std::string(name(p)));
  };

  if (storedTrue("istijabahNotifications")) {
    int count = getNumberOfIstijabahNotificationsToSchedule();
    collecting(count, PrayerTime::istijabah);
    for (int i = 0; i < count; ++i) {
      if (auto t = getSaatIstijabahTime(prayers, i)) keep({*t, PrayerTime::istijabah, false, "", false, false, 0});
    }
  }
  if (storedTrue("whiteDaysNotifications")) {
    collecting(3, PrayerTime::whiteDays);
    // Each Hijri day on its own date at 18:00 local, so a clock change between them moves none.
    platform::HijriDate h = platform::UmmAlQura::fromGregorian(now.year(), now.month(), now.day());
    // The dates are the 12th, 13th and 14th of the current Hijri month, so each notice comes on
    // the evening before the 13th, 14th or 15th. Later in the month keep drops those already past:
    // on the 13th at 17:00, two remain.
    for (int i = 0; i < 3; ++i) {
      core::civil::Ymd g = platform::UmmAlQura::toGregorian(h.year, h.month, 12 + i);
      keep({DateTime::local(g.year, g.month, g.day, 18), PrayerTime::whiteDays, false, "", false, true, 0});
    }
  }
  // The key is the stored on/off switch; the title is the localized wording that the run puts in
  // front of the clock time.
  struct PrayerType {
    const char* key;
    PrayerTime prayer;
    const char* adhanKey;  // nullptr: never
    std::string title;
  };
  const PrayerType types[] = {
      {"fajrNotifications", PrayerTime::fajr, "fajrAdhan", l10n.fajrAt()},
      {"sunriseNotifications", PrayerTime::sunrise, nullptr, l10n.sunriseAt()},
      {"dhuhrNotifications", PrayerTime::dhuhr, "dhuhrAdhan", l10n.dhuhrAt()},
      {"asrNotifications", PrayerTime::asr, "asrAdhan", l10n.asrAt()},
      {"maghribNotifications", PrayerTime::maghrib, "maghribAdhan", l10n.maghribAt()},
      {"ishaNotifications", PrayerTime::isha, "ishaAdhan", l10n.ishaAt()},
  };
  for (const auto& t : types) {
    if (!storedTrue(t.key)) continue;
    collecting(perType, t.prayer);
    // The pointer test must come first, because sunrise has no adhan key to look up.
    bool adhan = t.adhanKey && storedTrue(t.adhanKey);
    // With perType 3 the offsets are -1, 0, 1 and 2. With perType 0 the loop starts at 0 and ends
    // at once; starting at -1 would still collect yesterday although no days were granted.
    for (int i = firstDay(perType); i < perType; ++i) {
      if (auto time = safeTime(prayers, t.prayer, i)) keep({*time, t.prayer, adhan, t.title, false, false, 0});
    }
  }
  struct Reminder {
    const char* key;
    PrayerTime prayer;
    const char* minutesKey;  // nullptr: a fixed 30
  };
  // The "ishaReminderOn" entry counts back from the middle of the night, not from the start of
  // Isha, so its time is worked out below from two other prayer times.
  const Reminder reminders[] = {{"dhuhrReminder", PrayerTime::dhuhr, "dhuhrReminderTimeOption"},
                                {"asrReminder", PrayerTime::asr, "asrReminderTimeOption"},
                                {"maghribReminder", PrayerTime::maghrib, "maghribReminderTimeOption"},
                                {"ishaReminderOn", PrayerTime::middleOfTheNight, nullptr}};
  for (const auto& r : reminders) {
    if (!storedTrue(r.key)) continue;
    collecting(perType, r.prayer);
    // The lead time falls back to 15 minutes when the user has stored none. The
    // middle-of-the-night reminder has no such option and uses 30.
    int64_t minutes = r.minutesKey ? storedInt(r.minutesKey, 15) : 30;
    for (int i = firstDay(perType); i < perType; ++i) {
      std::optional<DateTime> time;
      if (r.prayer == PrayerTime::middleOfTheNight) {
        // The middle the prayers screen shows for that day, up to the next day's Fajr.
        auto maghrib = safeTime(prayers, PrayerTime::maghrib, i);
        // The night of day i ends with Fajr of day i + 1. For i = -1 that pairs yesterday's
        // Maghrib with today's Fajr, whose middle may still lie ahead just after midnight. If
        // either time is missing, the day is skipped.
        auto fajr = safeTime(prayers, PrayerTime::fajr, i + 1);
        if (maghrib && fajr) time = AdditionalPrayersService::middleOfTheNightFromTimes(*maghrib, *fajr);
      } else {
        time = safeTime(prayers, r.prayer, i);
      }
      // The lead time is subtracted before keep compares with now. For a prayer at 13:00 and 15
      // minutes the entry is for 12:45, so at 12:50 it is dropped although the prayer is still to
      // come.
      if (time) keep({*time - Duration::minutes(minutes), r.prayer, false, "", true, false, minutes});
    }
  }
  return out;
}

// --- texts ---

bool NotificationManager::isRamadan(const DateTime& time) {
  // The bounds are fixed dates in 2026 and both are exclusive: an evening on 18 February or 19
  // March is inside, one on 20 March is outside. For every other year the answer is false.
  DateTime t = time.toLocal();
  return t.isAfter(DateTime::local(2026, 2, 18)) && t.isBefore(DateTime::local(2026, 3, 20));
}

// Presets are stored as their English text, and this finds the wording in the current language.
// The match is exact: the first two differ only by the exclamation mark and lead to different
// texts.
std::string NotificationManager::notificationMessageText(const std::string& preset, const AppLocalizations& l10n) {
  if (preset == "It's time to pray") return l10n.notificationMessageTimeToPray();
  if (preset == "It's time to pray!") return l10n.notificationText();
  if (preset == "1:1 with Allah") return l10n.onboardingNotificationOneToOne();
  if (preset == "Meeting with Allah due now!") return l10n.notificationMessageMeeting();
  if (preset == "\"Come to Prayer, Come to Success!\"") return l10n.settingsNotificationSuccessQuoted();
  if (preset == "Randomise") return l10n.onboardingNotificationRandom();
  // Anything that is not a preset, such as a message of the user's own, is shown unchanged.
  return preset;
}

std::string NotificationManager::inCity(const std::string& text, const std::string& city,
                                        const AppLocalizations& l10n) const {
  // The city is added only when background location mode is stored as on and a city name is known;
  // otherwise the text stands alone.
  if (storedTrue("backgroundLocationMode") && !city.empty()) return l10n.backgroundNotificationInCity(text, city);
  return text;
}

std::string NotificationManager::getRandomMessage(const std::string& city, const AppLocalizations& l10n) const {
  size_t n = std::size(kRandomPresets);
  // randomIndex can be supplied from outside, so its answer is held inside the array: with four
  // presets, a returned 4 becomes 3.
  size_t i = std::min(deps_.randomIndex(n), n - 1);
  return inCity(notificationMessageText(kRandomPresets[i], l10n), city, l10n);
}

std::string NotificationManager::getNotificationMessage(PrayerTime p, const DateTime& fireTime,
                                                        const PrayerTimeManager& prayers,
                                                        const AppLocalizations& l10n) const {
  std::string city = prayers.cityName().value_or("");
  // Sunrise is handled first because the chosen message is meant for prayers and must not replace
  // the sunrise text.
  if (p == PrayerTime::sunrise) return inCity(l10n.sunriseNotificationText(), city, l10n);
  // The date tested is the one on which the notification fires, not today, since a run schedules
  // days ahead and may reach across either end of the period. The iftar text takes precedence over
  // the user's message, including the random choice.
  if (p == PrayerTime::maghrib && deps_.isFeatureEnabled(FeatureFlag::iftarModalNotification2026) && isRamadan(fireTime)) {
    return l10n.notificationIftarBody();
  }
  // A search rather than an exact comparison, so any message containing the word picks a random
  // preset. Each call draws again, so the notifications of one run can differ.
  if (notifMessage_.find("Randomise") != std::string::npos) return getRandomMessage(city, l10n);
  return inCity(notificationMessageText(notifMessage_, l10n), city, l10n);
}

std::string NotificationManager::reminderMessage(PrayerTime p, int64_t minutes, const std::string& city,
                                                 const AppLocalizations& l10n) const {
  bool withCity = storedTrue("backgroundLocationMode") && !city.empty();
  if (p == PrayerTime::middleOfTheNight) {
    return withCity ? l10n.notificationIshaReminderInCity(minutes, city) : l10n.notificationIshaReminderBody(minutes);
  }
  // Whatever is neither dhuhr nor asr is named maghrib here, so a new kind of reminder in
  // collectNotifications needs its own branch.
  std::string prayer = p == PrayerTime::dhuhr ? l10n.dhuhr() : p == PrayerTime::asr ? l10n.asr() : l10n.maghrib();
  return withCity ? l10n.notificationReminderInCity(prayer, minutes, city) : l10n.backgroundPrayerReminder(prayer, minutes);
}

// --- the run ---

void NotificationManager::warmUpRun(const AppLocalizations& l10n, const DateTime& now) {
  // The results are thrown away; the calls are made for what they leave ready for a later run.
  // Both clock styles are formatted because the choice between them is made only during the run.
  for (const char* clock : {kClock12, kClock24}) (void)FormattingLocale::pattern(clock, l10n.localeName).format(now);
  const DateTime local = now.toLocal();
  (void)core::ZonedDateTime(local, core::TimeZone::device());
  (void)platform::UmmAlQura::fromGregorian(local.year(), local.month(), local.day());
}

// Checks the zone reported by the device against the prayer coordinates and adopts the validated
// one. Any failure is logged and swallowed, so the run continues with the zone set before.
runtime::Future<void> NotificationManager::ensureLocalTimezone(const PrayerTimeManager& prayers) {
  try {
    auto asking = deps_.deviceTimeZone();
    std::string device = co_await asking;
    TimezoneValidationResult v =
        validateTimezone(device, prayers.coordinates().latitude, prayers.coordinates().longitude);
    if (v.timezone != core::TimeZone::device().name()) {
      core::TimeZone::setDevice(core::TimeZone::get(v.timezone));
      ZandrelLogger::notification("Updated notification timezone to " + v.timezone);
    }
  } catch (...) {
    ZandrelLogger::warning("Failed to refresh notification timezone: " + describeError(std::current_exception()));
  }
}

runtime::Future<bool> NotificationManager::scheduleAllowedNotificationsInternalSafe(const AppLocalizations& l10n,
                                                                                    const PrayerTimeManager& prayers) {
  // The zone must be settled before anything is collected: local days, the 18:00 white-day times
  // and the zoned fire times all depend on it.
  auto checking = ensureLocalTimezone(prayers);
  co_await checking;
  nextId_ = 0;
  if (!platform::SharedPrefs::isInitialized()) throw core::StateError("SharedPrefs not initialized");
  const int64_t limit = kNotificationLimit;

  std::vector<CollectedNotification> entries = collectNotifications(prayers, l10n);
  // Stable: equal times keep the collection order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const CollectedNotification& a, const CollectedNotification& b) { return a.time < b.time; });
  ZandrelLogger::notification("Total notifications to schedule: " + std::to_string(entries.size()));

  // A debug override, when set, wins over the user's clock setting in either direction.
  std::optional<bool> override = PrayerTimeManager::militaryTimeDebugOverride();
  bool military = override.value_or(prayers.militaryTime());
  // The kept format (warmUpRun made it before the first run); asked again for each title, since
  // the loop's awaits may let other formats push it out.
  const char* clock = military ? kClock24 : kClock12;
  std::string city = prayers.cityName().value_or("");

  // Istijabah and white-day entries count twice, in their own counter and in miscCount, so a total
  // must add only prayers, reminders and misc. Ten prayers, four reminders, one istijabah and
  // three white days give misc 4 and a total of 18.
  int64_t prayerCount = 0, reminderCount = 0, miscCount = 0, istijabahCount = 0, whiteDaysCount = 0;
  std::optional<DateTime> latest;
  for (const CollectedNotification& e : entries) {
    // nextId_ grows only on success, so it doubles as the number scheduled so far. As the entries
    // are in time order, those cut off here are the furthest away.
    if (nextId_ >= limit) {
      ZandrelLogger::warning("Reached notification limit (" + std::to_string(limit) + ")", ZandrelLogger::kNotificationCategory);
      break;
    }
    if (!latest || e.time.isAfter(*latest)) latest = e.time;
    std::string title, body;
    // Istijabah is recognised by its prayer time, as it sets neither flag. Reminders must be
    // recognised by their flag, since they share a prayer time with the prayer they announce.
    if (e.prayerTime == PrayerTime::istijabah) {
      title = l10n.settingsIstijabahExampleTitle();
      body = l10n.notificationIstijabahBody();
    } else if (e.isReminder) {
      title = l10n.notificationReminderTitle();
      body = reminderMessage(e.prayerTime, e.reminderMins, city, l10n);
    } else if (e.isWhiteDay) {
      title = l10n.settingsWhiteDayExampleTitle();
      body = l10n.backgroundWhiteDayBody();
    } else {
      title = e.title + " " + FormattingLocale::pattern(clock, l10n.localeName).format(e.time);
      body = getNotificationMessage(e.prayerTime, e.time, prayers, l10n);
    }
    core::ZonedDateTime fireAt(e.time, core::TimeZone::device());
    std::string payload = e.isWhiteDay ? NotificationPayload::create(name(e.prayerTime), fireAt)
                                       : NotificationPayload::create(name(e.prayerTime), e.time);
    // The try block surrounds a single entry, so one failure does not stop the rest. The id is not
    // used up: if 7 fails, the next entry gets 7 and the numbering has no gaps.
    try {
      auto scheduling = plugin().zonedSchedule(nextId_, title, body, fireAt, prayerDetails(e), payload);
      co_await scheduling;
      ++nextId_;
      if (e.prayerTime == PrayerTime::istijabah) {
        ++istijabahCount;
        ++miscCount;
      } else if (e.isWhiteDay) {
        ++whiteDaysCount;
        ++miscCount;
      } else if (e.isReminder) {
        ++reminderCount;
      } else {
        ++prayerCount;
      }
    } catch (...) {
      ZandrelLogger::error("Failed to schedule notification: " + describeError(std::current_exception()),
                           ZandrelLogger::kErrorCategory);
    }
  }

  int64_t keepAwake = 0;
  // When nothing could be scheduled there is nothing to continue, so no closing reminder is added.
  // It also needs a free id and is left out when the entries have filled the limit.
  if (prayerCount + reminderCount + miscCount > 0) {
    if (nextId_ >= limit) {
      ZandrelLogger::warning("Skipping keep-awake reminder; notification limit reached.", ZandrelLogger::kNotificationCategory);
    } else {
      DateTime now = DateTime::now().toLocal();
      lastScheduledTime_ = latest.value_or(now);
      ZandrelLogger::notification("⏰ Scheduling reminder notification");
      // One minute after the last collected entry that was reached: with that one at 20:00, this
      // fires at 20:01 and asks the user to open the app so that more can be scheduled.
      DateTime fire = lastScheduledTime_ + Duration::seconds(60);
      auto scheduling = plugin().zonedSchedule(nextId_, l10n.keepMeAwake(), l10n.openZandrelToContinueNotifs(),
                                               core::ZonedDateTime(fire, core::TimeZone::device()), keepAwakeDetails(),
                                               reminderNotificationPayload(now, fire));
      // Outside the loop's try block, so a failure here ends the run and reaches the caller
      // through runQueuedStep.
      co_await scheduling;
      ++nextId_;
      ++miscCount;
      keepAwake = 1;
    }
  }

  // The counts are passed by position and are all plain integers, so two swapped arguments would
  // compile without complaint. The misc count includes the closing reminder by now.
  auto saving = NotificationStatsManager::saveStats(istijabahCount, keepAwake, miscCount, prayerCount, reminderCount,
                                                    whiteDaysCount);
  co_await saving;
  // Reads back what the platform holds, so the logged total can differ from the sum of the
  // counters, for example when the platform keeps fewer than it was given.
  auto reading = plugin().pendingNotificationRequests();
  std::vector<platform::PendingNotificationRequest> pending = co_await reading;
  ZandrelLogger::notification("📋 Scheduled " + std::to_string(pending.size()) + " notifications (prayer: " +
                              std::to_string(prayerCount) + ", reminder: " + std::to_string(reminderCount) +
                              ", istijabah: " + std::to_string(istijabahCount) + ", whiteDays: " +
                              std::to_string(whiteDaysCount) + ", keepAwake: " + (keepAwake ? "true" : "false") + ")");
  auto surplus = cancelSurplusPendingNotifications(plugin());
  co_await surplus;
  // Runs last, when the notifications are already in place. An exception from it still turns the
  // caller's result into an error.
  if (deps_.refreshRamadanLiveActivity) {
    auto refreshing = deps_.refreshRamadanLiveActivity(prayers);
    co_await refreshing;
  }
  // True means the run reached its end, even if single entries failed or none were collected.
  // Larger failures arrive as exceptions, and false comes from QueuedAnswer when a step is
  // dropped.
  co_return true;
}

}  // namespace tessarin
