#pragma once
// The Hijri day at a moment, the one answer every Hijri line, check and sheet of the app reads.
// The Hijri day begins at Maghrib: read on the prayer day (DaySchedule), the moment is in the
// Hijri day of the prayer day's Gregorian date until that day's Maghrib, and from its Maghrib
// (the current prayer Maghrib or Isha) in the next date's. So from tomorrow's Fajr begun before
// midnight (Uelen in June) the moment is in tomorrow's own Hijri day, and the coming one is the
// day after's.

#include "core/date_time.h"
#include "tessarin/backend/prayer/day_schedule.h"

namespace tessarin {

struct HijriDayAt {
  core::DateTime prayerDay;   // local midnight of the prayer day
  bool islamicNight = false;  // the prayer day's current prayer is Maghrib or Isha

  static HijriDayAt of(const DaySchedule& schedule);
  // Without prayer times (no place yet): the calendar day of `now`, never night.
  static HijriDayAt withoutTimes(const core::DateTime& now);

  // Local midnight of the Gregorian date whose Hijri date the moment is in: the prayer day's,
  // the day after's at night.
  core::DateTime day() const;
  // Whether the moment is past the Maghrib of `date` (a local midnight a screen counts its
  // pages from), in the Hijri day that began then: the "after Maghrib" of a caller's today.
  bool isEveningOf(const core::DateTime& date) const;

  bool operator==(const HijriDayAt&) const = default;
};

}  // namespace tessarin
