#include "ui/widgets/scroll_view.h"

#include <cmath>
#include <map>

#include "core/errors.h"
#include "runtime/loop.h"
#include "ui/widgets/element.h"

namespace ui {

// Behaviour

ScrollPhysicsPtr ScrollBehavior::getScrollPhysics(BuildContext&) const { return std::make_shared<BouncingScrollPhysics>(); }

const ScrollBehavior& ScrollConfiguration::of(BuildContext& context) {
  static const ScrollBehavior fallback;
  auto* c = context.dependOnInheritedWidgetOfExactType<ScrollConfiguration>();
  return (c && c->behavior) ? *c->behavior : fallback;
}

namespace {

double mainOf(Axis a, Size s) { return a == Axis::vertical ? s.height : s.width; }
double crossOf(Axis a, Size s) { return a == Axis::vertical ? s.width : s.height; }

bool sameTypes(const ScrollPhysicsPtr& a, const ScrollPhysicsPtr& b) {
  const ScrollPhysics* x = a.get();
  const ScrollPhysics* y = b.get();
  while (x && y) {
    if (typeid(*x) != typeid(*y)) return false;
    x = x->parent.get();
    y = y->parent.get();
  }
  return x == nullptr && y == nullptr;
}

// Hit testing is off while the position's activity says so (a fling being caught).
class RenderScrollIgnorePointer final : public RenderProxyBox {
 public:
  explicit RenderScrollIgnorePointer(ScrollPosition* p) : position(p) {}
  ScrollPosition* position;
  bool hitTest(HitTestResult& result, Offset p) override {
    if (position && position->activity() && position->activity()->shouldIgnorePointer()) return false;
    return RenderProxyBox::hitTest(result, p);
  }
};

class ScrollIgnorePointer final : public SingleChildRenderObjectWidget {
 public:
  ScrollIgnorePointer(ScrollPosition* p, WidgetPtr child) : SingleChildRenderObjectWidget(std::move(child)), position(p) {}
  ScrollPosition* position;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override {
    return std::make_unique<RenderScrollIgnorePointer>(position);
  }
  void updateRenderObject(BuildContext&, RenderObject& ro) const override {
    static_cast<RenderScrollIgnorePointer&>(ro).position = position;
  }
};

// Viewports count as a level for the notifications of the scrollables inside them.
template <class Base>
class ViewportElement : public Base {
 public:
  bool onNotification(Notification& n) override {
    if (auto* s = dynamic_cast<ScrollNotification*>(&n)) {
      // Our own scrollable dispatches from above us, so only nested ones pass here.
      ++s->depth;
    }
    return false;
  }
};

// One child scrolled inside the viewport.
class RenderSingleChildViewport final : public RenderProxyBox {
 public:
  RenderSingleChildViewport(AxisDirection d, ScrollPosition* p, Clip clip) : dir_(d), clip_(clip) { setPosition(p); }
  void set(AxisDirection d, ScrollPosition* p, Clip clip) {
    dir_ = d;
    clip_ = clip;
    setPosition(p);
    markNeedsLayout();
  }
  void paint(PaintingContext& context, Offset offset) override {
    if (!child_) return;
    bool clip = clip_ != Clip::none;
    if (clip) {
      context.canvas.save();
      context.canvas.clipRect(Rect::fromOffsetSize(offset, size()));
    }
    context.paintChild(*child_, offset + paintOffset());
    if (clip) context.canvas.restore();
  }
  bool hitTestChildren(HitTestResult& result, Offset position) override {
    if (!child_) return false;
    return result.addWithPaintOffset(paintOffset(), position, [this](HitTestResult& r, Offset p) { return child_->hitTest(r, p); });
  }
  void applyPaintTransform(const RenderObject&, Transform2D& t) const override {
    t = Transform2D::translation(paintOffset()) * t;
  }

 protected:
  void performLayout() override {
    Axis axis = axisOf(dir_);
    const BoxConstraints& c = constraints();
    if (!child_) {
      setSize(c.smallest());
      position_->applyViewportDimension(0);
      position_->applyContentDimensions(0, 0);
      return;
    }
    BoxConstraints cc = axis == Axis::vertical ? c.widthConstraints() : c.heightConstraints();
    child_->layout(cc, true);
    setSize(c.constrain(child_->size()));
    position_->applyViewportDimension(mainOf(axis, size()));
    position_->applyContentDimensions(0, std::max(0.0, mainOf(axis, child_->size()) - mainOf(axis, size())));
  }

