/*
 * Builds scrollable widgets, from gesture handling down to the viewports that lay out and paint
 * the content. A view picks an axis direction and wraps a viewport widget in a Scrollable, whose
 * state owns the position and turns drags into its activities. During layout the viewport tells
 * the position its size, then the content extents, and reads the offset back to place its
 * children. The lazy viewport also has its element build and drop children by index while layout
 * runs, so the element and the render object keep two maps that must stay in step.
 */
#include "ui/widgets/scroll_view.h"

#include <algorithm>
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

// What the user can still scroll from here: more pixels move the content towards the axis's
// start (up, to the left), or the other way in a reversed view; nothing where the physics
// refuses the user's drags.
std::optional<RenderObject::ScrollReach> scrollReachOf(Axis axis, bool reversed, const ScrollPosition* p) {
  if (!p || !p->hasPixels() || !p->hasContentDimensions()) return std::nullopt;
  if (p->physics && !p->physics->shouldAcceptUserOffset(*p)) return RenderObject::ScrollReach{axis, 0, 0};
  const double on = std::max(0.0, p->maxScrollExtent() - p->pixels());
  const double back = std::max(0.0, p->pixels() - p->minScrollExtent());
  // With a range of 0 to 1000 at offset 300, on is 700 and back is 300, so the reach is -700 to
  // 300, or -300 to 700 when reversed. Past an edge the negative remainder counts as 0.
  return reversed ? RenderObject::ScrollReach{axis, -back, on} : RenderObject::ScrollReach{axis, -on, back};
}

// Compares two physics chains link by link by dynamic type; they must also end together.
// Parameters do not count: the state swaps a chain of equal types into the running position, while
// a different chain makes it replace the position.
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
    // Returning false hides the content from the pointer during a drag or fling. The Listener that
    // ScrollableState::build puts around it is opaque and still gets the touch that catches the
    // fling.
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
  // Returning false lets the notification go on upwards. Listeners further out tell the level by
  // depth, as the page view does when it reacts to depth 0 alone.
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
  std::optional<Rect> describeApproximatePaintClip(const RenderObject&) const override {
    return clip_ == Clip::none ? std::nullopt : std::optional<Rect>(paintBounds());
  }
  std::optional<ScrollReach> describeScrollReach() const override {
    return scrollReachOf(axisOf(dir_), dir_ == AxisDirection::up || dir_ == AxisDirection::left, position_);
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
    // The child keeps the cross axis limits and is free along the main axis, so it takes its full
    // length; the viewport then takes as much of that as its own constraints allow.
    BoxConstraints cc = axis == Axis::vertical ? c.widthConstraints() : c.heightConstraints();
    child_->layout(cc, true);
    setSize(c.constrain(child_->size()));
    position_->applyViewportDimension(mainOf(axis, size()));
    // A viewport of 300 with a child of 1000 gives a maximum of 700; a child shorter than the
    // viewport gives 0 instead of a negative extent.
    position_->applyContentDimensions(0, std::max(0.0, mainOf(axis, child_->size()) - mainOf(axis, size())));
  }

 private:
  // A moved offset shifts the child without changing any size, so a repaint is enough here, where
  // the lazy viewport needs a layout.
  void setPosition(ScrollPosition* p) {
    if (p == position_) return;
    position_ = p;
    sub_ = ListenerSubscription(Listenable(*p), [this] { markNeedsPaint(); });
  }
  // In the reversed directions offset 0 shows the far end of the child: with a child of 1000 in a
  // viewport of 300, up gives 0 - 1000 + 300 = -700, and at the maximum offset of 700 it gives 0.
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
  // A centred list: items -leadingCount ... -1 lie before offset 0, backwards from item 0; every
  // item's extent is known by index, or fixed (itemExtent). No count: that side is endless.
  bool centred = false;
  std::function<double(int)> extentOf{};
  // The default of 0 makes layoutChild refuse negative indices. An empty value means endless
  // backwards, which needs a fixed extent.
  std::optional<int> leadingCount = 0;
};

