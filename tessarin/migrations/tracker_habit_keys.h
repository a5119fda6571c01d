#pragma once
// The lenient readers of the tracker's preference texts shared by the copy to SQL, the content
// validation and the backfill: lists joined by a separator, and habit keys whose prayer name may
// be written in any letter case.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

// Every piece between separators, empty ones kept.
std::vector<std::string> splitAt(std::string_view text, char separator);
// The non-empty pieces of a "|"-joined list.
std::vector<std::string> nonEmptyPieces(std::string_view text);

// "fajr" ... "isha" in any letter case, nothing else (no blanks around): 0-4.
std::optional<int64_t> parseTrackerPrayerName(std::string_view text);

struct TrackerSlot {
  int64_t dayKey = 0;
  int64_t prayerIndex = 0;
  auto operator<=>(const TrackerSlot&) const = default;
};
// Exactly five comma-separated parts; parts 2-4 decimal integers (no range check); part 5 a
// prayer name. The first part is not examined.
std::optional<TrackerSlot> parseTrackerHabitKey(std::string_view key);

}  // namespace tessarin
