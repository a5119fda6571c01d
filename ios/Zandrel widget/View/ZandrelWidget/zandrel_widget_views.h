#pragma once
// The main widget's views: the router by family, the medium home-screen widget (the next
// prayer on a half ellipse over the five obligatory prayers, the current one marked; its
// accented variant from system 18), the circular and the inline lock-screen widgets.

#include "ios/Shared/tracker_data.h"
#include "ui/widgets/framework.h"

namespace ios {

// The next prayer's time the medium and circular views show: the entry's, else an hour after
// the entry's date; the inline view's: the entry's, else the entry's date.
core::DateTime mainWidgetNextTime(const PrayerTimeEntry& entry);
core::DateTime inlineWidgetNextTime(const PrayerTimeEntry& entry);

class ZandrelWidgetEntryView : public ui::StatelessWidget {
 public:
  explicit ZandrelWidgetEntryView(PrayerTimeEntry entry) : entry(std::move(entry)) {}
  PrayerTimeEntry entry;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class MediumZandrelHomeWidget : public ui::StatelessWidget {
 public:
  // `accentedVariant`: the system-18 view, which hands the tint to the crescent and the row.
  MediumZandrelHomeWidget(PrayerTimeEntry entry, bool accentedVariant)
      : entry(std::move(entry)), accentedVariant(accentedVariant) {}
  PrayerTimeEntry entry;
  bool accentedVariant;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class CircularLockScreenWidget : public ui::StatelessWidget {
 public:
  explicit CircularLockScreenWidget(PrayerTimeEntry entry) : entry(std::move(entry)) {}
  PrayerTimeEntry entry;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class ZandrelInlineWidgetEntryView : public ui::StatelessWidget {
 public:
  explicit ZandrelInlineWidgetEntryView(PrayerTimeEntry entry) : entry(std::move(entry)) {}
  PrayerTimeEntry entry;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace ios
