#pragma once
// Render objects: the layout, paint and hit-testing layer under the elements. Each one
// takes box constraints from its parent in layout(), chooses its size, places its children
// (their offsets live in their parent data) and paints itself on a Canvas. The render tree
// links are plain pointers; each render object is owned by its element, and a destroyed
// render object unhooks itself from its parent and children.
//
// This is the seam a raster backend builds on: layout is complete here; paint goes to any
// Canvas (RecordingCanvas in tests, a Cairo canvas for pictures).

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/lifetime.h"
#include "ui/foundation/geometry.h"
#include "ui/gestures/events.h"

namespace ui {

class Canvas;
class Element;
class RenderObject;
struct SemanticsConfiguration;

enum class FlexFit { tight, loose };

// What a parent keeps on each child: its offset, and the fields of the parents that need
// more (flex factors, stack positions).
struct ParentData {
  Offset offset{};
  int flex = 0;
  FlexFit fit = FlexFit::tight;
  std::optional<double> left{}, top{}, right{}, bottom{}, width{}, height{};
  std::optional<int> layoutId{};  // a custom multi-child layout's id of the child
  bool isPositioned() const { return left || top || right || bottom || width || height; }
};

struct HitTestEntry {
  RenderObject* target = nullptr;
  std::weak_ptr<void> alive{};
  Transform2D transform{};  // global to the target's local coordinates
  bool isAlive() const { return !alive.expired(); }
};

class HitTestResult {
 public:
  HitTestResult() { transforms_.push_back(Transform2D{}); }
  std::vector<HitTestEntry> path;
  void add(RenderObject& target);
  // Tests a child placed at `offset` (child = parent − offset).
  bool addWithPaintOffset(Offset offset, Offset position, const std::function<bool(HitTestResult&, Offset)>& hitTest);
  // Tests a child drawn with `childToParent`.
  bool addWithPaintTransform(const Transform2D& childToParent, Offset position,
                             const std::function<bool(HitTestResult&, Offset)>& hitTest);
  bool contains(const RenderObject* ro) const;

 private:
  std::vector<Transform2D> transforms_;
};

class PaintingContext {
 public:
  explicit PaintingContext(Canvas& canvas) : canvas(canvas) {}
  Canvas& canvas;
  // Paints a child at `offset` (in this context's coordinates) and marks it clean.
  void paintChild(RenderObject& child, Offset offset);
};

class RenderObject {
 public:
  RenderObject();
  virtual ~RenderObject();
  RenderObject(const RenderObject&) = delete;
  RenderObject& operator=(const RenderObject&) = delete;

  RenderObject* parent() const { return parent_; }
  ParentData& parentData() { return parentData_; }
  const ParentData& parentData() const { return parentData_; }

  // Children. Single-child objects take setSingleChild, containers setChildren.
  virtual void visitChildren(const std::function<void(RenderObject&)>& visitor) { (void)visitor; }
  virtual void setSingleChild(RenderObject* child);
  virtual RenderObject* singleChild() const { return nullptr; }
  virtual void setChildren(const std::vector<RenderObject*>& children);
  // Called when a child is destroyed while still linked to this parent.
  virtual void forgetChild(RenderObject& child) { (void)child; }
  // Unlinks a child (it keeps living, without a parent).
  void detachChild(RenderObject& child);

  // Layout.
  void markNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  void layout(const BoxConstraints& constraints, bool parentUsesSize = false);
  const BoxConstraints& constraints() const { return constraints_; }
  Size size() const { return size_; }
  bool hasSize() const { return hasSize_; }
  Rect paintBounds() const { return Rect::fromLTWH(0, 0, size_.width, size_.height); }

  // Intrinsic sizes: how wide the box would like to be for a height (the narrowest it can be
  // without failing to paint its content, and the widest it would use), and the reverse.
  // They never lay anything out.
  double getMinIntrinsicWidth(double height) { return std::max(0.0, computeMinIntrinsicWidth(height)); }
  double getMaxIntrinsicWidth(double height) { return std::max(0.0, computeMaxIntrinsicWidth(height)); }
  double getMinIntrinsicHeight(double width) { return std::max(0.0, computeMinIntrinsicHeight(width)); }
  double getMaxIntrinsicHeight(double width) { return std::max(0.0, computeMaxIntrinsicHeight(width)); }

  // Paint.
  // needsPaint stays set until the object is painted through PaintingContext::paintChild, so
  // a raster backend can skip a frame whose tree did not change (the root tells for all).
  void markNeedsPaint();
  bool needsPaint() const { return needsPaint_; }
  virtual void paint(PaintingContext& context, Offset offset) { (void)context; (void)offset; }
  // Multiplies `t` (child to this) by the child's placement.
  virtual void applyPaintTransform(const RenderObject& child, Transform2D& t) const;
  // Child-local to `ancestor`-local (null: to the view).
  Transform2D getTransformTo(const RenderObject* ancestor) const;
  Offset localToGlobal(Offset p) const { return getTransformTo(nullptr).apply(p); }
  Offset globalToLocal(Offset p) const;
  // Painted and hit-testable (false under an offstage parent).
  virtual bool paintsChild(const RenderObject& child) const { (void)child; return true; }
  // The rectangle (in this object's coordinates) that `child`'s paint is clipped to, if any:
  // what of a control a user can see (the screen checks).
  virtual std::optional<Rect> describeApproximatePaintClip(const RenderObject& child) const {
    (void)child;
    return std::nullopt;
  }
  // How far a user can scroll what this object scrolls from where it stands now (a scroll view
  // only): a shift of it along `axis`, in this object's coordinates, of any amount from `least`
  // (up to 0) to `most` (0 or more), positive down or to the right. The screen checks: a text
  // under a control that a scroll brings clear of it.
  struct ScrollReach {
    Axis axis = Axis::vertical;
    double least = 0, most = 0;
  };
  virtual std::optional<ScrollReach> describeScrollReach() const { return std::nullopt; }
  // Whether painting this object leaves every pixel wholly inside `r` (its own coordinates)
  // opaque whatever lay beneath it, reading what lay beneath there only to set that same pixel
  // (no backdrop's blur first). A decoration's shadow need not be drawn under such a child.
  // False when it cannot tell.
  virtual bool paintsOpaquely(const Rect& r) const { (void)r; return false; }

