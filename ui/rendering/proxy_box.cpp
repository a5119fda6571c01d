/*
 * Wraps a single child and alters one stage of its handling, leaving the rest to RenderProxyBox:
 * how it is painted, laid out, hit or read by semantics. Setters for looks store the value and
 * mark paint; going offstage marks layout, because the box's size changes with it. Effects that
 * treat the child as one picture draw it between saveLayer and restore, which have to balance. A
 * decorated box with shadows first asks its fill and its child what they will cover, and passes
 * those areas to the canvas.
 */
#include "ui/rendering/proxy_box.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "ui/painting/canvas.h"

namespace ui {

// Decoration

void RenderDecoratedBox::set(BoxDecoration d, DecorationPosition p) {
  if (d == decoration_ && p == position_) return;
  decoration_ = std::move(d);
  position_ = p;
  markNeedsPaint();
}

namespace {
// Whether the decoration's own fill leaves every pixel wholly inside `r` opaque.
bool fillsOpaquely(const BoxDecoration& d, const Rect& box, const Rect& r) {
  if (d.shape != BoxShape::rectangle) return false;
  if (d.gradient) {
    const auto* linear = std::get_if<LinearGradient>(&*d.gradient);
    // A gradient decides alone, whatever the plain colour is. Blends of opaque colours stay
    // opaque, so a single colour with alpha 254 is enough to refuse; decal leaves the area past
    // the gradient's ends transparent.
    if (!linear || linear->tileMode == TileMode::decal || linear->colors.empty() ||
        std::any_of(linear->colors.begin(), linear->colors.end(), [](Color c) { return c.alpha() != 255; })) {
      return false;
    }
  } else if (!d.color || d.color->alpha() != 255) {
    return false;
  }
  if (!d.borderRadius || d.borderRadius->isZero()) return rectWithin(r, box);
  const auto bands = wholeBandsOf(RRect{box, *d.borderRadius});
  // The rect must fit in one band. In a 100 by 60 box with radius 10, (5,5)-(95,55) lies inside
  // the rounded shape but fits neither (0,10)-(100,50) nor (10,0)-(90,60), so it is refused.
  return std::any_of(bands.begin(), bands.end(), [&](const Rect& b) { return rectWithin(r, b); });
}
}  // namespace

bool RenderDecoratedBox::paintsOpaquely(const Rect& r) const {
  return (position_ == DecorationPosition::background && fillsOpaquely(decoration_, paintBounds(), r)) ||
         childPaintsOpaquely(r);
}

// Answers in the box's own coordinates, which paint then shifts. The child is asked as well as the
// fill, so an opaque child can hide shadows under a translucent decoration.
std::vector<Rect> RenderDecoratedBox::coveredAfterShadows() const {
  std::vector<Rect> candidates = {paintBounds()};
  if (decoration_.borderRadius && !decoration_.borderRadius->isZero()) {
    candidates = wholeBandsOf(RRect{paintBounds(), *decoration_.borderRadius});
  }
  std::vector<Rect> covered;
  for (const Rect& c : candidates) {
    if (fillsOpaquely(decoration_, paintBounds(), c) || childPaintsOpaquely(c)) covered.push_back(c);
  }
  return covered;
}

void RenderDecoratedBox::paint(PaintingContext& context, Offset offset) {
  Rect r = Rect::fromOffsetSize(offset, size());
  if (position_ == DecorationPosition::background) {
    std::vector<Rect> covered;
    if (!decoration_.boxShadow.empty() && decoration_.shape == BoxShape::rectangle) covered = coveredAfterShadows();
    for (Rect& c : covered) c = c.shift(offset);
    // Brackets only the decoration's own drawing; a child counted as cover is painted after it,
    // over the same areas.
    if (!covered.empty()) context.canvas.coverBegins(covered);
    decoration_.paint(context.canvas, r);
    if (!covered.empty()) context.canvas.coverEnds();
  }
  RenderProxyBox::paint(context, offset);
  if (position_ == DecorationPosition::foreground) decoration_.paint(context.canvas, r);
}

void RenderColoredBox::setColor(Color c) {
  if (c == color_) return;
  color_ = c;
  markNeedsPaint();
}

void RenderColoredBox::paint(PaintingContext& context, Offset offset) {
  if (size().width > 0 && size().height > 0) context.canvas.drawRect(Rect::fromOffsetSize(offset, size()), Paint::fill(color_));
  RenderProxyBox::paint(context, offset);
}

// Opacity

void RenderBackdropBlur::set(double sigma, BorderRadius radius) {
  if (sigma == sigma_ && radius == radius_) return;
  sigma_ = sigma;
  radius_ = radius;
  markNeedsPaint();
}

void RenderBackdropBlur::paint(PaintingContext& context, Offset offset) {
  // Has to come before the child: the blur works on what the canvas already holds and would
  // otherwise take in the child too.
  if (sigma_ > 0) context.canvas.blurBackdrop(RRect{Rect::fromOffsetSize(offset, size()), radius_}, sigma_);
  RenderProxyBox::paint(context, offset);
}

void RenderShaderMask::set(ShaderCallback shader, BlendMode mode) {
  // Functions cannot be compared, so every call repaints, even with the same shader.
  shader_ = std::move(shader);
  mode_ = mode;
  markNeedsPaint();
}

void RenderShaderMask::paint(PaintingContext& context, Offset offset) {
  if (!child_) return;
  if (!shader_) {
    RenderProxyBox::paint(context, offset);
    return;
  }
  const Rect box = Rect::fromOffsetSize(offset, size());
  // The layer confines the mask to the child's pixels. Drawn straight on the canvas, a dstIn mask
  // would also erase what was painted behind the box.
  context.canvas.saveLayer(box, Paint{});
  context.paintChild(*child_, offset + child_->parentData().offset);
  Paint mask;
  mask.shader = shader_(Rect::fromOffsetSize({}, size()));
  mask.blendMode = mode_;
  // The shader was made for a rect at the origin, so the canvas moves instead of the rect. With
  // offset (30,40) and size 100 by 50 the shader sees (0,0)-(100,50) and the mask lands on
  // (30,40)-(130,90).
  context.canvas.translate(offset.dx, offset.dy);
  context.canvas.drawRect(Rect::fromOffsetSize({}, size()), mask);
  context.canvas.translate(-offset.dx, -offset.dy);
  context.canvas.restore();
}

void RenderColorFiltered::setFilter(std::optional<ColorFilter> filter) {
  if (filter == filter_) return;
  filter_ = std::move(filter);
  markNeedsPaint();
}

void RenderColorFiltered::paint(PaintingContext& context, Offset offset) {
  if (!child_) return;
  if (!filter_) {
    RenderProxyBox::paint(context, offset);
    return;
  }
  Paint layer;
  layer.colorFilter = filter_;
  context.canvas.saveLayer(Rect::fromOffsetSize(offset, size()), layer);
  context.paintChild(*child_, offset + child_->parentData().offset);
  context.canvas.restore();
}

void RenderOpacity::setOpacity(double o) {
  if (o == opacity_) return;
  opacity_ = o;
  markNeedsPaint();
}

namespace {
// Zero or less paints nothing, and one or more needs no layer. In between the child is drawn whole
// and faded once: at 0.5, fading overlapping pieces one by one would let the lower show through
// the upper.
void paintWithAlpha(PaintingContext& context, RenderObject* child, Offset offset, Size size, double opacity) {
  if (!child || opacity <= 0) return;
  if (opacity >= 1) {
    context.paintChild(*child, offset + child->parentData().offset);
    return;
  }
  context.canvas.saveLayer(Rect::fromOffsetSize(offset, size), Paint::fill(Color(0xFF000000).withOpacity(opacity)));
  context.paintChild(*child, offset + child->parentData().offset);
  context.canvas.restore();
}
}  // namespace

void RenderOpacity::paint(PaintingContext& context, Offset offset) { paintWithAlpha(context, child_, offset, size(), opacity_); }

void RenderOpacity::visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) {
  // At zero opacity the child leaves semantics unless the flag keeps it; hit testing is not
  // changed, so it can still be hit.
  if (child_ && (opacity_ > 0 || alwaysIncludeSemantics_)) visitor(*child_);
}

