/*
 * Breaks children into runs along a main axis and stacks the runs across it. Layout goes in two
 * passes: the first lays out each child and assigns it to a run, which gives the box its size; the
 * second turns the free space into gaps and writes each child's offset. The intrinsic queries
 * estimate the same breaking without laying anything out, through runsAcross when the asked extent
 * lies across the runs. The break test, its tolerance and the spacing rules therefore appear in
 * both paths and have to change together.
 */
#include "ui/rendering/wrap.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

// How far the runs reach across: the children laid along a main axis `limit` long, each as long
// as it would like (no longer than the axis), at the extent across it takes at that length. A
// horizontal wrap's height at a width, a vertical one's width at a height.
double runsAcross(const RenderWrap::Config& config, const std::vector<RenderObject*>& children, double limit) {
  // With limit 100, spacing 10 and three children 40 long, the first two fill 40 + 10 + 40 = 90;
  // the third would reach 140, so it opens a second run. An infinite limit gives a single run.
  const bool horizontal = config.direction == Axis::horizontal;
  double total = 0, main = 0, across = 0;
  size_t runs = 0;
  bool empty = true;
  for (auto* child : children) {
    const double m = std::min(horizontal ? child->getMaxIntrinsicWidth(kInfinity) : child->getMaxIntrinsicHeight(kInfinity), limit);
    const double x = horizontal ? child->getMaxIntrinsicHeight(m) : child->getMaxIntrinsicWidth(m);
    // A child longer than the limit still gets a run, because an empty run takes whatever comes
    // first. The 1e-9 keeps rounding in the sums from breaking a run that fits exactly.
    if (!empty && main + config.spacing + m > limit + 1e-9) {
      // The post-increment makes runSpacing count from the second run on, so it falls between runs
      // and not before the first.
      total += across + (runs++ ? config.runSpacing : 0);
      main = across = 0;
      empty = true;
    }
    main += (empty ? 0 : config.spacing) + m;
    across = std::max(across, x);
    empty = false;
  }
  if (!empty) total += across + (runs ? config.runSpacing : 0);
  return total;
}

}  // namespace

// Wrap

void RenderWrap::setConfig(const Config& c) {
  // An equal config returns early, so setting the same values again costs no layout.
  if (c == config_) return;
  config_ = c;
  markNeedsLayout();
}

void RenderWrap::performLayout() {
  const BoxConstraints& c = constraints();
  const bool horizontal = config_.direction == Axis::horizontal;
  const double mainLimit = horizontal ? c.maxWidth : c.maxHeight;
  // Children are capped along the main axis and unbounded across it, so a run can grow as thick as
  // its thickest child.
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
    if (!run.children.empty() && run.main + config_.spacing + m > mainLimit + 1e-9) {
      runs.emplace_back();
    }
    // Fetched again because emplace_back may reallocate the vector and leave `run` dangling.
    Run& cur = runs.back();
    if (!cur.children.empty()) cur.main += config_.spacing;
    cur.main += m;
    cur.cross = std::max(cur.cross, crossOf(child->size()));
    cur.children.push_back(child);
  }
  // Without children the initial run is dropped, so no run spacing or placement is worked out for
  // it.
  if (runs.back().children.empty()) runs.pop_back();
  double mainExtent = 0, crossExtent = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    mainExtent = std::max(mainExtent, runs[i].main);
    crossExtent += runs[i].cross + (i ? config_.runSpacing : 0);
  }
  Size s = horizontal ? c.constrain({mainExtent, crossExtent}) : c.constrain({crossExtent, mainExtent});
  setSize(s);
  const double containerMain = mainOf(s), containerCross = crossOf(s);
  // Splits free space into a lead-in and a step between items. With free 60, gap 10 and three
  // items, spaceBetween gives lead 0 and step 40, spaceAround lead 10 and step 30, spaceEvenly
  // lead 15 and step 25. The tests on n avoid dividing by zero for none or one.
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
  // Clamped at zero, so runs that overflow the box start at the leading edge instead of getting
  // negative gaps.
  spread(config_.runAlignment, std::max(0.0, containerCross - crossExtent), runs.size(), config_.runSpacing, runLeading,
         runBetween);
  const bool flipMain = horizontal ? config_.textDirection == TextDirection::rtl : config_.verticalDirection == VerticalDirection::up;
  const bool flipCross = horizontal ? config_.verticalDirection == VerticalDirection::up : config_.textDirection == TextDirection::rtl;
  // When flipped, the position is the far edge of the next item, so an item's extent is subtracted
  // before it is placed and only the gap afterwards.
  double crossPos = flipCross ? containerCross - runLeading : runLeading;
  for (const Run& run : runs) {
    if (flipCross) crossPos -= run.cross;
    double leading, between;
    spread(config_.alignment, std::max(0.0, containerMain - run.main), run.children.size(), config_.spacing, leading, between);
    double mainPos = flipMain ? containerMain - leading : leading;
    for (auto* child : run.children) {
      Size cs = child->size();
      double m = mainOf(cs);
      // In a 300 long box from the right with spacing 10, children 100 and 50 long land at 200 and
      // 140.
      if (flipMain) mainPos -= m;
      double inRun = 0;
      switch (config_.crossAxisAlignment) {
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

// Along the main axis the minimum is the largest child minimum, since each child can have a run of
// its own.
double RenderWrap::computeMinIntrinsicWidth(double h) {
  if (config_.direction == Axis::horizontal) {
    double v = 0;
    for (auto* c : children_) v = std::max(v, c->getMinIntrinsicWidth(kInfinity));
    return v;
  }
  return runsAcross(config_, children_, h);
}
double RenderWrap::computeMaxIntrinsicWidth(double h) {
  if (config_.direction == Axis::horizontal) {
    // The preferred length puts all children in one run. The max keeps an empty wrap at 0 instead
    // of minus one spacing.
    double v = config_.spacing * std::max<double>(0, double(children_.size()) - 1);
    for (auto* c : children_) v += c->getMaxIntrinsicWidth(kInfinity);
    return v;
  }
  return runsAcross(config_, children_, h);
}
double RenderWrap::computeMinIntrinsicHeight(double w) {
  if (config_.direction == Axis::vertical) {
    double v = 0;
    for (auto* c : children_) v = std::max(v, c->getMinIntrinsicHeight(kInfinity));
    return v;
  }
  return runsAcross(config_, children_, w);
}
double RenderWrap::computeMaxIntrinsicHeight(double w) {
  if (config_.direction == Axis::vertical) {
    double v = config_.spacing * std::max<double>(0, double(children_.size()) - 1);
    for (auto* c : children_) v += c->getMaxIntrinsicHeight(kInfinity);
    return v;
  }
  return runsAcross(config_, children_, w);
}

}  // namespace ui
