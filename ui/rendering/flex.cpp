/*
 * Lays out children in a row or column in passes over children_. The inflexible ones come first
 * with an unbounded main extent, and what they leave is shared among the flexible ones by factor.
 * The box then takes its size, and a last pass turns the free space into offsets according to
 * alignment and direction. The intrinsic queries estimate an extent without laying out, through
 * one helper that sums along the main axis and takes the largest child across it.
 */
#include "ui/rendering/flex.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace ui {

// RenderFlex

void RenderFlex::setConfig(const Config& c) {
  if (c == config_) return;
  config_ = c;
  markNeedsLayout();
}

void RenderFlex::performLayout() {
  const BoxConstraints& c = constraints();
  const bool horizontal = config_.direction == Axis::horizontal;
  auto mainOf = [&](Size s) { return horizontal ? s.width : s.height; };
  auto crossOf = [&](Size s) { return horizontal ? s.height : s.width; };
  const double maxMain = horizontal ? c.maxWidth : c.maxHeight;
  const double maxCross = horizontal ? c.maxHeight : c.maxWidth;
  const bool canFlex = maxMain < kInfinity;
  const bool stretch = config_.crossAxisAlignment == CrossAxisAlignment::stretch;
  const double spacing = config_.spacing * std::max<double>(0, double(children_.size()) - 1);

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
  // Gaps count as taken from the start, so flexible children share only what spacing leaves.
  double allocated = spacing, crossSize = 0;
  RenderObject* lastFlex = nullptr;
  for (auto* child : children_) {
    int flex = child->parentData().flex;
    if (flex > 0) {
      totalFlex += flex;
      lastFlex = child;
      continue;
    }
    child->layout(innerFor(0, kInfinity), true);
    allocated += mainOf(child->size());
    crossSize = std::max(crossSize, crossOf(child->size()));
  }
  // Overflowing children leave 0, not a negative share. An unbounded main axis has no free space
  // to share.
  const double freeSpace = std::max(0.0, (canFlex ? maxMain : 0) - allocated);
  double allocatedFlex = 0;
  if (totalFlex > 0) {
    const double perFlex = canFlex ? freeSpace / totalFlex : 0;
    for (auto* child : children_) {
      int flex = child->parentData().flex;
      if (flex <= 0) continue;
      // The last flexible child gets the rest rather than its own product, so rounding does not
      // make the shares miss freeSpace: with 100 free and three factors of 1, it gets 100 minus
      // the two earlier shares. On an unbounded axis each child picks its own extent.
      double maxExtent = canFlex ? (child == lastFlex ? freeSpace - allocatedFlex : perFlex * flex) : kInfinity;
      double minExtent = child->parentData().fit == FlexFit::tight && canFlex ? maxExtent : 0;
      child->layout(innerFor(minExtent, maxExtent), true);
      allocated += mainOf(child->size());
      // Counts the share offered, not the size used. With 100 free and two factors of 1, a loose
      // first child using 20 still leaves 50 for the second; the other 30 goes to alignment.
      allocatedFlex += maxExtent;
      crossSize = std::max(crossSize, crossOf(child->size()));
    }
  }

  // An unbounded axis cannot be filled, so the box wraps its children there.
  const double ideal = (canFlex && config_.mainAxisSize == MainAxisSize::max) ? maxMain : allocated;
  double actualMain, actualCross;
  if (horizontal) {
    Size s = c.constrain({ideal, crossSize});
    actualMain = s.width;
    actualCross = s.height;
  } else {
    Size s = c.constrain({crossSize, ideal});
    actualMain = s.height;
    actualCross = s.width;
  }
  setSize(horizontal ? Size{actualMain, actualCross} : Size{actualCross, actualMain});

  // Measured from the constrained size; when the children overflow, it is 0 and alignment adds no
  // space.
  const double remaining = std::max(0.0, actualMain - allocated);
  const double n = double(children_.size());
  double leading = 0, between = 0;
  switch (config_.mainAxisAlignment) {
    case MainAxisAlignment::start: break;
    case MainAxisAlignment::end: leading = remaining; break;
    case MainAxisAlignment::center: leading = remaining / 2; break;
    // With 60 left and three children, spaceBetween adds 30 to each gap, spaceAround 20 with 10 at
    // the ends, and spaceEvenly 15 everywhere.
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
  // The configured spacing is already in allocated, so it comes on top of the alignment's gap.
  between += config_.spacing;
  const bool rtl = config_.textDirection == TextDirection::rtl;
  const bool flipMain = horizontal ? rtl : config_.verticalDirection == VerticalDirection::up;
  // The cross axis of a column runs with the text direction.
  const bool flipCross = !horizontal && rtl;
  double pos = flipMain ? actualMain - leading : leading;
  for (auto* child : children_) {
    Size cs = child->size();
    double cross = 0;
    switch (config_.crossAxisAlignment) {
      case CrossAxisAlignment::start:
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
      // When flipped, pos is the far edge of the next child, so its extent comes off first: in a
      // width of 100, children of 30 and 20 with a gap of 10 land at 70 and 40.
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
  double inflexible = spacing * std::max<double>(0, double(children.size()) - 1), perFlex = 0;
  int total = 0;
  for (auto* c : children) {
    int flex = c->parentData().flex;
    double s = size(*c);
    if (flex > 0) {
      total += flex;
      // The neediest child sets the unit: 30 at factor 1 and 40 at factor 2 need 30 and 20 per
      // unit, so 30 times 3 gives 90.
      perFlex = std::max(perFlex, s / flex);
    } else {
      inflexible += s;
    }
  }
  return inflexible + perFlex * total;
}
}  // namespace

double RenderFlex::computeMinIntrinsicWidth(double h) {
  return flexIntrinsic(children_, config_.direction == Axis::horizontal, config_.spacing,
                       [h](RenderObject& c) { return c.getMinIntrinsicWidth(h); });
}
double RenderFlex::computeMaxIntrinsicWidth(double h) {
  return flexIntrinsic(children_, config_.direction == Axis::horizontal, config_.spacing,
                       [h](RenderObject& c) { return c.getMaxIntrinsicWidth(h); });
}
double RenderFlex::computeMinIntrinsicHeight(double w) {
  return flexIntrinsic(children_, config_.direction == Axis::vertical, config_.spacing,
                       [w](RenderObject& c) { return c.getMinIntrinsicHeight(w); });
}
double RenderFlex::computeMaxIntrinsicHeight(double w) {
  return flexIntrinsic(children_, config_.direction == Axis::vertical, config_.spacing,
                       [w](RenderObject& c) { return c.getMaxIntrinsicHeight(w); });
}

}  // namespace ui
