#include "ios/ZandrelWatchWidget/Providers/watch_timeline.h"

#include <algorithm>

#include "core/errors.h"
#include "ios/Shared/Style/day_helpers.h"
#include "mirvex/src/rules/day_hop.h"
#include "mirvex/src/rules/fajr_before_midnight.h"

namespace ios::watch {

namespace {

// The prayer's time in the schedule's list of the day `days` calendar days from `t`'s.
std::optional<core::DateTime> timeOn(const PrayerTimeManager& schedule, Prayer prayer,
                                     const core::DateTime& t, int days) {
  return schedule.getAllPrayerTimes(addingDays(t, days))[index(prayer)];
}

// The same, none where that day is beyond the calendar's reach (as for the schedule's own days).
std::optional<core::DateTime> timeWithinReach(const PrayerTimeManager& schedule, Prayer prayer,
                                              const core::DateTime& t, int days) {
  try {
    return timeOn(schedule, prayer, t, days);
  } catch (const core::ArgumentError&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<core::DateTime> nextOccurrence(const PrayerTimeManager& schedule, Prayer prayer, const core::DateTime& t) {
  // Still in the day before's prayers (its Maghrib or Isha after midnight far north): that day's.
  if (const auto before = schedule.nextInDayBefore(prayer, t)) return before;
  auto time = schedule.getAllPrayerTimes(t)[index(prayer)];
  // A time already passed comes on the next calendar day, or the day after where the next day's
  // own began before midnight; a missing one stays missing.
  if (time && mirvex::day_hop::nextFromDayAfter(time, t)) time = timeWithinReach(schedule, prayer, t, 1);
  return mirvex::fajr_before_midnight::nextTime(
      time, t, [&] { return timeOn(schedule, prayer, t, 2); }, logUnansweredDay);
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
