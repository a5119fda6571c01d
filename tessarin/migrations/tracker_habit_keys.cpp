#include "tessarin/migrations/tracker_habit_keys.h"

#include <cctype>

#include "tessarin/models/prayer_tracking.h"

namespace tessarin {

std::vector<std::string> splitAt(std::string_view text, char separator) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}

std::vector<std::string> nonEmptyPieces(std::string_view text) {
  std::vector<std::string> out;
  for (auto& piece : splitAt(text, '|')) {
    if (!piece.empty()) out.push_back(std::move(piece));
  }
  return out;
}

std::optional<int64_t> parseTrackerPrayerName(std::string_view text) {
  std::string lower;
  for (char c : text) lower += char(std::tolower(static_cast<unsigned char>(c)));
  static const char* const names[] = {"fajr", "dhuhr", "asr", "maghrib", "isha"};
  for (int64_t i = 0; i < 5; ++i) {
    if (lower == names[i]) return i;
  }
  return std::nullopt;
}

std::optional<TrackerSlot> parseTrackerHabitKey(std::string_view key) {
  auto parts = splitAt(key, ',');
  if (parts.size() != 5) return std::nullopt;
  int64_t y, m, d;
  if (!parseInt64(parts[1], y) || !parseInt64(parts[2], m) || !parseInt64(parts[3], d)) return std::nullopt;
  auto prayer = parseTrackerPrayerName(parts[4]);
  if (!prayer) return std::nullopt;
  return TrackerSlot{y * 10000 + m * 100 + d, *prayer};
}

}  // namespace tessarin
