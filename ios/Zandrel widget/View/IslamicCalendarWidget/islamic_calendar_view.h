#pragma once
// The one-line Hijri date of the lock screen: today's Umm al-Qura day and month, the next day
// from Maghrib on.

#include "ios/Shared/tracker_data.h"
#include "ui/widgets/framework.h"

namespace ios {

class IslamicCalendarWidgetEntryView : public ui::StatelessWidget {
 public:
  explicit IslamicCalendarWidgetEntryView(PrayerTimeEntry entry) : entry(std::move(entry)) {}
  PrayerTimeEntry entry;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace ios
