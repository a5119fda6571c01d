#include "ui/controls/pull_to_refresh.h"

#include <algorithm>

#include "runtime/scope.h"
#include "runtime/timer.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/notification.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"

namespace ui {

const RefreshConfiguration* RefreshConfiguration::maybeOf(BuildContext& context) {
  return context.dependOnInheritedWidgetOfExactType<RefreshConfiguration>();
}

namespace {

// The end of a physics chain that only gives the rebound's spring.
class RefreshSpringPhysics final : public ScrollPhysicsOf<RefreshSpringPhysics> {
 public:
  explicit RefreshSpringPhysics(SpringDescription spring) : spring_(spring) {}
  SpringDescription spring() const override { return spring_; }

 private:
  SpringDescription spring_;
};

// The ambient behaviour, with the configured spring for the pulled scrollable: one whose nearest
// scrollable above lies inside this configuration is nested in it and keeps the ambient spring.
class RefreshScrollBehavior final : public ScrollBehavior {
 public:
  // `ambient` null: the platform's behaviour.
  RefreshScrollBehavior(std::shared_ptr<const ScrollBehavior> ambient, SpringDescription spring)
      : ambient_(std::move(ambient)), outer_(ambient_ ? ambient_ : std::make_shared<const ScrollBehavior>()),
        spring_(spring) {}
  ScrollPhysicsPtr getScrollPhysics(BuildContext& context) const override {
    ScrollPhysicsPtr physics = outer_->getScrollPhysics(context);
    if (auto* above = Scrollable::of(context)) {
      auto* config = above->context().findAncestorWidgetOfExactType<ScrollConfiguration>();
      if (config && config->behavior.get() == this) return physics;
    }
    return physics->applyTo(std::make_shared<RefreshSpringPhysics>(spring_));
  }
  VelocityTracker velocityTrackerForPointer(const PointerEvent& event) const override {
    return outer_->velocityTrackerForPointer(event);
  }
  bool same(const std::shared_ptr<const ScrollBehavior>& ambient, SpringDescription spring) const {
    return ambient == ambient_ && spring.mass == spring_.mass && spring.stiffness == spring_.stiffness &&
           spring.damping == spring_.damping;
  }

 private:
  std::shared_ptr<const ScrollBehavior> ambient_, outer_;
  SpringDescription spring_;
};

}  // namespace

void RefreshController::setStatus(RefreshStatus s) {
  if (s == status_) return;
  status_ = s;
  notifyListeners();
}

void RefreshController::requestRefresh() {
  if (status_ == RefreshStatus::refreshing) return;
  setStatus(RefreshStatus::refreshing);
  if (onRequest_) onRequest_();
}

void RefreshController::finish(RefreshStatus s) {
  if (status_ != RefreshStatus::refreshing) return;
  setStatus(s);
}

class PullToRefreshState : public State<PullToRefresh> {
 public:
  void initState() override { attach(); }
  void didUpdateWidget(const PullToRefresh& old) override {
    if (old.args.controller != widget().args.controller) {
      detach(old.args.controller);
      attach();
    }
  }
  void dispose() override { detach(widget().args.controller); }

  WidgetPtr build(BuildContext& context) override {
    const auto& a = widget().args;
    RefreshStatus status = a.controller ? a.controller->status() : RefreshStatus::idle;
    bool holding = status == RefreshStatus::refreshing || status == RefreshStatus::completed ||
                   status == RefreshStatus::failed;
    double shown = holding ? a.headerHeight : std::min(pulled_, a.headerHeight);
    WidgetList layers;
    layers.push_back(Padding({.padding = EdgeInsets::only(0, holding ? a.headerHeight : 0, 0, 0),
                              .child = NotificationListener<ScrollNotification>(
                                  {.onNotification = [this](ScrollNotification& n) { return onScroll(n); },
                                   .child = Listener({.onPointerUp = [this](const PointerEvent&) { onRelease(); },
                                                      .child = sprung(context, a.child)})})}));
    if ((holding || pulled_ > 0) && a.header) {
      // The header follows the content while it is pulled.
      layers.push_back(Positioned({.left = 0, .top = shown - a.headerHeight, .right = 0, .height = a.headerHeight,
                                   .child = a.header(context, status)}));
    }
    return Stack({.children = std::move(layers), .clipBehavior = Clip::hardEdge});
  }

  // The child under the configured rebound spring, when a configuration stands above.
  WidgetPtr sprung(BuildContext& context, WidgetPtr child) {
    const RefreshConfiguration* config = RefreshConfiguration::maybeOf(context);
    if (!config) return child;
    auto* ambient = context.dependOnInheritedWidgetOfExactType<ScrollConfiguration>();
    std::shared_ptr<const ScrollBehavior> outer = ambient ? ambient->behavior : nullptr;
    if (!behavior_ || !behavior_->same(outer, config->springDescription)) {
      behavior_ = std::make_shared<RefreshScrollBehavior>(outer, config->springDescription);
    }
    return ScrollConfiguration({.behavior = behavior_, .child = std::move(child)});
  }

 private:
  void attach() {
    if (auto c = widget().args.controller) {
      listener_ = c->addListener([this] { onControllerChanged(); });
      c->onRequest_ = [this] {
        if (widget().args.onRefresh) widget().args.onRefresh();
      };
    }
  }
  void detach(const std::shared_ptr<RefreshController>& c) {
    if (!c) return;
    c->removeListener(listener_);
    c->onRequest_ = nullptr;
  }

  void onControllerChanged() {
    if (!mounted()) return;
    auto status = widget().args.controller->status();
    if (status == RefreshStatus::completed || status == RefreshStatus::failed) {
      auto c = widget().args.controller;
      scope().add(runtime::Timer::run(widget().args.completeDuration, [c, status] {
        if (c->status() == status) c->setStatus(RefreshStatus::idle);
      }));
    }
    setState([] {});
  }

  bool onScroll(ScrollNotification& n) {
    const auto& a = widget().args;
    if (!a.enablePullDown || !a.controller || n.depth != 0) return false;
    double pulled = std::max(0.0, n.metrics.minScrollExtent() - n.metrics.pixels());
    if (pulled != pulled_) {
      pulled_ = pulled;
      auto status = a.controller->status();
      if (status == RefreshStatus::idle || status == RefreshStatus::canRefresh) {
        a.controller->setStatus(pulled_ >= a.headerHeight ? RefreshStatus::canRefresh : RefreshStatus::idle);
      }
      setState([] {});
    }
    return false;
  }

  void onRelease() {
    const auto& a = widget().args;
    if (a.controller && a.controller->status() == RefreshStatus::canRefresh) a.controller->requestRefresh();
  }

  double pulled_ = 0;
  runtime::ChangeNotifier::ListenerId listener_ = 0;
  std::shared_ptr<RefreshScrollBehavior> behavior_;
};

std::unique_ptr<StateBase> PullToRefresh::createState() const { return std::make_unique<PullToRefreshState>(); }

}  // namespace ui
