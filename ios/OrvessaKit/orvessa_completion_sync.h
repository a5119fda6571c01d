#pragma once
// The logic half of the app-blocking kit: recording that a prayer was prayed where the Screen
// Time extensions look for it, lifting the running shield at once when that completion owns
// it (an Isha block seen before noon belongs to the day before, a Fajr block seen after it to
// the day after), and the day texts the feature
// exchanges: the ISO day of Live Activities and intents, the tracker's comma-separated day,
// and the tracker key "habit,<year>,<month>,<day>,<Prayer>" that the app writes. All days are
// Gregorian days in the time zone the caller passes. Nothing here throws, logs or locks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"

namespace core {
class TimeZone;
}
namespace platform {
class UserDefaults;
}

namespace orvessa {

struct OrvessaCompletionSync {
  OrvessaCompletionSync() = delete;

  // Stores the status under the prayer day's completion key (always, when there is a shared
  // store), then, for a status of 1 or more that owns the running block, lifts the shield
  // (clears it, "screen_time_is_blocking" false in both stores, stops the bypass-end
  // schedules, removes the bypass store). True when it lifted the block.
  static bool recordCompletion(std::string_view prayerName, int64_t status, const core::DateTime& prayerDate,
                               platform::UserDefaults* defaults, platform::UserDefaults* standardDefaults,
                               const core::DateTime& now, const core::TimeZone& timeZone);
  // The first step alone.
  static void writeCompletionKey(std::string_view prayerName, int64_t status,
                                 const core::DateTime& prayerDate, platform::UserDefaults* defaults,
                                 const core::TimeZone& timeZone);
  // A block is running (either store says so), the shared store names this prayer (case
  // aside), and the prayer's day is the block day.
  static bool completionOwnsCurrentBlock(std::string_view prayerName, const core::DateTime& prayerDate,
                                         platform::UserDefaults* defaults,
                                         platform::UserDefaults* standardDefaults, const core::DateTime& now,
                                         const core::TimeZone& timeZone);
  // The block day of a prayer's window seen at `now`: the day before at the same wall clock
  // for Isha before 12:00, the day after for Fajr from 12:00 (the next day's Fajr begun
  // before midnight), else `now`.
  static core::DateTime effectiveBlockDate(std::string_view prayerName, const core::DateTime& now,
                                           const core::TimeZone& timeZone);
};

struct OrvessaTrackerDay {
  OrvessaTrackerDay() = delete;

  // What the app's preference store puts before every key in the host's standard store.
  static constexpr std::string_view sharedPreferencesPrefix = "pref.";

  // The calendar of the zone: its year, month and day of a moment.
  struct Calendar {
    const core::TimeZone* zone;
    core::WallFields fieldsOf(const core::DateTime& t) const;
    // The first moment of a real day; nothing for a day the calendar cannot form.
    std::optional<core::DateTime> startOfDay(int64_t year, int64_t month, int64_t day) const;
  };
  static Calendar calendar(const core::TimeZone& timeZone);

  static std::string iso(const core::DateTime& date, const core::TimeZone& timeZone);  // "2025-03-07"
  // The first moment of "YYYY-MM-DD" (exactly 4, 2 and 2 ASCII digits, a real day); nothing else.
  static std::optional<core::DateTime> date(std::string_view isoDay, const core::TimeZone& timeZone);
  static std::string habitDay(const core::DateTime& date, const core::TimeZone& timeZone);  // "2025,3,7"
  static std::string habitKey(std::string_view prayerName, const core::DateTime& date,
                              const core::TimeZone& timeZone);  // "habit,2025,3,7,Fajr"
};

// A tracker key taken apart.
struct OrvessaHabitKey {
  std::string prayerName;  // as the key has it
  core::DateTime date;     // the first moment of the key's day

  bool operator==(const OrvessaHabitKey&) const = default;
  // "habit,<y>,<m>,<d>,<name>": five pieces, "habit" exactly, a non-empty name, a real day.
  static std::optional<OrvessaHabitKey> parse(std::string_view key, const core::TimeZone& timeZone);
};

}  // namespace orvessa
