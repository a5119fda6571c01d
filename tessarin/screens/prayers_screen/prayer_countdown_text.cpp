/*
 * Chooses the words for the current prayer and the countdown: a prayer index becomes a catalogue
 * name, and a duration becomes one of four phrases.
 */
#include "tessarin/screens/prayers_screen/prayer_countdown_text.h"

#include <algorithm>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/calendar/calendar_date_text.h"

namespace tessarin {
namespace {

std::string sixNames(const AppLocalizations& l10n, int i) {
  switch (i) {
    case 0: return l10n.fajr();
    case 1: return l10n.sunrise();
    case 2: return l10n.dhuhr();
    case 3: return l10n.asr();
    case 4: return l10n.maghrib();
    default: return l10n.isha();
  }
}

}  // namespace

int CurrentPrayerName::indexFor(int l, const core::DateTime& sunrise, const core::DateTime& now) {
  if (l < 1) return 5;
  // Whole minutes count: 14 min 59 s after sunrise is 14 and still gives 1, while 15 min gives
  // kDuha.
  if (l == 2) return (now - sunrise).inMinutes() >= 15 ? kDuha : 1;
  return std::min(l - 1, 5);
}

std::string CurrentPrayerName::text(const AppLocalizations& l10n, int index) {
  return index == kDuha ? l10n.duha() : sixNames(l10n, index);
}

std::string countdownPrayerName(const AppLocalizations& l10n, int nextPrayerIndex) {
  // The manager counts from 1, the names from 0: 4 becomes 3, Asr.
  return sixNames(l10n, std::max(0, nextPrayerIndex - 1));
}

std::string prayerCountdownText(const AppLocalizations& l10n, core::Duration remaining, const std::string& name) {
  // m is the total in minutes, not the remainder: 3 h 5 min gives h = 3 and m = 185, and 185 - 180
  // leaves 5.
  int64_t h = remaining.inHours(), m = remaining.inMinutes();
  std::string text;
  if (h < 1 && m < 1) {
    text = l10n.prayerCountdownSeconds(remaining.inSeconds(), name);
  } else if (h < 1) {
    text = l10n.prayerCountdownMinutes(m, name);
  } else if (m - 60 * h < 1) {
    text = l10n.prayerCountdownHours(h, name);
  } else {
    text = l10n.prayerCountdownHoursMinutes(h, m - 60 * h, name);
  }
  // Runs on the finished phrase, so the numbers already filled in are converted too.
  return localizeCalendarDigitsForLanguage(l10n.localeName, text);
}

}  // namespace tessarin
