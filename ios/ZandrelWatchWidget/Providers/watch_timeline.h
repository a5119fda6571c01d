#pragma once
// What the watch providers share: the next occurrence of a prayer after a moment, and the reload
// of the timelines that the system would otherwise ask for again at once.

#include <optional>

#include "core/date_time.h"
#include "ios/Shared/Providers/widget_kit.h"
#include "ios/Shared/prayer.h"
#include "ios/Shared/prayer_time_manager.h"

namespace ios::watch {

// The prayer's slot in the schedule's list of `t`'s day; when that time is not later than `t`,
// the slot of the next day's list, or of the day after it where the next day's began before
// midnight (mirvex/src/rules/fajr_before_midnight.h; absent stays absent). The evening before's
// while it is still ahead.
std::optional<core::DateTime> nextOccurrence(const PrayerTimeManager& schedule, Prayer prayer, const core::DateTime& t);

// "At end" for a timeline whose last entry (in list order) lies after `now`. When none does (the
// evening's entries all passed, a single entry for now), "at end" would have the system ask again
// at once and again after that: such a timeline reloads instead at the first entry's next prayer
// time or the next midnight, whichever comes first.
TimelineReloadPolicy atEndUnlessPassed(const core::DateTime& lastEntryDate,
                                       const std::optional<core::DateTime>& firstNextPrayerTime,
                                       const core::DateTime& now);

}  // namespace ios::watch