// What builds and drops a lazy viewport's children: its element.
class LazyChildManager {
 public:
  virtual ~LazyChildManager() = default;
  // The child at `index`, built when it is not alive; null past the end of the list.
  virtual RenderObject* childAt(int index) = 0;
  // Takes the child at `index` out of the tree; its states are disposed when the frame ends.
  virtual void removeChildAt(int index) = 0;
};

// Keeps the live children by index, with their offsets in scroll coordinates. performLayout picks
// one of four strategies, and each has to leave the children that remain in children_ laid out,
// since the final placing reads their sizes.
class RenderLazyViewport final : public RenderObject {
 public:
  RenderLazyViewport(LazyConfig c, ScrollPosition* p) : config_(c) { setPosition(p); }
  ~RenderLazyViewport() override {
    // The map is emptied before the children are dropped, so code reached from dropChild finds no
    // child that has already been let go; the loop runs on the copy.
    auto kids = children_;
    children_.clear();
    for (auto& [i, c] : kids) dropChild(*c.child);
  }
  void set(LazyConfig c, ScrollPosition* p) {
    config_ = c;
    setPosition(p);
    markNeedsLayout();
  }
  // Set by the element after mounting and cleared at unmount. While it is null, layout can use the
  // live children but cannot build others.
  LazyChildManager* manager = nullptr;

