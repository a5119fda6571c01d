/*
 * Builds the app-wide settings record at start-up by reading the preference store key by key, with
 * a default where a value is absent or of the wrong type. Order matters: new-install detection
 * comes before a device id is created, and the notification tasks run midway, so later reads see
 * whatever those tasks stored. The current time is placed in the zone of the stored coordinates,
 * while the zone kept for later use is the device's, validated against the same coordinates. The
 * finished record can be written as JSON or narrowed to the notification manager's starting
 * values, which adds two fresh store reads.
 */
#include "tessarin/app/startup/app_data.h"

#include <variant>

#include "core/json.h"
#include "platform/crash_reporter.h"
#include "platform/crypto.h"
#include "platform/device_time_zone.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/session_replay_manager.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/notifications/notification_prefs.h"
#include "tessarin/services/telemetry/install_classification_service.h"
#include "tessarin/utils/prefs_store_gate.h"
#include "tessarin/utils/timezone_validation.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

// Bounds how long the start-up waits for the platform to name its zone; past this, deviceZoneName
// settles for the coordinates' zone.
constexpr core::Duration kDeviceZoneBudget = core::Duration::milliseconds(750);

// A key stored under another type than the record's reads as absent, so the default applies; the
// store's typed reads say so once per key.
class Reader {
 public:
  explicit Reader(const platform::SharedPreferences& p) : p_(p) {}
  bool flag(const std::string& key, bool fallback) const { return p_.getBool(key).value_or(fallback); }
  int64_t integer(const std::string& key, int64_t fallback) const {
    return p_.getInt(key).value_or(fallback);
  }
  double real(const std::string& key, double fallback) const { return realOrNone(key).value_or(fallback); }
  // A whole number is a number too.
  std::optional<double> realOrNone(const std::string& key) const {
    auto v = p_.get(key);
    // The integer case is widened here because it would otherwise go to getDouble as a differently
    // typed value: a stored 21 comes back as 21.0, and a stored string still ends in the typed
    // read below.
    if (v && std::holds_alternative<int64_t>(*v)) return double(std::get<int64_t>(*v));
    return p_.getDouble(key);
  }
  std::optional<std::string> text(const std::string& key) const { return p_.getString(key); }
  // A twilight angle, the Sun's depression: above 0° and at most 90°. Any other number (a damaged
  // store's 0 or −1e9) reads as absent: with it no day's times are in order.
  double angle(const std::string& key, double fallback) const {
    const auto v = realOrNone(key);
    // The upper bound is inclusive and the lower one is not: 18.5 and 90 are kept, while 0, -3 and
    // 95 give the fallback. NaN fails both comparisons, so it gives the fallback too.
    return v && *v > 0 && *v <= 90 ? *v : fallback;
  }

 private:
  // Held by reference, so a Reader must not outlive the store it was made from. Values are looked
  // up at each call, not cached, which is why reads before and after an await can differ.
  const platform::SharedPreferences& p_;
};

const core::TimeZone& zoneOfCoordinates(double latitude, double longitude) {
  // Two lookups can miss: the place may have no zone name, or the name may be unknown to the
  // time-zone data. Either way the device's zone is the answer, so callers get a usable reference
  // without checking.
  if (auto name = CoordinateZones::zoneAt(latitude, longitude)) {
    if (const auto* zone = core::TimeZone::find(*name)) return *zone;
  }
  return core::TimeZone::device();
}

// The device's zone within its bound; the coordinates' zone when the platform is slow or fails.
runtime::Future<std::string> deviceZoneName(std::string coordinatesZone) {
  // The catch covers both the timeout and a platform error, so awaiting this coroutine yields a
  // name in either case. The fallback name is taken by value because it has to survive the
  // suspension inside the coroutine's own frame.
  try {
    auto asking = runtime::withTimeout(platform::DeviceTimeZone::localTimezone(), kDeviceZoneBudget);
    co_return co_await asking;
  } catch (...) {
    co_return coordinatesZone;
  }
}

