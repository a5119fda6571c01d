#include "ios/ZandrelWatchWidget/Providers/watch_timeline.h"

#include <algorithm>

#include "ios/Shared/Style/day_helpers.h"

namespace ios::watch {

std::vector<int> laterPrayerPositions(Prayer inForce) {
  switch (inForce) {
    case Prayer::fajr:
      return {1, 2, 3, 4, 5};
    case Prayer::sunrise:
      return {2, 3, 4, 5};
    case Prayer::dhuhr:
      return {3, 4, 5};
    case Prayer::asr:
      return {4, 5};
    case Prayer::maghrib:
      return {5};
    case Prayer::isha:
      return {0, 1, 2, 3, 4, 5};
    default:
      return {};
  }
}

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