RenderAnimatedOpacity::RenderAnimatedOpacity(Listenable animation, std::function<double()> value, bool always)
    : alwaysIncludeSemantics_(always) {
  setAnimation(std::move(animation), std::move(value));
}

RenderAnimatedOpacity::~RenderAnimatedOpacity() = default;

void RenderAnimatedOpacity::setAnimation(Listenable animation, std::function<double()> value) {
  value_ = std::move(value);
  // The callback only marks paint, and value_ is read while painting, so a new value function on
  // the same listenable needs no new subscription.
  if (!(sub_.listenable() == animation)) sub_ = ListenerSubscription(std::move(animation), [this] { markNeedsPaint(); });
  markNeedsPaint();
}

void RenderAnimatedOpacity::paint(PaintingContext& context, Offset offset) {
  paintWithAlpha(context, child_, offset, size(), opacity());
}

void RenderAnimatedOpacity::visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) {
  if (child_ && (opacity() > 0 || alwaysIncludeSemantics_)) visitor(*child_);
}

// Offstage

void RenderOffstage::setOffstage(bool o) {
  if (o == offstage_) return;
  offstage_ = o;
  markNeedsLayout();
}

void RenderOffstage::performLayout() {
  if (!offstage_) {
    RenderProxyBox::performLayout();
    return;
  }
  // The child is laid out even while hidden, but the box takes the smallest size allowed: 0 by 0
  // under loose constraints, still 50 by 50 under tight ones of that size.
  if (child_) child_->layout(constraints(), false);
  setSize(constraints().smallest());
}

