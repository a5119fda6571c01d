#include "tessarin/widgets/nested_pagers.h"

#include <algorithm>
#include <cmath>

#include "ui/animation/simulation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/notification.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {

void cancelHeldDragNextFrame(ui::PageController* parent, std::shared_ptr<ui::Drag*> held) {
  if (!parent || !held || !*held) return;
  ui::Binding::instance().addPostFrameCallback([parent, alive = parent->lifetime(), held](core::Duration) {
    if (*held && !alive.expired() && parent->hasClients()) (*held)->cancel();
  });
}

bool parentAwayFromChildPage(const ui::PageController& parent, double childPage) {
  if (!parent.hasClients()) return false;
  auto page = parent.page();
  if (!page) return false;
  return std::abs(*page - childPage) > 0.001;
}

double NoFutureScrollPhysics::applyPhysicsToUserOffset(const ui::ScrollMetrics& position, double offset) const {
  if (handoff && handoff->freezeChild()) return 0;
  return ScrollPhysics::applyPhysicsToUserOffset(position, offset);
}

double NoFutureScrollPhysics::applyBoundaryConditions(const ui::ScrollMetrics& position, double value) const {
  double p = position.pixels(), w = position.viewportDimension();
  if (w > 0 && p / w >= lastPage && value > p) return value - p;
  return ScrollPhysics::applyBoundaryConditions(position, value);
}

double CardSnapScrollPhysics::targetFor(const ui::ScrollMetrics& position, double velocity) const {
  ui::Tolerance t = toleranceFor(position);
  double p = position.pixels();
  double c = (p + leadingInset) / itemExtent;
  if (velocity < -t.velocity) c -= 0.5;
  if (velocity > t.velocity) c += 0.5;
  double target = std::round(c) * itemExtent - leadingInset;
  return std::clamp(target, position.minScrollExtent(), position.maxScrollExtent());
}

ui::SimulationPtr CardSnapScrollPhysics::createBallisticSimulation(const ui::ScrollMetrics& position,
                                                                   double velocity) const {
  double target = targetFor(position, velocity);
  if (target == position.pixels()) return nullptr;
  return std::make_shared<ui::SpringSimulation>(spring(), position.pixels(), target, velocity, toleranceFor(position));
}

std::optional<int> PageCommitDetector::settledPage(std::optional<double> page) {
  if (!page) return std::nullopt;
  double r = std::round(*page);
  if (std::abs(*page - r) > 0.01) return std::nullopt;
  return int(r);
}

namespace {

class PageCommitDetectorState : public ui::State<PageCommitDetector> {
 public:
  int lastCommitted = 0;
  ui::WidgetPtr build(ui::BuildContext&) override {
    return ui::NotificationListener<ui::ScrollEndNotification>(
        {.onNotification = [this](ui::ScrollEndNotification& n) {
           if (n.depth != 0) return false;  // a nested scrollable's end
           auto* c = widget().args.controller;
           if (!c || !c->hasClients()) return false;
           auto r = PageCommitDetector::settledPage(c->page());
           if (!r) return false;
           if (widget().args.onSettled) widget().args.onSettled(*r);
           if (*r != lastCommitted) {
             lastCommitted = *r;
             if (widget().args.onCommit) widget().args.onCommit(*r);
           }
           return false;
         },
         .child = widget().args.child});
  }
};

struct PointerState {
  ui::VelocityTracker tracker;
  ui::Offset down, current;
  bool pastSlop() const { return (current - down).distance() > ParentPageOverscrollForwarder::kSlop; }
};

class ForwarderState : public ui::State<ParentPageOverscrollForwarder> {
 public:
  // The held drag, in a cell of its own that its dispose callback clears.
  std::shared_ptr<ui::Drag*> cell = std::make_shared<ui::Drag*>(nullptr);
  std::map<int, PointerState> fingers;
  std::optional<int> candidate, owner;
  bool handedOff = false;

  ui::Drag* heldDrag() const { return *cell; }

  const ParentPageOverscrollForwarder::Args& a() const { return widget().args; }

  void install(const std::shared_ptr<ParentDragHandoff>& h) {
    if (!h) return;
    auto* controller = a().parentController;
    double page = a().childPage;
    h->parentAway = [controller, page] { return controller && parentAwayFromChildPage(*controller, page); };
  }
  void initState() override { install(a().handoff); }
  void didUpdateWidget(const ParentPageOverscrollForwarder& old) override {
    if (old.args.handoff != a().handoff) {
      if (old.args.handoff) old.args.handoff->parentAway = nullptr;
      install(a().handoff);
    } else if (old.args.parentController != a().parentController || old.args.childPage != a().childPage) {
      install(a().handoff);
    }
    if (old.args.enabled && !a().enabled) revoke();
  }
  void dispose() override {
    handedOff = false;
    if (a().handoff) {
      a().handoff->handed = false;
      a().handoff->parentAway = nullptr;
    }
    fingers.clear();
    cancelHeldDragNextFrame(a().parentController, cell);
  }

