#pragma once
// AppData: the app-wide settings record, a snapshot of about sixty preferences taken once by the
// start-up (initializeAppData). The managers are built from it; it is not refreshed afterwards,
// except that the start-up attaches the official-times store owner when the store opens.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "core/time_zone.h"
#include "runtime/future.h"
#include "tessarin/backend/official_times/enrollment.h"
#include "ui/controls/theme.h"
#include "ui/foundation/locale.h"

namespace tessarin {

class StoreOwner;                  // the official-times store owner
class LocalNotificationScheduler;  // the local-notification scheduler

struct AppData {
  bool hasCoords = false;
  core::ZonedDateTime dateTime{0, core::TimeZone::utc()};  // now, in the coordinates' zone
  double latitude = 19.0;
  double longitude = 19.0;
  bool autoPilot = false;
  bool backgroundNotifTapRedirect = false;
  std::string calculationMethod = "MWL";
  std::string madhab = "Shafi";
  std::string timeFormat = "24h";
  ui::Locale locale{"en", "US"};
  ui::ThemeMode themeMode = ui::ThemeMode::system;
  // prayerSettings, notificationSettings and fastingSettings are constant empty maps (toJson).
  bool earlierAsrTime = false;
  std::optional<std::string> cityName;
  std::optional<std::string> countryName;
  int64_t paramInt = 5;
  InstallKind installKind = InstallKind::freshInstall;
  std::shared_ptr<StoreOwner> officialTimesOwner;
  bool militaryTime = true;
  bool vibrateEnabled = true;
  bool inAppAutomaticLocationPermission = false;
  bool gpsLocationEnabled = false;
  bool autoMethodChange = true;
  int64_t prayerPageTheme = 0;
  int64_t highLatitudeRule = 0;
  bool autoLatitudeSet = true;
  bool autoAngleSet = true;
  double ishaAngle = 18.0;
  double fajrAngle = 18.0;
  bool autoAdjustmentSet = true;
  int64_t fajrAdjustment = 0;
  int64_t sunriseAdjustment = 0;
  int64_t dhuhrAdjustment = 5;
  int64_t asrAdjustment = 0;
  int64_t maghribAdjustment = 3;
  int64_t ishaAdjustment = 0;
  int64_t chosenLanguage = 0;
  core::DateTime showNextShareDialogDate;  // local
  bool shareBannerVisible = false;
  int64_t nextShareItem = 0;
  std::string currentTimeZone = "UTC";
  std::shared_ptr<LocalNotificationScheduler> notificationScheduler;
  bool fajrAdhan = false;
  bool dhuhrAdhan = false;
  bool asrAdhan = false;
  bool maghribAdhan = false;
  bool ishaAdhan = false;
  bool whiteDaysAllowed = false;
  bool fajrAllowed = false;
  bool sunriseAllowed = false;
  bool dhuhrAllowed = false;
  std::string notifMessage = "It's time to pray!";
  bool asrAllowed = false;
  bool maghribAllowed = false;
  bool ishaAllowed = false;
  bool dhuhrReminder = false;
  bool asrReminder = false;
  bool maghribReminder = false;
  std::string deviceID;
  bool istijabahOn = false;

  // The record's 60 entries in field order (the store owner and the install kind left out); the
  // scheduler handle is written as its name when set, else null.
  core::Json toJson() const;
};

// The Sunday of the date's week (the date itself on a Sunday) at 18:00 local time, plus exactly
// 604,800 seconds: the default date of the next share prompt.
core::DateTime nextSunday(const core::ZonedDateTime& date);
core::DateTime nextSunday(const core::DateTime& date);

// The start-up steps that run between the record's reads; each is given by the start-up, and a
// step left empty does nothing.
struct AppDataStartupSteps {
  // Before the device id exists (trusted store only): the new-install detections.
  std::function<void()> detectNewInstall;
  // The notification start-up tasks (launch details, categories, push service, country topic).
  std::function<runtime::Future<void>()> notificationTasks;
};

// The steps the app runs by default: session replay's and install classification's detections.
AppDataStartupSteps defaultAppDataStartupSteps();

struct NotificationManagerSettings;
// The notification manager's start-up values: the record's fields with "allNotifications" and
// "ishaReminderOn" (absent: off, as the run reads it) from the preference store.
NotificationManagerSettings notificationManagerSettings(const AppData& record);

// Reads the record from the process-wide preference store. Throws "SharedPrefs not initialized"
// when it is missing; nothing else fails.
runtime::Future<AppData> initializeAppData(AppDataStartupSteps steps = defaultAppDataStartupSteps());

}  // namespace tessarin
