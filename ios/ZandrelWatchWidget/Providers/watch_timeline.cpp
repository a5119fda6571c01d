#include "ios/ZandrelWatchWidget/Providers/watch_timeline.h"

#include <algorithm>

#include "ios/Shared/Style/day_helpers.h"
#include "mirvex/src/rules/day_hop.h"

namespace ios::watch {

std::optional<core::DateTime> nextOccurrence(const PrayerTimeManager& schedule, Prayer prayer, const core::DateTime& t) {
  auto time = schedule.getAllPrayerTimes(t)[index(prayer)];
  // The evening before's, when it is still ahead (a Maghrib or Isha after midnight far north).
  try {
    if (const auto before = schedule.getAllPrayerTimes(addingDays(t, -1))[index(prayer)]; before && t < *before) {
      return before;
    }
  } catch (const std::exception&) {
  }
  // A time already passed comes tomorrow, on the next calendar day, or the day after where the
  // next day's own began before midnight (Uelen in June); a missing one stays missing.
  for (int days = 1; days <= 2 && time && mirvex::day_hop::nextFromDayAfter(time, t); ++days) {
    try {
      time = schedule.getAllPrayerTimes(addingDays(t, days))[index(prayer)];
    } catch (const std::exception&) {
      time.reset();  // beyond the calendar's reach
    }
  }
  return time;
}

TimelineReloadPolicy atEndUnlessPassed(const core::DateTime& lastEntryDate,
                                       const std::optional<core::DateTime>& firstNextPrayerTime,
                                       const core::DateTime& now) {
  if (lastEntryDate > now) return TimelineReloadPolicy::atEnd();
  const auto midnight = startOfDayAfter(now);
  auto reload = firstNextPrayerTime && *firstNextPrayerTime > now ? std::min(*firstNextPrayerTime, midnight) : midnight;
  return TimelineReloadPolicy::after(reload);
}

}  // namespace ios::watch
