#pragma once
// The tracker's progress ring after a held mark: a dialog shown at once (no transition) that a
// tap outside does not close, a blurred, darkened square panel with the ring filling from the
// day's previous fraction to the new one (over the checkpoint animation's length when it is on,
// at once otherwise). It closes itself once both that length + 200 ms and the progress haptics
// are over, if the tracker is still shown.

#include <functional>
#include <optional>

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class ProgressRingPanel : public ui::StatelessWidget {
 public:
  struct Args {
    double from = 0;
    double to = 0;
    bool animate = false;
    int64_t speedMs = 300;
    ui::Key key{};
  };
  explicit ProgressRingPanel(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// Opens the dialog over `context`'s navigator; `screenShown` tells whether the tracker is
// still there when the dialog's time is up.
void showProgressDialog(ui::BuildContext& context, std::optional<runtime::Future<void>> hapticsDone, double from, double to,
                        std::function<bool()> screenShown);

}  // namespace tessarin
