/*
 * Loads seven day percentages in one coroutine and hands them to the shared trend card, which gets
 * nullptr until the first set has arrived. Each lookup carries a generation number, so that only
 * the answer to the newest request is shown.
 */
#include "tessarin/screens/habits_screen_old/day_view_metric_old.h"

#include <optional>
#include <vector>

#include "core/date_time.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/tracker_manager.h"
#include "tessarin/screens/habits_screen/trends/day_view_metric.h"
#include "tessarin/screens/habits_screen/trends/trend_card_frame.h"
#include "tessarin/utils/day_key_helper.h"

namespace tessarin {

namespace {

class DayViewMetricOldState final : public ui::State<DayViewMetricOld> {
 public:
  void initState() override {
    manager_ = std::make_shared<TrackerManager>(widget().args.repository);
    lookUp();
  }
  // The lookups run again whenever the parent rebuilds the card (not for the card's own
  // rebuild with their answer, which would ask again without end).
  void didUpdateWidget(const DayViewMetricOld&) override { lookUp(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    return dayViewMetricCard(context, week_ ? &*week_ : nullptr, false, trend_card::newFeatureMark());
  }

 private:
  void lookUp() { runtime::unawaited(load(++generation_), "previous week card"); }

  runtime::Future<void> load(int64_t generation) {
    auto alive = lifetime();
    auto manager = manager_;  // outlives the state while its reads run
    core::DateTime today = localMidnightOf(core::DateTime::now());
    // Weekdays count from Monday as 1: on a Wednesday (3) two days are subtracted.
    core::DateTime monday = subtractCalendarDays(today, today.weekday() - 1);
    std::vector<runtime::Future<double>> reads;
    for (int i = 0; i < 7; ++i) reads.push_back(manager->getDayMetricPercentage(addCalendarDays(monday, i)));
    auto all = runtime::waitAll(std::move(reads));
    auto values = co_await all;
    // The order matters: alive tells whether the state object still exists, and only then may its
    // members be read. An overtaken load ends here and leaves the shown week as it is.
    if (alive.expired() || !mounted() || generation != generation_) co_return;
    setState([&] { week_ = std::move(values); });
  }

  std::shared_ptr<TrackerManager> manager_;
  std::optional<std::vector<double>> week_;
  int64_t generation_ = 0;
};

}  // namespace

std::unique_ptr<ui::StateBase> DayViewMetricOld::createState() const { return std::make_unique<DayViewMetricOldState>(); }

}  // namespace tessarin
