/*
 * Sizes a box and its single child from the incoming constraints, each class changing them in its
 * own way before passing them on. The child is laid out before its size is read, except under the
 * aspect ratio, which fixes its own size first and forces the child to it. The child then sits at
 * the origin. Setters skip an unchanged value and otherwise mark layout; the intrinsic queries
 * answer from the same settings without laying out.
 */
#include "ui/rendering/constrained_box.h"

#include <algorithm>
#include <cmath>

namespace ui {

// RenderConstrainedBox

void RenderConstrainedBox::setAdditionalConstraints(BoxConstraints c) {
  if (c == additional_) return;
  additional_ = c;
  markNeedsLayout();
}

void RenderConstrainedBox::performLayout() {
  // The additional constraints are fitted into the incoming ones, so the child's size can be taken
  // as this box's own without another clamp.
  BoxConstraints c = additional_.enforce(constraints());
  if (child_) {
    child_->layout(c, true);
    child_->parentData().offset = {};
    setSize(child_->size());
  } else {
    setSize(c.constrain(Size{}));
  }
}

double RenderConstrainedBox::computeMinIntrinsicWidth(double h) {
  // A tight finite width is the answer whatever the child holds, so the child is not asked.
  if (additional_.hasBoundedWidth() && additional_.hasTightWidth()) return additional_.minWidth;
  double w = child_ ? child_->getMinIntrinsicWidth(h) : 0;
  // A minimum counts even without a maximum: with minWidth 50 and no upper bound, a child wanting
  // 30 gives 50.
  return additional_.hasBoundedWidth() || additional_.minWidth > 0 ? additional_.constrainWidth(w) : w;
}
double RenderConstrainedBox::computeMaxIntrinsicWidth(double h) {
  if (additional_.hasBoundedWidth() && additional_.hasTightWidth()) return additional_.minWidth;
  double w = child_ ? child_->getMaxIntrinsicWidth(h) : 0;
  return additional_.hasBoundedWidth() || additional_.minWidth > 0 ? additional_.constrainWidth(w) : w;
}
double RenderConstrainedBox::computeMinIntrinsicHeight(double w) {
  if (additional_.hasBoundedHeight() && additional_.hasTightHeight()) return additional_.minHeight;
  double h = child_ ? child_->getMinIntrinsicHeight(w) : 0;
  return additional_.hasBoundedHeight() || additional_.minHeight > 0 ? additional_.constrainHeight(h) : h;
}
double RenderConstrainedBox::computeMaxIntrinsicHeight(double w) {
  if (additional_.hasBoundedHeight() && additional_.hasTightHeight()) return additional_.minHeight;
  double h = child_ ? child_->getMaxIntrinsicHeight(w) : 0;
  return additional_.hasBoundedHeight() || additional_.minHeight > 0 ? additional_.constrainHeight(h) : h;
}

// RenderLimitedBox

void RenderLimitedBox::setLimits(double w, double h) {
  if (w == maxWidth_ && h == maxHeight_) return;
  maxWidth_ = w;
  maxHeight_ = h;
  markNeedsLayout();
}

void RenderLimitedBox::performLayout() {
  const BoxConstraints& c = constraints();
  // The limits replace only an unbounded maximum, and constrainWidth keeps them from dropping
  // below the minimum: minWidth 50 with maxWidth_ 30 gives 50.
  BoxConstraints limited{c.minWidth, c.hasBoundedWidth() ? c.maxWidth : c.constrainWidth(maxWidth_), c.minHeight,
                         c.hasBoundedHeight() ? c.maxHeight : c.constrainHeight(maxHeight_)};
  if (child_) {
    child_->layout(limited, true);
    child_->parentData().offset = {};
    setSize(c.constrain(child_->size()));
  } else {
    setSize(limited.constrain(Size{}));
  }
}

// Aspect ratio

void RenderAspectRatio::setAspectRatio(double r) {
  if (r == aspectRatio_) return;
  aspectRatio_ = r;
  markNeedsLayout();
}

Size RenderAspectRatio::sizeFor(const BoxConstraints& c) const {
  if (c.isTight()) return c.smallest();
  // A zero, negative, infinite or NaN ratio counts as 1, so the divisions below stay defined.
  double r = aspectRatio_ > 0 && std::isfinite(aspectRatio_) ? aspectRatio_ : 1;
  double width = c.maxWidth, height;
  if (std::isfinite(width)) {
    height = width / r;
  } else {
    height = c.maxHeight;
    width = height * r;
  }
  // Each check corrects one side and derives the other from it. With ratio 2 and maxima 100 by 30,
  // 100 by 50 is too tall and becomes 60 by 30.
  if (width > c.maxWidth) {
    width = c.maxWidth;
    height = width / r;
  }
  if (height > c.maxHeight) {
    height = c.maxHeight;
    width = height * r;
  }
  if (width < c.minWidth) {
    width = c.minWidth;
    height = width / r;
  }
  if (height < c.minHeight) {
    height = c.minHeight;
    width = height * r;
  }
  // The bounds beat the ratio: ratio 2, maxWidth 100 and minHeight 60 reach 120 by 60, cut to 100
  // by 60. With both maxima unbounded, the infinite sides become 0.
  Size s = c.constrain({width, height});
  if (!std::isfinite(s.width)) s.width = 0;
  if (!std::isfinite(s.height)) s.height = 0;
  return s;
}

void RenderAspectRatio::performLayout() {
  setSize(sizeFor(constraints()));
  if (child_) {
    child_->layout(BoxConstraints::tight(size()), true);
    child_->parentData().offset = {};
  }
}

double RenderAspectRatio::computeMinIntrinsicWidth(double h) {
  if (std::isfinite(h)) return h * aspectRatio_;
  return child_ ? child_->getMinIntrinsicWidth(h) : 0;
}
double RenderAspectRatio::computeMaxIntrinsicWidth(double h) {
  if (std::isfinite(h)) return h * aspectRatio_;
  return child_ ? child_->getMaxIntrinsicWidth(h) : 0;
}
double RenderAspectRatio::computeMinIntrinsicHeight(double w) {
  if (std::isfinite(w) && aspectRatio_ > 0) return w / aspectRatio_;
  return child_ ? child_->getMinIntrinsicHeight(w) : 0;
}
double RenderAspectRatio::computeMaxIntrinsicHeight(double w) {
  if (std::isfinite(w) && aspectRatio_ > 0) return w / aspectRatio_;
  return child_ ? child_->getMaxIntrinsicHeight(w) : 0;
}

// RenderIntrinsicBox

void RenderIntrinsicBox::performLayout() {
  const BoxConstraints& c = constraints();
  if (!child_) {
    setSize(c.smallest());
    return;
  }
  BoxConstraints cc = c;
  if (axis_ == Axis::horizontal) {
    // A tight width leaves nothing to choose, so the intrinsic query is saved.
    if (!c.hasTightWidth()) {
      double w = c.constrainWidth(child_->getMaxIntrinsicWidth(c.maxHeight));
      cc.minWidth = cc.maxWidth = w;
    }
  } else if (!c.hasTightHeight()) {
    double h = c.constrainHeight(child_->getMaxIntrinsicHeight(c.maxWidth));
    cc.minHeight = cc.maxHeight = h;
  }
  child_->layout(cc, true);
  child_->parentData().offset = {};
  setSize(child_->size());
}

}  // namespace ui
