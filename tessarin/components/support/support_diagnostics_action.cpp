/*
 * Runs the caller's routine and rebuilds the caller's control when a run starts and ends.
 */
#include "tessarin/components/support/support_diagnostics_action.h"

#include "runtime/future_utils.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

class SupportDiagnosticsActionState final : public ui::State<SupportDiagnosticsAction> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    SupportDiagnosticsAction::Press press;
    if (!running_) press = [this] { return run(); };
    return widget().args.builder(context, running_, std::move(press));
  }

 private:
  runtime::Future<void> run() {
    // A press function kept from an earlier build can still be called during a run.
    if (running_) co_return;
    // Taken before the await, as the state may be destroyed during it; expired() is tested first
    // because mounted() needs a living object.
    auto alive = lifetime();
    setState([&] { running_ = true; });
    std::exception_ptr failure;
    try {
      // The copy lives in the coroutine, so replacing the widget cannot destroy the routine
      // mid-run.
      auto action = widget().args.action;
      co_await action();
    } catch (...) {
      failure = std::current_exception();
    }
    if (!alive.expired() && mounted()) setState([&] { running_ = false; });
    // Rethrown last, so running_ is cleared first.
    if (failure) std::rethrow_exception(failure);
  }

  bool running_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> SupportDiagnosticsAction::createState() const {
  return std::make_unique<SupportDiagnosticsActionState>();
}

ui::WidgetPtr SupportDiagnosticsIndicator::build(ui::BuildContext&) const {
  return ui::SizedBox({.width = args.size,
                       .height = args.size,
                       .child = ui::CircularProgressIndicator({.color = args.color, .strokeWidth = 2})});
}

}  // namespace tessarin
