#pragma once
// The previous tracker design's "PRAYER TRENDS" card: for each prayer, 26 dots from 25 days
// back to today (today at the right-hand end in both directions). Every dot reads its own
// status (130 reads a card) and shows half strength until it arrives; on time (and an excused
// prayer, which the tracker manager reads as on time) full, late or excused half, unmarked 10 %.
// Days step back by calendar days, so a clock change never puts a dot on the wrong day.

#include <cstdint>
#include <memory>
#include <optional>

#include "core/date_time.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class TrackerManager;

class PrayerTrendsMetricOld : public ui::StatelessWidget {
 public:
  struct Args {
    bool option = false;  // kept as the strip passes it; the card does not read it
    std::shared_ptr<TrackerManager> trackerManager{};
    ui::Key key{};
  };
  explicit PrayerTrendsMetricOld(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // A dot's strength for a read status; none: still reading.
  static double dotOpacity(std::optional<int64_t> status);
  // The day of dot `d` days back from `now` (local midnight).
  static core::DateTime dotDay(const core::DateTime& now, int d);
};

}  // namespace tessarin
