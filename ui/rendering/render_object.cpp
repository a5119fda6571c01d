/*
 * Links the nodes of the render tree, carries dirty marks toward the root, and walks the tree for
 * layout, painting and hit tests. Nodes point at each other with plain pointers and nothing here
 * deletes one, so a link has to be undone before either end goes away. A mark that reaches the
 * root tells it that a visual update is due. Layout leaves each child's offset in its parentData,
 * and painting, hit testing and coordinate transforms read that same offset.
 */
#include "ui/rendering/render_object.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>

#include "core/errors.h"
#include "ui/painting/canvas.h"
#include "ui/painting/text_layout.h"
#include "ui/rendering/paint_observer.h"
#include "ui/rendering/semantics.h"

namespace ui {

void HitTestResult::add(RenderObject& target) {
  // The liveness lets a later reader tell whether the target has been destroyed since the hit
  // test.
  path.push_back(HitTestEntry{&target, target.liveness(), transforms_.back()});
}

bool HitTestResult::addWithPaintOffset(Offset offset, Offset position,
                                       const std::function<bool(HitTestResult&, Offset)>& hitTest) {
  // Composed on the left, so this shift applies after the steps above it. With offset (10,20),
  // position (15,25) reaches the child as (5,5). Push and pop must pair, or later entries would
  // record the wrong transform.
  transforms_.push_back(Transform2D::translation(-offset.dx, -offset.dy) * transforms_.back());
  bool hit = hitTest(*this, position - offset);
  transforms_.pop_back();
  return hit;
}

bool HitTestResult::addWithPaintTransform(const Transform2D& childToParent, Offset position,
                                          const std::function<bool(HitTestResult&, Offset)>& hitTest) {
  auto inv = childToParent.inverted();
  // A child scaled to 0 has no inverse and no area to hit.
  if (!inv) return false;
  transforms_.push_back(*inv * transforms_.back());
  bool hit = hitTest(*this, inv->apply(position));
  transforms_.pop_back();
  return hit;
}

bool HitTestResult::contains(const RenderObject* ro) const {
  // The address alone is not enough, since a new object can occupy the place of a destroyed one.
  return std::any_of(path.begin(), path.end(), [&](const HitTestEntry& e) { return e.target == ro && e.isAlive(); });
}

namespace {
thread_local PaintObserver* paintObserver = nullptr;
}  // namespace

PaintObserver* PaintObserver::current() { return paintObserver; }

// Scopes nest by putting back the observer they replaced, so they must end in reverse order on the
// thread that began them.
PaintObserver::Scope::Scope(PaintObserver& observer) : previous_(paintObserver) { paintObserver = &observer; }

PaintObserver::Scope::~Scope() { paintObserver = previous_; }

void PaintingContext::paintChild(RenderObject& child, Offset offset) {
  // Read once, so both calls go to the same observer even if the child's paint installs another.
  PaintObserver* observer = paintObserver;
  if (observer) observer->willPaint(child);
  child.paint(*this, offset);
  child.needsPaint_ = false;
  if (observer) observer->didPaint(child);
}

RenderObject::RenderObject() = default;

RenderObject::~RenderObject() {
  // The parent must still be alive here. Proxies and containers see to that by dropping their
  // children in their own destructors, which clears this pointer.
  if (parent_) parent_->forgetChild(*this);
}

std::string RenderObject::typeName() const {
  int status = 0;
  char* d = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
  std::string s = (status == 0 && d) ? d : typeid(*this).name();
  std::free(d);
  if (s.rfind("ui::", 0) == 0) s = s.substr(4);
  return s;
}

void RenderObject::setSingleChild(RenderObject*) {
  throw core::StateError(typeName() + " does not take a child");
}

void RenderObject::setChildren(const std::vector<RenderObject*>&) {
  throw core::StateError(typeName() + " does not take children");
}

void RenderObject::adoptChild(RenderObject& child) {
  // Leaves the old parent first, so the child does not stay in two lists. Putting it in this
  // node's list or slot is the caller's job.
  if (child.parent_ && child.parent_ != this) child.parent_->forgetChild(child);
  child.parent_ = this;
  child.markNeedsLayout();
  markNeedsLayout();
}

void RenderObject::detachChild(RenderObject& child) {
  if (child.parent_ != this) return;
  forgetChild(child);
  child.parent_ = nullptr;
}

// Cuts only the child's link back; the caller takes it out of its own list or slot, whereas
// detachChild does both.
void RenderObject::dropChild(RenderObject& child) {
  if (child.parent_ == this) child.parent_ = nullptr;
  markNeedsLayout();
}

void RenderObject::markNeedsLayout() {
  RenderObject* node = this;
  while (node) {
    bool was = node->needsLayout_;
    node->needsLayout_ = true;
    node->needsPaint_ = true;
    if (!node->parent_) {
      node->onDescendantNeedsVisualUpdate();
      return;
    }
    // An ancestor that was already marked has passed the mark on, so the climb ends there. The
    // starting node climbs regardless: a newly adopted child may be marked already while its new
    // parent is not.
    if (was && node != this) return;
    node = node->parent_;
  }
}

// Has no early stop: a child that is skipped in painting, as under zero opacity, keeps its mark
// while the nodes above are cleared, so a set flag does not prove that the root was told.
void RenderObject::markNeedsPaint() {
  RenderObject* node = this;
  while (node) {
    node->needsPaint_ = true;
    if (!node->parent_) {
      node->onDescendantNeedsVisualUpdate();
      return;
    }
    node = node->parent_;
  }
}

void RenderObject::layout(const BoxConstraints& c, bool) {
  if (!needsLayout_ && hasSize_ && c == constraints_) return;
  constraints_ = c;
  performLayout();
  // Cleared last, so a mark this node receives during its own performLayout, as when a layout
  // callback swaps the child, is cleared as well.
  needsLayout_ = false;
}

namespace {
double largestOfChildren(RenderObject& ro, const std::function<double(RenderObject&)>& f) {
  double v = 0;
  ro.visitChildren([&](RenderObject& c) { v = std::max(v, f(c)); });
  return v;
}
}  // namespace

double RenderObject::computeMinIntrinsicWidth(double h) {
  return largestOfChildren(*this, [h](RenderObject& c) { return c.getMinIntrinsicWidth(h); });
}
double RenderObject::computeMaxIntrinsicWidth(double h) {
  return largestOfChildren(*this, [h](RenderObject& c) { return c.getMaxIntrinsicWidth(h); });
}
double RenderObject::computeMinIntrinsicHeight(double w) {
  return largestOfChildren(*this, [w](RenderObject& c) { return c.getMinIntrinsicHeight(w); });
}
double RenderObject::computeMaxIntrinsicHeight(double w) {
  return largestOfChildren(*this, [w](RenderObject& c) { return c.getMaxIntrinsicHeight(w); });
}

void RenderObject::applyPaintTransform(const RenderObject& child, Transform2D& t) const {
  // A class that places children by more than an offset must override this to match its painting.
  t = Transform2D::translation(child.parentData().offset) * t;
}

Transform2D RenderObject::getTransformTo(const RenderObject* ancestor) const {
  Transform2D t;
  const RenderObject* node = this;
  // Each parent adds its step on the left: with a child at (5,0) in a parent at (10,20), the
  // child's origin becomes (15,20). A null ancestor, or one not on the way up, leads to the root.
  while (node->parent_ && node != ancestor) {
    node->parent_->applyPaintTransform(*node, t);
    node = node->parent_;
  }
  return t;
}

Offset RenderObject::globalToLocal(Offset p) const {
  auto inv = getTransformTo(nullptr).inverted();
  // Without an inverse the origin is returned, which a caller cannot tell from a real hit there.
  return inv ? inv->apply(p) : Offset{};
}

bool RenderObject::hitTest(HitTestResult& result, Offset position) {
  if (!hasSize_ || !paintBounds().contains(position)) return false;
  // Children come first, so the path runs from the deepest target outward. The bounds check above
  // also means that a child's overflow outside this box is not hit.
  if (hitTestChildren(result, position) || hitTestSelf(position)) {
    result.add(*this);
    return true;
  }
  return false;
}

// RenderProxyBox

RenderProxyBox::~RenderProxyBox() {
  // Clears the child's parent pointer; otherwise its later destructor would call forgetChild on a
  // dead parent.
  if (child_) setSingleChild(nullptr);
}

void RenderProxyBox::visitChildren(const std::function<void(RenderObject&)>& visitor) {
  if (child_) visitor(*child_);
}

void RenderProxyBox::setSingleChild(RenderObject* child) {
  if (child == child_) return;
  if (child_) dropChild(*child_);
  child_ = child;
  if (child_) adoptChild(*child_);
  markNeedsLayout();
}

void RenderProxyBox::forgetChild(RenderObject& child) {
  if (&child == child_) {
    child_ = nullptr;
    markNeedsLayout();
  }
}

void RenderProxyBox::performLayout() {
  if (child_) {
    child_->layout(constraints(), true);
    child_->parentData().offset = {};
    setSize(child_->size());
  } else {
    setSize(constraints().smallest());
  }
}

bool RenderProxyBox::hitTestChildren(HitTestResult& result, Offset position) {
  if (!child_ || !paintsChild(*child_)) return false;
  Offset o = child_->parentData().offset;
  return result.addWithPaintOffset(o, position, [this](HitTestResult& r, Offset p) { return child_->hitTest(r, p); });
}

void RenderProxyBox::paint(PaintingContext& context, Offset offset) {
  if (child_ && paintsChild(*child_)) context.paintChild(*child_, offset + child_->parentData().offset);
}

bool RenderProxyBox::childPaintsOpaquely(const Rect& r) const {
  return child_ && paintsChild(*child_) && child_->hasSize() && child_->paintsOpaquely(r.shift(-child_->parentData().offset));
}

// Gives up to two overlapping rects clear of the rounded corners, one full width and one full
// height. Negative radii count as 0 and empty rects are dropped: a 100 by 60 box with radius 30
// keeps only (30,0)-(70,60).
std::vector<Rect> wholeBandsOf(const RRect& rr) {
  const Rect& b = rr.rect;
  const BorderRadius& k = rr.radii;
  auto y = [](Radius a) { return std::max(0.0, a.y); };
  auto x = [](Radius a) { return std::max(0.0, a.x); };
  std::vector<Rect> out;
  const Rect rows = Rect::fromLTRB(b.left, b.top + std::max(y(k.topLeft), y(k.topRight)), b.right,
                                   b.bottom - std::max(y(k.bottomLeft), y(k.bottomRight)));
  const Rect columns = Rect::fromLTRB(b.left + std::max(x(k.topLeft), x(k.bottomLeft)), b.top,
                                      b.right - std::max(x(k.topRight), x(k.bottomRight)), b.bottom);
  if (!rows.isEmpty()) out.push_back(rows);
  if (!columns.isEmpty()) out.push_back(columns);
  return out;
}

// ContainerRenderBox

ContainerRenderBox::~ContainerRenderBox() {
  auto kids = children_;
  children_.clear();
  for (auto* c : kids) dropChild(*c);
}

void ContainerRenderBox::visitChildren(const std::function<void(RenderObject&)>& visitor) {
  // The copy lets the visitor add or remove children, but it must not destroy one still to be
  // visited.
  auto kids = children_;
  for (auto* c : kids) visitor(*c);
}

void ContainerRenderBox::setChildren(const std::vector<RenderObject*>& children) {
  if (children == children_) return;
  for (auto* old : children_) {
    if (std::find(children.begin(), children.end(), old) == children.end()) dropChild(*old);
  }
  auto previous = children_;
  children_ = children;
  // Children present in both lists are neither dropped nor adopted again: going from [a, b] to [b,
  // c] drops a, adopts c and leaves b's own layout mark alone.
  for (auto* c : children_) {
    if (std::find(previous.begin(), previous.end(), c) == previous.end()) adoptChild(*c);
  }
  markNeedsLayout();
}

void ContainerRenderBox::forgetChild(RenderObject& child) {
  auto it = std::find(children_.begin(), children_.end(), &child);
  if (it != children_.end()) {
    children_.erase(it);
    markNeedsLayout();
  }
}

bool ContainerRenderBox::hitTestChildren(HitTestResult& result, Offset position) {
  // Goes backwards because later children are painted over earlier ones; the topmost hit ends the
  // search.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    RenderObject* c = *it;
    if (!paintsChild(*c)) continue;
    if (result.addWithPaintOffset(c->parentData().offset, position, [c](HitTestResult& r, Offset p) { return c->hitTest(r, p); }))
      return true;
  }
  return false;
}

