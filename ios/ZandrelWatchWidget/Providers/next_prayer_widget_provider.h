#pragma once
// The next-prayer complication's provider ("NextPrayerTimeWidget"): the prayer after the one in
// force and its next time, for now and at each later prayer of the day (in table order; a later
// prayer without a time is skipped). Each request reads the session afresh and builds its own
// schedule; the process-wide one is not used.

#include <memory>
#include <vector>

#include "ios/Shared/Providers/widget_kit.h"
#include "ios/Shared/prayer_time_manager.h"
#include "ios/ZandrelWatchWidget/watch_entries.h"
#include "ios/ZandrelWatchWidget/widget_location_manager.h"
#include "runtime/future.h"

namespace ios::watch {

// Now, Dhuhr in an hour, no toggles.
NextPrayerTimeEntry nextPrayerFallbackEntry();

class NextPrayerWidgetProvider {
 public:
  explicit NextPrayerWidgetProvider(std::shared_ptr<WidgetLocationManager> locationManager)
      : locationManager(std::move(locationManager)) {}
  std::shared_ptr<WidgetLocationManager> locationManager;

  NextPrayerTimeEntry placeholder(const TimelineContext& context) const;
  NextPrayerTimeEntry getSnapshot(const TimelineContext& context) const;
  // Done at once without a record; else after a location request.
  runtime::Future<Timeline<NextPrayerTimeEntry>> getTimeline(TimelineContext context) const;

  static NextPrayerTimeEntry makeNextPrayerEntry(const PrayerTimeManager& schedule);
  static std::vector<NextPrayerTimeEntry> makeUpcomingNextPrayerEntries(const PrayerTimeManager& schedule);
};

}  // namespace ios::watch
