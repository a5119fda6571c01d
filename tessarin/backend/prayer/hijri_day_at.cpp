/*
 * Turns a schedule's prayer day and current prayer into the Gregorian date whose Hijri date
 * applies.
 */
#include "tessarin/backend/prayer/hijri_day_at.h"

#include "tessarin/utils/day_key_helper.h"

namespace tessarin {

HijriDayAt HijriDayAt::of(const DaySchedule& schedule) {
  const mirvex::Prayer p = schedule.currentPrayer();
  return {schedule.prayerDay(), p == mirvex::Prayer::maghrib || p == mirvex::Prayer::isha};
}

HijriDayAt HijriDayAt::withoutTimes(const core::DateTime& now) { return {localMidnightOf(now.toLocal()), false}; }

core::DateTime HijriDayAt::day() const { return addCalendarDays(prayerDay, islamicNight ? 1 : 0); }

bool HijriDayAt::isEveningOf(const core::DateTime& date) const {
  // At night on the 10th, day() is the 11th: one day past the 10th, so true; none past the 11th,
  // so false.
  return calendarDaysUntil(localMidnightOf(date.toLocal()), day()) > 0;
}

}  // namespace tessarin
