#pragma once
// IOSWidgetData: the widget-data record, the one JSON document through which the app hands its
// prayer settings, location, display options and a tracker snapshot to the extensions and the
// host. Stored as text under "widgetData" of the suite "group.com.zandrel", "schemaVersion" 2,
// written whole on every write (through OfficialTimesStore::writeWidgetData, which adds
// "previousOfficialArtifacts"). The app never reads it back.

#include <cstdint>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "tessarin/models/official_timetable_block.h"

namespace tessarin {

struct IOSWidgetData {
  static constexpr int64_t kSchemaVersion = 2;

  double latitude = 0;
  double longitude = 0;
  bool earlierAsr = true;
  int64_t paramNum = 0;
  bool militaryTime = false;
  int64_t highLatitudeRule = 0;
  bool autoAngleSet = true;
  double fajrAngle = 18.0;
  std::optional<double> ishaAngle;
  bool autoAdjustmentSet = true;
  int64_t fajrAdjustment = 0, sunriseAdjustment = 0, dhuhrAdjustment = 0, asrAdjustment = 0, maghribAdjustment = 0,
          ishaAdjustment = 0;
  std::string timezone;
  bool automaticLocationOn = false;
  int64_t prayerPageTheme = 0;
  std::string featureToggles = "{}";  // JSON text
  std::optional<std::string> cityName;
  std::string trackerData = "{}";  // JSON text
  int64_t hijriOffset = 0;
  int64_t prayerStreak = 0;
  std::optional<std::string> appLanguageCode;
  std::optional<IOSWidgetOfficialTimetable> officialTimetable;

  // The record's map in its key order: "schemaVersion", "updatedAtEpochSeconds" (`builtAt` in
  // milliseconds divided by 1000), then the fields; "appLanguageCode" and "officialTimetable"
  // only when present. Floating-point fields keep their decimal point ("18.0").
  core::Json toJson(const core::DateTime& builtAt) const;
};

}  // namespace tessarin
