/*
 * Lets a delegate place children by transforms instead of offsets. Its paintChildren runs through
 * record, either with a context, to draw, or without one, to note just the transforms and the
 * order. Layout makes such a dry run, so hit tests and transform lookups have data before the
 * first paint. They read transforms_ and paintOrder_, which record rebuilds from empty.
 */
#include "ui/rendering/flow.h"

#include <algorithm>

#include "ui/painting/canvas.h"

namespace ui {

Size FlowPaintingContext::size() const { return flow_.size(); }
int FlowPaintingContext::childCount() const { return int(flow_.children_.size()); }
Size FlowPaintingContext::childSize(int i) const { return flow_.children_.at(size_t(i))->size(); }

void FlowPaintingContext::paintChild(int i, const Transform2D& transform) {
  // at throws on a bad index before anything is recorded. A child painted twice keeps its last
  // transform but appears twice in the order.
  auto* child = flow_.children_.at(size_t(i));
  flow_.transforms_[size_t(i)] = transform;
  flow_.paintOrder_.push_back(i);
  if (!context_) return;
  context_->canvas.save();
  context_->canvas.translate(offset_.dx, offset_.dy);
  context_->canvas.transform(transform);
  context_->paintChild(*child, Offset{});
  context_->canvas.restore();
}

void RenderFlow::setDelegate(FlowDelegatePtr delegate) {
  if (delegate == delegate_) return;
  // Kept alive for the comparisons below.
  const auto old = std::move(delegate_);
  delegate_ = std::move(delegate);
  if (!old || delegate_->shouldRelayout(*old)) {
    markNeedsLayout();
  } else if (delegate_->shouldRepaint(*old)) {
    // This branch marks no layout, so the transforms are refreshed directly.
    record(nullptr, Offset{});
    markNeedsPaint();
  }
}

void RenderFlow::record(PaintingContext* context, Offset offset) {
  transforms_.assign(children_.size(), std::nullopt);
  paintOrder_.clear();
  FlowPaintingContext flow(*this, context, offset);
  delegate_->paintChildren(flow);
}

void RenderFlow::performLayout() {
  setSize(constraints().constrain(delegate_->getSize(constraints())));
  for (size_t i = 0; i < children_.size(); ++i) {
    children_[i]->layout(delegate_->getConstraintsForChild(int(i), constraints()), true);
    // Zero because the transform alone places the child.
    children_[i]->parentData().offset = Offset{};
  }
  record(nullptr, Offset{});
}

void RenderFlow::paint(PaintingContext& context, Offset offset) { record(&context, offset); }

bool RenderFlow::paintsChild(const RenderObject& child) const {
  const auto it = std::find(children_.begin(), children_.end(), &child);
  const auto i = size_t(it - children_.begin());
  return it != children_.end() && i < transforms_.size() && transforms_[i].has_value();
}

bool RenderFlow::hitTestChildren(HitTestResult& result, Offset position) {
  // The last painted child is on top, so it is asked first.
  for (auto it = paintOrder_.rbegin(); it != paintOrder_.rend(); ++it) {
    const auto i = size_t(*it);
    // The child list may have shrunk since the last record, so the index is checked first.
    if (i >= children_.size() || !transforms_[i]) continue;
    auto* child = children_[i];
    if (result.addWithPaintTransform(*transforms_[i], position, [child](HitTestResult& r, Offset p) { return child->hitTest(r, p); }))
      return true;
  }
  return false;
}

void RenderFlow::applyPaintTransform(const RenderObject& child, Transform2D& t) const {
  const auto it = std::find(children_.begin(), children_.end(), &child);
  const auto i = size_t(it - children_.begin());
  // A child that was not painted leaves t as it is.
  if (it != children_.end() && i < transforms_.size() && transforms_[i]) t = *transforms_[i] * t;
}

}  // namespace ui
