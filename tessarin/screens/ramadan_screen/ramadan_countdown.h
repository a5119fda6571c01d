#pragma once
// The Ramadan tab's arithmetic: which part of the fasting day now is in, what is left of it and
// how far it has come, and the length of the day's fast. Pure functions of the times given, so
// the screen, its tests and the benchmark share them.

#include <cstdint>
#include <optional>
#include <string>

#include "core/date_time.h"

namespace tessarin {

class AppLocalizations;

enum class FastingPhase {
  fasting,     // Fajr to Maghrib: until Iftar
  evening,     // Maghrib to midnight: until tomorrow's Fajr
  smallHours,  // midnight to Fajr: until today's Fajr
  none,        // exactly at a boundary, or times out of order
};

struct FastingCountdown {
  FastingPhase phase = FastingPhase::none;
  core::DateTime start, end;
  int64_t hoursLeft = 0;    // whole hours, truncated
  int64_t minutesLeft = 0;  // whole minutes past the hours, 0..59
  double progress = 100;    // 0..100; 100 in the "none" phase
};

// The four times of the countdown; none when any is missing.
struct FastingTimes {
  std::optional<core::DateTime> todayFajr, todayMaghrib, tomorrowFajr, yesterdayMaghrib;
};

// None when a time is missing (the card is then empty). Comparisons are strict; the first
// phase that matches wins.
std::optional<FastingCountdown> fastingCountdown(const core::DateTime& now, const FastingTimes& times);

// "6 HRS 0 MINS LEFT" / "59 MINS LEFT" (plain decimal numbers, never rounded up).
std::string formatRemainingTime(const AppLocalizations& l10n, const FastingCountdown& countdown);
// "UNTIL IFTAR", "UNTIL FAJR" or "Invalid Time".
std::string fastingPhaseLabel(const AppLocalizations& l10n, FastingPhase phase);
// "13 HR 0 MINS", or "Not available" when either time is missing.
std::string fastDurationText(const AppLocalizations& l10n, const std::optional<core::DateTime>& fajr,
                             const std::optional<core::DateTime>& maghrib);
// "05:03" (24-hour) or "5:03 AM" in the app's default locale; "Not available" when missing.
std::string fastingTimeText(const AppLocalizations& l10n, const std::optional<core::DateTime>& time, bool militaryTime);

}  // namespace tessarin
