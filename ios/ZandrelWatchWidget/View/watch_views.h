#pragma once
// The watch's own complication views: the next prayer's code above its time (circular), the
// day's five prayers under a countdown and the city (rectangular), and the wave's router by
// family. They hold no state; each draws one entry in the environment's locale, direction and
// always-on dimming.

#include "ios/Shared/tracker_data.h"
#include "ios/ZandrelWatchWidget/watch_entries.h"
#include "ui/widgets/framework.h"

namespace ios::watch {

class NextPrayerTimeWidgetEntryView : public ui::StatelessWidget {
 public:
  explicit NextPrayerTimeWidgetEntryView(NextPrayerTimeEntry entry) : entry(std::move(entry)) {}
  NextPrayerTimeEntry entry;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class TodaysPrayersEntryView : public ui::StatelessWidget {
 public:
  explicit TodaysPrayersEntryView(WatchWidgetEntry entry) : entry(std::move(entry)) {}
  WatchWidgetEntry entry;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // How a prayer's column is drawn: emphasised (the prayer in force), dimmed (passed at the
  // entry's moment), or plain.
  enum class ColumnStyle { emphasised, dimmed, plain };
  static ColumnStyle columnStyle(const WatchWidgetEntry& entry, Prayer prayer);
};

// Circular: the small wave; any other family: the full wave in white on the catalogue's
// "waveProgressBarBackground", 7-point dots, a 2-point line, the day from sunrise − 900 s.
class WaveWatchWidgetRouter : public ui::StatelessWidget {
 public:
  explicit WaveWatchWidgetRouter(PrayerTimeEntry entry) : entry(std::move(entry)) {}
  PrayerTimeEntry entry;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace ios::watch
