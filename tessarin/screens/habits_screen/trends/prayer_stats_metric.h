#pragma once
// The tracker's headline numbers from the app-wide metrics. PrayerStreakBanner, the
// carousel's last card: the current streak in a ring with "days prayed on-time", one button.
// PrayerStatsMetric, the two tiles of the analytics sheet: the streak, and the on-time share
// with the days it covers ("--%" and "loading..." until the metrics have loaded).

#include <cstdint>
#include <functional>

#include "ui/widgets/framework.h"

namespace tessarin {

class PrayerStreakBanner : public ui::StatelessWidget {
 public:
  struct Args {
    int64_t streakDays = 0;
    std::function<void()> onTap{};
    bool showNewBadge = false;
    ui::Key key{};
  };
  explicit PrayerStreakBanner(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class PrayerStatsMetric : public ui::StatelessWidget {
 public:
  explicit PrayerStatsMetric(ui::Key key = {}) : StatelessWidget(std::move(key)) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
