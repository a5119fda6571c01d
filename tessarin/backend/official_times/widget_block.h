#pragma once
// The widget-data record's official timetable block (tessarin/models/official_timetable_block.h)
// for the day's gate, and the readers that find the artifact hashes a stored record still names.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mirvex/src/date_components.h"
#include "tessarin/backend/official_times/source_decision.h"
#include "tessarin/models/official_timetable_block.h"

namespace tessarin {

// The block for the day under the gate; none under calculated times (the record then has no
// "officialTimetable" key).
std::optional<IOSWidgetOfficialTimetable> forGate(const SourceGate& gate, const mirvex::DateComponents& day);

// The hashes a stored record's published block names; empty for a JAKIM block, no block, or a
// record that does not decode. Elements that are not texts are skipped.
std::vector<std::string> artifactsNamedBy(std::optional<std::string_view> recordText);
// The record's "previousOfficialArtifacts", read the same way.
std::vector<std::string> previousArtifactsNamedBy(std::optional<std::string_view> recordText);

}  // namespace tessarin
