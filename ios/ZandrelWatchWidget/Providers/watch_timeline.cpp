#include "ios/ZandrelWatchWidget/Providers/watch_timeline.h"

#include <algorithm>

#include "ios/Shared/Style/day_helpers.h"

namespace ios::watch {

std::optional<core::DateTime> nextOccurrence(const PrayerTimeManager& schedule, Prayer prayer, const core::DateTime& t) {
  auto time = schedule.getAllPrayerTimes(t)[index(prayer)];
  if (time && *time <= t) time = schedule.getAllPrayerTimes(t + core::Duration::seconds(86400))[index(prayer)];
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