 private:
  void setPosition(ScrollPosition* p) {
    if (p == position_) return;
    position_ = p;
    sub_ = ListenerSubscription(Listenable(*p), [this] { markNeedsPaint(); });
  }
  Offset paintOffset() const {
    double px = position_ ? position_->pixels() : 0.0;
    Size cs = child_ ? child_->size() : Size{};
    switch (dir_) {
      case AxisDirection::up: return {0, px - cs.height + size().height};
      case AxisDirection::down: return {0, -px};
      case AxisDirection::left: return {px - cs.width + size().width, 0};
      case AxisDirection::right: return {-px, 0};
    }
    return {};
  }
  AxisDirection dir_;
  ScrollPosition* position_ = nullptr;
  Clip clip_;
  ListenerSubscription sub_;
};

class SingleChildViewport final : public SingleChildRenderObjectWidget {
 public:
  SingleChildViewport(AxisDirection d, ScrollPosition* p, Clip clip, WidgetPtr child)
      : SingleChildRenderObjectWidget(std::move(child)), dir(d), position(p), clip(clip) {}
  AxisDirection dir;
  ScrollPosition* position;
  Clip clip;
  std::unique_ptr<Element> createElement() const override {
    return std::make_unique<ViewportElement<SingleChildRenderObjectElement>>();
  }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override {
    return std::make_unique<RenderSingleChildViewport>(dir, position, clip);
  }
  void updateRenderObject(BuildContext&, RenderObject& ro) const override {
    static_cast<RenderSingleChildViewport&>(ro).set(dir, position, clip);
  }
};

// Children by index, built only for what is in view (plus the cache extent).
struct LazyConfig {
  Axis axis = Axis::vertical;
  bool reverse = false;
  std::optional<double> itemExtent;
  double extentFraction = 0;  // > 0: every item is this fraction of the viewport (pages)
  std::optional<int> itemCount;
  double cacheExtent = 0;
  Clip clip = Clip::hardEdge;
};

class RenderLazyViewport final : public RenderObject {
 public:
  RenderLazyViewport(LazyConfig c, ScrollPosition* p) : config_(c) { setPosition(p); }
  ~RenderLazyViewport() override {
    auto kids = children_;
    children_.clear();
    for (auto& [i, c] : kids) dropChild(*c);
  }
  void set(LazyConfig c, ScrollPosition* p) {
    config_ = c;
    setPosition(p);
    markNeedsLayout();
  }
  // Builds the children of [first, last] and removes the others; returns the last index it
  // could build (below `first` when the list ended).
  std::function<int(int first, int last, bool keepOthers)> ensure;

