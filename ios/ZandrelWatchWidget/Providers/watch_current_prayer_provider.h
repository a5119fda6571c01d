#pragma once
// The phone's current-prayer and tracker-grid providers as the watch builds them: the record of
// the watch's session, the watch's shared schedule, entries off the lock screen, a render
// record for every run that is not a preview; the current-prayer timeline first gives the watch
// up to 3 s to find where it is.

#include <memory>

#include "ios/Shared/Providers/current_prayer_widget_provider.h"
#include "ios/Zandrel widget/Providers/prayer_tracker_widget_provider.h"
#include "ios/ZandrelWatchWidget/widget_location_manager.h"
#include "runtime/future.h"

namespace ios::watch {

class CurrentPrayerWidgetProvider {
 public:
  static constexpr core::Duration kLocationWait = core::Duration::seconds(3);

  CurrentPrayerWidgetProvider(ComplicationKind kind, std::shared_ptr<WidgetLocationManager> locationManager)
      : kind(kind), locationManager(std::move(locationManager)), shared_(kind, false) {}
  ComplicationKind kind;
  std::shared_ptr<WidgetLocationManager> locationManager;

  CurrentPrayerCountdownEntry placeholder(const TimelineContext& context) const;
  CurrentPrayerCountdownEntry getSnapshot(const TimelineContext& context) const;
  // Done at once in a preview or without a record; else at most 3 s later on the loop's clock.
  // A location request still pending then goes on and serves later runs.
  runtime::Future<Timeline<CurrentPrayerCountdownEntry>> getTimeline(TimelineContext context) const;

 private:
  ios::CurrentPrayerWidgetProvider shared_;  // the phone's entry rules, off the lock screen
};

class WatchPrayerTrackerWidgetProvider {
 public:
  PrayerTrackerEntry placeholder(const TimelineContext& context) const;
  PrayerTrackerEntry getSnapshot(const TimelineContext& context) const;
  Timeline<PrayerTrackerEntry> getTimeline(const TimelineContext& context) const;

 private:
  PrayerTrackerWidgetProvider shared_{watchTrackerSource()};
  static TrackerRecordSource watchTrackerSource();
};

}  // namespace ios::watch
