#pragma once
// The words at the top of the prayers screen: which prayer is current, and how long until the
// next one.

#include <array>
#include <string>

#include "core/date_time.h"
#include "core/duration.h"

namespace tessarin {

class AppLocalizations;

// The label's name index into [fajr, sunrise, dhuhr, asr, maghrib, isha], or kDuha: before
// Fajr (0) Isha; sunrise reads Duha once 15 whole minutes have passed since today's sunrise.
// The list's expanded view and both-Asr rows play no part.
struct CurrentPrayerName {
  static constexpr int kDuha = 6;
  static int indexFor(int currentPrayerIndex, const core::DateTime& todaysSunrise, const core::DateTime& now);
  static std::string text(const AppLocalizations& l10n, int index);
};

// `remaining` in the seconds, minutes, hours or hours-and-minutes form (whole units, truncated
// toward zero) with the prayer's name; then the digits of an Arabic catalogue.
std::string prayerCountdownText(const AppLocalizations& l10n, core::Duration remaining, const std::string& prayerName);

// The next prayer's name for the manager's next index (0 after Isha counts as Fajr).
std::string countdownPrayerName(const AppLocalizations& l10n, int nextPrayerIndex);

}  // namespace tessarin