void reportFallback(const TimezoneValidationResult& v, double latitude, double longitude) {
  std::string type = v.fallbackType ? std::string(timezoneFallbackTypeName(*v.fallbackType)) : "unknown";
  try {
    platform::CrashScope scope;
    scope.tags["timezone.device"] = v.deviceTimezone;
    scope.tags["timezone.fallback"] = v.timezone;
    scope.tags["timezone.fallback_type"] = type;
    scope.setContext("timezone_validation", {{"device_timezone", v.deviceTimezone},
                                             {"fallback_timezone", v.timezone},
                                             {"fallback_type", type},
                                             {"error", v.reason.value_or("")},
                                             {"latitude", latitude},
                                             {"longitude", longitude}});
    // Not awaited, so the start-up does not wait for the report to be sent. The surrounding try
    // covers building the report and starting to send it; the log line after it is written even
    // when that throws.
    runtime::unawaited(platform::Vendors::crashReporter().captureMessage(
                           "Invalid device timezone detected - using fallback", platform::CrashLevel::warning,
                           std::move(scope)),
                       "reporting the time-zone fallback");
  } catch (...) {
    // Reporting is best effort.
  }
  ZandrelLogger::warning("Invalid device timezone \"" + v.deviceTimezone + "\" - using fallback: " + v.timezone);
}

}  // namespace

