#pragma once
// The lenient reader of the status keys that travel between the app, its preference store and
// the native side: habit keys ("habit,2024,3,7,Maghrib", also with the store's "pref." prefix)
// and the app-blocking completion keys ("prayer_status_maghrib_2024_3_7"). It never fails: a key
// it cannot read gives nothing.

#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "tessarin/models/prayer_tracking.h"

namespace tessarin {

struct ParsedPrayerStatusKey {
  // "Fajr" ... "Isha" for a known prayer in any letter case; an unknown name exactly as given.
  std::string prayerName;
  core::DateTime date;  // local midnight; fields roll over as on a calendar

  // "habit," then the date's year, month and day and the prayer text, unpadded.
  std::string toHabitKey() const;
};

std::optional<ParsedPrayerStatusKey> parsePrayerStatusKey(std::string_view key);
// The habit key of the parsed key, or the key unchanged when it does not parse.
std::string normalizePrayerStatusKeyToHabit(std::string_view key);

// The slot a habit key names, read strictly, for the writers of a status.
struct HabitKeySlot {
  core::DateTime date;  // local midnight
  PrayerName prayer;
};
// Nothing when the key has fewer than five comma-separated parts or does not start with
// "habit"; core::FormatError for a date part that is no number or no real date (day 32 is not
// rolled into the next month), core::ArgumentError for a prayer other than the five.
std::optional<HabitKeySlot> readHabitKeySlot(std::string_view key);

}  // namespace tessarin
