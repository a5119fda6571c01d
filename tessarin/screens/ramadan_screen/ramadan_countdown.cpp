/*
 * Works out where the current moment lies between Fajr and Maghrib and turns the result into the
 * texts of the Ramadan tab. fastingCountdown picks a phase with its start and end and derives the
 * time left and the progress from those two; formatRemainingTime and fastingPhaseLabel then put
 * that result into words. The other two functions format given times directly and do not depend on
 * the countdown. No state is kept between calls.
 */
#include "tessarin/screens/ramadan_screen/ramadan_countdown.h"

#include <algorithm>

#include "platform/intl.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/day_key_helper.h"

namespace tessarin {

using core::DateTime;

std::optional<FastingCountdown> fastingCountdown(const DateTime& now, const FastingTimes& t) {
  // All four times are required up front, though a phase uses only two of them; the dereferences
  // below rely on this.
  if (!t.todayFajr || !t.todayMaghrib || !t.tomorrowFajr || !t.yesterdayMaghrib) return std::nullopt;
  DateTime midnightToday = localMidnightOf(now);
  DateTime midnightTomorrow = addCalendarDays(midnightToday, 1);
  FastingCountdown c;
  if (now.isAfter(*t.todayFajr) && now.isBefore(*t.todayMaghrib)) {
    c.phase = FastingPhase::fasting;
    c.start = *t.todayFajr;
    c.end = *t.todayMaghrib;
  } else if (now.isAfter(*t.todayMaghrib) && now.isBefore(midnightTomorrow)) {
    c.phase = FastingPhase::evening;
    c.start = *t.todayMaghrib;
    c.end = *t.tomorrowFajr;
  } else if (now.isAfter(midnightToday) && now.isBefore(*t.todayFajr)) {
    // Past midnight the caller's times belong to the new day, so the night's start is now
    // yesterday's Maghrib and its end today's Fajr. The bar therefore carries on from the evening
    // instead of starting again.
    c.phase = FastingPhase::smallHours;
    c.start = *t.yesterdayMaghrib;
    c.end = *t.todayFajr;
  } else {
    c.phase = FastingPhase::none;
    // Equal ends make the time left zero.
    c.start = c.end = now;
  }
  // With 6 h 4 min 30 s left, inHours gives 6 and inMinutes gives 364, and 364 % 60 leaves 4.
  core::Duration left = c.end - now;
  c.hoursLeft = left.inHours();
  c.minutesLeft = left.inMinutes() % 60;
  if (c.phase == FastingPhase::none) {
    c.progress = 100;
  } else {
    // Both spans are whole minutes, divided as doubles to keep the fraction: 390 minutes into a
    // fast of 780 give 50.
    int64_t elapsed = (now - c.start).inMinutes();
    int64_t total = (c.end - c.start).inMinutes();
    // A fast shorter than a minute has no measurable share: the bar is full.
    c.progress = total == 0 ? 100 : std::clamp(double(elapsed) / double(total) * 100, 0.0, 100.0);
  }
  return c;
}

std::string formatRemainingTime(const AppLocalizations& l10n, const FastingCountdown& c) {
  // In the last minute this reads as 0 minutes, because the seconds were cut off earlier.
  if (c.hoursLeft < 1) return l10n.ramadanMinutesLeft(std::to_string(c.minutesLeft));
  return l10n.ramadanHoursMinutesLeft(std::to_string(c.hoursLeft), std::to_string(c.minutesLeft));
}

std::string fastingPhaseLabel(const AppLocalizations& l10n, FastingPhase phase) {
  switch (phase) {
    case FastingPhase::fasting:
      return l10n.ramadanUntilIftar();
    // Both parts of the night count down to a Fajr, so they share one label.
    case FastingPhase::evening:
    case FastingPhase::smallHours:
      return l10n.ramadanUntilFajr();
    case FastingPhase::none:
      break;
  }
  return l10n.ramadanInvalidTime();
}

std::string fastDurationText(const AppLocalizations& l10n, const std::optional<DateTime>& fajr,
                             const std::optional<DateTime>& maghrib) {
  if (!fajr || !maghrib) return l10n.notAvailable();
  // From 05:10 to 18:25 is 795 minutes: 13 whole hours, and 795 % 60 leaves 15.
  core::Duration d = *maghrib - *fajr;
  return l10n.ramadanFastingDuration(std::to_string(d.inHours()), std::to_string(d.inMinutes() % 60));
}

std::string fastingTimeText(const AppLocalizations& l10n, const std::optional<DateTime>& time, bool militaryTime) {
  if (!time) return l10n.notAvailable();
  // The pattern and the digits follow the app's formatting locale; l10n supplies only the text for
  // a missing time.
  std::string locale = FormattingLocale::defaultLocale();
  return platform::DateFormat::pattern(militaryTime ? "HH:mm" : "h:mm a", locale, FormattingLocale::digitsFor(locale))
      .format(*time);
}

}  // namespace tessarin