  // A replacement takes over the slot together with its offset, so a row that rebuilds into
  // another render object keeps its place for the next anchored layout.
  void setChildAt(int index, RenderObject* child) {
    auto it = children_.find(index);
    if (it != children_.end() && it->second.child == child) return;
    if (it != children_.end()) dropChild(*it->second.child);
    children_[index].child = child;
    adoptChild(*child);
  }
  RenderObject* childOrNull(int index) const {
    auto it = children_.find(index);
    return it == children_.end() ? nullptr : it->second.child;
  }
  void removeChildPtr(RenderObject& child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
      if (it->second.child == &child) {
        children_.erase(it);
        detachChild(child);
        return;
      }
    }
  }
  void forgetChild(RenderObject& child) override {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
      if (it->second.child == &child) {
        children_.erase(it);
        markNeedsLayout();
        return;
      }
    }
  }
  void visitChildren(const std::function<void(RenderObject&)>& visitor) override {
    auto kids = children_;
    for (auto& [i, c] : kids) visitor(*c.child);
  }
  std::optional<Rect> describeApproximatePaintClip(const RenderObject&) const override {
    return config_.clip == Clip::none ? std::nullopt : std::optional<Rect>(paintBounds());
  }
  std::optional<ScrollReach> describeScrollReach() const override {
    return scrollReachOf(config_.axis, config_.reverse, position_);
  }
  void paint(PaintingContext& context, Offset offset) override {
    bool clip = config_.clip != Clip::none;
    if (clip) {
      context.canvas.save();
      context.canvas.clipRect(Rect::fromOffsetSize(offset, size()));
    }
    // A child in the cache extent alone, wholly outside the clip, is not painted (a point of
    // margin: a clip's edge between device pixels lets a pixel beside it through).
    const Rect shown = Rect::fromOffsetSize({}, size()).inflate(1);
    for (auto& [i, c] : children_) {
      if (!c.child->hasSize()) continue;
      const Offset at = c.child->parentData().offset;
      if (clip && !shown.overlaps(Rect::fromOffsetSize(at, c.child->size()))) continue;
      context.paintChild(*c.child, offset + at);
    }
    if (clip) context.canvas.restore();
  }
  bool hitTestChildren(HitTestResult& result, Offset position) override {
    // Painting goes up through the indices, so testing goes down: where children overlap, the one
    // painted last is hit first.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
      RenderObject* c = it->second.child;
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
    // A page position that corrects its offset for a new size answers false once, then true for
    // the same size. The limit of three ends the loop for a position that goes on answering false.
    for (int attempt = 0; attempt < 3 && !position_->applyViewportDimension(viewport); ++attempt) {
    }
    std::optional<double> fixed = config_.itemExtent;
    if (!fixed && config_.extentFraction > 0) fixed = viewport * config_.extentFraction;
    if (config_.centred && fixed) {
      layoutCentredFixed(viewport, *fixed);
    } else if (config_.centred) {
      layoutCentred(viewport);
    } else if (fixed) {
      layoutFixed(viewport, *fixed);
    } else {
      layoutFromAnchor(viewport);
    }
    // Read after the children are laid out, because applying the content dimensions or correcting
    // for the anchor can move the offset.
    double px = position_->pixels();
    for (auto& [i, slot] : children_) {
      RenderObject& child = *slot.child;
      double extent = mainOf(axis, child.size());
      double pos = slot.offset - px;
      // A reversed list counts offsets from the far edge: in a viewport of 300, an item of 50 at
      // offset 0 lands at 300 - 0 - 50 = 250.
      if (config_.reverse) pos = viewport - pos - extent;
      child.parentData().offset = axis == Axis::vertical ? Offset{0, pos} : Offset{pos, 0};
    }
  }

 private:
  struct Slot {
    RenderObject* child = nullptr;
    double offset = 0;  // the leading edge, in scroll coordinates
  };

  BoxConstraints childConstraints(std::optional<double> extent) const {
    double cross = crossOf(config_.axis, size());
    if (config_.axis == Axis::vertical) return {cross, cross, extent.value_or(0), extent.value_or(kInfinity)};
    return {extent.value_or(0), extent.value_or(kInfinity), cross, cross};
  }
  double extentOf(const RenderObject& child) const { return mainOf(config_.axis, child.size()); }
  // Lays the child at `index` out (building it when needed); null past the end.
  RenderObject* layoutChild(int index, const BoxConstraints& cc) {
    // An unset count leaves that side open, and the end then shows when the manager returns null.
    // Lists that are not centred have a leadingCount of 0, so negative indices stop here.
    if (config_.itemCount && index >= *config_.itemCount) return nullptr;
    if (config_.leadingCount && index < -std::max(0, *config_.leadingCount)) return nullptr;
    RenderObject* child = childOrNull(index);
    if (!child && manager) child = manager->childAt(index);
    if (!child) return nullptr;
    child->layout(cc, true);
    return child;
  }
  // Indices are gathered first because removing an element comes back through removeChildPtr and
  // erases from children_, which would break a loop over that map.
  void removeWhere(const std::function<bool(int, const Slot&)>& drop) {
    std::vector<int> gone;
    for (auto& [i, slot] : children_) {
      if (drop(i, slot)) gone.push_back(i);
    }
    for (int i : gone) {
      if (manager) manager->removeChildAt(i);
      children_.erase(i);  // in case its element had no render object of its own here
    }
  }

  // Items of one extent: the range in view follows from the offset.
  void layoutFixed(double viewport, double e) {
    // Twenty items of 50 in a viewport of 300 give a maximum of 700. The extents are applied
    // before the offset is read, because that call can set a missing offset or start another
    // activity.
    double maxExtent = config_.itemCount ? std::max(0.0, *config_.itemCount * e - viewport) : kInfinity;
    position_->applyContentDimensions(0, maxExtent);
    double px = position_->pixels();
    int first = 0, last = -1;
    if (e > 0) {
      // At offset 250 in a viewport of 300, with items of 100 and no cache, first is floor(2.5) =
      // 2 and last is ceil(5.5) - 1 = 5. Without a positive extent the range stays 0 to -1, which
      // is empty and drops the children.
      first = std::max(0, int(std::floor((px - config_.cacheExtent) / e)));
      last = int(std::ceil((px + viewport + config_.cacheExtent) / e)) - 1;
      if (config_.itemCount) last = std::min(last, *config_.itemCount - 1);
    }
    removeWhere([&](int i, const Slot&) { return i < first || i > last; });
    BoxConstraints cc = childConstraints(e);
    int i = first;
    // Stops at the first missing child, because in a plain list a null from the builder marks the
    // end.
    for (; i <= last && layoutChild(i, cc); ++i) children_[i].offset = i * e;
    removeWhere([&](int j, const Slot&) { return j >= i; });  // the list ended before them
  }

  // Items of known extents on both sides of offset 0: what overlaps the view and the cache
  // extent is built and laid out, nothing else.
  void layoutCentred(double viewport) {
    if (!config_.extentOf || !config_.leadingCount || !config_.itemCount) {
      reportError(std::make_exception_ptr(core::StateError(
                      "A centred list needs its items' extents, and a fixed extent for an endless side")),
                  "laying out a scroll view");
      position_->applyContentDimensions(0, 0);
      return;
    }
    const int lead = std::max(0, *config_.leadingCount), count = std::max(0, *config_.itemCount);
    double before = 0, after = 0;
    // Asks for the extent of each item on every layout, so this cost grows with the list although
    // few children are built. Two leading items of 40 and ten trailing ones of 50 in a viewport of
    // 300 give a range of -80 to 200.
    for (int i = -lead; i < 0; ++i) before += config_.extentOf(i);
    for (int i = 0; i < count; ++i) after += config_.extentOf(i);
    position_->applyContentDimensions(-before, std::max(0.0, after - viewport));
    const double px = position_->pixels(), start = px - config_.cacheExtent, end = px + viewport + config_.cacheExtent;
    std::map<int, double> wanted;
    double at = -before;
    // Here at is the leading edge of item i, starting from the first leading item. Items that end
    // at or before start are passed over, and the walk stops once an edge reaches end.
    for (int i = -lead; i < count && at < end; ++i) {
      const double e = config_.extentOf(i);
      if (at + e > start) wanted[i] = at;
      at += e;
    }
    removeWhere([&](int i, const Slot&) { return !wanted.count(i); });
    for (auto& [i, offset] : wanted) {
      if (!layoutChild(i, childConstraints(config_.extentOf(i)))) {
        // A null leaves a gap here instead of ending the list: offsets come from the known
        // extents, so later items keep their places.
        removeWhere([i](int j, const Slot&) { return j == i; });
        continue;
      }
      children_[i].offset = offset;
    }
  }

  // A centred list of one item extent: the range in view follows from the offset, so an
  // endless side costs no more than a bounded one.
  void layoutCentredFixed(double viewport, double e) {
    const std::optional<int> lead = config_.leadingCount, count = config_.itemCount;
    // An unset count makes the extent on that side infinite. The indices still stay finite,
    // because they come from the offset, and px is checked to be finite before the quotients are
    // turned into int.
    double mn = lead ? -std::max(0, *lead) * e : -kInfinity;
    double mx = count ? std::max(0.0, std::max(0, *count) * e - viewport) : kInfinity;
    position_->applyContentDimensions(mn, mx);
    const double px = position_->pixels();
    int first = 0, last = -1;
    if (e > 0 && std::isfinite(px)) {
      // Rounding down also holds for negative offsets: at -120 in a viewport of 300, with items of
      // 50 and no cache, first is floor(-2.4) = -3 and last is ceil(3.6) - 1 = 3.
      first = int(std::floor((px - config_.cacheExtent) / e));
      last = int(std::ceil((px + viewport + config_.cacheExtent) / e)) - 1;
      if (lead) first = std::max(first, -std::max(0, *lead));
      if (count) last = std::min(last, std::max(0, *count) - 1);
    }
    removeWhere([&](int i, const Slot&) { return i < first || i > last; });
    BoxConstraints cc = childConstraints(e);
    for (int i = first; i <= last; ++i) {
      if (!layoutChild(i, cc)) {
        removeWhere([i](int j, const Slot&) { return j == i; });
        continue;
      }
      children_[i].offset = i * e;
    }
  }

  // Items of their own extents. Layout starts from an anchor, the first row that the last
  // layout put in view, which keeps its place: rows after it follow it, rows before it are laid out
  // upwards from it, so a row above the view that changes its height moves nothing in view.
  // When the first row then does not start at zero the offset is corrected by the
  // difference, under what is in view. Only rows within the cache extent stay alive.
  void layoutFromAnchor(double viewport) {
    BoxConstraints cc = childConstraints(std::nullopt);
    const double cache = config_.cacheExtent;
    // A pass that corrects the offset is followed by another, since the window from start to end
    // has moved with it. The test attempt < 2 below allows two such corrections, so there are
    // three passes at most.
    for (int attempt = 0;; ++attempt) {
      double px = position_->pixels();
      double start = std::max(0.0, px - cache), end = px + viewport + cache;
      if (config_.itemCount) removeWhere([&](int i, const Slot&) { return i >= *config_.itemCount; });
      auto overlaps = [&] {
        for (auto& [i, slot] : children_) {
          if (slot.child->hasSize() && slot.offset + extentOf(*slot.child) > start && slot.offset < end)
            return true;
        }
        return false;
      };
      // A jump back to the top starts again from the first row, where offsets are exact.
      if (!children_.empty() && start == 0 && children_.begin()->second.offset > start && !overlaps()) {
        // Without this the backwards walk below would build each row between the old ones and the
        // top.
        removeWhere([](int, const Slot&) { return true; });
      }
      // Rows come in index order, so this finds the first one that ends after the offset. If none
      // does, as after a long jump ahead, the anchor is the last live row and the forward walk
      // builds on from there.
      int anchor = -1;
      for (auto& [i, slot] : children_) {
        anchor = i;
        if (slot.child->hasSize() && slot.offset + extentOf(*slot.child) > px) break;
      }
      if (anchor < 0) {
        if (!layoutChild(0, cc)) {
          position_->applyContentDimensions(0, 0);
          return;
        }
        anchor = 0;
        children_[0].offset = 0;
      }
      double anchorOffset = children_[anchor].offset;
      RenderObject* a = children_[anchor].child;
      // Laid out again with its offset kept: if its extent changed, the rows after it shift while
      // its own leading edge stays.
      a->layout(cc, true);
      // Forwards to the end of the cache extent.
      int last = anchor;
      double lastEnd = anchorOffset + extentOf(*a);
      bool reachedEnd = false;
      while (lastEnd < end) {
        RenderObject* next = layoutChild(last + 1, cc);
        if (!next) {
          reachedEnd = true;
          break;
        }
        ++last;
        children_[last].offset = lastEnd;
        lastEnd += extentOf(*next);
      }
      // The loop also stops when the last row passes the window, without having asked for the row
      // after it.
      if (!reachedEnd && config_.itemCount && last + 1 >= *config_.itemCount) reachedEnd = true;
      // Backwards to the start of the cache extent (and to the first row when it would not
      // fit above zero).
      int first = anchor;
      double firstOffset = anchorOffset;
      // Goes on while there is room above, and also once the offset is at or below 0 with rows
      // still left: those rows do not fit, and walking on to row 0 shows by how much.
      while (first > 0 && (firstOffset > start || firstOffset <= 0)) {
        RenderObject* prev = layoutChild(first - 1, cc);
        if (!prev) break;
        --first;
        firstOffset -= extentOf(*prev);
        children_[first].offset = firstOffset;
      }
      // If row 0 comes out at -30, the row offsets and the pixels all rise by 30: what is in view
      // stays in place and row 0 starts at 0. With row 0 at 20 they all fall by 20. Differences up
      // to 1e-9 count as rounding.
      if (first == 0 && std::abs(firstOffset) > 1e-9 && attempt < 2) {
        for (auto& [i, slot] : children_) slot.offset -= firstOffset;
        position_->correctBy(-firstOffset);
        continue;
      }
      // Rows beyond the cache extent leave (the last one laid out stays as the next anchor).
      removeWhere([&](int i, const Slot& slot) {
        if (i < first || i > last) return true;
        if (i == last) return false;
        return slot.offset + extentOf(*slot.child) <= start || slot.offset >= end;
      });
      double total = lastEnd;
      if (!reachedEnd) {
        if (config_.itemCount) {
          double laidOut = lastEnd - firstOffset;
          // Rows after the last one laid out are taken to have the average extent: ten rows
          // measuring 600 together, out of 100, give 600 + 60 * 90 = 6000. The estimate shifts as
          // other rows are measured.
          total = lastEnd + laidOut / (last - first + 1) * (*config_.itemCount - last - 1);
        } else {
          // With no count the list is taken to go on for one more viewport. The maximum offset
          // then equals lastEnd, which leaves room to scroll until the builder returns null.
          total = lastEnd + viewport;
        }
      }
      position_->applyContentDimensions(0, std::max(0.0, total - viewport));
      return;
    }
  }

  // A move needs a layout and not just a repaint, because the offset decides which rows exist.
  void setPosition(ScrollPosition* p) {
    if (p == position_) return;
    position_ = p;
    sub_ = ListenerSubscription(Listenable(*p), [this] { markNeedsLayout(); });
  }
  LazyConfig config_;
  ScrollPosition* position_ = nullptr;
  ListenerSubscription sub_;
  std::map<int, Slot> children_;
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

