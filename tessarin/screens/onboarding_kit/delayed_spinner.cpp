/*
 * Builds an empty box until a one-shot timer fires, then a scrim with a ring that takes the
 * touches. The timer starts once, in initState, and reads the delay only there; this works because
 * the delay is part of the widget's key, so another delay brings a new state.
 */
#include "tessarin/screens/onboarding_kit/delayed_spinner.h"

#include <string>

#include "runtime/timer.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

class DelayedSpinnerState : public ui::State<DelayedSpinner> {
 public:
  void initState() override {
    timer_ = runtime::Timer::run(widget().delay, [this] {
      if (mounted()) setState([this] { shown_ = true; });
    });
  }
  // The callback captures this state, so the timer has to be stopped before the state goes away.
  void dispose() override { timer_.cancel(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    if (!shown_) return ui::SizedBox::shrink();
    return ui::AbsorbPointer(
        {.child = ui::ColoredBox({.color = DelayedSpinner::kScrim,
                                  .child = ui::SizedBox::expand(ui::Center(
                                      {.child = ui::CircularProgressIndicator({.color = DelayedSpinner::kRing})}))})});
  }

 private:
  runtime::Timer timer_;
  bool shown_ = false;
};

}  // namespace

// The key holds microseconds: 250 ms becomes "delayed-spinner:250000".
DelayedSpinner::DelayedSpinner(core::Duration delay)
    : StatefulWidget(ui::Key("delayed-spinner:" + std::to_string(delay.inMicroseconds()))), delay(delay) {}

std::unique_ptr<ui::StateBase> DelayedSpinner::createState() const { return std::make_unique<DelayedSpinnerState>(); }

}  // namespace tessarin
