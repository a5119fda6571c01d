#pragma once
// The official timetable block of the widget-data record ("officialTimetable"): which timetable
// the extensions must use so that they show the app's times, with the adjustments to apply;
// and the readers that find the artifact hashes a stored record still names.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/json_fwd.h"
#include "mirvex/src/calculation_parameters.h"
#include "mirvex/src/date_components.h"
#include "tessarin/backend/official_times/artifact_state.h"
#include "tessarin/backend/official_times/authority_registry.h"
#include "tessarin/backend/official_times/source_decision.h"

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
  AuthorityEntry authority;
  ArtifactPin pin;
  std::optional<std::string> locality;  // the locality the selection names for the day
  mirvex::PrayerAdjustments adjustments;

  // {"provider", "revision", "artifacts" (sorted), "paramNum", "locality", "adjustments"}
  core::Json toJson() const;
  bool operator==(const PublishedTimetableBlock&) const = default;
};

using IOSWidgetOfficialTimetable = std::variant<JakimTimetableBlock, PublishedTimetableBlock>;

// The block for the day under the gate; none under calculated times (the record then has no
// "officialTimetable" key).
std::optional<IOSWidgetOfficialTimetable> forGate(const SourceGate& gate, const mirvex::DateComponents& day);
core::Json toJson(const IOSWidgetOfficialTimetable& block);
// {"fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"} in minutes.
core::Json adjustmentsJson(const mirvex::PrayerAdjustments& a);

// The hashes a stored record's published block names; empty for a JAKIM block, no block, or a
// record that does not decode. Elements that are not texts are skipped.
std::vector<std::string> artifactsNamedBy(std::optional<std::string_view> recordText);
// The record's "previousOfficialArtifacts", read the same way.
std::vector<std::string> previousArtifactsNamedBy(std::optional<std::string_view> recordText);

}  // namespace tessarin
