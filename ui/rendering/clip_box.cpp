/*
 * Paints and hit-tests a child through a clip shape. Each paint puts the child's painting between
 * save and restore, so the clip ends with the child and does not reach what is painted next;
 * Clip::none skips this and paints the child plainly. Hit tests use the shapes in local
 * coordinates, while painting places them at the offset.
 */
#include "ui/rendering/clip_box.h"

#include <algorithm>

#include "ui/foundation/same_type.h"

namespace ui {

// Clips

void RenderClipRect::paint(PaintingContext& context, Offset offset) {
  if (clip_ == Clip::none) {
    RenderProxyBox::paint(context, offset);
    return;
  }
  context.canvas.save();
  context.canvas.clipRect(Rect::fromOffsetSize(offset, size()));
  RenderProxyBox::paint(context, offset);
  context.canvas.restore();
}

void RenderClipRRect::set(BorderRadius r, Clip c) {
  radius_ = r;
  clip_ = c;
  markNeedsPaint();
}

void RenderClipRRect::paint(PaintingContext& context, Offset offset) {
  if (clip_ == Clip::none) {
    RenderProxyBox::paint(context, offset);
    return;
  }
  context.canvas.save();
  context.canvas.clipRRect(RRect{Rect::fromOffsetSize(offset, size()), radius_});
  RenderProxyBox::paint(context, offset);
  context.canvas.restore();
}

bool RenderClipRRect::paintsOpaquely(const Rect& r) const {
  if (clip_ != Clip::none) {
    // r has to fit in one band; an r covered only by several bands together gets false.
    const auto bands = wholeBandsOf(RRect{paintBounds(), radius_});
    if (std::none_of(bands.begin(), bands.end(), [&](const Rect& b) { return rectWithin(r, b); })) return false;
  }
  return childPaintsOpaquely(r);
}

bool RenderClipRRect::hitTest(HitTestResult& result, Offset position) {
  if (clip_ != Clip::none && !RRect{paintBounds(), radius_}.contains(position)) return false;
  return RenderProxyBox::hitTest(result, position);
}

void RenderClipPath::set(CustomClipperPtr clipper, Clip clip) {
  // Compared before clipper_ is replaced. Only a clipper of the same type is asked, so
  // shouldReclip can cast the old one to its own type.
  bool reclip = !clipper_ || !clipper || !sameType(*clipper_, *clipper) || clipper->shouldReclip(*clipper_);
  clipper_ = std::move(clipper);
  clip_ = clip;
  if (reclip) markNeedsPaint();
}

Path RenderClipPath::clipPath() const {
  if (clipper_) return clipper_->getClip(size());
  Path p;
  p.addRect(paintBounds());
  return p;
}

void RenderClipPath::paint(PaintingContext& context, Offset offset) {
  if (clip_ == Clip::none) {
    RenderProxyBox::paint(context, offset);
    return;
  }
  context.canvas.save();
  context.canvas.clipPath(clipPath().shift(offset));
  RenderProxyBox::paint(context, offset);
  context.canvas.restore();
}

bool RenderClipPath::hitTest(HitTestResult& result, Offset position) {
  // Without a clipper the path is just the bounds, so none is built here.
  if (clip_ != Clip::none && clipper_ && !clipPath().contains(position)) return false;
  return RenderProxyBox::hitTest(result, position);
}

}  // namespace ui
