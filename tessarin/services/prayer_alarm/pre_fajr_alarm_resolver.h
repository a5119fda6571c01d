#pragma once
// The Fajr smart alarm's time rule: one alarm a day a chosen number of minutes before or after
// Fajr or sunrise, never within the last minute before sunrise, and a "before" alarm never on
// the day before its reference. The settings' preview (resolveNext) and the alarm rebuild share
// it.

#include <functional>
#include <optional>
#include <variant>

#include "core/date_time.h"
#include "core/duration.h"
#include "tessarin/backend/managers/prayer_time_manager.h"

namespace tessarin {

enum class PreFajrReference { fajr, sunrise };
enum class PreFajrDirection { before, after };
enum class PreFajrInvalidReason { tooCloseToSunrise, prayerDataUnavailable };

struct PreFajrValidTime {
  core::DateTime alarmTime;  // local
  bool slippedPast = false;  // today's alarm time went while today's reference is still ahead
  bool operator==(const PreFajrValidTime&) const = default;
};
struct PreFajrInvalidTime {
  PreFajrInvalidReason reason;
  bool operator==(const PreFajrInvalidTime&) const = default;
};
using PreFajrTimeResult = std::variant<PreFajrValidTime, PreFajrInvalidTime>;

// A prayer's local time on the day that many calendar days from today, or none.
using PrayerScheduleLookup = std::function<std::optional<core::DateTime>(PrayerTime prayer, core::Duration dayOffset)>;

struct PreFajrAlarmResolver {
  int64_t offset = 0;  // minutes
  PreFajrDirection direction = PreFajrDirection::before;
  PreFajrReference reference = PreFajrReference::fajr;
  PrayerScheduleLookup lookup;

  std::optional<core::DateTime> referenceTimeForDay(int day) const;
  std::optional<core::DateTime> fireDateForDay(int day) const;
  // Strictly before sunrise less 60 seconds; false on a day without a sunrise.
  bool passesSunriseFloor(const core::DateTime& alarm, int day) const;
  bool offsetSlippedPast(const core::DateTime& now) const;
  // The first of the next five days whose alarm time is later than now decides.
  PreFajrTimeResult resolveNext(const core::DateTime& now) const;
};

// The prayer-time manager's getPrayerTime as a lookup (a failure is no time).
PrayerScheduleLookup scheduleLookupOf(const PrayerTimeManager& prayers);

// The preference keys of the smart alarm's configuration, written by its settings and read by
// every alarm rebuild.
inline constexpr const char* kFajrSmartAlarmKeys[] = {"fajrSmartAlarmEnabled",   "fajrSmartAlarmDuration",
                                                      "fajrSmartAlarmDirection", "fajrSmartAlarmReference",
                                                      "fajrSmartAlarmSound",     "fajrSmartAlarmTimestamp"};

struct FajrSmartAlarmAccessPolicy {
  // False when isIOS is given and not true; else true while "fajrSmartAlarmEnabled" is stored
  // true; else the remote flag fajrSmartAlarm.
  static bool canShow(std::optional<bool> isIOS = std::nullopt,
                      const std::function<bool(FeatureFlag)>& isEnabled = nullptr);
};

}  // namespace tessarin
