/*
 * Draws one painter behind the child and another in front, and lets either claim hits. A new
 * painter is compared with the old one before the swap, then the subscriptions follow it, and a
 * repaint is marked if the picture changed. The same subscriptions mark repaints between swaps.
 * Painters do not affect layout: the child sets the size, or preferredSize_ when there is no
 * child.
 */
#include "ui/rendering/custom_paint.h"

#include "ui/foundation/same_type.h"
#include "ui/painting/canvas.h"

namespace ui {

// Custom paint

RenderCustomPaint::RenderCustomPaint(CustomPainterPtr painter, CustomPainterPtr foreground, Size preferredSize)
    : painter_(std::move(painter)), foreground_(std::move(foreground)), preferredSize_(preferredSize) {
  resubscribe();
}

RenderCustomPaint::~RenderCustomPaint() = default;

void RenderCustomPaint::resubscribe() {
  Listenable a = painter_ ? painter_->repaint : Listenable{};
  Listenable b = foreground_ ? foreground_->repaint : Listenable{};
  // An unchanged Listenable keeps its subscription, so swapping similar painters does not remove
  // and add listeners.
  if (!(sub1_.listenable() == a)) sub1_ = ListenerSubscription(a, [this] { markNeedsPaint(); });
  if (!(sub2_.listenable() == b)) sub2_ = ListenerSubscription(b, [this] { markNeedsPaint(); });
}

namespace {
bool needsRepaint(const CustomPainterPtr& oldP, const CustomPainterPtr& newP) {
  if (oldP == newP) return false;
  if (!oldP || !newP) return true;
  if (!sameType(*oldP, *newP)) return true;
  // Reached only with two painters of one type, so shouldRepaint can cast the old one.
  return newP->shouldRepaint(*oldP);
}
}  // namespace

void RenderCustomPaint::setPainter(CustomPainterPtr p) {
  bool repaint = needsRepaint(painter_, p);
  painter_ = std::move(p);
  // Runs even when no repaint is due, since an equal picture may still come with a different
  // Listenable.
  resubscribe();
  if (repaint) markNeedsPaint();
}

void RenderCustomPaint::setForegroundPainter(CustomPainterPtr p) {
  bool repaint = needsRepaint(foreground_, p);
  foreground_ = std::move(p);
  resubscribe();
  if (repaint) markNeedsPaint();
}

void RenderCustomPaint::setPreferredSize(Size s) {
  if (s == preferredSize_) return;
  preferredSize_ = s;
  markNeedsLayout();
}

void RenderCustomPaint::performLayout() {
  if (child_) {
    RenderProxyBox::performLayout();
  } else {
    setSize(constraints().constrain(preferredSize_));
  }
}

double RenderCustomPaint::computeMinIntrinsicWidth(double h) {
  return child_ ? child_->getMinIntrinsicWidth(h) : preferredSize_.width;
}
double RenderCustomPaint::computeMaxIntrinsicWidth(double h) {
  return child_ ? child_->getMaxIntrinsicWidth(h) : preferredSize_.width;
}
double RenderCustomPaint::computeMinIntrinsicHeight(double w) {
  return child_ ? child_->getMinIntrinsicHeight(w) : preferredSize_.height;
}
double RenderCustomPaint::computeMaxIntrinsicHeight(double w) {
  return child_ ? child_->getMaxIntrinsicHeight(w) : preferredSize_.height;
}

void RenderCustomPaint::paint(PaintingContext& context, Offset offset) {
  auto draw = [&](const CustomPainterPtr& p) {
    if (!p) return;
    // The depth is taken before save, so the loop below also undoes any save the painter left
    // open, and its translation and clips do not leak into the next drawing.
    int count = context.canvas.getSaveCount();
    context.canvas.save();
    context.canvas.translate(offset.dx, offset.dy);
    p->paint(context.canvas, size());
    while (context.canvas.getSaveCount() > count) context.canvas.restore();
  };
  draw(painter_);
  RenderProxyBox::paint(context, offset);
  draw(foreground_);
}

bool RenderCustomPaint::hitTestSelf(Offset position) {
  if (!painter_) return false;
  // An unset answer counts as a hit, unlike for the foreground painter, where it lets the child be
  // asked.
  return painter_->hitTest(position).value_or(true);
}

bool RenderCustomPaint::hitTestChildren(HitTestResult& result, Offset position) {
  // A foreground painter that says it is hit takes the hit before the child.
  if (foreground_ && foreground_->hitTest(position).value_or(false)) return true;
  return RenderProxyBox::hitTestChildren(result, position);
}

}  // namespace ui
