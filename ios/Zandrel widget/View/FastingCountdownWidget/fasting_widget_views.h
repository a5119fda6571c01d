#pragma once
// The fasting countdown widget in three families: the medium widget (target and city, the
// countdown over a bar, the Hijri date), and the circular and rectangular lock-screen
// accessories. Every phase, window and caption comes from the entry's helpers.

#include <string>

#include "ios/Zandrel widget/View/FastingCountdownWidget/fasting_widget_provider.h"
#include "ui/widgets/framework.h"

namespace ios {

// "zandrel://settings" out of sync, "zandrel://iftar" at Iftar time, else "zandrel://ramadan".
std::string fastingWidgetURL(const FastingWidgetEntry& entry);
// Whether a display reads the entry as having nothing to count down: out of sync, or an empty
// window (the entry's own tomorrow's Fajr has passed, or a time is absent).
bool fastingShowsNoData(const FastingWidgetEntry& entry);
// The header's items (the widget's and the Ramadan activity's): the crescent, what to do or
// the target with its time, a flexible space, the location symbol and the city.
ui::WidgetList fastingHeaderItems(ui::BuildContext& context, const FastingWidgetEntry& entry, double fontSize,
                                  double builtInTextPadding);

class FastingCountDownWidgetView : public ui::StatelessWidget {
 public:
  explicit FastingCountDownWidgetView(FastingWidgetEntry entry, double fontSize = 16, double builtInTextPadding = 5)
      : entry(std::move(entry)), fontSize(fontSize), builtInTextPadding(builtInTextPadding) {}
  FastingWidgetEntry entry;
  double fontSize, builtInTextPadding;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class FastingWidgetAccessoryCircular : public ui::StatelessWidget {
 public:
  explicit FastingWidgetAccessoryCircular(FastingWidgetEntry entry) : entry(std::move(entry)) {}
  FastingWidgetEntry entry;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class FastingWidgetAccessoryRectangular : public ui::StatelessWidget {
 public:
  FastingWidgetAccessoryRectangular(FastingWidgetEntry entry, double fontSize) : entry(std::move(entry)), fontSize(fontSize) {}
  FastingWidgetEntry entry;
  double fontSize;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace ios