  bool mayHandOff() const { return !a().mayHandOff || a().mayHandOff(); }

  ui::Drag* acquire(ui::Offset at) {
    if (heldDrag()) return heldDrag();
    auto* controller = a().parentController;
    if (!controller || !controller->hasClients()) return nullptr;
    std::optional<int> who = owner;
    if (!who && candidate) {
      auto it = fingers.find(*candidate);
      if (it != fingers.end() && it->second.pastSlop()) who = candidate;
    }
    if (!who) return nullptr;
    owner = who;
    auto c = cell = std::make_shared<ui::Drag*>(nullptr);
    *c = controller->position().drag({.globalPosition = at, .localPosition = at}, [c] { *c = nullptr; });
    if (a().handoff) a().handoff->handed = true;
    handedOff = true;
    return *c;
  }

  void endDrag() {
    ui::Drag* d = heldDrag();
    *cell = nullptr;
    if (a().handoff) a().handoff->handed = false;
    if (!d) return;
    double v = 0;
    auto* controller = a().parentController;
    if (owner && controller && controller->hasClients()) {
      auto it = fingers.find(*owner);
      if (it != fingers.end()) {
        const auto& physics = *controller->position().physics;
        if (auto estimate = it->second.tracker.getVelocityEstimate()) {
          double vx = estimate->pixelsPerSecond.dx;
          if (std::abs(vx) > physics.minFlingVelocity() && std::abs(estimate->offset.dx) > physics.minFlingDistance())
            v = std::clamp(vx, -physics.maxFlingVelocity(), physics.maxFlingVelocity());
        }
      }
    }
    d->end({.velocity = {.pixelsPerSecond = ui::Offset(v, 0)}, .primaryVelocity = v});
  }

  void revoke() {
    handedOff = false;
    owner.reset();
    endDrag();
  }

  void onDown(const ui::PointerEvent& e) {
    PointerState s{ui::ScrollConfiguration::of(context()).velocityTrackerForPointer(e), e.position, e.position};
    s.tracker.addPosition(e.timeStamp, e.position);
    fingers[e.pointer] = std::move(s);
  }
  void onMove(const ui::PointerEvent& e) {
    auto it = fingers.find(e.pointer);
    if (it != fingers.end()) {
      it->second.tracker.addPosition(e.timeStamp, e.position);
      it->second.current = e.position;
    }
    if (e.delta.dx == 0) return;
    candidate = e.pointer;
    if (!owner || *owner != e.pointer) return;
    if (!mayHandOff()) {
      revoke();
      return;
    }
    ui::Drag* d = handedOff ? acquire(e.position) : heldDrag();
    if (!d) return;
    d->update({.delta = ui::Offset(e.delta.dx, 0), .primaryDelta = e.delta.dx, .globalPosition = e.position});
  }
  void onUpOrCancel(const ui::PointerEvent& e) {
    if (owner && *owner == e.pointer) {
      handedOff = false;
      endDrag();
      owner.reset();
    }
    fingers.erase(e.pointer);
    if (candidate && *candidate == e.pointer) candidate.reset();
  }

  bool onScroll(ui::ScrollNotification& n) {
    if (n.metrics.axis() != ui::Axis::horizontal) return false;
    if (auto* o = dynamic_cast<ui::OverscrollNotification*>(&n)) {
      if (!o->dragDetails || !o->dragDetails->primaryDelta) return false;
      bool sign = a().forwardAtEnd ? o->overscroll > 0 : o->overscroll < 0;
      if (!a().enabled || o->overscroll == 0 || !sign || !mayHandOff()) return false;
      ui::Offset at = o->dragDetails->globalPosition;
      ui::Drag* d = acquire(at);
      if (!d) return false;
      double primary = *o->dragDetails->primaryDelta;
      double dx = (primary > 0 ? 1 : primary < 0 ? -1 : 0) * std::abs(o->overscroll);
      d->update({.delta = ui::Offset(dx, 0), .primaryDelta = primary, .globalPosition = at});
      return true;
    }
    if (dynamic_cast<ui::ScrollEndNotification*>(&n) && heldDrag() && !owner) endDrag();
    return false;
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    return ui::Listener(
        {.onPointerDown = [this](const ui::PointerEvent& e) { if (a().enabled) onDown(e); },
         .onPointerMove = [this](const ui::PointerEvent& e) { if (a().enabled) onMove(e); },
         .onPointerUp = [this](const ui::PointerEvent& e) { onUpOrCancel(e); },
         .onPointerCancel = [this](const ui::PointerEvent& e) { onUpOrCancel(e); },
         .child = ui::NotificationListener<ui::ScrollNotification>(
             {.onNotification = [this](ui::ScrollNotification& n) { return onScroll(n); }, .child = a().child})});
  }
};

}  // namespace

std::unique_ptr<ui::StateBase> PageCommitDetector::createState() const {
  return std::make_unique<PageCommitDetectorState>();
}
std::unique_ptr<ui::StateBase> ParentPageOverscrollForwarder::createState() const {
  return std::make_unique<ForwarderState>();
}

}  // namespace tessarin
