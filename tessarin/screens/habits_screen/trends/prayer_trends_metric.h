#pragma once
// The "PRAYER TRENDS" card: one strip per prayer, Fajr to Isha, of 26 squares for the 26
// calendar days ending today (today at the right end in either direction), each as strong as
// that day's status (on time or excused full, late half, unmarked faint), from the app-wide
// tracker metrics. The row labels share one width: the widest of the five upper-cased names,
// laid out hidden behind each label.

#include <map>

#include "core/date_time.h"
#include "tessarin/models/prayer_tracking.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class PrayerTrendsMetric : public ui::StatelessWidget {
 public:
  struct Args {
    bool isDetailView = false;
    bool showNewBadge = false;
    ui::Key key{};
  };
  explicit PrayerTrendsMetric(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  // The accent's opacity for a status: 0 (or none) 10 %, 1 and 3 full, any other half.
  static double squareOpacity(int64_t status);
  // The date square k (0-25) of a strip stands for: d calendar days before today, d = 25 − k
  // left to right and k right to left.
  static core::DateTime squareDate(const core::DateTime& today, int k, bool rtl);
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