  // Hit testing, in local coordinates.
  virtual bool hitTest(HitTestResult& result, Offset position);
  virtual bool hitTestSelf(Offset position) { (void)position; return false; }
  virtual bool hitTestChildren(HitTestResult& result, Offset position) { (void)result; (void)position; return false; }
  virtual void handleEvent(const PointerEvent& event, const HitTestEntry& entry) { (void)event; (void)entry; }

  // Semantics.
  virtual void describeSemanticsConfiguration(SemanticsConfiguration& config) { (void)config; }
  virtual void visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) { visitChildren(visitor); }
  // The rectangle a semantics node of this object covers, in local coordinates.
  virtual Rect semanticBounds() const { return paintBounds(); }
  void markNeedsSemanticsUpdate() { markNeedsPaint(); }

  Element* creator = nullptr;  // the element that made it (diagnostics, finders)
  std::weak_ptr<void> liveness() const { return lifetime_.token(); }
  virtual std::string typeName() const;

 protected:
  virtual void performLayout() = 0;
  // Defaults: a single child's, the largest of several, else zero.
  virtual double computeMinIntrinsicWidth(double height);
  virtual double computeMaxIntrinsicWidth(double height);
  virtual double computeMinIntrinsicHeight(double width);
  virtual double computeMaxIntrinsicHeight(double width);
  void setSize(Size s) {
    size_ = s;
    hasSize_ = true;
  }
  void adoptChild(RenderObject& child);
  void dropChild(RenderObject& child);
  // The root asks for a frame when something below changed.
  virtual void onDescendantNeedsVisualUpdate() {}

 private:
  friend class PaintingContext;
  RenderObject* parent_ = nullptr;
  ParentData parentData_;
  bool needsLayout_ = true;
  bool needsPaint_ = true;
  bool hasSize_ = false;
  BoxConstraints constraints_;
  Size size_;
  runtime::Lifetime lifetime_;
};
using RenderBox = RenderObject;

// One child that takes this object's constraints and size (the base of most proxies).
class RenderProxyBox : public RenderObject {
 public:
  ~RenderProxyBox() override;
  void visitChildren(const std::function<void(RenderObject&)>& visitor) override;
  void setSingleChild(RenderObject* child) override;
  RenderObject* singleChild() const override { return child_; }
  void forgetChild(RenderObject& child) override;
  bool hitTestChildren(HitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  void performLayout() override;
  // The child's paintsOpaquely, at its place, when it is painted.
  bool childPaintsOpaquely(const Rect& r) const;
  RenderObject* child_ = nullptr;
};

// Whether `r` lies within `box`.
inline bool rectWithin(const Rect& r, const Rect& box) {
  return r.left >= box.left && r.top >= box.top && r.right <= box.right && r.bottom <= box.bottom;
}
// The parts of a rounded box its corners leave whole: the rows between them and the columns
// between them (either may be empty).
std::vector<Rect> wholeBandsOf(const RRect& rr);

// Children in paint order, each at its parent-data offset.
class ContainerRenderBox : public RenderObject {
 public:
  ~ContainerRenderBox() override;
  void visitChildren(const std::function<void(RenderObject&)>& visitor) override;
  void setChildren(const std::vector<RenderObject*>& children) override;
  void forgetChild(RenderObject& child) override;
  bool hitTestChildren(HitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;
  const std::vector<RenderObject*>& children() const { return children_; }

 protected:
  std::vector<RenderObject*> children_;
};

// The root: as big as the view, with its one child laid out tight to it.
class RenderView final : public RenderProxyBox {
 public:
  explicit RenderView(std::function<void()> onVisualUpdate) : onVisualUpdate_(std::move(onVisualUpdate)) {}
  void setViewSize(Size s);
  Size viewSize() const { return viewSize_; }
  void describeSemanticsConfiguration(SemanticsConfiguration& config) override;

 protected:
  void performLayout() override;
  void onDescendantNeedsVisualUpdate() override {
    if (onVisualUpdate_) onVisualUpdate_();
  }

 private:
  std::function<void()> onVisualUpdate_;
  Size viewSize_;
};

// Placeholder drawn for a subtree whose build failed.
class RenderErrorBox final : public RenderObject {
 public:
  explicit RenderErrorBox(std::string message) : message(std::move(message)) {}
  std::string message;
  void paint(PaintingContext& context, Offset offset) override;
  bool hitTestSelf(Offset) override { return true; }

 protected:
  void performLayout() override;
};

}  // namespace ui
