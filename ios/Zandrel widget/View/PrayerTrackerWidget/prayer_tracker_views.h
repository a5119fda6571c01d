#pragma once
// The two tracker widgets: the grid (a column of five squares per day, coloured by status)
// and the streak ring (the day's done prayers, a mark for the current one or the streak once
// all five are done, and a label).

#include <vector>

#include "ios/Zandrel widget/Providers/prayer_tracker_widget_provider.h"
#include "ui/widgets/framework.h"

namespace ios {

// --- the grid ---

// The grid's days, oldest first, ending at the entry's day: 5 on the small widget, else 12.
std::vector<core::DateTime> trackerGridDays(const PrayerTrackerEntry& entry, WidgetFamily family);
// A square's status: 0 without a detail, 1 for an excused day, else the detail's.
int64_t trackerSquareStatus(const PrayerTrackerEntry& entry, const core::DateTime& day, Prayer prayer);
// Whether today's square of the prayer is clear: it has not begun at the entry's moment.
bool trackerSquareIsClear(const PrayerTrackerEntry& entry, const core::DateTime& day, Prayer prayer);

class PrayerTrackerGridWidgetView : public ui::StatelessWidget {
 public:
  explicit PrayerTrackerGridWidgetView(PrayerTrackerEntry entry) : entry(std::move(entry)) {}
  PrayerTrackerEntry entry;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// --- the streak ring ---

struct TrackerStreakState {
  bool isBeforeFajr = false;
  core::DateTime trackerDay;
  int completedPrayerCount = 0;
  bool isDayComplete = false;
  bool isCurrentPrayerDone = false;
  static TrackerStreakState of(const PrayerTrackerEntry& entry);
};
// Done: on time, or an excused day.
bool trackerPrayerIsDone(const PrayerTrackerEntry& entry, const core::DateTime& day, Prayer prayer);
// The streak number's size: 16 less 1.25 a digit.
double streakFontSize(int64_t streak);

class PrayerTrackerStreaksWidgetEntryView : public ui::StatelessWidget {
 public:
  explicit PrayerTrackerStreaksWidgetEntryView(PrayerTrackerEntry entry) : entry(std::move(entry)) {}
  PrayerTrackerEntry entry;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace ios
