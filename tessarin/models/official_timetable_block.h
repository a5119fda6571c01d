#pragma once
// The official timetable block of the widget-data record ("officialTimetable"): which timetable
// the extensions must use so that they show the app's times, with the adjustments to apply.
// backend/official_times/widget_block.h builds it from the day's gate.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/json_fwd.h"
#include "mirvex/src/calculation_parameters.h"

namespace tessarin {

inline constexpr std::string_view kOfficialTimetableKey = "officialTimetable";
inline constexpr std::string_view kPreviousOfficialArtifactsKey = "previousOfficialArtifacts";

// The Malaysian zones that ship with the app.
struct JakimTimetableBlock {
  std::optional<std::string> zone;  // the zone the selection names for the day
  mirvex::PrayerAdjustments adjustments;

  // {"provider": "jakim", "zone", "adjustments"}
  core::Json toJson() const;
  bool operator==(const JakimTimetableBlock&) const = default;
};

// A published authority's downloaded files.
struct PublishedTimetableBlock {
  std::string provider;  // the authority's id
  int64_t revision = 0;
  std::vector<std::string> artifacts;  // the pinned hashes, sorted ascending
  int64_t paramNum = 0;  // the authority's method number
  std::optional<std::string> locality;  // the locality the selection names for the day
  mirvex::PrayerAdjustments adjustments;

  // {"provider", "revision", "artifacts", "paramNum", "locality", "adjustments"}
  core::Json toJson() const;
  bool operator==(const PublishedTimetableBlock&) const = default;
};

using IOSWidgetOfficialTimetable = std::variant<JakimTimetableBlock, PublishedTimetableBlock>;

core::Json toJson(const IOSWidgetOfficialTimetable& block);
// {"fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"} in minutes.
core::Json adjustmentsJson(const mirvex::PrayerAdjustments& a);

}  // namespace tessarin
