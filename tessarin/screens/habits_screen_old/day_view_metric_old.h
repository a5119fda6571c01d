#pragma once
// The previous tracker design's "7 DAY TREND" card: it reads the week's seven day figures from
// a TrackerManager of its own (all at once; a new set replaces the shown one when it is
// complete) and always carries the new-feature picture. The week starts on this calendar
// week's Monday (calendar days, so a clock change cannot pick the wrong Monday).

#include <memory>

#include "ui/widgets/framework.h"

namespace tessarin {

class TrackerRepository;

class DayViewMetricOld : public ui::StatefulWidget {
 public:
  struct Args {
    TrackerRepository* repository = nullptr;  // none: the app's store
    ui::Key key{};
  };
  explicit DayViewMetricOld(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
