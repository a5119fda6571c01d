/*
 * Reads a status key by splitting it into text parts and turning them into a prayer and a local
 * date. The lenient reader tries commas first and underscores second, and gives nothing for what
 * it cannot read; the strict one takes only the comma form and throws for a bad date or prayer.
 * Normalising a key means parsing it and writing it again as a habit key.
 */
#include "tessarin/utils/prayer_status_key_parser.h"

#include <vector>

#include "core/civil.h"
#include "core/errors.h"
#include "tessarin/models/prayer_tracking.h"
#include "tessarin/utils/text.h"

namespace tessarin {

namespace {

std::string normalizedPrayerName(std::string_view text) {
  PrayerName p;
  if (tryPrayerNameFromString(text, p)) return std::string(toKeyString(p));
  return std::string(text);
}

// The numbers are not checked against the calendar: 2024, 2, 30 becomes 1 March 2024.
std::optional<ParsedPrayerStatusKey> build(std::string_view prayer, std::string_view y, std::string_view m,
                                           std::string_view d) {
  int64_t year, month, day;
  if (!parseInt64(y, year) || !parseInt64(m, month) || !parseInt64(d, day)) return std::nullopt;
  try {
    return ParsedPrayerStatusKey{normalizedPrayerName(prayer), core::DateTime::local(year, month, day)};
  } catch (...) {
    return std::nullopt;  // beyond the reach of a date-time
  }
}

int64_t dateNumber(std::string_view part, const char* name) {
  int64_t n;
  if (!parseInt64(part, n)) throw core::FormatError(std::string("Invalid ") + name + ": " + std::string(part));
  return n;
}

}  // namespace

std::string ParsedPrayerStatusKey::toHabitKey() const {
  auto f = date.fields();
  return habitKey(f.year, f.month, f.day, prayerName);
}

std::optional<ParsedPrayerStatusKey> parsePrayerStatusKey(std::string_view key) {
  // Five is the length of "pref.", so the two have to change together.
  if (key.starts_with("pref.")) key.remove_prefix(5);
  auto parts = splitText(key, ',');
  // The prayer stands last in this form and before the date in the other, hence the different
  // order of arguments. A comma key with too few parts falls through to the underscore reading.
  if (parts.size() >= 5 && parts[0] == "habit") return build(parts[4], parts[1], parts[2], parts[3]);
  parts = splitText(key, '_');
  if (parts.size() < 6 || parts[0] != "prayer" || parts[1] != "status") return std::nullopt;
  return build(parts[2], parts[3], parts[4], parts[5]);
}

// For example, "prayer_status_maghrib_2024_3_7" becomes "habit,2024,3,7,Maghrib".
std::string normalizePrayerStatusKeyToHabit(std::string_view key) {
  auto parsed = parsePrayerStatusKey(key);
  return parsed ? parsed->toHabitKey() : std::string(key);
}

std::optional<HabitKeySlot> readHabitKeySlot(std::string_view key) {
  // The "pref." prefix is not removed here, so a key that carries it gives nothing.
  auto parts = splitText(key, ',');
  if (parts.size() < 5 || parts[0] != "habit") return std::nullopt;
  int64_t year = dateNumber(parts[1], "year");
  int64_t month = dateNumber(parts[2], "month");
  int64_t day = dateNumber(parts[3], "day");
  // The month is tested before daysInMonth is called, so that call sees only 1 to 12.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > core::civil::daysInMonth(year, int(month))) {
    throw core::FormatError("Invalid date: " + std::string(parts[1]) + "-" + std::string(parts[2]) + "-" +
                            std::string(parts[3]));
  }
  return HabitKeySlot{core::DateTime::local(year, month, day), prayerNameFromString(parts[4])};
}

}  // namespace tessarin