  void setChildAt(int index, RenderObject* child) {
    auto it = children_.find(index);
    if (it != children_.end() && it->second == child) return;
    if (it != children_.end()) dropChild(*it->second);
    children_[index] = child;
    adoptChild(*child);
  }
  void removeChildPtr(RenderObject& child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
      if (it->second == &child) {
        children_.erase(it);
        detachChild(child);
        return;
      }
    }
  }
  void forgetChild(RenderObject& child) override {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
      if (it->second == &child) {
        children_.erase(it);
        markNeedsLayout();
        return;
      }
    }
  }
  void visitChildren(const std::function<void(RenderObject&)>& visitor) override {
    auto kids = children_;
    for (auto& [i, c] : kids) visitor(*c);
  }
  void paint(PaintingContext& context, Offset offset) override {
    bool clip = config_.clip != Clip::none;
    if (clip) {
      context.canvas.save();
      context.canvas.clipRect(Rect::fromOffsetSize(offset, size()));
    }
    for (auto& [i, c] : children_) {
      if (c->hasSize()) context.paintChild(*c, offset + c->parentData().offset);
    }
    if (clip) context.canvas.restore();
  }
  bool hitTestChildren(HitTestResult& result, Offset position) override {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
      RenderObject* c = it->second;
      if (!c->hasSize()) continue;
      if (result.addWithPaintOffset(c->parentData().offset, position, [c](HitTestResult& r, Offset p) { return c->hitTest(r, p); }))
        return true;
    }
    return false;
  }

 protected:
  void performLayout() override {
    const BoxConstraints& c = constraints();
    Axis axis = config_.axis;
    Size s = c.biggest();
    if (!std::isfinite(mainOf(axis, s))) {
      reportError(std::make_exception_ptr(core::StateError(
                      std::string(axis == Axis::vertical ? "Vertical" : "Horizontal") + " viewport was given unbounded " +
                      (axis == Axis::vertical ? "height" : "width"))),
                  "laying out a scroll view");
      s = c.constrain(Size{});
    }
    if (!std::isfinite(crossOf(axis, s))) s = axis == Axis::vertical ? Size{c.minWidth, s.height} : Size{s.width, c.minHeight};
    setSize(s);
    double viewport = mainOf(axis, s);
    double cross = crossOf(axis, s);
    for (int attempt = 0; attempt < 3 && !position_->applyViewportDimension(viewport); ++attempt) {
    }
    std::optional<double> fixed = config_.itemExtent;
    if (!fixed && config_.extentFraction > 0) fixed = viewport * config_.extentFraction;
    auto childConstraints = [&](std::optional<double> extent) {
      BoxConstraints cc;
      if (axis == Axis::vertical) {
        cc = {cross, cross, extent.value_or(0), extent.value_or(kInfinity)};
      } else {
        cc = {extent.value_or(0), extent.value_or(kInfinity), cross, cross};
      }
      return cc;
    };
    auto place = [&](RenderObject& child, double start, double extent) {
      double pos = start - position_->pixels();
      if (config_.reverse) pos = viewport - pos - extent;
      child.parentData().offset = axis == Axis::vertical ? Offset{0, pos} : Offset{pos, 0};
    };
    if (fixed) {
      double e = *fixed;
      double maxExtent = config_.itemCount ? std::max(0.0, *config_.itemCount * e - viewport) : kInfinity;
      position_->applyContentDimensions(0, maxExtent);
      double px = position_->pixels();
      int first = 0, last = -1;
      if (e > 0) {
        first = std::max(0, int(std::floor((px - config_.cacheExtent) / e)));
        last = int(std::ceil((px + viewport + config_.cacheExtent) / e)) - 1;
        if (config_.itemCount) last = std::min(last, *config_.itemCount - 1);
      }
      if (ensure) ensure(first, last, false);
      for (auto& [i, child] : children_) {
        child->layout(childConstraints(e), true);
        place(*child, i * e, e);
      }
      return;
    }
    // Items of their own extent, laid out from the first one down to what is in view.
    double px = position_->pixels();
    double end = 0;
    int built = 0;
    bool reachedEnd = false;
    std::map<int, double> starts;
    for (int i = 0;; ++i) {
      if (config_.itemCount && i >= *config_.itemCount) {
        reachedEnd = true;
        break;
      }
      if (end > px + viewport + config_.cacheExtent) break;
      int got = ensure ? ensure(0, i, true) : -1;
      auto it = children_.find(i);
      if (got < i || it == children_.end()) {
        reachedEnd = true;
        break;
      }
      it->second->layout(childConstraints(std::nullopt), true);
      starts[i] = end;
      end += mainOf(axis, it->second->size());
      built = i + 1;
    }
    double total = end;
    if (!reachedEnd) total = config_.itemCount && built > 0 ? end / built * *config_.itemCount : end + viewport;
    position_->applyContentDimensions(0, std::max(0.0, total - viewport));
    for (auto& [i, child] : children_) {
      auto st = starts.find(i);
      if (st != starts.end()) place(*child, st->second, mainOf(axis, child->size()));
    }
  }

 private:
  void setPosition(ScrollPosition* p) {
    if (p == position_) return;
    position_ = p;
    sub_ = ListenerSubscription(Listenable(*p), [this] { markNeedsLayout(); });
  }
  LazyConfig config_;
  ScrollPosition* position_ = nullptr;
  ListenerSubscription sub_;
  std::map<int, RenderObject*> children_;
};

class LazyViewport final : public RenderObjectWidget {
 public:
  LazyViewport(LazyConfig config, IndexedWidgetBuilder builder, ScrollPosition* p)
      : config(config), builder(std::move(builder)), position(p) {}
  LazyConfig config;
  IndexedWidgetBuilder builder;
  ScrollPosition* position;
  std::unique_ptr<Element> createElement() const override;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override {
    return std::make_unique<RenderLazyViewport>(config, position);
  }
  void updateRenderObject(BuildContext&, RenderObject& ro) const override {
    static_cast<RenderLazyViewport&>(ro).set(config, position);
  }
};