void ContainerRenderBox::paint(PaintingContext& context, Offset offset) {
  for (auto* c : children_) {
    if (paintsChild(*c)) context.paintChild(*c, offset + c->parentData().offset);
  }
}

// RenderView

void RenderView::setViewSize(Size s) {
  if (s == viewSize_) return;
  viewSize_ = s;
  markNeedsLayout();
}

void RenderView::performLayout() {
  // The size comes from setViewSize, not from constraints, and the tight constraints below make
  // the child fill it.
  setSize(viewSize_);
  if (child_) {
    child_->layout(BoxConstraints::tight(viewSize_), true);
    child_->parentData().offset = {};
  }
}

void RenderView::describeSemanticsConfiguration(SemanticsConfiguration& config) {
  config.isSemanticBoundary = true;
  config.explicitChildNodes = true;
}

// RenderErrorBox

void RenderErrorBox::performLayout() {
  // As big as allowed; nothing along an unbounded side.
  Size want = constraints().biggest();
  if (!std::isfinite(want.width)) want.width = 0;
  if (!std::isfinite(want.height)) want.height = 0;
  // Raises a side that was set to 0 back to the minimum the parent demands.
  setSize(constraints().constrain(want));
}

void RenderErrorBox::paint(PaintingContext& context, Offset offset) {
  context.canvas.drawRect(Rect::fromOffsetSize(offset, size()), Paint::fill(Color(0xF0C0C0C0)));
  TextPainter tp(textSpan(message, TextStyle{Color(0xFF000000)}));
  tp.layout(0, size().width);
  tp.paint(context.canvas, offset);
}

}  // namespace ui
