#pragma once
// A row the user swipes away from its trailing edge toward its leading one (right to left in
// left-to-right text): the background shows behind it while it moves; past the threshold, or
// flung that way, it slides out, then collapses, then `onDismissed` runs. A shorter drag
// springs back.

#include <functional>

#include "core/duration.h"
#include "ui/widgets/framework.h"

namespace ui {

class Dismissible : public StatefulWidget {
 public:
  struct Args {
    WidgetPtr child{};
    WidgetPtr background{};  // behind the row while it moves
    std::function<void()> onDismissed{};
    double dismissThreshold = 0.4;  // of the row's width
    core::Duration movementDuration = core::Duration::milliseconds(200);
    core::Duration resizeDuration = core::Duration::milliseconds(300);
    Key key{};
  };
  explicit Dismissible(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;

  // A fling this fast (points a second) toward the leading edge dismisses whatever the distance.
  static constexpr double kFlingVelocity = 700;
};

}  // namespace ui
