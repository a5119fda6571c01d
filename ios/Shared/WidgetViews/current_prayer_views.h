#pragma once
// The current-prayer accessory widgets (phone and watch): the countdown (the prayer's name
// over a timer on the circle, one line inline) and the progress ring that drains over the
// prayer's period with its three-letter name inside.

#include "ios/Shared/Providers/current_prayer_widget_provider.h"
#include "ui/widgets/framework.h"

namespace ios {

// What every countdown counts to: the next prayer's time, else the entry's date.
core::DateTime countdownTarget(const CurrentPrayerCountdownEntry& entry);

class CurrentPrayerCountdownEntryView : public ui::StatelessWidget {
 public:
  explicit CurrentPrayerCountdownEntryView(CurrentPrayerCountdownEntry entry) : entry(std::move(entry)) {}
  CurrentPrayerCountdownEntry entry;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class CurrentPrayerCountdownInlineView : public ui::StatelessWidget {
 public:
  explicit CurrentPrayerCountdownInlineView(CurrentPrayerCountdownEntry entry) : entry(std::move(entry)) {}
  CurrentPrayerCountdownEntry entry;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class CurrentPrayerProgressEntryView : public ui::StatelessWidget {
 public:
  explicit CurrentPrayerProgressEntryView(CurrentPrayerCountdownEntry entry) : entry(std::move(entry)) {}
  CurrentPrayerCountdownEntry entry;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace ios
