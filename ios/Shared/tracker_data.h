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

// The widgets' timeline entry: the moment it is shown for and the day's six times (Fajr,
// sunrise, Dhuhr, Asr, Maghrib, Isha). The widget providers give it their other fields.
struct PrayerTimeEntry {
  core::DateTime date;
  std::vector<std::optional<core::DateTime>> prayerTimes;
};

// Time n of the entry, else the entry's own date.
core::DateTime prayerEntryTime(const PrayerTimeEntry& entry, size_t n);
// Fajr, then Maghrib, when the entry's date lies 840 to 960 seconds after it; otherwise none.
std::optional<Prayer> prayerFifteenMinutesBefore(const PrayerTimeEntry& entry);

}  // namespace ios
