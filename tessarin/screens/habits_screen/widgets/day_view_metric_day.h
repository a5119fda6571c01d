#pragma once
// One day ring of the tracker's seven-day rows (the trend card, the celebration's week, the
// tutorials' previews): a peach ring over a faint track, the weekday's initial in its middle.
// Unless every label is to stay white, the initial of today's weekday is peach.

#include <string>

#include "ui/widgets/framework.h"

namespace tessarin {

class DayViewMetricDay : public ui::StatelessWidget {
 public:
  struct Args {
    int weekday = 1;  // 1 Monday … 7 Sunday
    double progress = 0;
    std::string label;
    bool allWhiteLabels = false;
    ui::Key key{};
  };
  explicit DayViewMetricDay(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // 9 % of the safe screen width (of 393 design units in landscape).
  static double diameterFor(ui::BuildContext& context);
};

}  // namespace tessarin