class LazyViewportElement final : public ViewportElement<RenderObjectElement> {
 public:
  void mount(Element* parent) override {
    RenderObjectElement::mount(parent);
    viewport().ensure = [this](int first, int last, bool keep) { return ensureRange(first, last, keep); };
  }
  void update(const WidgetPtr& w) override {
    RenderObjectElement::update(w);
    rebuildAll();
    viewport().markNeedsLayout();
  }
  void performRebuild() override {
    RenderObjectElement::performRebuild();
    rebuildAll();
  }
  void unmount() override {
    viewport().ensure = nullptr;
    RenderObjectElement::unmount();
  }
  void visitChildren(const std::function<void(Element&)>& visitor) override {
    for (auto& [i, e] : children_) {
      if (e) visitor(*e);
    }
  }
  std::unique_ptr<Element> forgetChild(Element& child) override {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
      if (it->second.get() == &child) {
        auto owned = std::move(it->second);
        children_.erase(it);
        return owned;
      }
    }
    return nullptr;
  }
  void insertRenderObjectChild(RenderObject& child) override {
    if (currentIndex_ >= 0) viewport().setChildAt(currentIndex_, &child);
  }
  void removeRenderObjectChild(RenderObject& child) override { viewport().removeChildPtr(child); }

 private:
  RenderLazyViewport& viewport() { return static_cast<RenderLazyViewport&>(renderObject()); }
  WidgetPtr buildAt(int i) {
    try {
      return static_cast<const LazyViewport&>(widget()).builder(*this, i);
    } catch (...) {
      reportError(std::current_exception(), "building item " + std::to_string(i) + " of a scroll view");
      return ErrorWidget("item " + std::to_string(i) + " failed to build");
    }
  }
  void rebuildAll() {
    auto run = [&] {
      for (auto& [i, e] : children_) {
        currentIndex_ = i;
        WidgetPtr w = buildAt(i);
        e = updateChild(std::move(e), w);
      }
      currentIndex_ = -1;
      std::erase_if(children_, [](const auto& kv) { return !kv.second; });
    };
    if (owner()) {
      owner()->buildScope(this, run);
    } else {
      run();
    }
  }
  int ensureRange(int first, int last, bool keepOthers) {
    int lastBuilt = first - 1;
    auto run = [&] {
      if (!keepOthers) {
        for (auto it = children_.begin(); it != children_.end();) {
          if (it->first < first || it->first > last) {
            deactivateChild(std::move(it->second));
            it = children_.erase(it);
          } else {
            ++it;
          }
        }
      }
      for (int i = first; i <= last; ++i) {
        auto it = children_.find(i);
        if (it != children_.end() && it->second) {
          lastBuilt = i;
          continue;
        }
        currentIndex_ = i;
        WidgetPtr w = buildAt(i);
        if (!w) break;
        auto e = updateChild(nullptr, w);
        children_[i] = std::move(e);
        lastBuilt = i;
      }
      currentIndex_ = -1;
    };
    if (owner()) {
      owner()->buildScope(this, run);
    } else {
      run();
    }
    return lastBuilt;
  }
  std::map<int, std::unique_ptr<Element>> children_;
  int currentIndex_ = -1;
};

std::unique_ptr<Element> LazyViewport::createElement() const { return std::make_unique<LazyViewportElement>(); }

AxisDirection directionFor(Axis axis, bool reverse, TextDirection text) {
  if (axis == Axis::vertical) return reverse ? AxisDirection::up : AxisDirection::down;
  bool rtl = text == TextDirection::rtl;
  return (rtl != reverse) ? AxisDirection::left : AxisDirection::right;
}

}  // namespace

// Scrollable

std::unique_ptr<StateBase> Scrollable::createState() const { return std::make_unique<ScrollableState>(); }
ScrollableState* Scrollable::of(BuildContext& context) { return context.findAncestorStateOfType<ScrollableState>(); }

ScrollableState::ScrollableState() = default;
ScrollableState::~ScrollableState() = default;

BuildContext* ScrollableState::notificationContext() { return mounted() ? &context() : nullptr; }

void ScrollableState::initState() { updatePosition(); }

void ScrollableState::didChangeDependencies() {
  ScrollPhysicsPtr behavior = ScrollConfiguration::of(context()).getScrollPhysics(context());
  ScrollPhysicsPtr next = widget().args.physics ? widget().args.physics->applyTo(behavior) : behavior;
  if (position_ && !sameTypes(next, physics_)) {
    updatePosition();
  } else if (position_) {
    physics_ = next;
    position_->physics = next;
  }
}

