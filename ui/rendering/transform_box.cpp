/*
 * Draws a child through a transform: a free one, a shift, a scaling to fit, quarter turns, or a
 * shrink until its text fits. In each box paint, hitTestChildren and applyPaintTransform have to
 * agree on the transform, or hits and reported positions drift away from what is drawn, so they
 * share a helper or a stored scale. Layout has to come first, because effectiveTransform and
 * childTransform read size(). Matrix products act from right to left: the rightmost factor is
 * applied to the child's coordinates first.
 */
#include "ui/rendering/transform_box.h"

#include <algorithm>

#include "ui/rendering/paragraph.h"

namespace ui {

// Transforms

void RenderTransform::set(Transform2D t, Offset origin, std::optional<Alignment> alignment, bool transformHitTests) {
  transform_ = t;
  origin_ = origin;
  alignment_ = alignment;
  transformHitTests_ = transformHitTests;
  // No cached matrix has to be dropped, because effectiveTransform() is worked out anew on each
  // call.
  markNeedsPaint();
}

Transform2D RenderTransform::effectiveTransform() const {
  Offset pivot = origin_;
  // The empty size makes this the alignment point itself. A box of 100 by 60 aligned to its centre
  // has the pivot (50, 30); doubling the scale leaves that point in place and moves (0, 0) to
  // (-50, -30).
  if (alignment_) pivot += alignment_->alongOffset(size(), Size{});
  if (pivot == Offset{}) return transform_;
  return Transform2D::translation(pivot) * transform_ * Transform2D::translation(-pivot);
}

void RenderTransform::applyPaintTransform(const RenderObject& child, Transform2D& t) const {
  // The transform already in t acts first, then the child's offset, then this box's own, the same
  // nesting as in paint.
  t = effectiveTransform() * Transform2D::translation(child.parentData().offset) * t;
}

void RenderTransform::paint(PaintingContext& context, Offset offset) {
  if (!child_) return;
  context.canvas.save();
  // The origin moves to this box's corner first, because the pivot is measured from there.
  context.canvas.translate(offset.dx, offset.dy);
  context.canvas.transform(effectiveTransform());
  context.paintChild(*child_, child_->parentData().offset);
  context.canvas.restore();
}

bool RenderTransform::hitTestChildren(HitTestResult& result, Offset position) {
  if (!child_) return false;
  // With the flag off, the child is tested where it would be without the transform, although it is
  // drawn elsewhere.
  if (!transformHitTests_) return RenderProxyBox::hitTestChildren(result, position);
  return result.addWithPaintTransform(effectiveTransform(), position,
                                      [this](HitTestResult& r, Offset p) { return child_->hitTest(r, p); });
}

void RenderFractionalTranslation::set(Offset translation, bool transformHitTests) {
  if (translation == translation_ && transformHitTests == transformHitTests_) return;
  translation_ = translation;
  transformHitTests_ = transformHitTests;
  markNeedsPaint();
}

void RenderFractionalTranslation::applyPaintTransform(const RenderObject& child, Transform2D& t) const {
  t = Transform2D::translation(pixelOffset() + child.parentData().offset) * t;
}

void RenderFractionalTranslation::paint(PaintingContext& context, Offset offset) {
  if (child_) context.paintChild(*child_, offset + pixelOffset());
}

bool RenderFractionalTranslation::hitTestChildren(HitTestResult& result, Offset position) {
  if (!child_) return false;
  // A zero shift tests the child at its unshifted place rather than where it is painted.
  Offset shift = transformHitTests_ ? pixelOffset() : Offset{};
  return result.addWithPaintOffset(shift, position, [this](HitTestResult& r, Offset p) { return child_->hitTest(r, p); });
}

// RenderFittedBox

void RenderFittedBox::set(BoxFit fit, Alignment alignment, Clip clip) {
  if (fit == fit_ && alignment == alignment_ && clip == clip_) return;
  fit_ = fit;
  alignment_ = alignment;
  clip_ = clip;
  markNeedsLayout();
}

namespace {
// Fits a size to the constraints by changing both sides together, maximums first and then
// minimums. With maximums of 150 by 50, a size of 200 by 100 becomes 150 by 75, then 100 by 50.
// The last constrain settles cases where no size keeps the ratio; that ratio is lost then.
Size constrainPreservingAspect(const BoxConstraints& c, Size s) {
  if (c.isTight()) return c.smallest();
  // A zero side has no usable ratio and could lead to a division by zero below.
  if (s.width <= 0 || s.height <= 0) return c.constrain(s);
  double w = s.width, h = s.height, ratio = w / h;
  if (w > c.maxWidth) {
    w = c.maxWidth;
    h = w / ratio;
  }
  if (h > c.maxHeight) {
    h = c.maxHeight;
    w = h * ratio;
  }
  if (w < c.minWidth) {
    w = c.minWidth;
    h = w / ratio;
  }
  if (h < c.minHeight) {
    h = c.minHeight;
    w = h * ratio;
  }
  return c.constrain({w, h});
}
}  // namespace

void RenderFittedBox::performLayout() {
  const BoxConstraints& c = constraints();
  if (!child_) {
    setSize(c.smallest());
    return;
  }
  // No limits, so the child takes its natural size; fitting it is left to childTransform.
  child_->layout(BoxConstraints{}, true);
  child_->parentData().offset = {};
  if (fit_ == BoxFit::scaleDown) {
    // Loosening keeps the minimums from enlarging the fitted size in proportion. For a child of 40
    // by 20 under minimums of 100 by 100 and maximums of 200 by 200, this gives 100 by 100, while
    // the other branch gives 200 by 100.
    setSize(c.constrain(constrainPreservingAspect(c.loosen(), child_->size())));
  } else {
    setSize(constrainPreservingAspect(c, child_->size()));
  }
}

Transform2D RenderFittedBox::childTransform() const {
  // Returns before the divisions below can meet an empty size; the zero scale collapses the child
  // to a point.
  if (!child_ || child_->size().isEmpty() || size().isEmpty()) return Transform2D::scaling(0, 0);
  FittedSizes f = applyBoxFit(fit_, child_->size(), size());
  if (f.source.isEmpty() || f.destination.isEmpty()) return Transform2D::scaling(0, 0);
  Offset src = alignment_.alongOffset(child_->size(), f.source);
  Offset dst = alignment_.alongOffset(size(), f.destination);
  // Maps the source part of the child onto the destination part of this box. A 200 by 100 source
  // at (0, 0) and a 100 by 50 destination at (0, 25) give scale 0.5, so the child's (200, 100)
  // lands on (100, 75).
  return Transform2D::translation(dst) *
         Transform2D::scaling(f.destination.width / f.source.width, f.destination.height / f.source.height) *
         Transform2D::translation(-src);
}

void RenderFittedBox::paint(PaintingContext& context, Offset offset) {
  if (!child_ || size().isEmpty() || child_->size().isEmpty()) return;
  Transform2D t = childTransform();
  FittedSizes f = applyBoxFit(fit_, child_->size(), size());
  // Content can leave the box in two ways: the destination is larger than the box, or the source
  // is only part of the child and the rest is drawn outside it.
  bool overflow = f.destination.width > size().width + 1e-9 || f.destination.height > size().height + 1e-9 ||
                  f.source.width < child_->size().width - 1e-9 || f.source.height < child_->size().height - 1e-9;
  context.canvas.save();
  // The clip rectangle includes offset, so it has to be set before the canvas is translated.
  if (clip_ != Clip::none && overflow) context.canvas.clipRect(Rect::fromOffsetSize(offset, size()));
  context.canvas.translate(offset.dx, offset.dy);
  context.canvas.transform(t);
  context.paintChild(*child_, {});
  context.canvas.restore();
}

bool RenderFittedBox::hitTestChildren(HitTestResult& result, Offset position) {
  if (!child_ || size().isEmpty() || child_->size().isEmpty()) return false;
  return result.addWithPaintTransform(childTransform(), position,
                                      [this](HitTestResult& r, Offset p) { return child_->hitTest(r, p); });
}

void RenderFittedBox::applyPaintTransform(const RenderObject&, Transform2D& t) const { t = childTransform() * t; }

void RenderRotatedBox::setQuarterTurns(int turns) {
  if (turns == quarterTurns_) return;
  quarterTurns_ = turns;
  markNeedsLayout();
}

void RenderRotatedBox::performLayout() {
  const BoxConstraints& c = constraints();
  if (!child_) {
    setSize(c.smallest());
    return;
  }
  // A child turned sideways takes its width from this box's height, so the two pairs of limits
  // change places. A child of 120 by 40 then gives a box of 40 by 120.
  BoxConstraints inner = odd() ? BoxConstraints{c.minHeight, c.maxHeight, c.minWidth, c.maxWidth} : c;
  child_->layout(inner, true);
  child_->parentData().offset = {};
  Size s = child_->size();
  setSize(odd() ? Size{s.height, s.width} : s);
}

double RenderRotatedBox::computeMinIntrinsicWidth(double height) {
  if (!child_) return 0;
  // On an odd turn this box's width is the child's height, so the question goes to the child's
  // other axis, and the given height serves as its width. The three methods below cross over
  // likewise.
  return odd() ? child_->getMinIntrinsicHeight(height) : child_->getMinIntrinsicWidth(height);
}
double RenderRotatedBox::computeMaxIntrinsicWidth(double height) {
  if (!child_) return 0;
  return odd() ? child_->getMaxIntrinsicHeight(height) : child_->getMaxIntrinsicWidth(height);
}
double RenderRotatedBox::computeMinIntrinsicHeight(double width) {
  if (!child_) return 0;
  return odd() ? child_->getMinIntrinsicWidth(width) : child_->getMinIntrinsicHeight(width);
}
double RenderRotatedBox::computeMaxIntrinsicHeight(double width) {
  if (!child_) return 0;
  return odd() ? child_->getMaxIntrinsicWidth(width) : child_->getMaxIntrinsicHeight(width);
}

Transform2D RenderRotatedBox::childTransform() const {
  if (!child_) return Transform2D::identity();
  // About the centres: move the child's centre to the origin, turn, move it to this box's centre.
  Size cs = child_->size();
  // The % operator keeps the sign in C++, so a negative count is lifted into 0 to 3: -1 becomes 3,
  // and 5 becomes 1.
  int turns = ((quarterTurns_ % 4) + 4) % 4;
  Transform2D turn = Transform2D::identity();
  switch (turns) {
    case 1: turn = {0, 1, -1, 0, 0, 0}; break;  // clockwise in y-down coordinates
    case 2: turn = {-1, 0, 0, -1, 0, 0}; break;
    case 3: turn = {0, -1, 1, 0, 0, 0}; break;
    default: break;
  }
  // With one turn, a child of 120 by 40 in a box of 40 by 120 has its corner (0, 0) moved to (-60,
  // -20), turned to (20, -60) and placed at (40, 0), the box's top right.
  return Transform2D::translation(size().width / 2, size().height / 2) * turn *
         Transform2D::translation(-cs.width / 2, -cs.height / 2);
}

void RenderRotatedBox::paint(PaintingContext& context, Offset offset) {
  if (!child_) return;
  context.canvas.save();
  context.canvas.translate(offset.dx, offset.dy);
  context.canvas.transform(childTransform());
  context.paintChild(*child_, {});
  context.canvas.restore();
}

bool RenderRotatedBox::hitTestChildren(HitTestResult& result, Offset position) {
  if (!child_) return false;
  return result.addWithPaintTransform(childTransform(), position,
                                      [this](HitTestResult& r, Offset p) { return child_->hitTest(r, p); });
}

void RenderRotatedBox::applyPaintTransform(const RenderObject&, Transform2D& t) const { t = childTransform() * t; }

void RenderMinimumScaleFactor::setMinimumScaleFactor(double f) {
  if (f == minimum_) return;
  minimum_ = f;
  markNeedsLayout();
}

namespace {
// Whether any paragraph below cut text off: past its line limit, wider or taller than the box
// it was given, or reaching past `limit` (this box's scaled room, from its top left): a child
// may let its text overflow, and the text must fit across and down alike.
bool textOverflows(RenderObject& ro, Offset at, Size limit) {
  if (auto* p = dynamic_cast<RenderParagraph*>(&ro)) {
    const auto& tp = p->textPainter();
    if (tp.didExceedMaxLines()) return true;
    if (tp.width() > p->size().width + 0.01 || tp.height() > p->size().height + 0.01) return true;
    if (at.dx + tp.width() > limit.width + 0.01 || at.dy + tp.height() > limit.height + 0.01) return true;
  }
  bool any = false;
  // at adds up the offsets on the way down, so each paragraph is compared with limit in the same
  // coordinates. Once one overflow is found, the || stops further descent.
  ro.visitChildren([&](RenderObject& c) {
    any = any || textOverflows(c, at + (c.hasSize() ? c.parentData().offset : Offset{}), limit);
  });
  return any;
}
}  // namespace

// Tries a scale by really laying the child out, so each call replaces the child's previous layout.
// The room is given in the child's units: a width of 100 at scale 0.5 offers 200. Must not be
// called without a child.
bool RenderMinimumScaleFactor::fitsAt(double s) {
  const BoxConstraints& c = constraints();
  const BoxConstraints scaled{0, c.maxWidth / s, 0, c.maxHeight / s};
  child_->layout(scaled, true);
  // A child held to the maximum width can report a size that fits although its content needs more,
  // so its minimum intrinsic width is checked as well.
  if (child_->getMinIntrinsicWidth(kInfinity) > scaled.maxWidth + 0.01) return false;
  const Size cs = child_->size();
  if (cs.width > scaled.maxWidth + 0.01 || cs.height > scaled.maxHeight + 0.01) return false;
  return !textOverflows(*child_, {}, {scaled.maxWidth, scaled.maxHeight});
}

void RenderMinimumScaleFactor::performLayout() {
  const BoxConstraints& c = constraints();
  if (!child_) {
    setSize(c.smallest());
    return;
  }
  child_->parentData().offset = {};
  // The lower bound keeps fitsAt from dividing by zero, and the upper one keeps the child from
  // being enlarged.
  const double minimum = std::clamp(minimum_, 0.01, 1.0);
  scale_ = 1;
  if (!fitsAt(1) && minimum < 1) {
    if (fitsAt(minimum)) {
      // The largest fitting scale, to a hundredth of a point at the widget sizes.
      double lo = minimum, hi = 1;
      // lo has been seen to fit and hi has not, and each step keeps it so. Ten halvings narrow the
      // gap by 1024: from a minimum of 0.5 the first try is 0.75 and the final gap is about
      // 0.0005.
      for (int i = 0; i < 10; ++i) {
        const double mid = (lo + hi) / 2;
        (fitsAt(mid) ? lo : hi) = mid;
      }
      scale_ = lo;
    } else {
      scale_ = minimum;
    }
    // The last try may have been a scale that did not fit, so the child is laid out again at the
    // chosen one before its size is read.
    fitsAt(scale_);
  }
  const Size cs = child_->size();
  setSize(c.constrain(Size{cs.width * scale_, cs.height * scale_}));
}

double RenderMinimumScaleFactor::computeMinIntrinsicWidth(double height) {
  // The child may shrink as far as the minimum, so a need of 200 with a minimum of 0.5 is reported
  // as 100.
  return child_ ? child_->getMinIntrinsicWidth(height) * std::clamp(minimum_, 0.01, 1.0) : 0;
}

void RenderMinimumScaleFactor::paint(PaintingContext& context, Offset offset) {
  if (!child_) return;
  if (scale_ == 1) {
    context.paintChild(*child_, offset);
    return;
  }
  context.canvas.save();
  context.canvas.translate(offset.dx, offset.dy);
  context.canvas.scale(scale_, scale_);
  context.paintChild(*child_, {});
  context.canvas.restore();
}

bool RenderMinimumScaleFactor::hitTestChildren(HitTestResult& result, Offset position) {
  if (!child_) return false;
  return result.addWithPaintTransform(Transform2D::scaling(scale_, scale_), position,
                                      [this](HitTestResult& r, Offset p) { return child_->hitTest(r, p); });
}

void RenderMinimumScaleFactor::applyPaintTransform(const RenderObject&, Transform2D& t) const {
  t = Transform2D::scaling(scale_, scale_) * t;
}

}  // namespace ui
