#pragma once
// The widget-data record as the extensions read it: the JSON text the app keeps under
// "widgetData" in the suite "group.com.zandrel". The widgets' reading never refuses a JSON
// object: every key that is missing, null or of an unexpected type takes a fixed default, so a
// load fails only for no text, blank text, text that is not JSON, or a record without a
// location. The shield configuration reads the same record strictly (see Reading).

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/json_fwd.h"
#include "ios/Shared/official_timetable.h"
#include "platform/location_manager.h"

namespace ios {

struct HostData {
  double latitude = 0;
  double longitude = 0;
  bool earlierAsr = true;  // true: the standard Asr; false: the Hanafi Asr
  int64_t paramNum = 0;
  bool militaryTime = false;
  int64_t highLatitudeRule = 0;
  bool autoAngleSet = true;
  double fajrAngle = 18;
  double ishaAngle = 17;
  bool ishaAngleGiven = false;  // the record had an "ishaAngle" that reads (else 17 stands in)
  bool autoAdjustmentSet = true;
  int64_t fajrAdjustment = 0;
  int64_t sunriseAdjustment = 0;
  int64_t dhuhrAdjustment = 0;
  int64_t asrAdjustment = 0;
  int64_t maghribAdjustment = 0;
  int64_t ishaAdjustment = 0;
  int64_t prayerPageTheme = 0;
  std::string featureToggles = "{}";  // JSON text of flag name -> bool
  std::string cityName;
  std::string trackerData = "{}";  // JSON text of the tracker statuses
  std::optional<int64_t> hijriOffset;
  std::optional<int64_t> prayerStreak = 0;  // always present once decoded
  int64_t schemaVersion = 1;
  std::optional<OfficialTimetable> officialTimetable;
  std::optional<std::vector<std::string>> previousOfficialArtifacts;

  bool operator==(const HostData&) const = default;

  // How a record is read. `lenient`, the widgets': never fails, a value that is not an object
  // gives every default. `strict`, the shield configuration's: the fifteen keys of the times
  // ("latitude", "longitude", "earlierAsr", "paramNum", "militaryTime", "highLatitudeRule",
  // "autoAngleSet", "fajrAngle", "autoAdjustmentSet" and the six adjustments) each present,
  // not null and of its JSON type (numbers; whole numbers for the integers; booleans), and
  // "ishaAngle" and "officialTimetable" absent, null or a number and an object; nothing
  // otherwise. The keys outside those seventeen are read leniently either way.
  enum class Reading { lenient, strict };
  static std::optional<HostData> fromJson(const core::Json& json, Reading reading);
  static HostData fromJson(const core::Json& json) { return *fromJson(json, Reading::lenient); }
  // Every field under its key; the four optional ones only when present; never "prayerValues".
  core::Json toJson() const;
};

struct HostDataLoadFailure {
  enum class Kind { malformedWidgetData, missingWidgetData, emptyWidgetData, invalidLocation };
  Kind kind;
  std::string detail;  // malformedWidgetData only, at most 250 characters

  static HostDataLoadFailure malformedWidgetData(std::string detail) {
    return {Kind::malformedWidgetData, std::move(detail)};
  }
  static HostDataLoadFailure missingWidgetData() { return {Kind::missingWidgetData, {}}; }
  static HostDataLoadFailure emptyWidgetData() { return {Kind::emptyWidgetData, {}}; }
  static HostDataLoadFailure invalidLocation() { return {Kind::invalidLocation, {}}; }
  bool operator==(const HostDataLoadFailure&) const = default;
};
std::string_view toString(HostDataLoadFailure::Kind kind);  // "malformedWidgetData"

using HostDataLoadResult = std::variant<HostData, HostDataLoadFailure>;

// Reads the suite afresh (a new handle on every call) and caches nothing.
HostDataLoadResult loadHostData();
// The same over a record text as stored (none: no record).
HostDataLoadResult decodeHostData(const std::optional<std::string>& stored);

// The app stored a device location: "LocationStored" true and "Latitude" and "Longitude" both
// non-zero, in the process's suite handle.
bool hasStoredLocation();

// The record's feature-flag text as a map; anything but an object of booleans gives an empty map.
std::map<std::string, bool> decodeFeatureToggles(std::string_view text);
// Whether a flag is on: present and true.
bool featureEnabled(const std::map<std::string, bool>& toggles, const std::string& name);

// --- the lenient readers (container: the record's object, or null) ---
double lenientDouble(std::string_view key, double fallback, const core::Json* container);
int64_t lenientInt(std::string_view key, int64_t fallback, const core::Json* container);
bool lenientBool(std::string_view key, bool fallback, const core::Json* container);
std::string lenientString(std::string_view key, std::string fallback, const core::Json* container);
std::optional<int64_t> lenientOptionalInt(std::string_view key, const core::Json* container);

// --- the detail of a record that is no JSON ---
// "dataCorrupted at <path>: <description> (<parser message>)" for a parse error, the error's
// own text otherwise.
std::string describeDecodingError(const std::exception& error);
// The path's keys joined with ".", or "root".
std::string codingPathText(const std::vector<std::string>& codingPath);
// The description, the byte count and, when the bytes are a JSON object, its sorted keys; cut
// to 250 user-perceived characters.
std::string malformedDetail(const std::exception& error, std::string_view bytes);

// The widgets' process-wide location manager, accuracy three kilometres, never paused. When
// the user grants location it starts updates, otherwise it stops them; `authorizationStatus`
// is what the widget providers last stored into it.
class LocationManagerInstance : public platform::LocationManagerDelegate {
 public:
  static LocationManagerInstance& shared();

  std::atomic<platform::LocationAuthorization> authorizationStatus{
      platform::LocationAuthorization::notDetermined};
  platform::LocationManager manager;

  void locationManagerDidChangeAuthorization(platform::LocationManager& manager) override;

 private:
  LocationManagerInstance();
};

}  // namespace ios
