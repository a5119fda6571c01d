#pragma once
// The label of a stored status number, for showing rows of the tracker database (diagnostics,
// the developer tables). Not the tracker slot's three-valued status, which has no excused value.

#include <cstdint>
#include <string>

namespace tessarin::database {

enum class PrayerStatus { none, onTime, late, excused };

// A stored number outside 0-3 reads as none.
inline PrayerStatus prayerStatusFromStored(int64_t stored) {
  return stored >= 0 && stored <= 3 ? static_cast<PrayerStatus>(stored) : PrayerStatus::none;
}

inline std::string toString(PrayerStatus status) {
  switch (status) {
    case PrayerStatus::onTime: return "PrayerStatus.onTime";
    case PrayerStatus::late: return "PrayerStatus.late";
    case PrayerStatus::excused: return "PrayerStatus.excused";
    case PrayerStatus::none: break;
  }
  return "PrayerStatus.none";
}

}  // namespace tessarin::database
