#pragma once
// The London unified timetable: for the method unified_london_times the day is read, not
// computed, from the embedded table (mirvex/data/london_prayer_times.json, which carries the
// 2026 London Unified Prayer Timetable, 2026-01-01 to 2026-12-31). Times are London wall
// clock; the coordinates play no part.

#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "mirvex/src/calculation_parameters.h"
#include "mirvex/src/date_components.h"
#include "mirvex/src/day_times.h"

namespace mirvex {

// The read strings of one day entry ("HH:MM", London local time).
struct LondonPrayerTimes {
  std::string date, fajr, sunrise, dhuhr, asr, magrib, isha;

  // Throws core::FormatError unless each of the seven read keys holds a string.
  static LondonPrayerTimes fromJson(const core::Json& map);
  // "HH:MM" on `day` in Europe/London as a UTC instant. Throws core::FormatError
  // ("Invalid time format: <text>", or a bad number).
  static core::DateTime parseTime(std::string_view text, const DateComponents& day);

  bool operator==(const LondonPrayerTimes&) const = default;
};

struct LondonTimesLookup {
  LondonTimesLookup() = delete;
  // The entry of the day, or absent (outside the table, or an entry that cannot be read).
  // The table is decoded on the first call, once, also when several threads ask together.
  static std::optional<LondonPrayerTimes> getTimesForDate(const DateComponents& day);
};

// The day's six times from the table, with the user's and the method's minute adjustments and
// the rounding rule. Throws core::ArgumentError("No London prayer times available for date
// 2027-01-01") for a day the table lacks.
DayTimes londonDay(const DateComponents& day, const CalculationParameters& parameters);

}  // namespace mirvex