// The element side of the lazy viewport: it owns the child elements, and layout drives it through
// LazyChildManager. Its children_ uses the same indices as the map in the render object.
class LazyViewportElement final : public ViewportElement<RenderObjectElement>, public LazyChildManager {
 public:
  void mount(Element* parent) override {
    RenderObjectElement::mount(parent);
    viewport().manager = this;
  }
  void update(const WidgetPtr& w) override {
    RenderObjectElement::update(w);
    // The builder may have changed with the widget, so the live children are built again at once;
    // others wait until layout asks for them.
    rebuildAll();
    viewport().markNeedsLayout();
  }
  void performRebuild() override {
    RenderObjectElement::performRebuild();
    rebuildAll();
  }
  void unmount() override {
    viewport().manager = nullptr;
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
    // currentIndex_ is set while this element builds a child. When a child rebuilds into a new
    // render object by itself it is empty, and the index is found by walking up from the creator.
    std::optional<int> index = currentIndex_ ? currentIndex_ : indexOf(child);
    if (index) viewport().setChildAt(*index, &child);
  }
  void removeRenderObjectChild(RenderObject& child) override { viewport().removeChildPtr(child); }

  // LazyChildManager
  RenderObject* childAt(int index) override {
    // Layout calls this in mid-pass, hence the build scope. A null widget adds no entry, so the
    // lookup below returns null and a later layout asks the builder for this index again.
    if (!children_.count(index)) {
      withBuildScope([&] {
        currentIndex_ = index;
        if (WidgetPtr w = buildAt(index)) children_[index] = updateChild(nullptr, w);
        currentIndex_.reset();
      });
    }
    return viewport().childOrNull(index);
  }
  // The element leaves the map before it is deactivated, so a lookup during deactivation does not
  // find an empty entry.
  void removeChildAt(int index) override {
    auto it = children_.find(index);
    if (it == children_.end()) return;
    auto e = std::move(it->second);
    children_.erase(it);
    withBuildScope([&] { deactivateChild(std::move(e)); });
  }

