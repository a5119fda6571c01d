#pragma once
// The prayer windows the push-registry service may show the reminder Live Activity in: each
// prayer of a day from its time to the next prayer's (Isha to the next day's Fajr; sunrise
// never starts one), for yesterday, today and the next two days, each under its list's own
// date (the day the log-prayer intent records it on).

#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "tessarin/models/prayer_tracking.h"

namespace tessarin {

class PrayerTimeManager;

struct DailyPrayerTimes {
  core::DateTime fajr, sunrise, dhuhr, asr, maghrib, isha;
};

struct PrayerWindow {
  std::string day;  // "2026-01-05"
  PrayerName prayer = PrayerName::fajr;
  core::DateTime start, end;
  // {"day", "prayer", "window_start", "window_end"}: whole seconds, the fraction dropped.
  core::Json toJson() const;
};

// The local calendar date of the moment, "YYYY-MM-DD".
std::string dayStringFor(const core::DateTime& moment);
// The local midnight of a day text; none unless it is a real "YYYY-MM-DD" date.
std::optional<core::DateTime> parseDayString(const std::string& day);

// Yesterday, today and the next three days, as calendar days (errors of the manager pass on).
std::vector<DailyPrayerTimes> daysFromManager(const PrayerTimeManager& manager);
// Windows of every day but the last, which only gives the next morning's Fajr; only those that
// end after they start.
std::vector<PrayerWindow> buildPrayerWindows(const std::vector<DailyPrayerTimes>& days);
// The window holding `now`, else the next to start, else none.
std::optional<PrayerWindow> currentOrNextWindow(const std::vector<DailyPrayerTimes>& days, const core::DateTime& now);

}  // namespace tessarin
