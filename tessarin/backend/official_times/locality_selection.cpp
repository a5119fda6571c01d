/*
 * Resolves a locality choice to the id in force on a day, with the source's own validity dates
 * deciding.
 */
#include "tessarin/backend/official_times/locality_selection.h"

#include <algorithm>

namespace tessarin {

std::optional<std::string> ManualLocality::on(const mirvex::DateComponents& day,
                                              const mirvex::OfficialTimetableSource& source) const {
  std::optional<mirvex::Locality> chosen = source.locality(id);
  if (!chosen) return std::nullopt;
  if (chosen->inForceOn(day)) return id;
  if (!chosen->validFrom() || day.dayKey() >= chosen->validFrom()->dayKey()) return std::nullopt;  // ended
  for (const mirvex::Locality& l : source.localities()) {
    const auto& next = l.successors();
    // Only direct successors count. If B starts on 1 March and A lists B, choosing B gives A's id
    // on 20 February while A is in force, and B's own from 1 March.
    if (l.inForceOn(day) && std::find(next.begin(), next.end(), id) != next.end()) return l.id();
  }
  return std::nullopt;
}

std::optional<std::string> localityOn(const LocalitySelection& selection, const mirvex::DateComponents& day,
                                      const mirvex::OfficialTimetableSource& source) {
  if (const auto* manual = std::get_if<ManualLocality>(&selection)) return manual->on(day, source);
  return std::nullopt;
}

}  // namespace tessarin