void ScrollableState::updatePosition() {
  ScrollPhysicsPtr behavior = ScrollConfiguration::of(context()).getScrollPhysics(context());
  physics_ = widget().args.physics ? widget().args.physics->applyTo(behavior) : behavior;
  std::optional<double> oldPixels;
  if (position_) {
    if (position_->hasPixels()) oldPixels = position_->pixels();
    retirePosition();
  }
  ScrollController* controller = widget().args.controller;
  if (!controller) {
    if (!fallback_) fallback_ = std::make_unique<ScrollController>();
    controller = fallback_.get();
  }
  position_ = controller->createScrollPosition(physics_, *this);
  if (oldPixels) position_->correctPixels(*oldPixels);
  controller->attach(*position_);

  Axis axis = axisOf(widget().args.axisDirection);
  if (recognizer_) recognizer_->dispose();
  if (axis == Axis::vertical) {
    recognizer_ = std::make_unique<VerticalDragGestureRecognizer>();
  } else {
    recognizer_ = std::make_unique<HorizontalDragGestureRecognizer>();
  }
  auto& r = *recognizer_;
  r.dragStartBehavior = widget().args.dragStartBehavior;
  r.minFlingDistance = physics_->minFlingDistance();
  r.minFlingVelocity = physics_->minFlingVelocity();
  r.maxFlingVelocity = physics_->maxFlingVelocity();
  r.onDown = [this](const DragDownDetails&) { hold_ = position_->hold([this] { hold_ = nullptr; }); };
  r.onStart = [this](const DragStartDetails& d) { drag_ = position_->drag(d, [this] { drag_ = nullptr; }); };
  r.onUpdate = [this](const DragUpdateDetails& d) {
    if (drag_) drag_->update(d);
  };
  r.onEnd = [this](const DragEndDetails& d) {
    if (drag_) drag_->end(d);
  };
  r.onCancel = [this] {
    if (hold_) hold_->cancel();
    if (drag_) drag_->cancel();
  };
}

void ScrollableState::didUpdateWidget(const Scrollable& old) {
  bool controllerChanged = old.args.controller != widget().args.controller;
  bool axisChanged = axisOf(old.args.axisDirection) != axisOf(widget().args.axisDirection);
  ScrollPhysicsPtr behavior = ScrollConfiguration::of(context()).getScrollPhysics(context());
  ScrollPhysicsPtr next = widget().args.physics ? widget().args.physics->applyTo(behavior) : behavior;
  if (controllerChanged || axisChanged || !sameTypes(next, physics_)) {
    updatePosition();
  } else {
    physics_ = next;
    position_->physics = next;
  }
}

void ScrollableState::dispose() {
  if (recognizer_) recognizer_->dispose();
  retirePosition();
}

void ScrollableState::retirePosition() {
  if (!position_) return;
  if (auto* c = position_->controller()) c->detach(*position_);
  position_->dispose();
  hold_ = nullptr;
  drag_ = nullptr;
  // Freed after the current event: the viewport may still hold a subscription to it.
  std::shared_ptr<ScrollPosition> old(std::move(position_));
  if (auto* loop = runtime::Loop::currentOrNull()) loop->scheduleMicrotask([old] {});
}

void ScrollableState::handlePointerDown(const PointerEvent& e) {
  if (canDrag_ && recognizer_) recognizer_->addPointer(e);
}

WidgetPtr ScrollableState::build(BuildContext& context) {
  WidgetPtr viewport = widget().args.viewportBuilder(context, *position_);
  return Listener({.onPointerDown = [this](const PointerEvent& e) { handlePointerDown(e); },
                   .behavior = HitTestBehavior::opaque,
                   .child = ScrollIgnorePointer(position_.get(), viewport)});
}

// Views

WidgetPtr SingleChildScrollView::build(BuildContext& context) const {
  AxisDirection dir = directionFor(args.scrollDirection, args.reverse, Directionality::of(context));
  WidgetPtr child = args.child;
  if (args.padding) child = Padding({.padding = *args.padding, .child = child});
  Clip clip = args.clipBehavior;
  return Scrollable({.axisDirection = dir,
                     .controller = args.controller,
                     .physics = args.physics,
                     .viewportBuilder = [dir, clip, child](BuildContext&, ScrollPosition& p) -> WidgetPtr {
                       return SingleChildViewport(dir, &p, clip, child);
                     }});
}

