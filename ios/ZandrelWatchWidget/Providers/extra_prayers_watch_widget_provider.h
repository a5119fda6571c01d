#pragma once
// The watch wave's provider ("ZandrelWaveWatchWidget"): the phone wave provider's entries (now,
// every prayer and extra time of today and tomorrow, a quarter of an hour after each Fajr and
// Maghrib) filled by the watch's rules: the session's record and the watch's shared schedule,
// the day window from sunrise − 900 s, the Hijri day's turn from Maghrib + 900 s, the location
// as the watch knows it, never on the lock screen, a render record for every run.

#include <memory>

#include "ios/Zandrel widget/Providers/zandrel_widget_provider.h"
#include "ios/ZandrelWatchWidget/widget_location_manager.h"

namespace ios::watch {

class ExtraPrayersWatchWidgetProvider : public PrayerTimelineProvider {
 public:
  explicit ExtraPrayersWatchWidgetProvider(std::shared_ptr<WidgetLocationManager> locationManager)
      : PrayerTimelineProvider("ExtraPrayersWatchWidgetProvider", true), locationManager(std::move(locationManager)) {}
  std::shared_ptr<WidgetLocationManager> locationManager;

  PrayerTimeEntry placeholder(const TimelineContext& context) const;
  PrayerTimeEntry getSnapshot(const TimelineContext& context) const;
  Timeline<PrayerTimeEntry> getTimeline(const TimelineContext& context) const;

  PrayerTimeEntry getPrayerTimeEntry(const core::DateTime& d, const HostData& record, const TimelineContext& context,
                                     bool isPreview) const override;

  // The fixed entries: the gallery's ("London"), and the one without a record or a schedule.
  static PrayerTimeEntry previewEntry(DisplaySize size);
  static PrayerTimeEntry fallbackEntry(DisplaySize size, bool hasData);
};

}  // namespace ios::watch
