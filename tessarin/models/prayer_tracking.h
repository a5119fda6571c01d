#pragma once
// The tracker's vocabulary, shared by both stores, the screens, the figures and the migration:
// the five tracked prayers, where a status write came from, the kinds and states of voluntary
// fasts, and one prayer of one day. Values and pure functions only.
//
// Status numbers (kept per prayer and day): 0 unmarked (also what a reader yields when nothing
// is stored), 1 on time, 2 late, 3 excused (menstruation). Only 1 completes a prayer when a
// day's completeness is decided; 3 counts only through the caller's set of excused prayers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/date_time.h"

namespace tessarin {

inline constexpr int64_t kStatusUnmarked = 0;
inline constexpr int64_t kStatusOnTime = 1;
inline constexpr int64_t kStatusLate = 2;
inline constexpr int64_t kStatusExcused = 3;
// The numbers a writer may store; anything else is refused at the writers.
inline bool isValidPrayerStatus(int64_t status) { return status >= kStatusUnmarked && status <= kStatusExcused; }

// The tracked prayers; the position is the number stored wherever a number is stored. Sunrise
// is never tracked.
enum class PrayerName { fajr, dhuhr, asr, maghrib, isha };
inline constexpr PrayerName kAllPrayerNames[] = {PrayerName::fajr, PrayerName::dhuhr, PrayerName::asr,
                                                 PrayerName::maghrib, PrayerName::isha};

std::string_view name(PrayerName prayer);      // "fajr" (logs and comparison records)
std::string toString(PrayerName prayer);       // "PrayerName.fajr"
std::string_view toKeyString(PrayerName prayer);  // "Fajr" (habit keys, menstruation entries)
inline int64_t toInt(PrayerName prayer) { return static_cast<int64_t>(prayer); }
// A stored number; anything outside 0-4 reads as fajr.
PrayerName prayerNameFromInt(int64_t number);
// The prayer whose key string equals `key` exactly (case-sensitive); anything else is fajr.
PrayerName prayerNameFromKeyString(std::string_view key);
// `text` lower-cased and compared with "fajr" ... "isha"; anything else throws
// core::ArgumentError("Invalid prayer name: <text as given>").
PrayerName prayerNameFromString(std::string_view text);
// The same comparison without failing: the prayer, or nothing.
bool tryPrayerNameFromString(std::string_view text, PrayerName& out);

// Where a status write came from. The SQL store keeps it as its number; the preference store
// does not keep it.
enum class PrayerSource { ui = 0, notificationForeground = 1, notificationBackground = 2, liveActivity = 3 };
std::string toString(PrayerSource source);  // "PrayerSource.ui"
inline int64_t toInt(PrayerSource source) { return static_cast<int64_t>(source); }

// The status a prayer notification's action chooses.
enum class PrayerHabitStatus { prayedOnTime, prayedLate };
inline int64_t statusNumber(PrayerHabitStatus s) { return s == PrayerHabitStatus::prayedOnTime ? 1 : 2; }
std::string toString(PrayerHabitStatus status);

// Stored as position + 1; a number outside 1-3 reads as whiteDays.
enum class SunnahFastKind { whiteDays, shawwal, other };
inline int64_t toStored(SunnahFastKind kind) { return static_cast<int64_t>(kind) + 1; }
SunnahFastKind sunnahFastKindFromStored(int64_t stored);
std::string toString(SunnahFastKind kind);

// Stored as position; a number outside 0-2 reads as selected.
enum class SunnahFastStatus { selected, completed, skipped };
inline int64_t toStored(SunnahFastStatus status) { return static_cast<int64_t>(status); }
SunnahFastStatus sunnahFastStatusFromStored(int64_t stored);
std::string toString(SunnahFastStatus status);

// "habit,<year>,<month>,<day>,<Prayer>", unpadded: the preference key of one status, the key of
// the widget's tracker values and of status changes on the prayer-status channel.
std::string habitKey(int64_t year, int64_t month, int64_t day, std::string_view prayerKeyString);
std::string habitKey(const core::DateTime& date, PrayerName prayer);

// One prayer of one day (the date normally local midnight).
struct PrayerIdentifier {
  core::DateTime date;
  PrayerName prayerName = PrayerName::fajr;

  // Equal dates are equal date-time values: the same instant and the same UTC flag.
  bool operator==(const PrayerIdentifier&) const = default;
  size_t hash() const;

  // The habit key of the date's year, month and day.
  std::string toSharedPrefsKey() const;
  // Strict: throws core::FormatError with "Invalid SharedPrefs key format: <key>" (not five
  // parts, or the first not "habit"), "Invalid date components in key: <key>" (a part 2-4 not
  // an integer) or "Failed to parse SharedPrefs key: <key>" (any other failure, nested as the
  // cause). An unknown prayer name reads as fajr.
  static PrayerIdentifier fromSharedPrefsKey(std::string_view key);
};

// A decimal integer with an optional sign and nothing else; false when `text` is not one or
// does not fit.
bool parseInt64(std::string_view text, int64_t& out);

}  // namespace tessarin

template <>
struct std::hash<tessarin::PrayerIdentifier> {
  size_t operator()(const tessarin::PrayerIdentifier& id) const { return id.hash(); }
};
