#pragma once
// The timeline entries of the next-prayer and today's-prayers complications, with their JSON
// form (the field names as keys, prayers by raw value, dates as reference seconds; an absent
// time is null inside a list and has no key alone). `fromJson` throws core::FormatError on
// another shape.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "ios/Shared/prayer.h"

namespace ios::watch {

struct NextPrayerTimeEntry {
  core::DateTime date;
  Prayer nextPrayer = Prayer::dhuhr;
  std::optional<core::DateTime> nextPrayerTime;
  std::map<std::string, bool> featureToggles;
  bool operator==(const NextPrayerTimeEntry&) const = default;

  core::Json toJson() const;
  static NextPrayerTimeEntry fromJson(const core::Json& json);
};

struct WatchWidgetEntry {
  core::DateTime date;
  std::vector<std::optional<core::DateTime>> prayerTimes;  // by Prayer index; 6 absent in the fallback
  Prayer currentPrayer = Prayer::dhuhr;
  Prayer nextPrayer = Prayer::asr;
  std::optional<core::DateTime> nextPrayerTime;
  std::string city;
  bool isLocationFound = false;
  bool operator==(const WatchWidgetEntry&) const = default;

  // The slot of a prayer, absent past the list's end.
  std::optional<core::DateTime> timeOf(Prayer p) const;

  core::Json toJson() const;
  static WatchWidgetEntry fromJson(const core::Json& json);
};

}  // namespace ios::watch
