/*
 * Lays children out over one another in two passes: those that are not positioned settle the
 * stack's size, then every child gets its offset, with positioned children laid out against that
 * final size. Painting goes through ContainerRenderBox, inside a clip if one is set.
 * RenderIndexedStack narrows paintsChild to one child, which paintsOpaquely also consults.
 */
#include "ui/rendering/stack.h"

#include <algorithm>
#include <cmath>

namespace ui {

// RenderStack

void RenderStack::set(Alignment alignment, StackFit fit, Clip clip) {
  alignment_ = alignment;
  fit_ = fit;
  clip_ = clip;
  markNeedsLayout();
}

void RenderStack::layoutPositioned(RenderObject& child, Size size, Alignment alignment) {
  const ParentData& pd = child.parentData();
  BoxConstraints cc;
  // Two opposite edges win over an explicit width: in a width of 300, left 20 and right 30 give
  // 250. Edges that cross give 0 rather than a negative width.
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
  child.layout(cc, true);
  Size cs = child.size();
  Offset aligned = alignment.alongOffset(size, cs);
  // left wins over right. Placing by right needs the child's width, so this has to follow its
  // layout; an axis with no edge uses the alignment.
  double x = pd.left ? *pd.left : pd.right ? size.width - *pd.right - cs.width : aligned.dx;
  double y = pd.top ? *pd.top : pd.bottom ? size.height - *pd.bottom - cs.height : aligned.dy;
  child.parentData().offset = {x, y};
}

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
  // With no child to measure, the stack takes all the room; an axis that comes out infinite falls
  // back to its minimum.
  Size s = any ? c.constrain({w, h}) : c.biggest();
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

bool RenderStack::paintsOpaquely(const Rect& r) const {
  // Outside the bounds the clip removes the children's paint, so nothing can be promised there.
  if (clip_ != Clip::none && !rectWithin(r, paintBounds())) return false;
  for (const RenderObject* c : children()) {
    // The first painted child settles the answer, even when it is false. The rectangle is moved
    // into that child's coordinates first.
    if (!paintsChild(*c)) continue;
    return c->hasSize() && c->paintsOpaquely(r.shift(-c->parentData().offset));
  }
  return false;
}

void RenderIndexedStack::setIndex(std::optional<int> i) {
  if (i == index_) return;
  index_ = i;
  // A repaint is enough, since performLayout lays out the children whatever the index.
  markNeedsPaint();
}

bool RenderIndexedStack::paintsChild(const RenderObject& child) const {
  // An unset or out-of-range index matches no child: with 3 children, both 3 and -1 are refused.
  if (!index_ || *index_ < 0 || *index_ >= int(children().size())) return false;
  return children()[*index_] == &child;
}

}  // namespace ui
