/*
 * Turns an embedded JSON timetable into the six UTC times of a London day. The linked-in bytes are
 * decoded once into a map from date key to entry, and londonDay looks the day up there through
 * LondonTimesLookup. The table keeps clock times as text: decoding checks only that each read
 * field is a string, so a malformed time surfaces as a FormatError when londonDay parses it. Each
 * parsed instant then gets the two minute adjustments, and rounding comes last.
 */
#include "mirvex/src/data/london_times.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include "core/errors.h"
#include "core/json.h"
#include "core/time_zone.h"
#include "mirvex/src/data/london_table.h"
#include "mirvex/src/internal/rounding_rule.h"

// The array is declared without a bound, so its length has to come from the companion symbol;
// embeddedText pairs the two and looks for no terminating zero.
extern "C" const unsigned char mirvex_london_prayer_times[];
extern "C" const unsigned long mirvex_london_prayer_times_size;

namespace mirvex {

using core::DateTime;
using core::Duration;

namespace {

const core::TimeZone& london() {
  static const core::TimeZone& zone = core::TimeZone::get("Europe/London");
  return zone;
}

std::string twoDigits(int v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", v);
  return buffer;
}

int parseNumber(std::string_view part, std::string_view text) {
  int value = 0;
  const char* first = part.data();
  const char* last = part.data() + part.size();
  // from_chars accepts a minus sign but no plus, so a leading plus is stepped over by hand.
  if (first != last && *first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, value);
  // Catches an empty part (":30" has no hour), trailing characters ("30 ") and a value too large
  // for int.
  if (first == last || ec != std::errc() || end != last) {
    throw core::FormatError("Invalid number \"" + std::string(part) + "\" in time " + std::string(text));
  }
  return value;
}

// Widened before the sum, so two large int adjustments cannot overflow.
DateTime adjusted(const DateTime& t, int a, int b) { return t + Duration::minutes(int64_t{a} + b); }

}  // namespace

LondonPrayerTimes LondonPrayerTimes::fromJson(const core::Json& map) {
  auto read = [&](const char* key) -> std::string {
    auto it = map.find(key);
    if (it == map.end() || !it->is_string()) {
      throw core::FormatError(std::string("London times entry has no text \"") + key + "\"");
    }
    return it->get<std::string>();
  };
  return {read("date"), read("fajr"),   read("sunrise"), read("dhuhr"),
          read("asr"),  read("magrib"), read("isha")};
}

DateTime LondonPrayerTimes::parseTime(std::string_view text, const DateComponents& day) {
  auto colon = text.find(':');
  if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) {
    throw core::FormatError("Invalid time format: " + std::string(text));
  }
  int hour = parseNumber(text.substr(0, colon), text);
  int minute = parseNumber(text.substr(colon + 1), text);
  // "05:30" gives 05:30 UTC on a January day but 04:30 UTC on a July day, when London is an hour
  // ahead.
  return core::ZonedDateTime::of(london(), day.year, day.month, day.day, hour, minute).toUtc();
}

std::optional<LondonPrayerTimes> LondonTimesLookup::getTimesForDate(const DateComponents& day) {
  if (const LondonPrayerTimes* entry = LondonTable::embedded().find(day)) return *entry;
  return std::nullopt;
}

std::string_view LondonTable::embeddedText() {
  return {reinterpret_cast<const char*>(mirvex_london_prayer_times), mirvex_london_prayer_times_size};
}

const LondonTable& LondonTable::embedded() {
  static const LondonTable table = decode(embeddedText());
  return table;
}

LondonTable LondonTable::decode(std::string_view json, Side side) {
  return decode(core::Json::parse(json, nullptr, /*allow_exceptions=*/false), side);
}

LondonTable LondonTable::decode(const core::Json& root, Side side) {
  LondonTable table;
  if (!root.is_object()) return table;
  auto times = root.find("times");
  if (times == root.end() || !times->is_object()) return table;
  table.entries_.reserve(times->size());
  for (auto it = times->begin(); it != times->end(); ++it) {
    std::optional<LondonPrayerTimes> entry;
    if (it.value().is_object()) {
      try {
        if (side == Side::app) {
          entry = LondonPrayerTimes::fromJson(it.value());
        } else if (auto maghrib = it.value().find("maghrib"); maghrib != it.value().end() && maghrib->is_string()) {
          // fromJson knows only the key "magrib", so a textual "maghrib" is written over it in a
          // copy of the entry; the parsed root is const and stays as it was.
          core::Json day = it.value();
          day["magrib"] = *maghrib;
          entry = LondonPrayerTimes::fromJson(day);
        } else {
          entry = LondonPrayerTimes::fromJson(it.value());
        }
      } catch (const core::FormatError&) {
      }
    }
    // Stored even when empty, so size() counts unreadable entries, while find() answers nullptr
    // for them as it does for a missing day.
    table.entries_.emplace(it.key(), std::move(entry));
  }
  return table;
}

const LondonPrayerTimes* LondonTable::find(const DateComponents& day) const {
  // The padding has to match the member names: 7 March 2026 looks up "2026-03-07". Three ints of
  // up to 11 characters, two hyphens and the final zero need 36 bytes at most.
  char key[40];
  std::snprintf(key, sizeof key, "%04d-%02d-%02d", day.year, day.month, day.day);
  return find(std::string_view(key));
}

const LondonPrayerTimes* LondonTable::find(std::string_view key) const {
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second) return nullptr;
  return &*it->second;
}

DayTimes londonDay(const DateComponents& day, const CalculationParameters& parameters) {
  auto entry = LondonTimesLookup::getTimesForDate(day);
  if (!entry) {
    std::string date = std::to_string(day.year) + "-" + twoDigits(day.month) + "-" + twoDigits(day.day);
    throw core::ArgumentError("No London prayer times available for date " + date, "date", date);
  }
  const RoundingRule& rule = RoundingRule::of(parameters.rounding);
  const PrayerAdjustments& adj = parameters.adjustments;
  const PrayerAdjustments& m = parameters.methodAdjustments;
  auto at = [&](const std::string& text) { return LondonPrayerTimes::parseTime(text, day); };
  // A table time of 05:30 with a user adjustment of 2 and a method adjustment of -1 reaches the
  // rule as 05:31. Sunrise has its own rounding function; the other five share start().
  return DayTimes{
      rule.start(adjusted(at(entry->fajr), adj.fajr, m.fajr)),
      rule.sunrise(adjusted(at(entry->sunrise), adj.sunrise, m.sunrise)),
      rule.start(adjusted(at(entry->dhuhr), adj.dhuhr, m.dhuhr)),
      rule.start(adjusted(at(entry->asr), adj.asr, m.asr)),
      rule.start(adjusted(at(entry->magrib), adj.maghrib, m.maghrib)),
      rule.start(adjusted(at(entry->isha), adj.isha, m.isha)),
  };
}

}  // namespace mirvex
