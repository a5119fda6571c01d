#pragma once
// The arithmetic of the Fajr smart alarm's settings: the night's window (the last third to one
// minute before sunrise), slider positions and offsets from Fajr, the configuration that is
// stored (minutes before or after Fajr or sunrise), its texts, and the six preference keys.

#include <cstdint>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "runtime/future.h"
#include "tessarin/services/prayer_alarm/pre_fajr_alarm_resolver.h"

namespace tessarin {

class AppLocalizations;
class PrayerTimeManager;

// One night's window; valid only when lastThirdStart < fajrTime < sunriseTime.
struct AlarmSliderBounds {
  core::DateTime lastThirdStart;
  core::DateTime fajrTime;
  core::DateTime sunriseTime;

  // Differences in whole minutes, truncated toward zero.
  int64_t minOffsetMinutes() const;
  int64_t sunriseOffsetMinutes() const;
  int64_t maxOffsetMinutes() const { return sunriseOffsetMinutes() - 1; }
  int64_t totalMinutes() const;
  double fajrFraction() const;
  double fractionFor(int64_t offset) const;
  int64_t offsetForFraction(double x) const;
  // Strictly nearer sunrise than Fajr (a tie stays with Fajr).
  bool isCloserToSunrise(int64_t offset) const;
  // A slider fraction as an offset: clamped to [0, 1], snapped to the step counted from Fajr,
  // clamped to the window.
  int64_t snappedOffset(double fraction, int64_t stepMinutes) const;
};

// The day of the next Fajr from now: none or one day (the Fajr instant itself is today's).
core::Duration nextFajrOffset(const PrayerTimeManager& prayers);
// The window of the night ending at the next Fajr; none when a time is missing, out of order,
// or the window is less than a minute on either side of Fajr (no room for the slider).
std::optional<AlarmSliderBounds> computeAlarmBounds(const PrayerTimeManager& prayers);

struct AlarmConfig {
  int64_t minutes = 30;
  PreFajrDirection direction = PreFajrDirection::after;
  PreFajrReference reference = PreFajrReference::fajr;

  std::string offsetText(const AppLocalizations& l10n) const;
  std::string referenceText(const AppLocalizations& l10n) const;
  // "before"/"after" and "Fajr"/"Sunrise", as stored and reported.
  std::string directionName() const;
  std::string referenceName() const;
  // The offset from the window's Fajr this configuration stands for.
  int64_t signedMinutes() const { return direction == PreFajrDirection::before ? -minutes : minutes; }
  bool operator==(const AlarmConfig&) const = default;
};

// The configuration an offset stands for: sunrise-relative when nearer sunrise (within the
// window), else relative to Fajr.
AlarmConfig configForOffset(int64_t offsetMinutes, const std::optional<AlarmSliderBounds>& bounds);

// What the preference store holds.
struct StoredFajrAlarm {
  bool enabled = false;
  bool adhanSound = true;
  std::optional<AlarmConfig> config;           // when enabled
  std::optional<core::DateTime> alarmTime;     // local
};
// Throws core::StateError("SharedPrefs not initialized") without a store.
StoredFajrAlarm loadFajrAlarm();
runtime::Future<void> saveFajrAlarm(const core::DateTime& alarmTime, const AlarmConfig& config, bool adhanSound);
runtime::Future<void> clearFajrAlarm();

// Calendar days from today's date to the time's date (a 23-hour day still counts as one).
int64_t daysFromToday(const core::DateTime& time, const core::DateTime& now);
// "--:--" without a time; "HH:mm" or "h:mm".
std::string formatAlarmTime(const std::optional<core::DateTime>& time, bool twentyFourHour);
// The 24-hour flag: the debug override when set, else the manager's setting.
bool alarmUses24Hour(const PrayerTimeManager& prayers);
// The hint of a preview's failure reason ("tooCloseToSunrise", "prayerDataUnavailable", other).
std::string invalidHintText(const std::string& reason, const AppLocalizations& l10n);

}  // namespace tessarin
