#pragma once
// A box whose children are laid out loosely and painted by a delegate, each through a transform
// of its own (the toolkit's Flow): cheap for children that move every frame, since moving one
// repaints without a new layout. Children are hit where they are drawn, the last painted first.

#include <memory>
#include <optional>
#include <vector>

#include "ui/rendering/render_object.h"

namespace ui {

class RenderFlow;

// What a delegate paints with: the box's size, the children's sizes, and the painting of a child
// through a transform (from the child's coordinates to the box's). A child left unpainted is
// neither drawn nor hit.
class FlowPaintingContext {
 public:
  Size size() const;
  int childCount() const;
  Size childSize(int i) const;
  void paintChild(int i, const Transform2D& transform);

 private:
  friend class RenderFlow;
  // No context: the transforms are recorded, nothing is drawn.
  FlowPaintingContext(RenderFlow& flow, PaintingContext* context, Offset offset) : flow_(flow), context_(context), offset_(offset) {}
  RenderFlow& flow_;
  PaintingContext* context_;
  Offset offset_;
};

class FlowDelegate {
 public:
  virtual ~FlowDelegate() = default;
  // The box's size for its constraints (default: the biggest).
  virtual Size getSize(const BoxConstraints& constraints) const { return constraints.biggest(); }
  // Child i's constraints (default: the box's, loosened).
  virtual BoxConstraints getConstraintsForChild(int i, const BoxConstraints& constraints) const {
    (void)i;
    return constraints.loosen();
  }
  virtual void paintChildren(FlowPaintingContext& context) const = 0;
  // Whether a new delegate must paint (or lay out) again.
  virtual bool shouldRepaint(const FlowDelegate& old) const = 0;
  virtual bool shouldRelayout(const FlowDelegate& old) const {
    (void)old;
    return false;
  }
};
using FlowDelegatePtr = std::shared_ptr<const FlowDelegate>;

class RenderFlow final : public ContainerRenderBox {
 public:
  explicit RenderFlow(FlowDelegatePtr delegate) : delegate_(std::move(delegate)) {}
  void setDelegate(FlowDelegatePtr delegate);
  void paint(PaintingContext& context, Offset offset) override;
  bool hitTestChildren(HitTestResult& result, Offset position) override;
  void applyPaintTransform(const RenderObject& child, Transform2D& t) const override;
  bool paintsChild(const RenderObject& child) const override;

 protected:
  void performLayout() override;

 private:
  friend class FlowPaintingContext;
  // Runs the delegate to know where each child is drawn: hit tests and geometry are answered
  // before the first paint and after a repaint-only change of delegate.
  void record(PaintingContext* context, Offset offset);
  FlowDelegatePtr delegate_;
  // Each child's last transform, none while unpainted; and the order they were painted in.
  std::vector<std::optional<Transform2D>> transforms_;
  std::vector<int> paintOrder_;
};

}  // namespace ui
