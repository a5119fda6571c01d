#pragma once
// The tracker statuses the record carries ("trackerData", a JSON text of tracker key ->
// {"status", "isMenstruated"}), and the two helpers of the widgets' timeline entry.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "ios/Shared/hijri_date.h"
#include "ios/Shared/prayer.h"

namespace ios {

struct PrayerStatusDetail {
  int64_t status = 0;  // 0 unmarked, 1 on time, 2 late, 3 excused
  bool isMenstruated = false;

  bool operator==(const PrayerStatusDetail&) const = default;
  // Both keys required, "status" a JSON integer, "isMenstruated" a JSON boolean; other keys
  // are ignored. Throws otherwise.
  static PrayerStatusDetail fromJson(const core::Json& json);
  core::Json toJson() const;
};

// The statuses by tracker key; one entry that does not decode empties the whole map. Every
// failure writes one error line to the tracker log ("com.zandrel.widget", "PrayerTracker");
// "{}" gives an empty map and writes nothing.
std::map<std::string, PrayerStatusDetail> decodePrayerStatusMap(std::string_view text);

// One dot of the wave: its place as a fraction of the wave's window (not clamped), solid or a
// ring; the id only tells list items apart.
struct WaveBreakpoint {
  std::string id;
  double location = 0;
  bool isFilled = false;
  bool operator==(const WaveBreakpoint&) const = default;
};

// A widget's size in points.
struct DisplaySize {
  double width = 0;
  double height = 0;
  bool operator==(const DisplaySize&) const = default;
};

// The timeline entry of the main, countdown, calendar and wave widgets: the moment it is shown
// for, the nine times of its day (in the order of `index`; the sample entry has six), of the
// day before and of the day after, and what the views need besides.
struct PrayerTimeEntry {
  core::DateTime date;
  std::vector<std::optional<core::DateTime>> prayerTimes;
  bool hasData = true;
  std::vector<std::optional<core::DateTime>> yesterPrayerTimes;
  std::vector<std::optional<core::DateTime>> tmroPrayerTimes;
  Prayer currentPrayer = Prayer::dhuhr;
  Prayer nextPrayer = Prayer::asr;
  std::optional<core::DateTime> currentPrayerTime;
  std::optional<core::DateTime> nextPrayerTime;
  DisplaySize displaySize;
  bool militaryTime = false;
  int64_t highLatitudeRule = 0;
  bool hasLocationPermissions = false;
  std::optional<std::string> cityName;
  int64_t prayerPageTheme = 0;
  std::map<std::string, bool> featureToggles;
  std::vector<WaveBreakpoint> waveBreakpoints;
  bool isNight = false;
  HijriDateInfo hijriDateInfo;
  bool isPreview = false;
  bool isOnLockScreen = true;
};

// Time n of the entry, else the entry's own date.
core::DateTime prayerEntryTime(const PrayerTimeEntry& entry, size_t n);
// Fajr, then Maghrib, when the entry's date lies 840 to 960 seconds after it; otherwise none.
std::optional<Prayer> prayerFifteenMinutesBefore(const PrayerTimeEntry& entry);

}  // namespace ios
