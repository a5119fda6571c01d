#pragma once
// The today's-prayers complication's provider ("TodaysPrayersWidget"): the day's times, the
// prayer in force and the next one with its time, the city and whether the watch knows where
// it is; an entry for now and one at each later prayer of the day (in table order).

#include <memory>
#include <string>
#include <vector>

#include "ios/Shared/Providers/widget_kit.h"
#include "ios/Shared/prayer_time_manager.h"
#include "ios/ZandrelWatchWidget/watch_entries.h"
#include "ios/ZandrelWatchWidget/widget_location_manager.h"
#include "runtime/future.h"

namespace ios::watch {

// Now, six absent times, Dhuhr in force, Asr in an hour, "Location".
WatchWidgetEntry todaysPrayersFallbackEntry(bool isLocationFound);

class WatchWidgetProvider {
 public:
  explicit WatchWidgetProvider(std::shared_ptr<WidgetLocationManager> locationManager)
      : locationManager(std::move(locationManager)) {}
  std::shared_ptr<WidgetLocationManager> locationManager;

  WatchWidgetEntry placeholder(const TimelineContext& context) const;
  WatchWidgetEntry getSnapshot(const TimelineContext& context) const;
  // Done at once without a record; else once the city is resolved.
  runtime::Future<Timeline<WatchWidgetEntry>> getTimeline(TimelineContext context) const;

  // The entry of a moment: `schedule`'s times and prayers, the next time from the shared one.
  static WatchWidgetEntry entryAt(const core::DateTime& t, const PrayerTimeManager& schedule, const std::string& city,
                                  bool isLocationFound);
  // The entries at the prayers after the one in force at `now`, in table order, unsorted.
  static std::vector<WatchWidgetEntry> makeLaterEntries(const std::string& city, const PrayerTimeManager& schedule,
                                                        bool isLocationFound, const core::DateTime& now);
};

}  // namespace ios::watch
