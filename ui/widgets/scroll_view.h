#pragma once
// Scrollable views: Scrollable (gestures to a scroll position), SingleChildScrollView,
// ListView (all children, or built lazily by index) and PageView (pages of the viewport's
// size, lazily built, with a PageController and page changes reported). The ambient
// ScrollBehavior gives the platform's physics (bouncing, as on the phone) and velocity
// trackers.

#include <functional>
#include <optional>

#include "ui/widgets/basic.h"
#include "ui/widgets/scroll_position.h"

namespace ui {

class ScrollBehavior {
 public:
  virtual ~ScrollBehavior() = default;
  virtual ScrollPhysicsPtr getScrollPhysics(BuildContext& context) const;
  virtual VelocityTracker velocityTrackerForPointer(const PointerEvent& event) const { return VelocityTracker(event.device); }
};

class ScrollConfiguration : public InheritedWidget {
 public:
  struct Args {
    std::shared_ptr<const ScrollBehavior> behavior{};
    WidgetPtr child{};
    Key key{};
  };
  explicit ScrollConfiguration(Args a)
      : InheritedWidget(std::move(a.child), std::move(a.key)), behavior(std::move(a.behavior)) {}
  std::shared_ptr<const ScrollBehavior> behavior;
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const ScrollConfiguration&>(old).behavior != behavior;
  }
  // The ambient behaviour (the platform's when there is none).
  static const ScrollBehavior& of(BuildContext& context);
};

class ScrollableState;

class Scrollable : public StatefulWidget {
 public:
  struct Args {
    AxisDirection axisDirection = AxisDirection::down;
    ScrollController* controller = nullptr;
    ScrollPhysicsPtr physics{};
    std::function<WidgetPtr(BuildContext&, ScrollPosition&)> viewportBuilder{};
    bool excludeFromSemantics = false;
    DragStartBehavior dragStartBehavior = DragStartBehavior::start;
    Key key{};
  };
  explicit Scrollable(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
  // The nearest scrollable above `context` (null when there is none).
  static ScrollableState* of(BuildContext& context);
};

class ScrollableState : public State<Scrollable>, public ScrollContext {
 public:
  ScrollableState();
  ~ScrollableState() override;
  ScrollPosition& position() const { return *position_; }
  void initState() override;
  void didChangeDependencies() override;
  void didUpdateWidget(const Scrollable& old) override;
  void dispose() override;
  WidgetPtr build(BuildContext& context) override;

  // ScrollContext
  BuildContext* notificationContext() override;
  TickerProvider& vsync() override { return State::vsync(); }
  AxisDirection axisDirection() const override { return widget().args.axisDirection; }
  void setCanDrag(bool canDrag) override { canDrag_ = canDrag; }

 private:
  void updatePosition();
  void retirePosition();
  void handlePointerDown(const PointerEvent& e);
  ScrollPhysicsPtr physics_;
  std::unique_ptr<ScrollPosition> position_;
  std::unique_ptr<ScrollController> fallback_;
  std::unique_ptr<DragGestureRecognizer> recognizer_;
  Drag* drag_ = nullptr;
  ScrollHold* hold_ = nullptr;
  bool canDrag_ = false;
};

class SingleChildScrollView : public StatelessWidget {
 public:
  struct Args {
    Axis scrollDirection = Axis::vertical;
    bool reverse = false;
    std::optional<EdgeInsetsGeometry> padding{};
    ScrollController* controller = nullptr;
    ScrollPhysicsPtr physics{};
    Clip clipBehavior = Clip::hardEdge;
    WidgetPtr child{};
    Key key{};
  };
  explicit SingleChildScrollView(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

// Builds the child for an index (null past the end of a list of unknown length).
using IndexedWidgetBuilder = std::function<WidgetPtr(BuildContext&, int index)>;

class ListView : public StatelessWidget {
 public:
  struct Args {
    Axis scrollDirection = Axis::vertical;
    bool reverse = false;
    ScrollController* controller = nullptr;
    ScrollPhysicsPtr physics{};
    std::optional<EdgeInsetsGeometry> padding{};
    std::optional<double> itemExtent{};
    WidgetList children{};
    // Lazily built items (used when set; children is then ignored). Only the items within
    // cacheExtent of the view stay alive; the others are disposed, and built again when they
    // come back (keep what must outlive a row in a manager, not in the row's State). Items
    // of their own extents are laid out from the first one in view, which keeps its place when
    // items above it change height.
    IndexedWidgetBuilder itemBuilder{};
    std::optional<int> itemCount{};
    double cacheExtent = 250.0;
    bool shrinkWrap = false;
    Key key{};
  };
  explicit ListView(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

// A list that grows both ways from a centre item: items 0, 1 … from offset 0 onwards, items
// -1, -2 … backwards from it, so offset 0 shows item 0 at the leading edge and the items before
// it lie at negative offsets. Every item's extent is known by index (`itemExtentOf`) or is one
// fixed `itemExtent`; with a fixed extent either side may be endless (its count none). Only the
// items within `cacheExtent` of the view are built.
class CenteredListView : public StatelessWidget {
 public:
  struct Args {
    Axis scrollDirection = Axis::vertical;
    ScrollController* controller = nullptr;
    ScrollPhysicsPtr physics{};
    std::optional<int> leadingCount = 0;   // items -leadingCount … -1; none: endless
    std::optional<int> trailingCount = 0;  // items 0 … trailingCount - 1; none: endless
    std::function<double(int index)> itemExtentOf{};
    std::optional<double> itemExtent{};  // used when set; needed for an endless side
    IndexedWidgetBuilder itemBuilder{};
    double cacheExtent = 250.0;
    Key key{};
  };
  explicit CenteredListView(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

class PageView : public StatefulWidget {
 public:
  struct Args {
    Axis scrollDirection = Axis::horizontal;
    bool reverse = false;
    PageController* controller = nullptr;
    ScrollPhysicsPtr physics{};
    bool pageSnapping = true;
    std::function<void(int)> onPageChanged{};
    WidgetList children{};
    IndexedWidgetBuilder itemBuilder{};
    std::optional<int> itemCount{};
    bool allowImplicitScrolling = false;
    Clip clipBehavior = Clip::hardEdge;
    DragStartBehavior dragStartBehavior = DragStartBehavior::start;
    Key key{};
  };
  explicit PageView(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

}  // namespace ui
