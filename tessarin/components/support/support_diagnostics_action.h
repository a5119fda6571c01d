#pragma once
// The control that runs a support report: the caller's report-and-open routine, once at a
// time. While it runs the press function is absent (the caller's button shows disabled and
// ignores taps) and the caller shows SupportDiagnosticsIndicator in place of its label. A
// control that leaves the screen during a run is not touched when the run ends; a failed run
// leaves it idle and enabled again, and the failure goes on to the run's caller.

#include <functional>
#include <memory>

#include "runtime/future.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class SupportDiagnosticsAction : public ui::StatefulWidget {
 public:
  using Action = std::function<runtime::Future<void>()>;
  // Returns when the action has finished (at once when one is already running).
  using Press = std::function<runtime::Future<void>()>;
  // The context, whether the action runs, and the press function (empty while it runs).
  using Builder = std::function<ui::WidgetPtr(ui::BuildContext&, bool running, Press press)>;

  struct Args {
    Action action{};
    Builder builder{};
    ui::Key key{};
  };
  explicit SupportDiagnosticsAction(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The small spinner in place of a label: an indeterminate ring, stroke 2, filling a square of
// `size` (20 for a text label, 28 on the full-screen feedback screen, 18 for an 18-point icon).
class SupportDiagnosticsIndicator : public ui::StatelessWidget {
 public:
  struct Args {
    double size = 20;
    ui::Color color = ui::Color(0xFFFFFFFF);
    ui::Key key{};
  };
  explicit SupportDiagnosticsIndicator(Args a) : ui::StatelessWidget(a.key), args(a) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
