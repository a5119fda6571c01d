/*
 * Flattens the widget settings into one JSON object, stamped with a schema version and the build
 * time. Readers outside the app depend on the key names and value types, so a change here has to
 * agree with them.
 */
#include "tessarin/models/ios_widget_data.h"

#include "core/json.h"

namespace tessarin {

core::Json IOSWidgetData::toJson(const core::DateTime& builtAt) const {
  core::Json j = core::Json::object();
  j["schemaVersion"] = kSchemaVersion;
  // Dividing as double keeps the fraction: 1500 milliseconds become 1.5, where integer division
  // would give 1.
  j["updatedAtEpochSeconds"] = double(builtAt.millisecondsSinceEpoch()) / 1000.0;
  j["latitude"] = latitude;
  j["longitude"] = longitude;
  j["earlierAsr"] = earlierAsr;
  j["paramNum"] = paramNum;
  j["militaryTime"] = militaryTime;
  j["highLatitudeRule"] = highLatitudeRule;
  j["autoAngleSet"] = autoAngleSet;
  j["fajrAngle"] = fajrAngle;
  // A missing angle is written as null and its key stays, unlike "appLanguageCode" below, which is
  // left out.
  j["ishaAngle"] = ishaAngle ? core::Json(*ishaAngle) : core::Json();
  j["autoAdjustmentSet"] = autoAdjustmentSet;
  j["fajrAdjustment"] = fajrAdjustment;
  j["sunriseAdjustment"] = sunriseAdjustment;
  j["dhuhrAdjustment"] = dhuhrAdjustment;
  j["asrAdjustment"] = asrAdjustment;
  j["maghribAdjustment"] = maghribAdjustment;
  j["ishaAdjustment"] = ishaAdjustment;
  j["timezone"] = timezone;
  j["automaticLocationOn"] = automaticLocationOn;
  j["prayerPageTheme"] = prayerPageTheme;
  j["featureToggles"] = featureToggles;
  j["cityName"] = cityName ? core::Json(*cityName) : core::Json();
  j["trackerData"] = trackerData;
  j["hijriOffset"] = hijriOffset;
  j["prayerStreak"] = prayerStreak;
  if (appLanguageCode) j["appLanguageCode"] = *appLanguageCode;
  // The qualifier is needed because the member toJson hides the free function of that name.
  if (officialTimetable) j[std::string(kOfficialTimetableKey)] = tessarin::toJson(*officialTimetable);
  return j;
}

}  // namespace tessarin