 private:
  RenderLazyViewport& viewport() { return static_cast<RenderLazyViewport&>(renderObject()); }
  // The index of the child whose subtree holds `ro` (a child that rebuilt into another
  // render object).
  std::optional<int> indexOf(RenderObject& ro) {
    Element* e = ro.creator;
    while (e && e->parent() != this) e = e->parent();
    for (auto& [i, c] : children_) {
      if (c.get() == e) return i;
    }
    return std::nullopt;
  }
  WidgetPtr buildAt(int i) {
    // An exception becomes an error widget in the item's place; returning null would make a plain
    // list look as if it ended here.
    try {
      return static_cast<const LazyViewport&>(widget()).builder(*this, i);
    } catch (...) {
      reportError(std::current_exception(), "building item " + std::to_string(i) + " of a scroll view");
      return ErrorWidget("item " + std::to_string(i) + " failed to build");
    }
  }
  void withBuildScope(const std::function<void()>& run) {
    if (owner()) {
      owner()->buildScope(this, run);
    } else {
      run();
    }
  }
  void rebuildAll() {
    withBuildScope([&] {
      for (auto& [i, e] : children_) {
        currentIndex_ = i;
        WidgetPtr w = buildAt(i);
        e = updateChild(std::move(e), w);
      }
      currentIndex_.reset();
      // Entries whose builder now returns null are erased after the loop, since erasing them
      // inside it would invalidate the iterator.
      std::erase_if(children_, [](const auto& kv) { return !kv.second; });
    });
  }
  std::map<int, std::unique_ptr<Element>> children_;
  std::optional<int> currentIndex_;  // the index being built (negative in a centred list)
};

