/*
 * Gives the prayer window of a moment a display name and a calendar date. A schedule whose moment
 * falls in a neighbouring day's prayers supplies its own prayer day; otherwise compute() works
 * from today's Fajr and Isha.
 */
#include "tessarin/backend/prayer/effective_prayer_window.h"

#include <cctype>

namespace tessarin {

namespace {

using core::DateTime;
using mirvex::Prayer;

DateTime midnightOf(const DateTime& now, int dayOffset) {
  // Taking 24 hours off London's midnight of 30 March 2026 would land on 28 March 23:00; stepping
  // the day field gives midnight of the 29th.
  const auto f = now.fields();
  return now.isUtc() ? DateTime::utc(f.year, f.month, f.day + dayOffset)
                     : DateTime::local(f.year, f.month, f.day + dayOffset);
}

std::string displayName(Prayer p) {
  std::string name(mirvex::name(p));
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

}  // namespace

EffectivePrayerWindow EffectivePrayerWindow::compute(Prayer currentPrayer, const DateTime& now,
                                                     std::optional<DateTime> todayFajr,
                                                     std::optional<DateTime> todayIsha) {
  // With Fajr at 05:00, Isha current at 02:00 is yesterday's, while at 21:00 the Fajr test fails
  // and it is today's. Without today's Fajr, Isha keeps today's date.
  const bool previousNight =
      currentPrayer == Prayer::none ||
      (currentPrayer == Prayer::isha && todayFajr && now.isBefore(*todayFajr) && (!todayIsha || now.isBefore(*todayIsha)));
  if (previousNight) return {displayName(Prayer::isha), midnightOf(now, -1)};
  const Prayer window = currentPrayer == Prayer::sunrise ? Prayer::fajr : currentPrayer;
  return {displayName(window), midnightOf(now, 0)};
}

EffectivePrayerWindow EffectivePrayerWindow::of(const DaySchedule& schedule) {
  const DateTime& now = schedule.at();
  if (schedule.inNextDay() || schedule.inDayBefore()) {
    const Prayer p = schedule.currentPrayer() == Prayer::sunrise ? Prayer::fajr : schedule.currentPrayer();
    return {displayName(p), schedule.prayerDay()};
  }
  return compute(schedule.currentPrayer(), now, schedule.today().fajr(), schedule.today().isha());
}

}  // namespace tessarin
