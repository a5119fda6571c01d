#pragma once
// The locality part of an official source choice: found from the location each day, or
// chosen by hand. A hand-chosen locality maps to the one in force on a given day, so a choice
// that has not started yet still answers through its predecessor.

#include <optional>
#include <string>
#include <variant>

#include "mirvex/src/data/official_row.h"

namespace tessarin {

struct AutomaticLocality {
  bool operator==(const AutomaticLocality&) const = default;
};

// A locality id of a published timetable, or a JAKIM zone code.
struct ManualLocality {
  std::string id;

  // The id in force for this choice on the day: the id itself while the locality is in force;
  // before it starts, the in-force locality that lists it as a successor; none once it has
  // ended or when the source does not know it.
  std::optional<std::string> on(const mirvex::DateComponents& day, const mirvex::OfficialTimetableSource& source) const;
  bool operator==(const ManualLocality&) const = default;
};

using LocalitySelection = std::variant<AutomaticLocality, ManualLocality>;

// None for AutomaticLocality, else ManualLocality::on.
std::optional<std::string> localityOn(const LocalitySelection& selection, const mirvex::DateComponents& day,
                                      const mirvex::OfficialTimetableSource& source);

}  // namespace tessarin