namespace {

// Exactly a week of seconds, not a calendar week: across a clock change the wall time moves by
// the change.
core::DateTime weekAfterSundayOf(const core::WallFields& f) {
  // The remainder turns a weekday of 7 into 0, so a Sunday counts as the start of its own week.
  // Wednesday the 14th has weekday 3, giving Sunday the 11th at 18:00 and a result of the 18th.
  // Early in a month the day goes to zero or below, as Wednesday the 2nd gives -1, and this relies
  // on DateTime::local rolling it back into the previous month.
  auto sunday = core::DateTime::local(f.year, f.month, f.day - (f.weekday % 7), 18);
  return sunday.add(core::Duration::seconds(604'800));
}

}  // namespace

// Both overloads reduce the date to its wall fields, so its time of day has no influence. The
// distance to the result varies: Saturday the 17th at 23:00 gives the 18th at 18:00, 19 hours on,
// while Sunday the 11th gives the same evening, a week on.
core::DateTime nextSunday(const core::ZonedDateTime& date) { return weekAfterSundayOf(date.fields()); }

core::DateTime nextSunday(const core::DateTime& date) { return weekAfterSundayOf(date.fields()); }

AppDataStartupSteps defaultAppDataStartupSteps() {
  AppDataStartupSteps steps;
  // The step captures nothing and works on the two process-wide services, so it can be copied
  // freely. notificationTasks stays empty here, and initializeAppData then goes on without
  // awaiting anything at that point.
  steps.detectNewInstall = [] {
    SessionReplayManager::instance().detectNewInstall();
    InstallClassificationService::instance().detectFreshLaunch();
  };
  return steps;
}

// The steps are taken by value so that their callables stay alive in the coroutine frame across
// the awaits. Fields not assigned below, such as calculationMethod, madhab, locale and themeMode,
// leave with the defaults declared in AppData.
runtime::Future<AppData> initializeAppData(AppDataStartupSteps steps) {
  auto& prefs = platform::SharedPrefs::instance();
  const Reader r(prefs);
  // Asked once and kept, so that the detection and the storing of a new device id act on the same
  // answer.
  const bool trusted = PrefsStoreGate::isStoreTrusted();
  AppData d;

  // With nothing stored, the place computed with is 19 degrees north, 19 degrees east. The numbers
  // alone cannot tell this default from a real position; hasCoords is there for that.
  d.latitude = r.real("latitude", 19.0);
  d.longitude = r.real("longitude", 19.0);

  // Both detections look for an absent device id, so they run before it is made.
  if (trusted && steps.detectNewInstall) steps.detectNewInstall();

  if (auto id = r.text("deviceID")) {
    d.deviceID = *id;
  } else {
    d.deviceID = platform::uuidV4();
    // An untrusted store may be missing its id only for this launch: the new one is not kept.
    if (trusted) runtime::unawaited(prefs.setString("deviceID", d.deviceID), "storing the device id");
  }
  // Logs that the identifier is ready without writing its value to the log.
  ZandrelLogger::debug("Device identifier ready");

  // This zone serves twice: for the current time just below, and later as the name used when the
  // device does not give its own zone in time.
  const core::TimeZone& coordinatesZone = zoneOfCoordinates(d.latitude, d.longitude);
  d.dateTime = core::ZonedDateTime(core::DateTime::now(), coordinatesZone);

  // A latitude that is there but not a number leaves no place, as such a longitude does: read with
  // the default it would move the user to 19 degrees north without a word.
  const auto storedLatitude = prefs.get("latitude");
  const bool latitudeDamaged = storedLatitude && !std::holds_alternative<double>(*storedLatitude) &&
                               !std::holds_alternative<int64_t>(*storedLatitude);
  d.hasCoords =
      prefs.get("longitude") && std::holds_alternative<double>(*prefs.get("longitude")) && !latitudeDamaged;
  // What counts is whether the key exists, whatever it holds. The read that follows turns an
  // absent key into 5, after which a default and a stored 5 look alike.
  d.installKind = captureInstallKind(prefs.containsKey("paramInt"));

  // The fallbacks from here on repeat the initialisers in AppData, so an empty store and a
  // default-constructed record agree on these settings. Change a default in both places.
  d.paramInt = r.integer("paramInt", 5);
  d.autoPilot = r.flag("autoPilot", false);
  d.militaryTime = r.flag("militaryTime", true);
  d.autoMethodChange = r.flag("autoMethodChange", true);
  d.highLatitudeRule = r.integer("highLatitudeRule", 0);
  d.autoLatitudeSet = r.flag("autoLatitudeSet", true);
  d.autoAngleSet = r.flag("autoAngleSet", true);
  // Angles go through the range-checked read, so a stored 95 comes out as 18.0 while a stored 15
  // comes out as 15.0.
  d.ishaAngle = r.angle("ishaAngle", 18.0);
  d.fajrAngle = r.angle("fajrAngle", 18.0);
  d.dhuhrReminder = r.flag("dhuhrReminder", false);
  d.asrReminder = r.flag("asrReminder", false);
  d.maghribReminder = r.flag("maghribReminder", false);
  d.istijabahOn = r.flag("istijabahOn", false);
  d.autoAdjustmentSet = r.flag("autoAdjustmentSet", true);

  // The fields above hold the store's values from before these tasks, the ones below those from
  // after. Moving a read across this point changes which state it sees if a task writes that key.
  if (steps.notificationTasks) {
    auto tasks = steps.notificationTasks();
    co_await tasks;
  }

  d.fajrAdjustment = r.integer("fajrAdjustment", 0);
  d.sunriseAdjustment = r.integer("sunriseAdjustment", 0);
  d.dhuhrAdjustment = r.integer("dhuhrAdjustment", 5);
  d.asrAdjustment = r.integer("asrAdjustment", 0);
  d.maghribAdjustment = r.integer("maghribAdjustment", 3);
  d.ishaAdjustment = r.integer("ishaAdjustment", 0);
  d.prayerPageTheme = r.integer("prayerPageTheme", 0);
  d.chosenLanguage = r.integer("chosenLanguage", 0);

  // A stored date that does not parse is replaced like an absent one, rather than failing the
  // start-up.
  std::optional<core::DateTime> shareDate;
  // A valid stored date is kept even when it lies in the past; this code does not move it on.
  if (auto stored = r.text("showNextDialogDate")) shareDate = core::DateTime::tryParse(*stored);
  if (!shareDate) {
    auto next = nextSunday(d.dateTime);
    // Stored so that the next start-up reads the same date. Were it computed afresh at each
    // launch, it would move a week further every Sunday and could keep slipping away from the
    // user.
    runtime::unawaited(prefs.setString("showNextDialogDate", next.toString()), "storing the share prompt date");
    shareDate = next;
  }
  // The stored text may parse to a date that is not in local time, and the record promises a local
  // one.
  d.showNextShareDialogDate = shareDate->toLocal();
  d.shareBannerVisible = r.flag("shareBannerVisible", false);
  d.nextShareItem = r.integer("nextShareItem", 0);

  auto asking = deviceZoneName(coordinatesZone.name());
  std::string deviceZone = co_await asking;
  auto validation = validateTimezone(deviceZone, d.latitude, d.longitude);
  // usedFallback decides only whether a report is made. The zone is taken from the validation
  // result in both cases, so the raw device name does not enter the record unchecked.
  if (validation.usedFallback) reportFallback(validation, d.latitude, d.longitude);
  d.currentTimeZone = validation.timezone;

  d.fajrAdhan = r.flag("fajrAdhan", false);
  d.dhuhrAdhan = r.flag("dhuhrAdhan", false);
  d.asrAdhan = r.flag("asrAdhan", false);
  d.maghribAdhan = r.flag("maghribAdhan", false);
  d.ishaAdhan = r.flag("ishaAdhan", false);
  // Here the key and the field differ: whiteDaysNotifications fills whiteDaysAllowed, and the
  // prayer flags ending in Allowed follow the same pattern. The keys are what existing installs
  // have stored, so renaming one makes the saved choice read as absent.
  d.whiteDaysAllowed = r.flag("whiteDaysNotifications", false);
  d.fajrAllowed = r.flag("fajrNotifications", false);
  d.sunriseAllowed = r.flag("sunriseNotifications", false);
  d.dhuhrAllowed = r.flag("dhuhrNotifications", false);
  // The default replaces an absent text, not an empty one: a stored empty string is kept as it is.
  d.notifMessage = r.text("notif_message").value_or("It's time to pray!");
  d.asrAllowed = r.flag("asrNotifications", false);
  d.maghribAllowed = r.flag("maghribNotifications", false);
  d.ishaAllowed = r.flag("ishaNotifications", false);
  d.vibrateEnabled = r.flag("vibrateEnabled", true);
  d.inAppAutomaticLocationPermission = r.flag("inAppAutomaticLocationPermission", false);
  d.gpsLocationEnabled = r.flag("gpsLocationEnabled", false);
  // Place names and the Asr choice are read only together with usable coordinates. Without them
  // both names stay unset and earlierAsrTime stays false, even if the store still holds values.
  if (d.hasCoords) {
    d.cityName = r.text("cityName");
    d.countryName = r.text("countryName");
    d.earlierAsrTime = r.flag("earlierAsrTime", false);
  }
  co_return d;
}

core::Json AppData::toJson() const {
  // An unset text becomes null instead of dropping its key, so the set of keys is the same for
  // every record; an empty text stays an empty string.
  auto optionalText = [](const std::optional<std::string>& s) { return s ? core::Json(*s) : core::Json(nullptr); };
  core::Json j = core::Json::object();
  j["hasCoords"] = hasCoords;
  j["dateTime"] = dateTime.toIso8601String();
  j["latitude"] = latitude;
  j["longitude"] = longitude;
  j["autoPilot"] = autoPilot;
  j["backgroundNotifTapRedirect"] = backgroundNotifTapRedirect;
  j["calculationMethod"] = calculationMethod;
  j["madhab"] = madhab;
  j["timeFormat"] = timeFormat;
  j["locale"] = {{"languageCode", locale.languageCode()}, {"countryCode", locale.countryCode()}};
  // Anything other than light or dark is written as "system", which would include a mode added to
  // the enum later.
  j["themeMode"] = themeMode == ui::ThemeMode::light ? "light" : themeMode == ui::ThemeMode::dark ? "dark" : "system";
  j["prayerSettings"] = core::Json::object();
  j["notificationSettings"] = core::Json::object();
  j["fastingSettings"] = core::Json::object();
  j["earlierAsrTime"] = earlierAsrTime;
  j["cityName"] = optionalText(cityName);
  j["countryName"] = optionalText(countryName);
  j["paramInt"] = paramInt;
  j["militaryTime"] = militaryTime;
  j["vibrateEnabled"] = vibrateEnabled;
  j["inAppAutomaticLocationPermission"] = inAppAutomaticLocationPermission;
  j["gpsLocationEnabled"] = gpsLocationEnabled;
  j["autoMethodChange"] = autoMethodChange;
  j["prayerPageTheme"] = prayerPageTheme;
  j["highLatitudeRule"] = highLatitudeRule;
  j["autoLatitudeSet"] = autoLatitudeSet;
  j["autoAngleSet"] = autoAngleSet;
  j["ishaAngle"] = ishaAngle;
  j["fajrAngle"] = fajrAngle;
  j["autoAdjustmentSet"] = autoAdjustmentSet;
  j["fajrAdjustment"] = fajrAdjustment;
  j["sunriseAdjustment"] = sunriseAdjustment;
  j["dhuhrAdjustment"] = dhuhrAdjustment;
  j["asrAdjustment"] = asrAdjustment;
  j["maghribAdjustment"] = maghribAdjustment;
  j["ishaAdjustment"] = ishaAdjustment;
  j["chosenLanguage"] = chosenLanguage;
  j["showNextShareDialogDate"] = showNextShareDialogDate.toIso8601String();
  j["shareBannerVisible"] = shareBannerVisible;
  j["nextShareItem"] = nextShareItem;
  j["currentTimeZone"] = currentTimeZone;
  j["notificationScheduler"] = notificationScheduler ? core::Json("LocalNotificationScheduler") : core::Json(nullptr);
  j["fajrAdhan"] = fajrAdhan;
  j["dhuhrAdhan"] = dhuhrAdhan;
  j["asrAdhan"] = asrAdhan;
  j["maghribAdhan"] = maghribAdhan;
  j["ishaAdhan"] = ishaAdhan;
  // The keys written here follow the field names, not the preference keys: this value was read
  // from whiteDaysNotifications. The output therefore cannot be written back to the store key for
  // key.
  j["whiteDaysAllowed"] = whiteDaysAllowed;
  j["fajrAllowed"] = fajrAllowed;
  j["sunriseAllowed"] = sunriseAllowed;
  j["dhuhrAllowed"] = dhuhrAllowed;
  j["notifMessage"] = notifMessage;
  j["asrAllowed"] = asrAllowed;
  j["maghribAllowed"] = maghribAllowed;
  j["ishaAllowed"] = ishaAllowed;
  j["dhuhrReminder"] = dhuhrReminder;
  j["asrReminder"] = asrReminder;
  j["maghribReminder"] = maghribReminder;
  j["deviceID"] = deviceID;
  j["istijabahOn"] = istijabahOn;
  return j;
}

// Most values are copied from the start-up snapshot, but notifsAllowed and ishaReminder are read
// from the store at the time of this call, so they can be newer than the rest.
NotificationManagerSettings notificationManagerSettings(const AppData& r) {
  NotificationManagerSettings s;
  s.currentTimeZone = r.currentTimeZone;
  s.fajrAdhan = r.fajrAdhan;
  s.dhuhrAdhan = r.dhuhrAdhan;
  s.asrAdhan = r.asrAdhan;
  s.maghribAdhan = r.maghribAdhan;
  s.ishaAdhan = r.ishaAdhan;
  s.fajrAllowed = r.fajrAllowed;
  s.sunriseAllowed = r.sunriseAllowed;
  s.dhuhrAllowed = r.dhuhrAllowed;
  s.asrAllowed = r.asrAllowed;
  s.maghribAllowed = r.maghribAllowed;
  s.ishaAllowed = r.ishaAllowed;
  s.dhuhrReminder = r.dhuhrReminder;
  s.asrReminder = r.asrReminder;
  s.maghribReminder = r.maghribReminder;
  s.notifMessage = r.notifMessage;
  s.whiteDaysAllowed = r.whiteDaysAllowed;
  s.istijabahOn = r.istijabahOn;
  auto all = platform::SharedPrefs::instance().get("allNotifications");
  // A stored boolean overrides; with the key absent or of another type, notifsAllowed keeps the
  // default its own struct declares.
  if (all && std::holds_alternative<bool>(*all)) s.notifsAllowed = std::get<bool>(*all);
  // Off when absent, as the run reads it: the card never shows a reminder that does not fire.
  s.ishaReminder = notification_prefs::storedTrue("ishaReminderOn");
  return s;
}

}  // namespace tessarin
