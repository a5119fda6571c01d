#pragma once
// Nested horizontal pagers: an inner pager dragged past its edge moves its parent pager instead
// (ParentPageOverscrollForwarder), and stays frozen while the parent is being dragged or rests
// away from the inner pager's page (ParentDragHandoff, NoFutureScrollPhysics). Also the card
// carousel's snapping and the settled-page detector.

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "ui/gestures/velocity_tracker.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/scroll_physics.h"

namespace ui {
class PageController;
class Drag;
}

namespace tessarin {

// Shared by the forwarder and the inner pager's physics.
class ParentDragHandoff {
 public:
  bool handed = false;
  // Installed by the forwarder: whether the parent rests away from the inner pager's page.
  std::function<bool()> parentAway;
  bool freezeChild() const { return handed || (parentAway && parentAway()); }
};

// Away when attached with a page more than 0.001 from `childPage`.
bool parentAwayFromChildPage(const ui::PageController& parent, double childPage);

// For a page that goes while it holds a drag of `parent`'s (`held`, which the drag's end clears):
// the drag is cancelled on the next frame, if it and the parent pager are still there then (the
// parent may go in the same frame).
void cancelHeldDragNextFrame(ui::PageController* parent, std::shared_ptr<ui::Drag*> held);

// The tracker's day pager: never past `lastPage` (today), every finger move ignored while frozen.
class NoFutureScrollPhysics : public ui::ScrollPhysicsOf<NoFutureScrollPhysics> {
 public:
  NoFutureScrollPhysics(int lastPage, std::shared_ptr<ParentDragHandoff> handoff, ui::ScrollPhysicsPtr parent = nullptr)
      : ScrollPhysicsOf(std::move(parent)), lastPage(lastPage), handoff(std::move(handoff)) {}
  int lastPage;
  std::shared_ptr<ParentDragHandoff> handoff;
  double applyPhysicsToUserOffset(const ui::ScrollMetrics& position, double offset) const override;
  double applyBoundaryConditions(const ui::ScrollMetrics& position, double value) const override;
};

// A carousel that comes to rest on whole cards: half a card further in the fling's direction.
class CardSnapScrollPhysics : public ui::ScrollPhysicsOf<CardSnapScrollPhysics> {
 public:
  CardSnapScrollPhysics(double itemExtent, double leadingInset = 0, ui::ScrollPhysicsPtr parent = nullptr)
      : ScrollPhysicsOf(std::move(parent)), itemExtent(itemExtent), leadingInset(leadingInset) {}
  double itemExtent, leadingInset;
  // Where a release at `pixels` with `velocity` comes to rest.
  double targetFor(const ui::ScrollMetrics& position, double velocity) const;
  ui::SimulationPtr createBallisticSimulation(const ui::ScrollMetrics& position, double velocity) const override;
};

// Tells when its own pager has come to rest on a whole page (within 0.01), and when that page is
// a new one.
class PageCommitDetector : public ui::StatefulWidget {
 public:
  struct Args {
    ui::PageController* controller = nullptr;
    std::function<void(int)> onSettled{};
    std::function<void(int)> onCommit{};
    ui::WidgetPtr child{};
    ui::Key key{};
  };
  explicit PageCommitDetector(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
  // The whole page the pager rests on, if any.
  static std::optional<int> settledPage(std::optional<double> page);
};

class ParentPageOverscrollForwarder : public ui::StatefulWidget {
 public:
  static constexpr double kSlop = 18;
  struct Args {
    ui::PageController* parentController = nullptr;
    std::shared_ptr<ParentDragHandoff> handoff{};
    std::function<bool()> mayHandOff{};
    // True: past the inner pager's end (positive overscroll); false: past its start.
    bool forwardAtEnd = true;
    int childPage = 0;
    bool enabled = true;
    ui::WidgetPtr child{};
    ui::Key key{};
  };
  explicit ParentPageOverscrollForwarder(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