std::unique_ptr<Element> LazyViewport::createElement() const { return std::make_unique<LazyViewportElement>(); }

AxisDirection directionFor(Axis axis, bool reverse, TextDirection text) {
  if (axis == Axis::vertical) return reverse ? AxisDirection::up : AxisDirection::down;
  bool rtl = text == TextDirection::rtl;
  // Right to left and reverse cancel each other: both or neither give right, just one of them
  // gives left.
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

// If the physics chain still has the same types, the new one goes into the running position, so
// its offset and activity survive. Otherwise the position is replaced.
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

// Replaces both the position and the recognizer. The old offset is read before retirePosition
// gives the position up, and correctPixels then puts it into the new one, overriding the
// controller's starting offset without a notification.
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
  // A touch replaces the running activity with a hold, which stops a fling. The callback clears
  // hold_ when the hold is disposed, so the raw pointer is not used after that; drag_ below works
  // the same way.
  r.onDown = [this](const DragDownDetails&) { hold_ = position_->hold([this] { hold_ = nullptr; }); };
  r.onStart = [this](const DragStartDetails& d) { drag_ = position_->drag(d, [this] { drag_ = nullptr; }); };
  r.onUpdate = [this](const DragUpdateDetails& d) {
    if (drag_) drag_->update(d);
  };
  r.onEnd = [this](const DragEndDetails& d) {
    if (drag_) drag_->end(d);
  };
  r.onCancel = [this] {
    // Beginning a drag disposes the hold and the reverse, so at most one of the two is set.
    // Cancelling settles the position with zero velocity.
    if (hold_) hold_->cancel();
    if (drag_) drag_->cancel();
  };
}

