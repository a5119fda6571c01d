/*
 * Lays out single-child boxes that differ in the constraints they hand down and in how they size
 * themselves. Each performLayout lays the child out before reading its size, sets this box's size
 * within its own constraints, and leaves the child's position in its parentData. Where an
 * alignment is used, the offset comes last because it needs both sizes. Setters store the new
 * configuration and mark layout; RenderOverflowBox also overrides paint, to clip.
 */
#include "ui/rendering/shifted_box.h"

#include <cmath>

namespace ui {

// RenderFractionallySizedBox

void RenderFractionallySizedBox::set(std::optional<double> w, std::optional<double> h, Alignment a) {
  widthFactor_ = w;
  heightFactor_ = h;
  alignment_ = a;
  markNeedsLayout();
}

void RenderFractionallySizedBox::performLayout() {
  const BoxConstraints& c = constraints();
  BoxConstraints inner = c;
  // A factor makes the axis tight, replacing the incoming minimum too: maxWidth 300 with factor
  // 0.5 gives a child exactly 150 wide. An unbounded axis has nothing to take a fraction of, so
  // its factor is ignored.
  if (widthFactor_ && c.hasBoundedWidth()) inner.minWidth = inner.maxWidth = c.maxWidth * *widthFactor_;
  if (heightFactor_ && c.hasBoundedHeight()) inner.minHeight = inner.maxHeight = c.maxHeight * *heightFactor_;
  if (child_) {
    child_->layout(inner, true);
    // A factor above 1 can make the child larger than this box, which still keeps to its own
    // constraints.
    setSize(c.constrain(child_->size()));
    child_->parentData().offset = alignment_.alongOffset(size(), child_->size());
  } else {
    setSize(c.constrain(inner.constrain(Size{})));
  }
}

// RenderPadding

void RenderPadding::setPadding(EdgeInsets p) {
  if (p == padding_) return;
  padding_ = p;
  markNeedsLayout();
}

void RenderPadding::performLayout() {
  const BoxConstraints& c = constraints();
  if (!child_) {
    setSize(c.constrain({padding_.horizontal(), padding_.vertical()}));
    return;
  }
  child_->layout(c.deflate(padding_), true);
  child_->parentData().offset = {padding_.left, padding_.top};
  setSize(c.constrain({padding_.horizontal() + child_->size().width, padding_.vertical() + child_->size().height}));
}

double RenderPadding::computeMinIntrinsicWidth(double h) {
  // The clamp keeps the child from being asked about a negative height: 10 less 16 of padding
  // becomes 0. The other three intrinsics work the same way.
  return padding_.horizontal() + (child_ ? child_->getMinIntrinsicWidth(std::max(0.0, h - padding_.vertical())) : 0);
}
double RenderPadding::computeMaxIntrinsicWidth(double h) {
  return padding_.horizontal() + (child_ ? child_->getMaxIntrinsicWidth(std::max(0.0, h - padding_.vertical())) : 0);
}
double RenderPadding::computeMinIntrinsicHeight(double w) {
  return padding_.vertical() + (child_ ? child_->getMinIntrinsicHeight(std::max(0.0, w - padding_.horizontal())) : 0);
}
double RenderPadding::computeMaxIntrinsicHeight(double w) {
  return padding_.vertical() + (child_ ? child_->getMaxIntrinsicHeight(std::max(0.0, w - padding_.horizontal())) : 0);
}

// RenderPositionedBox

void RenderPositionedBox::set(Alignment a, std::optional<double> wf, std::optional<double> hf) {
  if (a == alignment_ && wf == widthFactor_ && hf == heightFactor_) return;
  alignment_ = a;
  widthFactor_ = wf;
  heightFactor_ = hf;
  markNeedsLayout();
}

void RenderPositionedBox::performLayout() {
  const BoxConstraints& c = constraints();
  // An axis shrinks to the child when it has a factor or no bound; otherwise it asks for infinity,
  // which constrain cuts to the maximum. A child 80 wide with factor 1.5 asks for 120.
  bool shrinkW = widthFactor_ || !c.hasBoundedWidth();
  bool shrinkH = heightFactor_ || !c.hasBoundedHeight();
  if (child_) {
    // Without the minimums the child may be smaller than this box, which leaves room to align it.
    child_->layout(c.loosen(), true);
    Size cs = child_->size();
    setSize(c.constrain({shrinkW ? cs.width * widthFactor_.value_or(1.0) : kInfinity,
                         shrinkH ? cs.height * heightFactor_.value_or(1.0) : kInfinity}));
    child_->parentData().offset = alignment_.alongOffset(size(), cs);
  } else {
    setSize(c.constrain({shrinkW ? 0 : kInfinity, shrinkH ? 0 : kInfinity}));
  }
}

// Overflow and unconstrained boxes

void RenderOverflowBox::setConfig(Config c) {
  if (c == config_) return;
  config_ = c;
  markNeedsLayout();
}

BoxConstraints RenderOverflowBox::childConstraints() const {
  const BoxConstraints& c = constraints();
  if (config_.unconstrained) {
    BoxConstraints cc;
    if (config_.constrainedAxis == Axis::horizontal) {
      cc.minWidth = c.minWidth;
      cc.maxWidth = c.maxWidth;
    } else if (config_.constrainedAxis == Axis::vertical) {
      cc.minHeight = c.minHeight;
      cc.maxHeight = c.maxHeight;
    }
    return cc;
  }
  // Each limit is replaced on its own; those left unset in the config come from the parent.
  return {config_.minWidth.value_or(c.minWidth), config_.maxWidth.value_or(c.maxWidth),
          config_.minHeight.value_or(c.minHeight), config_.maxHeight.value_or(c.maxHeight)};
}

void RenderOverflowBox::performLayout() {
  const BoxConstraints& c = constraints();
  if (child_) child_->layout(childConstraints(), true);
  if (config_.unconstrained) {
    setSize(c.constrain(child_ ? child_->size() : Size{}));
  } else {
    // The child's size does not count on a bounded axis. On an unbounded one the biggest size is
    // infinite, so the child's size, or 0 without a child, is used instead.
    Size b = c.biggest();
    if (!std::isfinite(b.width)) b.width = c.constrainWidth(child_ ? child_->size().width : 0);
    if (!std::isfinite(b.height)) b.height = c.constrainHeight(child_ ? child_->size().height : 0);
    setSize(b);
  }
  if (child_) child_->parentData().offset = config_.alignment.alongOffset(size(), child_->size());
}

void RenderOverflowBox::paint(PaintingContext& context, Offset offset) {
  if (!child_) return;
  // The small margin keeps rounding errors from counting as overflow and causing a needless clip.
  bool overflows = child_->size().width > size().width + 1e-9 || child_->size().height > size().height + 1e-9;
  if (config_.clip != Clip::none && overflows) {
    context.canvas.save();
    context.canvas.clipRect(Rect::fromOffsetSize(offset, size()));
    RenderProxyBox::paint(context, offset);
    context.canvas.restore();
  } else {
    RenderProxyBox::paint(context, offset);
  }
}

}  // namespace ui
