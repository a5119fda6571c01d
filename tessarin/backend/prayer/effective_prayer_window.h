#pragma once
// The prayer window a moment belongs to, for the app-blocking shield and the tracker: the
// hours after midnight still belong to the previous night's Isha.

#include <optional>
#include <string>

#include "core/date_time.h"
#include "mirvex/src/prayer_times.h"
#include "tessarin/backend/prayer/day_schedule.h"

namespace tessarin {

struct EffectivePrayerWindow {
  std::string prayerName;  // "Fajr", "Dhuhr", "Asr", "Maghrib" or "Isha"
  core::DateTime date;     // midnight of the window's calendar day, in the zone `now` is read in

  // Before Fajr (current prayer none), or in Isha's hours before today's Fajr (and before
  // today's Isha when it is known): Isha of the day before. Otherwise the current prayer today,
  // sunrise counting as Fajr. The day before is a calendar day, not 24 hours.
  static EffectivePrayerWindow compute(mirvex::Prayer currentPrayer, const core::DateTime& now,
                                       std::optional<core::DateTime> todayFajr, std::optional<core::DateTime> todayIsha);

  // The window of the schedule's moment; from tomorrow's Fajr begun before midnight, tomorrow's
  // Fajr; until yesterday's Isha begun after midnight, yesterday's Maghrib.
  static EffectivePrayerWindow of(const DaySchedule& schedule);

  bool operator==(const EffectivePrayerWindow&) const = default;
};

}  // namespace tessarin