void ScrollableState::didUpdateWidget(const Scrollable& old) {
  bool controllerChanged = old.args.controller != widget().args.controller;
  bool axisChanged = axisOf(old.args.axisDirection) != axisOf(widget().args.axisDirection);
  ScrollPhysicsPtr behavior = ScrollConfiguration::of(context()).getScrollPhysics(context());
  ScrollPhysicsPtr next = widget().args.physics ? widget().args.physics->applyTo(behavior) : behavior;
  // Another controller has to create and attach its own position, and another axis needs the other
  // recognizer. New parameters within the same physics types need neither and go into the running
  // position below.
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
  // Detached before it is disposed, because the controller saves the offset from it and removes
  // its listener. controller() is null when the controller has gone first.
  if (auto* c = position_->controller()) c->detach(*position_);
  position_->dispose();
  hold_ = nullptr;
  drag_ = nullptr;
  // Freed after the current event: the viewport may still hold a subscription to it.
  std::shared_ptr<ScrollPosition> old(std::move(position_));
  // The empty task exists to hold the last reference until the microtask has run. Without a loop
  // the position is freed on return from here.
  if (auto* loop = runtime::Loop::currentOrNull()) loop->scheduleMicrotask([old] {});
}

void ScrollableState::handlePointerDown(const PointerEvent& e) {
  // While canDrag_ is false the recognizer is not given the pointer, so the touch starts neither a
  // hold nor a drag.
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
  // Placed inside the viewport, so the padding scrolls with the content and counts towards its
  // extent.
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
  // Shrink-wrapping with a known count builds all the items up front, because the lazy viewport
  // takes the largest size allowed and cannot fit itself to its content.
  bool lazy = bool(args.itemBuilder) && !(args.shrinkWrap && args.itemCount);
  if (!lazy) {
    WidgetList kids = args.children;
    if (args.itemBuilder && args.itemCount) {
      kids.clear();
      for (int i = 0; i < *args.itemCount; ++i) {
        // A null item is left out here, while the lazy viewport takes it as the end of the list.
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
  // Copied for the lambda below, which the Scrollable calls in its own builds, after this call has
  // returned.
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

WidgetPtr CenteredListView::build(BuildContext& context) const {
  LazyConfig cfg;
  cfg.axis = args.scrollDirection;
  cfg.centred = true;
  // Counts the items from 0 upwards alone; the indices below 0 are bounded by leadingCount.
  cfg.itemCount = args.trailingCount;
  cfg.leadingCount = args.leadingCount;
  cfg.extentOf = args.itemExtentOf;
  // When set, this takes precedence over extentOf, and an endless side cannot be laid out without
  // it.
  cfg.itemExtent = args.itemExtent;
  cfg.cacheExtent = args.cacheExtent;
  IndexedWidgetBuilder builder = args.itemBuilder;
  const AxisDirection dir = directionFor(args.scrollDirection, false, Directionality::of(context));
  cfg.reverse = dir == AxisDirection::left;  // right to left: item 0 at the right edge
  return Scrollable({.axisDirection = dir,
                     .controller = args.controller,
                     .physics = args.physics,
                     .viewportBuilder = [cfg, builder](BuildContext&, ScrollPosition& p) -> WidgetPtr {
                       return LazyViewport(cfg, builder, &p);
                     }});
}

namespace {

class PageViewState final : public State<PageView> {
 public:
  void initState() override {
    if (!widget().args.controller) own_ = std::make_unique<PageController>();
    // Treated as already reported, so onPageChanged is not called for the starting page.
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
    // Right to left, page 0 stands at the right edge and the next page comes in from the left.
    cfg.reverse = a.scrollDirection == Axis::horizontal ? dir == AxisDirection::left : a.reverse;
    // The extent of a page is worked out from this at layout. The position made by the same
    // controller uses the same fraction to turn pixels into pages, so the two have to agree.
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
                                                           // Notifications from scrollables nested in a page
                                                           // arrive with a depth above 0 and say nothing about
                                                           // this view's pages.
                                                           if (n.depth != 0 ||
                                                               !dynamic_cast<ScrollUpdateNotification*>(&n))
                                                             return false;
                                                           auto cb = widget().args.onPageChanged;
                                                           auto page = controller().page();
                                                           if (!cb || !page) return false;
                                                           // The page changes at the halfway point: 0.4 rounds
                                                           // to 0 and 0.5 to 1. The new page is stored before
                                                           // the callback runs, so a scroll started from the
                                                           // callback does not report the same page again.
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
