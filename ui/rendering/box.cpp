/*
 * Implements the boxes of the render tree: the size they take, where they put children, how they
 * paint and what a pointer can hit. Constraints go down and sizes come back: performLayout reads
 * constraints(), lays out children, calls setSize and stores offsets in parentData, which painting
 * and hit testing read later. Setters store values and, where the result depends on them, mark
 * layout or just paint as stale. The intrinsic methods answer size questions without a layout, so
 * their rules have to agree with performLayout's.
 */
#include "ui/rendering/box.h"
#include "ui/foundation/same_type.h"

#include <algorithm>
#include <cmath>

namespace ui {

// RenderConstrainedBox

void RenderConstrainedBox::setAdditionalConstraints(BoxConstraints c) {
  if (c == additional_) return;
  additional_ = c;
  markNeedsLayout();
}

// The extra constraints are first reconciled with the parent's, then passed to the child, whose
// size becomes this box's own. Without a child the box is as small as they permit.
void RenderConstrainedBox::performLayout() {
  BoxConstraints c = additional_.enforce(constraints());
  if (child_) {
    child_->layout(c, true);
    child_->parentData().offset = {};
    setSize(child_->size());
  } else {
    setSize(c.constrain(Size{}));
  }
}

void RenderLimitedBox::setLimits(double w, double h) {
  if (w == maxWidth_ && h == maxHeight_) return;
  maxWidth_ = w;
  maxHeight_ = h;
  markNeedsLayout();
}

// The limits act on unbounded axes alone. In a list with unbounded height and a limit of 100 the
// child gets at most 100; where the parent sets a maximum, that one stays.
void RenderLimitedBox::performLayout() {
  const BoxConstraints& c = constraints();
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

// Marks layout on each call, even when nothing changed.
void RenderFractionallySizedBox::set(std::optional<double> w, std::optional<double> h, Alignment a) {
  widthFactor_ = w;
  heightFactor_ = h;
  alignment_ = a;
  markNeedsLayout();
}

// A factor makes its axis tight at a share of the parent's maximum: 0.5 of 200 gives exactly 100.
// On an unbounded axis the factor is ignored and the parent's constraints pass through.
void RenderFractionallySizedBox::performLayout() {
  const BoxConstraints& c = constraints();
  BoxConstraints inner = c;
  if (widthFactor_ && c.hasBoundedWidth()) inner.minWidth = inner.maxWidth = c.maxWidth * *widthFactor_;
  if (heightFactor_ && c.hasBoundedHeight()) inner.minHeight = inner.maxHeight = c.maxHeight * *heightFactor_;
  if (child_) {
    child_->layout(inner, true);
    // A factor above 1 makes the child larger than the box: 1.5 of 200 lays it out at 300 while
    // the box stays at 200. The size must be set before the offset, which is computed from it.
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

// The child gets what the insets leave, and its size plus the insets is the box's: a 100 x 20
// child with 8 on each side gives 116 x 36.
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

// RenderPositionedBox

void RenderPositionedBox::set(Alignment a, std::optional<double> wf, std::optional<double> hf) {
  if (a == alignment_ && wf == widthFactor_ && hf == heightFactor_) return;
  alignment_ = a;
  widthFactor_ = wf;
  heightFactor_ = hf;
  markNeedsLayout();
}

// Fills the room it is given, so that the child has space to be aligned in. An axis shrinks to the
// child when it has a factor or no bound: a 40 wide child with factor 2 gives 80, and the centred
// child sits at 20.
void RenderPositionedBox::performLayout() {
  const BoxConstraints& c = constraints();
  bool shrinkW = widthFactor_ || !c.hasBoundedWidth();
  bool shrinkH = heightFactor_ || !c.hasBoundedHeight();
  if (child_) {
    child_->layout(c.loosen(), true);
    Size cs = child_->size();
    // Asking for infinity means "as large as the constraints permit"; an unbounded axis is marked
    // as shrinking above, so it does not ask for that.
    setSize(c.constrain({shrinkW ? cs.width * widthFactor_.value_or(1.0) : kInfinity,
                         shrinkH ? cs.height * heightFactor_.value_or(1.0) : kInfinity}));
    child_->parentData().offset = alignment_.alongOffset(size(), cs);
  } else {
    setSize(c.constrain({shrinkW ? 0 : kInfinity, shrinkH ? 0 : kInfinity}));
  }
}

// RenderFlex

void RenderFlex::setConfig(const Config& c) {
  if (c == config_) return;
  config_ = c;
  markNeedsLayout();
}

// Works in three passes: inflexible children at their own size, flexible ones from what is left,
// then placing. The lambdas turn width and height into main and cross, so one body serves rows and
// columns.
void RenderFlex::performLayout() {
  const BoxConstraints& c = constraints();
  const bool horizontal = config_.direction == Axis::horizontal;
  auto mainOf = [&](Size s) { return horizontal ? s.width : s.height; };
  auto crossOf = [&](Size s) { return horizontal ? s.height : s.width; };
  const double maxMain = horizontal ? c.maxWidth : c.maxHeight;
  const double maxCross = horizontal ? c.maxHeight : c.maxWidth;
  // With an unbounded main axis there is no free space to share, so flexible children are sized by
  // their content.
  const bool canFlex = maxMain < kInfinity;
  const bool stretch = config_.crossAxisAlignment == CrossAxisAlignment::stretch;
  const double spacing = config_.spacing * std::max<double>(0, double(children_.size()) - 1);

  // Builds a child's constraints from a range along the main axis; stretch makes the cross axis
  // tight at its maximum.
  auto innerFor = [&](double minMain, double maxMainExtent) {
    BoxConstraints inner;
    double crossMin = stretch ? maxCross : 0, crossMax = maxCross;
    if (horizontal) {
      inner = {minMain, maxMainExtent, crossMin, crossMax};
    } else {
      inner = {crossMin, crossMax, minMain, maxMainExtent};
    }
    return inner;
  };

  int totalFlex = 0;
  // Spacing is charged before any child, so flexible children share what remains after the gaps.
  double allocated = spacing, crossSize = 0;
  RenderObject* lastFlex = nullptr;
  for (auto* child : children_) {
    int flex = child->parentData().flex;
    if (flex > 0) {
      totalFlex += flex;
      lastFlex = child;
      continue;
    }
    // No limit along the main axis: inflexible children may together exceed the box, and free
    // space is then 0.
    child->layout(innerFor(0, kInfinity), true);
    allocated += mainOf(child->size());
    crossSize = std::max(crossSize, crossOf(child->size()));
  }
  const double freeSpace = std::max(0.0, (canFlex ? maxMain : 0) - allocated);
  double allocatedFlex = 0;
  if (totalFlex > 0) {
    // Room of 300, spacing 10, a fixed child of 80 and two flexible ones with factors 1 and 2: 20
    // + 80 are taken, 200 are free, and one share is 66.67.
    const double perFlex = canFlex ? freeSpace / totalFlex : 0;
    for (auto* child : children_) {
      int flex = child->parentData().flex;
      if (flex <= 0) continue;
      // The last flexible child takes the rest instead of its product (200 - 66.67 = 133.33), so
      // rounding leaves no gap.
      double maxExtent = canFlex ? (child == lastFlex ? freeSpace - allocatedFlex : perFlex * flex) : kInfinity;
      // A tight fit must fill its slot; a loose one may stay smaller, and an unbounded axis forces
      // nothing.
      double minExtent = child->parentData().fit == FlexFit::tight && canFlex ? maxExtent : 0;
      child->layout(innerFor(minExtent, maxExtent), true);
      allocated += mainOf(child->size());
      // Counts the slot, not the size used. What a loose child leaves over thus goes to alignment
      // and does not enlarge the last child's share.
      allocatedFlex += maxExtent;
      crossSize = std::max(crossSize, crossOf(child->size()));
    }
  }

  // An unbounded axis cannot be filled, so there, as with a minimum main size, the box wraps its
  // children.
  const double ideal = (canFlex && config_.mainAxisSize == MainAxisSize::max) ? maxMain : allocated;
  double actualMain, actualCross;
  if (horizontal) {
    Size s = c.constrain({ideal, crossSize});
    // Read back after constraining, since the parent's limits may differ from the size asked for;
    // placing has to use the real extent.
    actualMain = s.width;
    actualCross = s.height;
  } else {
    Size s = c.constrain({crossSize, ideal});
    actualMain = s.height;
    actualCross = s.width;
  }
  setSize(horizontal ? Size{actualMain, actualCross} : Size{actualCross, actualMain});

  // Stays at 0 when the children overflow, so they run on from the start edge instead of getting
  // negative gaps.
  const double remaining = std::max(0.0, actualMain - allocated);
  const double n = double(children_.size());
  double leading = 0, between = 0;
  // With 60 left and three children, spaceBetween puts 30 between them; spaceAround puts 20
  // between and 10 at the ends; spaceEvenly puts 15 everywhere.
  switch (config_.mainAxisAlignment) {
    case MainAxisAlignment::start: break;
    case MainAxisAlignment::end: leading = remaining; break;
    case MainAxisAlignment::center: leading = remaining / 2; break;
    case MainAxisAlignment::spaceBetween: between = n > 1 ? remaining / (n - 1) : 0; break;
    case MainAxisAlignment::spaceAround:
      between = n > 0 ? remaining / n : 0;
      leading = between / 2;
      break;
    case MainAxisAlignment::spaceEvenly:
      between = n > 0 ? remaining / (n + 1) : 0;
      leading = between;
      break;
  }
  // Added after the switch because remaining already excludes the fixed spacing.
  between += config_.spacing;
  const bool rtl = config_.textDirection == TextDirection::rtl;
  const bool flipMain = horizontal ? rtl : config_.verticalDirection == VerticalDirection::up;
  // The cross axis of a column runs with the text direction.
  const bool flipCross = !horizontal && rtl;
  // When flipped, pos is the far edge of the next child and runs backwards: in a right-to-left row
  // of 300 the first child, 80 wide, starts at 220. Child order stays the same in both cases.
  double pos = flipMain ? actualMain - leading : leading;
  for (auto* child : children_) {
    Size cs = child->size();
    double cross = 0;
    switch (config_.crossAxisAlignment) {
      case CrossAxisAlignment::start:
      // Baseline alignment is handled as start.
      case CrossAxisAlignment::baseline:
        cross = flipCross ? actualCross - crossOf(cs) : 0;
        break;
      case CrossAxisAlignment::end:
        cross = flipCross ? 0 : actualCross - crossOf(cs);
        break;
      case CrossAxisAlignment::center:
        cross = (actualCross - crossOf(cs)) / 2;
        break;
      case CrossAxisAlignment::stretch:
        cross = 0;
        break;
    }
    double mainPos;
    if (flipMain) {
      // Moving back by the child's extent comes before it is placed here, while the forward case
      // advances afterwards: offsets name the near corner.
      pos -= mainOf(cs);
      mainPos = pos;
      pos -= between;
    } else {
      mainPos = pos;
      pos += mainOf(cs) + between;
    }
    child->parentData().offset = horizontal ? Offset{mainPos, cross} : Offset{cross, mainPos};
  }
}

// RenderStack

void RenderStack::set(Alignment alignment, StackFit fit, Clip clip) {
  alignment_ = alignment;
  fit_ = fit;
  clip_ = clip;
  markNeedsLayout();
}

// Needs the stack's final size. Two opposite insets fix the extent and win over a given width or
// height: 300 wide with left 10 and right 20 gives 270. Insets larger than the stack give 0, not a
// negative extent.
void RenderStack::layoutPositioned(RenderObject& child, Size size, Alignment alignment) {
  const ParentData& pd = child.parentData();
  BoxConstraints cc;
  if (pd.left && pd.right) {
    double w = std::max(0.0, size.width - *pd.right - *pd.left);
    cc.minWidth = cc.maxWidth = w;
  } else if (pd.width) {
    cc.minWidth = cc.maxWidth = *pd.width;
  }
  if (pd.top && pd.bottom) {
    double h = std::max(0.0, size.height - *pd.bottom - *pd.top);
    cc.minHeight = cc.maxHeight = h;
  } else if (pd.height) {
    cc.minHeight = cc.maxHeight = *pd.height;
  }
  // An axis with neither both insets nor an extent keeps the default constraints; the stack's own
  // limits are not passed on.
  child.layout(cc, true);
  Size cs = child.size();
  Offset aligned = alignment.alongOffset(size, cs);
  // Left wins over right, top over bottom. With right 20, a child 50 wide in a stack of 300 starts
  // at 230. An axis without insets follows the alignment.
  double x = pd.left ? *pd.left : pd.right ? size.width - *pd.right - cs.width : aligned.dx;
  double y = pd.top ? *pd.top : pd.bottom ? size.height - *pd.bottom - cs.height : aligned.dy;
  child.parentData().offset = {x, y};
}

// The children that are not positioned decide the size; positioned ones need that size for their
// insets and so wait for the second loop.
void RenderStack::performLayout() {
  const BoxConstraints& c = constraints();
  BoxConstraints nonPositioned;
  switch (fit_) {
    case StackFit::loose: nonPositioned = c.loosen(); break;
    case StackFit::expand: nonPositioned = BoxConstraints::tight(c.biggest()); break;
    case StackFit::passthrough: nonPositioned = c; break;
  }
  bool any = false;
  double w = c.minWidth, h = c.minHeight;
  for (auto* child : children_) {
    if (child->parentData().isPositioned()) continue;
    any = true;
    child->layout(nonPositioned, true);
    w = std::max(w, child->size().width);
    h = std::max(h, child->size().height);
  }
  // With no child to measure, the stack takes all the room it is offered.
  Size s = any ? c.constrain({w, h}) : c.biggest();
  // The largest size is infinite on an unbounded axis; this falls back to the smallest width
  // permitted.
  if (!std::isfinite(s.width)) s.width = c.constrainWidth(0);
  if (!std::isfinite(s.height)) s.height = c.constrainHeight(0);
  setSize(s);
  for (auto* child : children_) {
    if (!child->parentData().isPositioned()) {
      child->parentData().offset = alignment_.alongOffset(s, child->size());
    } else {
      layoutPositioned(*child, s, alignment_);
    }
  }
}

// The clip is applied whether or not a child reaches beyond the box.
void RenderStack::paint(PaintingContext& context, Offset offset) {
  if (clip_ != Clip::none) {
    context.canvas.save();
    context.canvas.clipRect(Rect::fromOffsetSize(offset, size()));
    ContainerRenderBox::paint(context, offset);
    context.canvas.restore();
  } else {
    ContainerRenderBox::paint(context, offset);
  }
}

void RenderIndexedStack::setIndex(std::optional<int> i) {
  if (i == index_) return;
  index_ = i;
  // Switching children needs no layout: performLayout does not look at the index.
  markNeedsPaint();
}

// A missing index, or one outside the list, shows no child at all.
bool RenderIndexedStack::paintsChild(const RenderObject& child) const {
  if (!index_ || *index_ < 0 || *index_ >= int(children().size())) return false;
  return children()[*index_] == &child;
}

// Decoration

void RenderDecoratedBox::set(BoxDecoration d, DecorationPosition p) {
  if (d == decoration_ && p == position_) return;
  decoration_ = std::move(d);
  position_ = p;
  markNeedsPaint();
}

// The child is painted between the two checks: a background ends up under it, a foreground over
// it.
void RenderDecoratedBox::paint(PaintingContext& context, Offset offset) {
  Rect r = Rect::fromOffsetSize(offset, size());
  if (position_ == DecorationPosition::background) decoration_.paint(context.canvas, r);
  RenderProxyBox::paint(context, offset);
  if (position_ == DecorationPosition::foreground) decoration_.paint(context.canvas, r);
}

void RenderColoredBox::setColor(Color c) {
  if (c == color_) return;
  color_ = c;
  markNeedsPaint();
}

void RenderColoredBox::paint(PaintingContext& context, Offset offset) {
  // An empty box draws no rectangle, but its child, which may reach beyond it, is still painted.
  if (size().width > 0 && size().height > 0) context.canvas.drawRect(Rect::fromOffsetSize(offset, size()), Paint::fill(color_));
  RenderProxyBox::paint(context, offset);
}

// Opacity

void RenderOpacity::setOpacity(double o) {
  if (o == opacity_) return;
  opacity_ = o;
  markNeedsPaint();
}

namespace {
// Shared by both opacity boxes. At 0 nothing is painted, and at 1 the child is drawn directly,
// which saves a layer. Between them the child goes into one layer that is blended as a whole, so
// its overlapping parts do not show through each other; the black paint just carries the alpha.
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

// A fully transparent child also disappears from semantics, unless the box was told to keep it.
void RenderOpacity::visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) {
  if (child_ && (opacity_ > 0 || alwaysIncludeSemantics_)) visitor(*child_);
}

RenderAnimatedOpacity::RenderAnimatedOpacity(Listenable animation, std::function<double()> value, bool always)
    : alwaysIncludeSemantics_(always) {
  setAnimation(std::move(animation), std::move(value));
}

RenderAnimatedOpacity::~RenderAnimatedOpacity() = default;

// The value function is replaced on each call, as a new closure cannot be compared with the old
// one. The subscription is renewed just for another listenable.
void RenderAnimatedOpacity::setAnimation(Listenable animation, std::function<double()> value) {
  value_ = std::move(value);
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

// Hidden, the child is still laid out with the parent's constraints and so stays measured, while
// this box shrinks to the smallest size permitted. The false argument goes with that: the size
// here does not come from the child.
void RenderOffstage::performLayout() {
  if (!offstage_) {
    RenderProxyBox::performLayout();
    return;
  }
  if (child_) child_->layout(constraints(), false);
  setSize(constraints().smallest());
}

bool RenderOffstage::hitTest(HitTestResult& result, Offset position) {
  return !offstage_ && RenderProxyBox::hitTest(result, position);
}

// Pointer blocking

void RenderIgnorePointer::set(bool ignoring, bool ignoringSemantics) {
  ignoring_ = ignoring;
  ignoringSemantics_ = ignoringSemantics;
}

// Returning false lets the search go on to whatever lies behind this box.
bool RenderIgnorePointer::hitTest(HitTestResult& result, Offset position) {
  return !ignoring_ && RenderProxyBox::hitTest(result, position);
}

void RenderIgnorePointer::visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) {
  if (child_ && !ignoringSemantics_) visitor(*child_);
}

// Unlike ignoring, absorbing reports a hit without adding an entry: the search stops here and
// nobody in this box receives the event.
bool RenderAbsorbPointer::hitTest(HitTestResult& result, Offset position) {
  if (!absorbing_) return RenderProxyBox::hitTest(result, position);
  if (!hasSize() || !paintBounds().contains(position)) return false;
  return true;  // swallows the hit; nothing below it or behind it gets it
}

// Clips

void RenderClipRect::paint(PaintingContext& context, Offset offset) {
  // Clip::none skips the save, clip and restore and paints the child as a plain proxy would.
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

bool RenderClipRRect::hitTest(HitTestResult& result, Offset position) {
  // Hits follow the visible shape: a point in a rounded-off corner misses and can reach what lies
  // behind.
  if (clip_ != Clip::none && !RRect{paintBounds(), radius_}.contains(position)) return false;
  return RenderProxyBox::hitTest(result, position);
}

void RenderClipPath::set(CustomClipperPtr clipper, Clip clip) {
  // Types are compared before shouldReclip is asked, because the new clipper is handed the old one
  // and can compare itself just with its own kind. A missing clipper on either side counts as a
  // change.
  bool reclip = !clipper_ || !clipper || !sameType(*clipper_, *clipper) || clipper->shouldReclip(*clipper_);
  clipper_ = std::move(clipper);
  clip_ = clip;
  if (reclip) markNeedsPaint();
}

// In the box's own coordinates, for both paint and hitTest; without a clipper it is the box's
// rectangle.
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
  // The canvas is not moved to the box here, so the path has to be.
  context.canvas.clipPath(clipPath().shift(offset));
  RenderProxyBox::paint(context, offset);
  context.canvas.restore();
}

bool RenderClipPath::hitTest(HitTestResult& result, Offset position) {
  if (clip_ != Clip::none && clipper_ && !clipPath().contains(position)) return false;
  return RenderProxyBox::hitTest(result, position);
}

// Transforms

void RenderTransform::set(Transform2D t, Offset origin, std::optional<Alignment> alignment, bool transformHitTests) {
  transform_ = t;
  origin_ = origin;
  alignment_ = alignment;
  transformHitTests_ = transformHitTests;
  markNeedsPaint();
}

// Moves the pivot to the origin, transforms, and moves it back; the product is read from right to
// left. Scaling by 2 around the centre of a 100 x 100 box keeps (50, 50) and sends (0, 0) to (-50,
// -50).
Transform2D RenderTransform::effectiveTransform() const {
  Offset pivot = origin_;
  // An empty size has no extent to align, so this yields the aligned point of the box itself, on
  // top of the explicit origin.
  if (alignment_) pivot += alignment_->alongOffset(size(), Size{});
  if (pivot == Offset{}) return transform_;
  return Transform2D::translation(pivot) * transform_ * Transform2D::translation(-pivot);
}

// t already maps into the child; the child's offset and then this box's transform go on its left,
// so they apply last. It has to match paint(), or positions computed through the tree differ from
// what is drawn.
void RenderTransform::applyPaintTransform(const RenderObject& child, Transform2D& t) const {
  t = effectiveTransform() * Transform2D::translation(child.parentData().offset) * t;
}

void RenderTransform::paint(PaintingContext& context, Offset offset) {
  if (!child_) return;
  context.canvas.save();
  // Moves to the box first: the effective transform is expressed in coordinates that start at its
  // corner.
  context.canvas.translate(offset.dx, offset.dy);
  context.canvas.transform(effectiveTransform());
  context.paintChild(*child_, child_->parentData().offset);
  context.canvas.restore();
}

bool RenderTransform::hitTestChildren(HitTestResult& result, Offset position) {
  if (!child_) return false;
  // With this flag off, the child is hit where layout put it, not where it appears.
  if (!transformHitTests_) return RenderProxyBox::hitTestChildren(result, position);
  return result.addWithPaintTransform(effectiveTransform(), position,
                                      [this](HitTestResult& r, Offset p) { return child_->hitTest(r, p); });
}

// The move changes no size, so a repaint is enough; layout keeps the untranslated place.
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
  // A zero shift tests the child at its laid-out place although it is drawn elsewhere.
  Offset shift = transformHitTests_ ? pixelOffset() : Offset{};
  return result.addWithPaintOffset(shift, position, [this](HitTestResult& r, Offset p) { return child_->hitTest(r, p); });
}

// Listeners

bool RenderProxyBoxWithHitTestBehavior::hitTest(HitTestResult& result, Offset position) {
  if (!hasSize() || !paintBounds().contains(position)) return false;
  bool hit = hitTestChildren(result, position) || hitTestSelf(position);
  // A translucent box is added even when it was not hit but still returns false, so it hears the
  // event and what lies behind is tested too.
  if (hit || behavior == HitTestBehavior::translucent) result.add(*this);
  return hit;
}

void RenderPointerListener::performLayout() {
  // Without a child it takes all the room it can get (the toolkit's listener does).
  if (child_) {
    RenderProxyBox::performLayout();
  } else {
    // An unbounded side counts as 0, since a box cannot be infinitely large.
    Size b = constraints().biggest();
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

// Custom paint

RenderCustomPaint::RenderCustomPaint(CustomPainterPtr painter, CustomPainterPtr foreground, Size preferredSize)
    : painter_(std::move(painter)), foreground_(std::move(foreground)), preferredSize_(preferredSize) {
  resubscribe();
}

RenderCustomPaint::~RenderCustomPaint() = default;

// Keeps one subscription per painter. It compares listenables, not painters: a new painter with
// the same repaint source keeps the subscription it has.
void RenderCustomPaint::resubscribe() {
  Listenable a = painter_ ? painter_->repaint : Listenable{};
  Listenable b = foreground_ ? foreground_->repaint : Listenable{};
  if (!(sub1_.listenable() == a)) sub1_ = ListenerSubscription(a, [this] { markNeedsPaint(); });
  if (!(sub2_.listenable() == b)) sub2_ = ListenerSubscription(b, [this] { markNeedsPaint(); });
}

namespace {
// The cheap checks come first. shouldRepaint runs last, when both painters exist and have the same
// type, because it is given the old one to compare with.
bool needsRepaint(const CustomPainterPtr& oldP, const CustomPainterPtr& newP) {
  if (oldP == newP) return false;
  if (!oldP || !newP) return true;
  if (!sameType(*oldP, *newP)) return true;
  return newP->shouldRepaint(*oldP);
}
}  // namespace

void RenderCustomPaint::setPainter(CustomPainterPtr p) {
  // Has to be asked before the move below, while the old painter is still there.
  bool repaint = needsRepaint(painter_, p);
  painter_ = std::move(p);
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

// The preferred size counts just without a child; with one, the child decides.
void RenderCustomPaint::performLayout() {
  if (child_) {
    RenderProxyBox::performLayout();
  } else {
    setSize(constraints().constrain(preferredSize_));
  }
}

void RenderCustomPaint::paint(PaintingContext& context, Offset offset) {
  auto draw = [&](const CustomPainterPtr& p) {
    if (!p) return;
    // Painters get the canvas with the box's corner at (0, 0). The saved count lets the loop undo
    // saves a painter left open; otherwise the child and the foreground would inherit its
    // transforms and clips.
    int count = context.canvas.getSaveCount();
    context.canvas.save();
    context.canvas.translate(offset.dx, offset.dy);
    p->paint(context.canvas, size());
    while (context.canvas.getSaveCount() > count) context.canvas.restore();
  };
  // The order makes the layers: painter, child, foreground painter.
  draw(painter_);
  RenderProxyBox::paint(context, offset);
  draw(foreground_);
}

// A background painter that gives no answer counts as hit; a foreground painter without an answer,
// in hitTestChildren, does not.
bool RenderCustomPaint::hitTestSelf(Offset position) {
  if (!painter_) return false;
  return painter_->hitTest(position).value_or(true);
}

bool RenderCustomPaint::hitTestChildren(HitTestResult& result, Offset position) {
  // A foreground painter that says it is hit takes the hit before the child.
  if (foreground_ && foreground_->hitTest(position).value_or(false)) return true;
  return RenderProxyBox::hitTestChildren(result, position);
}

// Images

Size fittedSize(BoxFit fit, Size in, Size out) {
  if (in.width <= 0 || in.height <= 0 || out.width <= 0 || out.height <= 0) return {};
  switch (fit) {
    case BoxFit::fill: return out;
    case BoxFit::contain: {
      double s = std::min(out.width / in.width, out.height / in.height);
      return in * s;
    }
    case BoxFit::cover: {
      double s = std::max(out.width / in.width, out.height / in.height);
      // Cut back to the box, so the result for cover does not exceed it.
      return {std::min(out.width, in.width * s), std::min(out.height, in.height * s)};
    }
    case BoxFit::fitWidth: return {out.width, in.height * out.width / in.width};
    case BoxFit::fitHeight: return {in.width * out.height / in.height, out.height};
    case BoxFit::none: return {std::min(in.width, out.width), std::min(in.height, out.height)};
    case BoxFit::scaleDown: {
      // The 1.0 in the minimum prevents enlarging.
      double s = std::min({1.0, out.width / in.width, out.height / in.height});
      return in * s;
    }
  }
  return out;
}

void RenderImage::setConfig(Config c) {
  if (c == config_) return;
  // Compared before the move. A new picture of the same size, another tint or another fit leaves
  // the layout alone and repaints.
  bool relayout = c.width != config_.width || c.height != config_.height || !(c.image.size == config_.image.size);
  config_ = std::move(c);
  if (relayout) {
    markNeedsLayout();
  } else {
    markNeedsPaint();
  }
}

void RenderImage::performLayout() {
  // The toolkit's rule: the given sizes, else the image's natural size scaled to fit.
  BoxConstraints c = constraints().tighten(config_.width, config_.height);
  Size natural = config_.image.size;
  if (natural.width <= 0 || natural.height <= 0) {
    setSize(c.smallest());
    return;
  }
  double aspect = natural.width / natural.height;
  // Starts from the natural width and corrects in turn for the largest and the smallest height,
  // each time recomputing the width from the ratio. 400 x 200 within 100 x 100 becomes 100 x 50.
  // The last constrain wins where limits and ratio disagree.
  double w = std::clamp(natural.width, c.minWidth, c.maxWidth);
  double h = w / aspect;
  if (h > c.maxHeight) {
    h = c.maxHeight;
    w = h * aspect;
  }
  if (h < c.minHeight) {
    h = c.minHeight;
    w = h * aspect;
  }
  setSize(c.constrain({w, h}));
}

void RenderImage::paint(PaintingContext& context, Offset offset) {
  Size box = size();
  // As long as the image has no size of its own, the box's size stands in for it.
  Size natural = config_.image.size.width > 0 ? config_.image.size : box;
  Size dst = fittedSize(config_.fit, natural, box);
  Offset at = offset + config_.alignment.alongOffset(box, dst);
  Paint p;
  p.filterQuality = config_.filterQuality;
  if (config_.color) p.colorFilter = ColorFilter{*config_.color, config_.colorBlendMode};
  context.canvas.drawImageRect(config_.image, std::nullopt, Rect::fromOffsetSize(at, dst), p);
}

// Semantics annotations

void RenderSemanticsAnnotations::describeSemanticsConfiguration(SemanticsConfiguration& c) {
  c.isSemanticBoundary = container;
  c.explicitChildNodes = explicitChildNodes;
  const auto& p = props;
  if (p.label) c.label = *p.label;
  if (p.value) c.value = *p.value;
  if (p.hint) c.hint = *p.hint;
  if (p.tooltip) c.tooltip = *p.tooltip;
  if (p.identifier) c.identifier = *p.identifier;
  if (p.increasedValue) c.increasedValue = *p.increasedValue;
  if (p.decreasedValue) c.decreasedValue = *p.decreasedValue;
  if (p.textDirection) c.textDirection = p.textDirection;
  auto set = [](bool& flag, const std::optional<bool>& v) {
    if (v) flag = *v;
  };
  set(c.flags.isButton, p.button);
  set(c.flags.isHeader, p.header);
  set(c.flags.isTextField, p.textField);
  set(c.flags.isReadOnly, p.readOnly);
  set(c.flags.isFocused, p.focused);
  set(c.flags.isFocusable, p.focusable);
  set(c.flags.isImage, p.image);
  set(c.flags.isLink, p.link);
  set(c.flags.isLiveRegion, p.liveRegion);
  set(c.flags.isHidden, p.hidden);
  set(c.flags.isObscured, p.obscured);
  set(c.flags.isSlider, p.slider);
  set(c.flags.scopesRoute, p.scopesRoute);
  set(c.flags.namesRoute, p.namesRoute);
  set(c.flags.isInMutuallyExclusiveGroup, p.inMutuallyExclusiveGroup);
  if (p.selected) c.flags.isSelected = p.selected;
  if (p.enabled) c.flags.isEnabled = p.enabled;
  if (p.checked) c.flags.isChecked = p.checked;
  if (p.toggled) c.flags.isToggled = p.toggled;
  // An action is announced if it has a handler, so assistive tools are not offered ones that do
  // nothing.
  if (p.onTap) c.addAction(SemanticsAction::tap, p.onTap);
  if (p.onLongPress) c.addAction(SemanticsAction::longPress, p.onLongPress);
  if (p.onScrollLeft) c.addAction(SemanticsAction::scrollLeft, p.onScrollLeft);
  if (p.onScrollRight) c.addAction(SemanticsAction::scrollRight, p.onScrollRight);
  if (p.onScrollUp) c.addAction(SemanticsAction::scrollUp, p.onScrollUp);
  if (p.onScrollDown) c.addAction(SemanticsAction::scrollDown, p.onScrollDown);
  if (p.onIncrease) c.addAction(SemanticsAction::increase, p.onIncrease);
  if (p.onDecrease) c.addAction(SemanticsAction::decrease, p.onDecrease);
  if (p.onDismiss) c.addAction(SemanticsAction::dismiss, p.onDismiss);
  if (p.onSetText) c.onSetText = p.onSetText;
  for (const auto& a : p.customSemanticsActions) c.customActions.push_back(a);
}

void RenderSemanticsAnnotations::visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) {
  // Hides the descendants but not this box's own annotations.
  if (!excludeSemantics) RenderProxyBox::visitChildrenForSemantics(visitor);
}

void RenderExcludeSemantics::visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) {
  if (!excluding) RenderProxyBox::visitChildrenForSemantics(visitor);
}

// Layout callbacks

void RenderLayoutCallbackBox::performLayout() {
  if (needsBuild_ || !lastConstraints_ || !(*lastConstraints_ == constraints())) {
    // Cleared before the callback runs: a request made during it stays pending for the next
    // layout.
    needsBuild_ = false;
    lastConstraints_ = constraints();
    if (callback_) callback_(constraints());
  }
  // Comes after the callback, which may have changed the child.
  RenderProxyBox::performLayout();
}

}  // namespace ui

namespace ui {

// Intrinsic sizes

double RenderConstrainedBox::computeMinIntrinsicWidth(double h) {
  // A fixed width answers without asking the child. The bounded test keeps an infinite tight width
  // out of the result.
  if (additional_.hasBoundedWidth() && additional_.hasTightWidth()) return additional_.minWidth;
  double w = child_ ? child_->getMinIntrinsicWidth(h) : 0;
  // The child's figure is fitted into the extra limits when there are any: 30 with a minimum of 50
  // gives 50.
  return additional_.hasBoundedWidth() || additional_.minWidth > 0 ? additional_.constrainWidth(w) : w;
}
double RenderConstrainedBox::computeMaxIntrinsicWidth(double h) {
  if (additional_.hasBoundedWidth() && additional_.hasTightWidth()) return additional_.minWidth;
  double w = child_ ? child_->getMaxIntrinsicWidth(h) : 0;
  return additional_.hasBoundedWidth() || additional_.minWidth > 0 ? additional_.constrainWidth(w) : w;
}
// The height versions follow the same rule as the widths, with the axes exchanged.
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

// The child is asked with the height the insets leave, at least 0: for h = 100 and vertical insets
// of 20 it sees 80. An infinite h stays infinite.
double RenderPadding::computeMinIntrinsicWidth(double h) {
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

namespace {
// Along the main axis: the inflexible children's sum plus the flexible ones at the share the
// largest of them needs. Across it: the largest child.
double flexIntrinsic(const std::vector<RenderObject*>& children, bool mainAxis, double spacing,
                     const std::function<double(RenderObject&)>& size) {
  if (!mainAxis) {
    double v = 0;
    for (auto* c : children) v = std::max(v, size(*c));
    return v;
  }
  // The gaps count as inflexible extent, as in performLayout.
  double inflexible = spacing * std::max<double>(0, double(children.size()) - 1), perFlex = 0;
  int total = 0;
  for (auto* c : children) {
    int flex = c->parentData().flex;
    double s = size(*c);
    if (flex > 0) {
      total += flex;
      // Each flexible child states what one share would have to be. Needs of 50 at factor 1 and 60
      // at factor 2 give 50 and 30; the larger wins, and three shares make 150, enough for both.
      perFlex = std::max(perFlex, s / flex);
    } else {
      inflexible += s;
    }
  }
  return inflexible + perFlex * total;
}
}  // namespace

// Width is the main axis of a row and the cross axis of a column; the flag chooses between summing
// and taking the maximum. The given height goes to the children unchanged.
double RenderFlex::computeMinIntrinsicWidth(double h) {
  return flexIntrinsic(children_, config_.direction == Axis::horizontal, config_.spacing,
                       [h](RenderObject& c) { return c.getMinIntrinsicWidth(h); });
}
double RenderFlex::computeMaxIntrinsicWidth(double h) {
  return flexIntrinsic(children_, config_.direction == Axis::horizontal, config_.spacing,
                       [h](RenderObject& c) { return c.getMaxIntrinsicWidth(h); });
}
// For heights a column is the summing case, so the test is reversed.
double RenderFlex::computeMinIntrinsicHeight(double w) {
  return flexIntrinsic(children_, config_.direction == Axis::vertical, config_.spacing,
                       [w](RenderObject& c) { return c.getMinIntrinsicHeight(w); });
}
double RenderFlex::computeMaxIntrinsicHeight(double w) {
  return flexIntrinsic(children_, config_.direction == Axis::vertical, config_.spacing,
                       [w](RenderObject& c) { return c.getMaxIntrinsicHeight(w); });
}

// Child first, preferred size second, as in performLayout.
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

namespace {
// Repeats the rule of RenderImage::performLayout for constraints that are not this box's current
// ones; a change to one belongs in the other as well.
Size imageSizeFor(const RenderImage::Config& c, BoxConstraints bc) {
  bc = bc.tighten(c.width, c.height);
  Size natural = c.image.size;
  if (natural.width <= 0 || natural.height <= 0) return bc.smallest();
  double aspect = natural.width / natural.height;
  double w = std::clamp(natural.width, bc.minWidth, bc.maxWidth), h = w / aspect;
  if (h > bc.maxHeight) {
    h = bc.maxHeight;
    w = h * aspect;
  }
  if (h < bc.minHeight) {
    h = bc.minHeight;
    w = h * aspect;
  }
  return bc.constrain({w, h});
}
}  // namespace

// An infinite height sets no limit and gives the natural width. With 200 x 100 and h = 50 the
// height is too large, is cut to 50, and the width becomes 100.
double RenderImage::computeMinIntrinsicWidth(double h) {
  return imageSizeFor(config_, BoxConstraints::tightFor(std::nullopt, std::isfinite(h) ? std::optional<double>(h) : std::nullopt)).width;
}
// An image cannot reflow, so its smallest and largest width are the same.
double RenderImage::computeMaxIntrinsicWidth(double h) { return computeMinIntrinsicWidth(h); }
double RenderImage::computeMinIntrinsicHeight(double w) {
  return imageSizeFor(config_, BoxConstraints::tightFor(std::isfinite(w) ? std::optional<double>(w) : std::nullopt)).height;
}
double RenderImage::computeMaxIntrinsicHeight(double w) { return computeMinIntrinsicHeight(w); }

// Hidden, it reports no need for room, although performLayout still measures the child.
double RenderOffstage::computeMinIntrinsicWidth(double h) { return offstage_ ? 0 : RenderProxyBox::computeMinIntrinsicWidth(h); }
double RenderOffstage::computeMaxIntrinsicWidth(double h) { return offstage_ ? 0 : RenderProxyBox::computeMaxIntrinsicWidth(h); }
double RenderOffstage::computeMinIntrinsicHeight(double w) { return offstage_ ? 0 : RenderProxyBox::computeMinIntrinsicHeight(w); }
double RenderOffstage::computeMaxIntrinsicHeight(double w) { return offstage_ ? 0 : RenderProxyBox::computeMaxIntrinsicHeight(w); }

// Aspect ratio

void RenderAspectRatio::setAspectRatio(double r) {
  if (r == aspectRatio_) return;
  aspectRatio_ = r;
  markNeedsLayout();
}

// Prefers the full width and derives the height. Ratio 2 within 300 x 100: 300 would need 150, so
// the height is cut to 100 and the width becomes 200.
Size RenderAspectRatio::sizeFor(const BoxConstraints& c) const {
  if (c.isTight()) return c.smallest();
  // A zero, negative, infinite or NaN ratio is replaced by 1 before it is used as a divisor.
  double r = aspectRatio_ > 0 && std::isfinite(aspectRatio_) ? aspectRatio_ : 1;
  double width = c.maxWidth, height;
  if (std::isfinite(width)) {
    height = width / r;
  } else {
    height = c.maxHeight;
    width = height * r;
  }
  // Maxima are handled before minima, and each step recomputes the other side. A later step may
  // break an earlier limit; constrain at the end settles that by giving up the ratio.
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
  Size s = c.constrain({width, height});
  // Reached when both axes are unbounded: there is no side to start from, so the box collapses to
  // 0.
  if (!std::isfinite(s.width)) s.width = 0;
  if (!std::isfinite(s.height)) s.height = 0;
  return s;
}

void RenderAspectRatio::performLayout() {
  setSize(sizeFor(constraints()));
  if (child_) {
    // The child has no say in the size: it is forced to fill the box.
    child_->layout(BoxConstraints::tight(size()), true);
    child_->parentData().offset = {};
  }
}

double RenderAspectRatio::computeMinIntrinsicWidth(double h) {
  // A finite height fixes the width through the ratio alone; the child is asked just when the
  // height is unknown.
  if (std::isfinite(h)) return h * aspectRatio_;
  return child_ ? child_->getMinIntrinsicWidth(h) : 0;
}
double RenderAspectRatio::computeMaxIntrinsicWidth(double h) {
  if (std::isfinite(h)) return h * aspectRatio_;
  return child_ ? child_->getMaxIntrinsicWidth(h) : 0;
}
double RenderAspectRatio::computeMinIntrinsicHeight(double w) {
  // The width is divided by the ratio here, so a ratio of 0 or less goes to the child's own figure
  // instead.
  if (std::isfinite(w) && aspectRatio_ > 0) return w / aspectRatio_;
  return child_ ? child_->getMinIntrinsicHeight(w) : 0;
}
double RenderAspectRatio::computeMaxIntrinsicHeight(double w) {
  if (std::isfinite(w) && aspectRatio_ > 0) return w / aspectRatio_;
  return child_ ? child_->getMaxIntrinsicHeight(w) : 0;
}

// Fitting

FittedSizes applyBoxFit(BoxFit fit, Size in, Size out) {
  if (in.width <= 0 || in.height <= 0 || out.width <= 0 || out.height <= 0) return {};
  Size source = in, dest = out;
  switch (fit) {
    case BoxFit::fill: break;
    case BoxFit::contain:
      dest = in.width / in.height > out.width / out.height ? Size(out.width, in.height * out.width / in.width)
                                                           : Size(in.width * out.height / in.height, out.height);
      break;
    case BoxFit::cover:
      source = out.width / out.height > in.width / in.height ? Size(in.width, in.width * out.height / out.width)
                                                             : Size(in.height * out.width / out.height, in.height);
      break;
    case BoxFit::fitWidth:
      // A box wider in shape than the input cannot show its full height at that width, so the
      // source is cropped; otherwise the destination is lower than the box. fitHeight does the
      // same for the other axis.
      if (out.width / out.height > in.width / in.height) {
        source = Size(in.width, in.width * out.height / out.width);
      } else {
        dest = Size(out.width, in.height * out.width / in.width);
      }
      break;
    case BoxFit::fitHeight:
      if (out.width / out.height > in.width / in.height) {
        dest = Size(in.width * out.height / in.height, out.height);
      } else {
        source = Size(in.height * out.width / out.height, in.height);
      }
      break;
    case BoxFit::none:
      source = Size(std::min(in.width, out.width), std::min(in.height, out.height));
      dest = source;
      break;
    case BoxFit::scaleDown:
      dest = in.width / in.height > out.width / out.height ? Size(out.width, in.height * out.width / in.width)
                                                           : Size(in.width * out.height / in.height, out.height);
      // Worked out as contain first; a result larger than the input would be enlarging, so the
      // input's own size is used.
      if (dest.height > in.height) dest = in;
      break;
  }
  return {source, dest};
}

void RenderFittedBox::set(BoxFit fit, Alignment alignment, Clip clip) {
  if (fit == fit_ && alignment == alignment_ && clip == clip_) return;
  fit_ = fit;
  alignment_ = alignment;
  clip_ = clip;
  markNeedsLayout();
}

namespace {
// Like sizeFor, but starting from an existing size: maxima first, then minima, with the ratio kept
// as long as the limits permit.
Size constrainPreservingAspect(const BoxConstraints& c, Size s) {
  if (c.isTight()) return c.smallest();
  // An empty size has no usable ratio and is just constrained.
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
  // The child is laid out without limits to find its natural size; the fitting is done by the
  // paint transform, not by layout.
  child_->layout(BoxConstraints{}, true);
  child_->parentData().offset = {};
  if (fit_ == BoxFit::scaleDown) {
    // Shrinks in proportion under the maxima alone, then meets the minima without scaling up. A 50
    // x 25 child under limits of 100 to 200 on both axes gives 100 x 100 here, while the other
    // fits give 200 x 100.
    setSize(c.constrain(constrainPreservingAspect(c.loosen(), child_->size())));
  } else {
    setSize(constrainPreservingAspect(c, child_->size()));
  }
}

// Read from right to left: the corner of the shown part goes to the origin, is scaled, and moves
// to its place in the box. With cover, a centred 200 x 100 child in 100 x 100 has its point (50,
// 0) land on (0, 0).
Transform2D RenderFittedBox::childTransform() const {
  // Scaling by 0 stands for "nothing visible" and avoids dividing by an empty source.
  if (!child_ || child_->size().isEmpty() || size().isEmpty()) return Transform2D::scaling(0, 0);
  FittedSizes f = applyBoxFit(fit_, child_->size(), size());
  if (f.source.isEmpty() || f.destination.isEmpty()) return Transform2D::scaling(0, 0);
  Offset src = alignment_.alongOffset(child_->size(), f.source);
  Offset dst = alignment_.alongOffset(size(), f.destination);
  return Transform2D::translation(dst) *
         Transform2D::scaling(f.destination.width / f.source.width, f.destination.height / f.source.height) *
         Transform2D::translation(-src);
}

void RenderFittedBox::paint(PaintingContext& context, Offset offset) {
  if (!child_ || size().isEmpty() || child_->size().isEmpty()) return;
  Transform2D t = childTransform();
  FittedSizes f = applyBoxFit(fit_, child_->size(), size());
  // Cropping counts as overflow, because the whole child is painted and the part outside the
  // source falls beyond the box. The small tolerance keeps rounding from causing a clip.
  bool overflow = f.destination.width > size().width + 1e-9 || f.destination.height > size().height + 1e-9 ||
                  f.source.width < child_->size().width - 1e-9 || f.source.height < child_->size().height - 1e-9;
  context.canvas.save();
  if (clip_ != Clip::none && overflow) context.canvas.clipRect(Rect::fromOffsetSize(offset, size()));
  context.canvas.translate(offset.dx, offset.dy);
  context.canvas.transform(t);
  // No offset is passed: the transform already holds the child's place.
  context.paintChild(*child_, {});
  context.canvas.restore();
}

bool RenderFittedBox::hitTestChildren(HitTestResult& result, Offset position) {
  // A zero scale has no inverse to map the pointer back with, so empty sizes are turned away
  // first.
  if (!child_ || size().isEmpty() || child_->size().isEmpty()) return false;
  return result.addWithPaintTransform(childTransform(), position,
                                      [this](HitTestResult& r, Offset p) { return child_->hitTest(r, p); });
}

// Uses the same matrix as painting, so converted positions agree with what is seen.
void RenderFittedBox::applyPaintTransform(const RenderObject&, Transform2D& t) const { t = childTransform() * t; }

// Overflow and unconstrained boxes

void RenderOverflowBox::setConfig(Config c) {
  if (c == config_) return;
  config_ = c;
  markNeedsLayout();
}

// Has two modes. Unconstrained drops the parent's limits except on constrainedAxis, if one is set.
// Otherwise each given limit replaces the parent's, and may exceed it, which is how the child can
// become larger than this box.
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
  return {config_.minWidth.value_or(c.minWidth), config_.maxWidth.value_or(c.maxWidth),
          config_.minHeight.value_or(c.minHeight), config_.maxHeight.value_or(c.maxHeight)};
}

void RenderOverflowBox::performLayout() {
  const BoxConstraints& c = constraints();
  if (child_) child_->layout(childConstraints(), true);
  if (config_.unconstrained) {
    setSize(c.constrain(child_ ? child_->size() : Size{}));
  } else {
    // In this mode the box fills its room whatever the child's size; the child counts just on an
    // unbounded axis, where there is no largest size to take.
    Size b = c.biggest();
    if (!std::isfinite(b.width)) b.width = c.constrainWidth(child_ ? child_->size().width : 0);
    if (!std::isfinite(b.height)) b.height = c.constrainHeight(child_ ? child_->size().height : 0);
    setSize(b);
  }
  // Negative when the child is larger: 120 centred in 100 starts at -10 and sticks out equally on
  // both sides.
  if (child_) child_->parentData().offset = config_.alignment.alongOffset(size(), child_->size());
}

void RenderOverflowBox::paint(PaintingContext& context, Offset offset) {
  if (!child_) return;
  // Compares sizes, not positions, and clips just when needed, sparing the canvas a save and
  // restore.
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

// Measures the child before laying it out, then fixes it at that extent on one axis. The other
// axis keeps the parent's constraints.
void RenderIntrinsicBox::performLayout() {
  const BoxConstraints& c = constraints();
  if (!child_) {
    setSize(c.smallest());
    return;
  }
  BoxConstraints cc = c;
  if (axis_ == Axis::horizontal) {
    // Measuring walks the whole subtree, so it is skipped where a tight width leaves no choice.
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

// Wrap

void RenderWrap::setConfig(const Config& c) {
  if (c == config_) return;
  config_ = c;
  markNeedsLayout();
}

// First lays out the children and gathers them into runs, then sizes the box, then places runs and
// the children in them. Both placing steps share spread.
void RenderWrap::performLayout() {
  const BoxConstraints& c = constraints();
  const bool horizontal = config_.direction == Axis::horizontal;
  const double mainLimit = horizontal ? c.maxWidth : c.maxHeight;
  // A child may be as long as a whole run at most; its cross extent is free.
  BoxConstraints childC = horizontal ? BoxConstraints{0, c.maxWidth, 0, kInfinity} : BoxConstraints{0, kInfinity, 0, c.maxHeight};
  auto mainOf = [&](Size s) { return horizontal ? s.width : s.height; };
  auto crossOf = [&](Size s) { return horizontal ? s.height : s.width; };
  struct Run {
    std::vector<RenderObject*> children;
    double main = 0, cross = 0;
  };
  std::vector<Run> runs(1);
  for (auto* child : children_) {
    child->layout(childC, true);
    double m = mainOf(child->size());
    Run& run = runs.back();
    // Limit 100, spacing 10, children of 40, 40 and 30: the second brings the run to 90, the third
    // would need 130 and opens a new run. An empty run accepts any child, so none is passed over
    // for being too long. The tolerance absorbs rounding.
    if (!run.children.empty() && run.main + config_.spacing + m > mainLimit + 1e-9) {
      runs.emplace_back();
    }
    // Taken again because emplace_back may move the runs in memory, which leaves the earlier
    // reference dangling.
    Run& cur = runs.back();
    if (!cur.children.empty()) cur.main += config_.spacing;
    cur.main += m;
    cur.cross = std::max(cur.cross, crossOf(child->size()));
    cur.children.push_back(child);
  }
  // True just when there are no children; the extents then stay 0.
  if (runs.back().children.empty()) runs.pop_back();
  double mainExtent = 0, crossExtent = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    mainExtent = std::max(mainExtent, runs[i].main);
    crossExtent += runs[i].cross + (i ? config_.runSpacing : 0);
  }
  Size s = horizontal ? c.constrain({mainExtent, crossExtent}) : c.constrain({crossExtent, mainExtent});
  setSize(s);
  const double containerMain = mainOf(s), containerCross = crossOf(s);
  // Splits free room into a leading part and gaps, on top of the fixed gap. With 30 free, two
  // items and gap 10: spaceBetween gives 40 between; spaceAround 25 between and 7.5 in front;
  // spaceEvenly 20 and 10. Callers pass a free room of at least 0.
  auto spread = [](WrapAlignment a, double free, size_t n, double gap, double& leading, double& between) {
    leading = 0;
    between = gap;
    switch (a) {
      case WrapAlignment::start: break;
      case WrapAlignment::end: leading = free; break;
      case WrapAlignment::center: leading = free / 2; break;
      case WrapAlignment::spaceBetween: between = gap + (n > 1 ? free / double(n - 1) : 0); break;
      case WrapAlignment::spaceAround:
        between = gap + (n ? free / double(n) : 0);
        leading = n ? free / double(n) / 2 : 0;
        break;
      case WrapAlignment::spaceEvenly:
        between = gap + free / double(n + 1);
        leading = free / double(n + 1);
        break;
    }
  };
  double runLeading, runBetween;
  spread(config_.runAlignment, std::max(0.0, containerCross - crossExtent), runs.size(), config_.runSpacing, runLeading,
         runBetween);
  // Text direction turns the horizontal axis and vertical direction the vertical one, whichever of
  // them is the main axis.
  const bool flipMain = horizontal ? config_.textDirection == TextDirection::rtl : config_.verticalDirection == VerticalDirection::up;
  const bool flipCross = horizontal ? config_.verticalDirection == VerticalDirection::up : config_.textDirection == TextDirection::rtl;
  // When flipped, this is the far edge of the next run, and its extent is subtracted before
  // placing; otherwise it is added afterwards.
  double crossPos = flipCross ? containerCross - runLeading : runLeading;
  for (const Run& run : runs) {
    if (flipCross) crossPos -= run.cross;
    double leading, between;
    // Each run is spread by itself, so a short last run gets its own gaps.
    spread(config_.alignment, std::max(0.0, containerMain - run.main), run.children.size(), config_.spacing, leading, between);
    double mainPos = flipMain ? containerMain - leading : leading;
    for (auto* child : run.children) {
      Size cs = child->size();
      double m = mainOf(cs);
      if (flipMain) mainPos -= m;
      double inRun = 0;
      switch (config_.crossAxisAlignment) {
        // Start and end follow the flipped cross axis inside the run as well; the room to move in
        // is the run's extent, not the box's.
        case WrapCrossAlignment::start: inRun = flipCross ? run.cross - crossOf(cs) : 0; break;
        case WrapCrossAlignment::end: inRun = flipCross ? 0 : run.cross - crossOf(cs); break;
        case WrapCrossAlignment::center: inRun = (run.cross - crossOf(cs)) / 2; break;
      }
      double cross = crossPos + inRun;
      child->parentData().offset = horizontal ? Offset{mainPos, cross} : Offset{cross, mainPos};
      mainPos = flipMain ? mainPos - between : mainPos + m + between;
    }
    crossPos = flipCross ? crossPos - runBetween : crossPos + run.cross + runBetween;
  }
}

// At its narrowest each child stands in a run of its own, so the widest child decides. For a
// vertical wrap the base class answers, since the width then depends on how many runs form.
double RenderWrap::computeMinIntrinsicWidth(double h) {
  if (config_.direction == Axis::horizontal) {
    double v = 0;
    for (auto* c : children_) v = std::max(v, c->getMinIntrinsicWidth(kInfinity));
    return v;
  }
  return RenderObject::computeMinIntrinsicWidth(h);
}
// At its widest everything stands in one run: the sum of the children and the gaps between them.
double RenderWrap::computeMaxIntrinsicWidth(double h) {
  if (config_.direction == Axis::horizontal) {
    double v = config_.spacing * std::max<double>(0, double(children_.size()) - 1);
    for (auto* c : children_) v += c->getMaxIntrinsicWidth(kInfinity);
    return v;
  }
  return RenderObject::computeMaxIntrinsicWidth(h);
}
// A vertical wrap has height as its main axis, so the same reasoning applies here with the axes
// exchanged.
double RenderWrap::computeMinIntrinsicHeight(double w) {
  if (config_.direction == Axis::vertical) {
    double v = 0;
    for (auto* c : children_) v = std::max(v, c->getMinIntrinsicHeight(kInfinity));
    return v;
  }
  return RenderObject::computeMinIntrinsicHeight(w);
}
double RenderWrap::computeMaxIntrinsicHeight(double w) {
  if (config_.direction == Axis::vertical) {
    double v = config_.spacing * std::max<double>(0, double(children_.size()) - 1);
    for (auto* c : children_) v += c->getMaxIntrinsicHeight(kInfinity);
    return v;
  }
  return RenderObject::computeMaxIntrinsicHeight(w);
}

}  // namespace ui