double RenderOffstage::computeMinIntrinsicWidth(double h) { return offstage_ ? 0 : RenderProxyBox::computeMinIntrinsicWidth(h); }
double RenderOffstage::computeMaxIntrinsicWidth(double h) { return offstage_ ? 0 : RenderProxyBox::computeMaxIntrinsicWidth(h); }
double RenderOffstage::computeMinIntrinsicHeight(double w) { return offstage_ ? 0 : RenderProxyBox::computeMinIntrinsicHeight(w); }
double RenderOffstage::computeMaxIntrinsicHeight(double w) { return offstage_ ? 0 : RenderProxyBox::computeMaxIntrinsicHeight(w); }

bool RenderOffstage::hitTest(HitTestResult& result, Offset position) {
  return !offstage_ && RenderProxyBox::hitTest(result, position);
}

// Pointer blocking

void RenderIgnorePointer::set(bool ignoring, bool ignoringSemantics) {
  ignoring_ = ignoring;
  ignoringSemantics_ = ignoringSemantics;
}

bool RenderIgnorePointer::hitTest(HitTestResult& result, Offset position) {
  return !ignoring_ && RenderProxyBox::hitTest(result, position);
}

void RenderIgnorePointer::visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) {
  if (child_ && !ignoringSemantics_) visitor(*child_);
}

// Ignoring returns false, so a container goes on to the siblings behind; absorbing returns true
// without adding itself, and ancestors that see the true still join the path.
bool RenderAbsorbPointer::hitTest(HitTestResult& result, Offset position) {
  if (!absorbing_) return RenderProxyBox::hitTest(result, position);
  if (!hasSize() || !paintBounds().contains(position)) return false;
  return true;  // swallows the hit; nothing below it or behind it gets it
}

// Listeners

bool RenderProxyBoxWithHitTestBehavior::hitTest(HitTestResult& result, Offset position) {
  if (!hasSize() || !paintBounds().contains(position)) return false;
  bool hit = hitTestChildren(result, position) || hitTestSelf(position);
  // Translucent joins the path yet may return false, so siblings behind it are tested too. Opaque
  // gets its hit from hitTestSelf, while deferToChild needs the child to be hit.
  if (hit || behavior == HitTestBehavior::translucent) result.add(*this);
  return hit;
}

void RenderPointerListener::performLayout() {
  // Without a child it takes all the room it can get (the toolkit's listener does).
  if (child_) {
    RenderProxyBox::performLayout();
  } else {
    Size b = constraints().biggest();
    // An unbounded side asks for 0 and is then raised to its minimum: width up to 400 with
    // unbounded height of at least 20 gives 400 by 20.
    setSize(constraints().constrain({std::isfinite(b.width) ? b.width : 0, std::isfinite(b.height) ? b.height : 0}));
  }
}

void RenderPointerListener::handleEvent(const PointerEvent& e, const HitTestEntry&) {
  switch (e.kind) {
    case PointerEventKind::down: if (handlers.onPointerDown) handlers.onPointerDown(e); break;
    case PointerEventKind::move: if (handlers.onPointerMove) handlers.onPointerMove(e); break;
    case PointerEventKind::up: if (handlers.onPointerUp) handlers.onPointerUp(e); break;
    case PointerEventKind::cancel: if (handlers.onPointerCancel) handlers.onPointerCancel(e); break;
  }
}

// Layout callbacks

void RenderLayoutCallbackBox::performLayout() {
  if (needsBuild_ || !lastConstraints_ || !(*lastConstraints_ == constraints())) {
    // Cleared before the callback runs, so a rebuild requested from inside it stays recorded. The
    // child is laid out afterwards, as the callback may have replaced it.
    needsBuild_ = false;
    lastConstraints_ = constraints();
    if (callback_) callback_(constraints());
  }
  RenderProxyBox::performLayout();
}

}  // namespace ui