WidgetPtr ListView::build(BuildContext& context) const {
  AxisDirection dir = directionFor(args.scrollDirection, args.reverse, Directionality::of(context));
  bool lazy = bool(args.itemBuilder) && !(args.shrinkWrap && args.itemCount);
  if (!lazy) {
    WidgetList kids = args.children;
    if (args.itemBuilder && args.itemCount) {
      kids.clear();
      for (int i = 0; i < *args.itemCount; ++i) {
        if (auto w = args.itemBuilder(context, i)) kids.push_back(w);
      }
    }
    if (args.itemExtent) {
      for (auto& k : kids) {
        k = args.scrollDirection == Axis::vertical
                ? WidgetPtr(SizedBox({.height = *args.itemExtent, .child = k}))
                : WidgetPtr(SizedBox({.width = *args.itemExtent, .child = k}));
      }
    }
    WidgetPtr body = Flex(args.scrollDirection, {.children = kids,
                                                 .mainAxisSize = MainAxisSize::min,
                                                 .crossAxisAlignment = CrossAxisAlignment::stretch});
    return SingleChildScrollView({.scrollDirection = args.scrollDirection,
                                  .reverse = args.reverse,
                                  .padding = args.padding,
                                  .controller = args.controller,
                                  .physics = args.physics,
                                  .child = body});
  }
  LazyConfig cfg;
  cfg.axis = args.scrollDirection;
  cfg.reverse = args.reverse;
  cfg.itemExtent = args.itemExtent;
  cfg.itemCount = args.itemCount;
  cfg.cacheExtent = args.cacheExtent;
  IndexedWidgetBuilder builder = args.itemBuilder;
  WidgetPtr view =
      Scrollable({.axisDirection = dir,
                  .controller = args.controller,
                  .physics = args.physics,
                  .viewportBuilder = [cfg, builder](BuildContext&, ScrollPosition& p) -> WidgetPtr {
                    return LazyViewport(cfg, builder, &p);
                  }});
  return args.padding ? WidgetPtr(Padding({.padding = *args.padding, .child = view})) : view;
}

namespace {

class PageViewState final : public State<PageView> {
 public:
  void initState() override {
    if (!widget().args.controller) own_ = std::make_unique<PageController>();
    lastReported_ = controller().initialPage;
  }
  void didUpdateWidget(const PageView& old) override {
    if (!widget().args.controller && !own_) own_ = std::make_unique<PageController>();
    (void)old;
  }
  void dispose() override { own_.reset(); }

  WidgetPtr build(BuildContext& context) override {
    const auto& a = widget().args;
    AxisDirection dir = directionFor(a.scrollDirection, a.reverse, Directionality::of(context));
    ScrollPhysicsPtr physics = a.physics;
    if (a.pageSnapping) {
      physics = PageScrollPhysics().applyTo(a.physics);
    }
    LazyConfig cfg;
    cfg.axis = a.scrollDirection;
    cfg.reverse = a.reverse;
    cfg.extentFraction = controller().viewportFraction;
    cfg.cacheExtent = 0;
    cfg.clip = a.clipBehavior;
    IndexedWidgetBuilder builder = a.itemBuilder;
    cfg.itemCount = a.itemCount;
    if (!builder) {
      WidgetList kids = a.children;
      builder = [kids](BuildContext&, int i) -> WidgetPtr { return i >= 0 && i < int(kids.size()) ? kids[i] : nullptr; };
      cfg.itemCount = int(kids.size());
    }
    PageController* pc = &controller();
    WidgetPtr scrollable =
        Scrollable({.axisDirection = dir,
                    .controller = pc,
                    .physics = physics,
                    .viewportBuilder = [cfg, builder](BuildContext&, ScrollPosition& p) -> WidgetPtr {
                      return LazyViewport(cfg, builder, &p);
                    },
                    .dragStartBehavior = a.dragStartBehavior});
    return NotificationListener<ScrollNotification>({.onNotification =
                                                         [this](ScrollNotification& n) {
                                                           if (n.depth != 0 ||
                                                               !dynamic_cast<ScrollUpdateNotification*>(&n))
                                                             return false;
                                                           auto cb = widget().args.onPageChanged;
                                                           auto page = controller().page();
                                                           if (!cb || !page) return false;
                                                           int current = int(std::lround(*page));
                                                           if (current != lastReported_) {
                                                             lastReported_ = current;
                                                             cb(current);
                                                           }
                                                           return false;
                                                         },
                                                     .child = scrollable});
  }

 private:
  PageController& controller() { return widget().args.controller ? *widget().args.controller : *own_; }
  std::unique_ptr<PageController> own_;
  int lastReported_ = 0;
};

}  // namespace

std::unique_ptr<StateBase> PageView::createState() const { return std::make_unique<PageViewState>(); }

}  // namespace ui
