#pragma once
// The preferences a QA set-up link may write: the settings a tester prepares (place, method,
// display, notifications, language, onboarding state). Identity ("deviceID"), the environment,
// feature-flag overrides and developer gates are never among them.

#include <array>
#include <string_view>

namespace tessarin {

inline constexpr std::array<std::string_view, 60> kQaSetupKeys = {
    "onboardingComplete", "latitude", "longitude", "cityName", "countryName", "countryCode",
    "paramInt", "earlierAsrTime", "militaryTime", "vibrateEnabled", "prayerPageTheme", "highLatitudeRule",
    "autoPilot", "autoMethodChange", "autoAngleSet", "autoLatitudeSet", "autoAdjustmentSet", "fajrAngle",
    "ishaAngle", "fajrAdjustment", "sunriseAdjustment", "dhuhrAdjustment", "asrAdjustment", "maghribAdjustment",
    "ishaAdjustment", "hijri_offset", "allNotifications", "fajrNotifications", "sunriseNotifications",
    "dhuhrNotifications", "asrNotifications", "maghribNotifications", "ishaNotifications", "fajrAdhan",
    "dhuhrAdhan", "asrAdhan", "maghribAdhan", "ishaAdhan", "fajrAlarm", "dhuhrAlarm", "asrAlarm",
    "maghribAlarm", "ishaAlarm", "dhuhrReminder", "asrReminder", "maghribReminder", "ishaReminderOn",
    "istijabahNotifications", "whiteDaysNotifications", "hasNotificationsPermission", "selectedLanguageCode",
    "selectedLanguageCodeMigrated", "isAnalyticsEnabled", "isMenstruating", "menstruationDates",
    "inAppAutomaticLocationPermission", "gpsLocationEnabled", "weatherServiceEnabled", "themeTransitionsEnabled",
    "fajrSmartAlarmEnabled"};

}  // namespace tessarin
