#pragma once
// The "7 DAY TREND" card: this calendar week, Monday to Sunday, as seven rings filled 0.2 for
// each prayer prayed on time or excused, the weekday's initial in each and today's in the
// accent. It shows what the app-wide tracker metrics hold (white labels and empty rings until
// they have loaded). Each ring is a DayViewMetricDay
// (widgets/day_view_metric_day.h), also drawn by the tutorials and the celebration.

#include <memory>
#include <string>
#include <vector>

#include "tessarin/screens/habits_screen/widgets/day_view_metric_day.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// The card's body: the title and the seven rings of `week` (none: loading).
ui::WidgetPtr dayViewMetricCard(ui::BuildContext& context, const std::vector<double>* week, bool loading,
                                ui::WidgetPtr marker);

class DayViewMetric : public ui::StatelessWidget {
 public:
  struct Args {
    bool isDetailView = false;
    bool showNewBadge = false;
    ui::Key key{};
  };
  explicit DayViewMetric(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
