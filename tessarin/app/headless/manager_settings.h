#pragma once
// The prayer-time manager's starting values from the settings record, and the notification
// manager's collaborators as the app gives them (the app's providers and the host's runs).

#include "tessarin/app/startup/app_data.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"

namespace tessarin {

inline PrayerTimeManagerSettings prayerTimeManagerSettings(const AppData& d) {
  PrayerTimeManagerSettings s;
  s.fajrAdjustment = d.fajrAdjustment;
  s.sunriseAdjustment = d.sunriseAdjustment;
  s.dhuhrAdjustment = d.dhuhrAdjustment;
  s.asrAdjustment = d.asrAdjustment;
  s.maghribAdjustment = d.maghribAdjustment;
  s.ishaAdjustment = d.ishaAdjustment;
  s.autoAdjustmentSet = d.autoAdjustmentSet;
  s.autoAngleSet = d.autoAngleSet;
  s.autoLatitudeSet = d.autoLatitudeSet;
  s.autoMethodChange = d.autoMethodChange;
  s.fajrAngle = d.fajrAngle;
  s.ishaAngle = d.ishaAngle;
  s.madhab = d.earlierAsrTime ? mirvex::Madhab::shafi : mirvex::Madhab::hanafi;
  // Place names without coordinates would name a place the times are not for.
  if (d.hasCoords) {
    s.latitude = d.latitude;
    s.longitude = d.longitude;
    s.cityName = d.cityName;
    s.countryName = d.countryName;
  }
  s.paramInt = d.paramInt;
  s.installKind = d.installKind;
  s.officialTimes = d.officialTimesOwner;
  s.militaryTime = d.militaryTime;
  s.vibrateEnabled = d.vibrateEnabled;
  s.inAppAutomaticLocationPermission = d.inAppAutomaticLocationPermission;
  s.gpsLocationEnabled = d.gpsLocationEnabled;
  s.prayerPageTheme = d.prayerPageTheme;
  s.highLatitudeRule = d.highLatitudeRule;
  s.autoPilot = d.autoPilot;
  return s;
}

// A scheduling run ends by handing a running Ramadan Live Activity the new times.
NotificationManagerDependencies notificationManagerDependencies();

}  // namespace tessarin
