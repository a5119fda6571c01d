/*
 * Turns declarative layout widgets into render boxes that negotiate size in one pass: a box reads
 * its constraints as a proposal, offers each child a size through `sizeThatFits`, takes a size of
 * its own and writes the child's offset into its parent data. The widgets hold plain values;
 * creating or updating one copies these into its render box, whose setter asks for a new layout
 * only when something changed. The stack does the most work, measuring its children several times
 * before sharing out its length, and it recognises spacers and priorities by their render box
 * type. ZStack, padding, offset, overlay, background and `geometryReader` are composed from the
 * kit's own widgets instead.
 */
#include "ios/Shared/View/layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "ui/rendering/paragraph.h"
#include "ui/rendering/transform_box.h"
#include "ui/widgets/basic.h"

namespace ios::view {

namespace {

// What an unbounded proposal becomes while a stack measures how far a child would grow.
constexpr double kProbe = 1e6;

ui::TextDirection directionOf(ui::BuildContext& c) { return ui::Directionality::of(c); }

// Maps an alignment to -1, 0 or 1 so that callers can compute free space / 2 * (1 + factor): none,
// half or all of the free space goes before the child. Right to left is handled by negating the
// result, not here.
double horizontalFactor(HorizontalAlignment h) {
  switch (h) {
    case HorizontalAlignment::leading: return -1;
    case HorizontalAlignment::center: return 0;
    case HorizontalAlignment::trailing: return 1;
  }
  return 0;
}

// Both text baselines fall to 0, the centre. A stack that aligns by baseline has to handle that
// case itself before using this factor.
double verticalFactor(VerticalAlignment v) {
  switch (v) {
    case VerticalAlignment::top: return -1;
    case VerticalAlignment::bottom: return 1;
    default: return 0;
  }
}

// The child's place in a box of `outer` size by an alignment, leading side first.
ui::Offset place(ui::Size outer, ui::Size inner, Alignment a, ui::TextDirection dir) {
  // With 100 outside and 40 inside, leading gives 30 * (1 - 1) = 0 and, right to left, 30 * (1 +
  // 1) = 60. A child larger than its box gets a negative offset: 70 centred in 50 starts at -10,
  // overflowing equally on both sides.
  double hx = horizontalFactor(a.horizontal);
  if (dir == ui::TextDirection::rtl) hx = -hx;
  return {(outer.width - inner.width) / 2 * (1 + hx), (outer.height - inner.height) / 2 * (1 + verticalFactor(a.vertical))};
}

// Raises a size to the constraints' minimum only. The maximum is deliberately not applied, so a
// box may end up larger than its proposal and overflow its parent.
ui::Size atLeastMinimum(const ui::BoxConstraints& c, ui::Size s) {
  return {std::max(s.width, c.minWidth), std::max(s.height, c.minHeight)};
}

// Walks down one branch of the tree, following the first or the last child at each level, until it
// meets a paragraph with lines. The boxes must already be laid out, since sizes, offsets and
// paragraph lines are read as they stand.
double baselineOf(ui::RenderObject& box, bool first) {
  if (auto* p = dynamic_cast<ui::RenderParagraph*>(&box)) {
    if (const auto* para = p->textPainter().paragraph(); para && !para->lines.empty()) {
      return first ? para->lines.front().baseline : para->lines.back().baseline;
    }
    return box.size().height;
  }
  // The child is laid out unscaled, so its baseline shrinks with the drawing: 20 at a scale of 0.5
  // counts as 10.
  if (auto* scaled = dynamic_cast<ui::RenderMinimumScaleFactor*>(&box)) {
    if (auto* c = scaled->singleChild()) return baselineOf(*c, first) * scaled->scale();
  }
  std::optional<double> found;
  ui::RenderObject* pick = nullptr;
  box.visitChildren([&](ui::RenderObject& c) {
    // For the first baseline the first child visited sticks; for the last, each visit overwrites
    // the pick. Siblings are not searched, so a picked child without text answers with its own
    // bottom edge.
    if (!pick || !first) pick = &c;
  });
  // Adding the child's offset brings its baseline into this box's coordinates. A child without a
  // size is passed over and the box's height is used.
  if (pick && pick->hasSize()) found = pick->parentData().offset.dy + baselineOf(*pick, first);
  return found.value_or(box.size().height);
}

}  // namespace

// No mirroring is done here: the result is directional, so the kit resolves start and end itself.
// Negating for right to left as `place` does would mirror twice.
ui::AlignmentGeometry Alignment::geometry() const {
  return ui::AlignmentDirectional{horizontalFactor(horizontal), verticalFactor(vertical)};
}

double firstBaseline(ui::RenderObject& box) { return baselineOf(box, true); }
double lastBaseline(ui::RenderObject& box) { return baselineOf(box, false); }

namespace detail {

// An empty box that grows along one axis and stays 0 across it, so it never adds to a stack's
// thickness. It depends on the stack to set `axis` before laying it out.
class RenderSpacer final : public ui::RenderObject {
 public:
  explicit RenderSpacer(std::optional<double> minLength) : minLength_(minLength) {}
  void setMinLength(std::optional<double> m) {
    if (m == minLength_) return;
    minLength_ = m;
    markNeedsLayout();
  }
  double minLength() const { return minLength_.value_or(kDefaultSpacing); }
  // Set by the stack it stands in: the axis it grows along.
  std::optional<ui::Axis> axis;

 protected:
  void performLayout() override {
    const auto& c = constraints();
    // A bounded proposal is taken whole but never below the minimum length, even if that exceeds
    // the proposal; an unbounded one gives just the minimum. With the default of 8, proposals of
    // 0, 50 and infinity give 8, 50 and 8, which is what the stack's measuring relies on.
    auto grow = [&](double max) { return std::isfinite(max) ? std::max(max, minLength()) : minLength(); };
    double w = 0, h = 0;
    if (!axis || *axis == ui::Axis::horizontal) w = grow(c.maxWidth);
    if (!axis || *axis == ui::Axis::vertical) h = grow(c.maxHeight);
    // Without an axis both values are replaced: a bounded side is filled exactly, and the minimum
    // length matters only on an unbounded one.
    if (!axis) {
      w = std::isfinite(c.maxWidth) ? c.maxWidth : minLength();
      h = std::isfinite(c.maxHeight) ? c.maxHeight : minLength();
    }
    setSize(atLeastMinimum(c, {w, h}));
  }

 private:
  std::optional<double> minLength_;
};

// Carries a number for an enclosing stack to read and adds no layout of its own to the proxy box.
class RenderLayoutPriority final : public ui::RenderProxyBox {
 public:
  explicit RenderLayoutPriority(double priority) : priority(priority) {}
  double priority;
};

// Searches down through boxes with a single child, so a priority still counts when it is wrapped,
// for example in a frame. The outermost one wins, and the search ends at a spacer or where there
// is no single child.
double layoutPriorityOf(ui::RenderObject& child) {
  for (ui::RenderObject* r = &child; r; r = r->singleChild()) {
    if (auto* p = dynamic_cast<RenderLayoutPriority*>(r)) return p->priority;
    if (dynamic_cast<RenderSpacer*>(r)) break;
  }
  return 0;
}

// Only the box itself is tested. A spacer wrapped in another box counts as an ordinary child, with
// ordinary gaps and no late turn in the sharing.
bool isSpacer(ui::RenderObject& child) { return dynamic_cast<RenderSpacer*>(&child) != nullptr; }

double preferredSpacing(ui::RenderObject& a, ui::RenderObject& b) {
  return isSpacer(a) || isSpacer(b) ? 0 : kDefaultSpacing;
}

// This is a real layout, not a dry measurement: each call replaces the child's previous size. When
// a child is measured more than once, the last call must be the one whose size should stay. The
// answer may exceed the proposal, as a spacer's minimum length does.
ui::Size sizeThatFits(ui::RenderObject& child, std::optional<double> width, std::optional<double> height) {
  child.layout(ui::BoxConstraints{0, width.value_or(ui::kInfinity), 0, height.value_or(ui::kInfinity)}, true);
  return child.size();
}

}  // namespace detail

namespace {

using detail::sizeThatFits;

// Lays out a row or a column in three steps: it settles the lengths along the axis, derives the
// size across from the children's final sizes, then places them one after another.
class RenderViewStack final : public ui::ContainerRenderBox {
 public:
  // Only the alignment across the axis is used: `vertical` for a row, `horizontal` for a column.
  // An unset spacing leaves each gap to `preferredSpacing`, while a set one applies beside spacers
  // too.
  struct Config {
    ui::Axis axis = ui::Axis::horizontal;
    VerticalAlignment vertical = VerticalAlignment::center;
    HorizontalAlignment horizontal = HorizontalAlignment::center;
    std::optional<double> spacing;
    ui::TextDirection direction = ui::TextDirection::ltr;
    bool operator==(const Config&) const = default;
  };
  explicit RenderViewStack(Config c) : config_(c) {}
  void setConfig(Config c) {
    if (c == config_) return;
    config_ = c;
    markNeedsLayout();
  }

 protected:
  void performLayout() override {
    const auto& c = constraints();
    const bool horizontal = config_.axis == ui::Axis::horizontal;
    const size_t n = children_.size();
    // Must come before any child is measured, because a spacer reads its axis during its own
    // layout.
    for (auto* child : children_) {
      if (auto* s = dynamic_cast<detail::RenderSpacer*>(child)) s->axis = config_.axis;
    }
    if (n == 0) {
      setSize(c.smallest());
      return;
    }
    // `gaps[i]` is the space after child i, and the last entry stays 0. Text, text, spacer without
    // a set spacing gives 8, 0, 0.
    std::vector<double> gaps(n, 0);
    for (size_t i = 0; i + 1 < n; ++i) {
      gaps[i] = config_.spacing ? *config_.spacing : detail::preferredSpacing(*children_[i], *children_[i + 1]);
    }
    const double totalGaps = std::accumulate(gaps.begin(), gaps.end(), 0.0);
    const double mainProposal = horizontal ? c.maxWidth : c.maxHeight;
    const std::optional<double> cross =
        std::isfinite(horizontal ? c.maxHeight : c.maxWidth) ? std::optional<double>(horizontal ? c.maxHeight : c.maxWidth)
                                                             : std::nullopt;
    // Offers a length along the axis and the stack's full extent across it, and returns the length
    // the child took. It lays the child out again each time.
    auto propose = [&](ui::RenderObject& child, std::optional<double> along) {
      const ui::Size s = horizontal ? sizeThatFits(child, along, cross) : sizeThatFits(child, cross, along);
      return horizontal ? s.width : s.height;
    };

    std::vector<double> lengths(n, 0);
    // With no limit there is nothing to share out, so each child takes its ideal length and
    // spacers shrink to their minimum.
    if (!std::isfinite(mainProposal)) {
      for (size_t i = 0; i < n; ++i) lengths[i] = propose(*children_[i], std::nullopt);
    } else {
      // The least flexible children of the highest priority are served first; each is offered
      // an equal share of what is left after the minimum of every lower-priority child. Spacers
      // of a priority take only what its other children leave (beyond their own minimum
      // length), so a text beside a spacer keeps the room it needs.
      struct Info {
        size_t index;
        double priority, minimum, flexibility;
        bool spacer;
      };
      std::vector<Info> infos;
      for (size_t i = 0; i < n; ++i) {
        // The two trial layouts bracket the child: its length when offered nothing, and when
        // offered plenty. The difference is its flexibility, 0 for a child of fixed length. The
        // probe has to be finite, since an unbounded proposal asks for the ideal length and would
        // make a spacer look rigid.
        const double lo = propose(*children_[i], 0.0);
        const double hi = propose(*children_[i], kProbe);
        const bool spacer = dynamic_cast<detail::RenderSpacer*>(children_[i]) != nullptr;
        infos.push_back({i, detail::layoutPriorityOf(*children_[i]), lo, hi - lo, spacer});
      }
      // Puts equal priorities side by side and, within each such group, the spacers at its end;
      // the sharing loop depends on both. The stable sort keeps children that tie in their
      // original order.
      std::stable_sort(infos.begin(), infos.end(), [](const Info& a, const Info& b) {
        if (a.priority != b.priority) return a.priority > b.priority;
        if (a.spacer != b.spacer) return !a.spacer;
        return a.flexibility < b.flexibility;
      });
      // The gaps are paid for first. This may go below zero in a narrow stack; the offers are held
      // at 0 further down.
      double remaining = mainProposal - totalGaps;
      for (size_t g = 0; g < infos.size();) {
        size_t end = g;
        while (end < infos.size() && infos[end].priority == infos[g].priority) ++end;
        // Reserved for the groups still to come, so a high priority cannot squeeze them below
        // their minimum. With 100 left and a lower child of minimum 20, this group shares 80.
        double lowerMinimum = 0;
        for (size_t k = end; k < infos.size(); ++k) lowerMinimum += infos[k].minimum;
        double spacersMinimum = 0;
        // Ends up as the index of the group's first spacer, or `end` if it has none, which splits
        // the group into ordinary children before it and spacers from it on.
        size_t others = end;
        for (size_t k = g; k < end; ++k) {
          if (!infos[k].spacer) continue;
          spacersMinimum += infos[k].minimum;
          others = std::min(others, k);
        }
        // In a width of 100 with texts taking 30 and 40 and a spacer of minimum 8, 92 is
        // available. The first text is offered 46 and takes 30, the second is offered 62 and takes
        // 40, leaving 22. The 8 is then given back and the spacer takes 30, filling the row.
        double available = remaining - lowerMinimum - spacersMinimum;
        for (size_t k = g; k < end; ++k) {
          if (k == others) available += spacersMinimum;  // the spacers share what is left
          // Counts the children of the same kind still to be served, this one included, so the
          // divisor is at least 1. Dividing anew each time passes on what an earlier child left
          // unused.
          const size_t left = (k < others ? others : end) - k;
          const double offer = std::max(0.0, available / double(left));
          // This is the child's last layout, replacing both trial ones, so the size read from it
          // below is the one for this offer.
          const double got = propose(*children_[infos[k].index], offer);
          lengths[infos[k].index] = got;
          available -= got;
          // `available` ends with this group; `remaining` carries the length actually used over to
          // the next one.
          remaining -= got;
        }
        g = end;
      }
    }

    // Across: the largest child, or the span of the baselines.
    double crossSize = 0;
    const bool baseline = horizontal && (config_.vertical == VerticalAlignment::firstTextBaseline ||
                                         config_.vertical == VerticalAlignment::lastTextBaseline);
    std::vector<double> baselines(n, 0);
    // The tallest part above and the tallest part below a shared baseline may come from different
    // children. Two boxes 20 high with baselines at 15 and 8 give 15 + 12 = 27, more than either
    // height, and are placed at 0 and 7.
    double ascent = 0, descent = 0;
    for (size_t i = 0; i < n; ++i) {
      const ui::Size s = children_[i]->size();
      crossSize = std::max(crossSize, horizontal ? s.height : s.width);
      if (baseline) {
        baselines[i] = config_.vertical == VerticalAlignment::firstTextBaseline ? firstBaseline(*children_[i])
                                                                                : lastBaseline(*children_[i]);
        ascent = std::max(ascent, baselines[i]);
        descent = std::max(descent, s.height - baselines[i]);
      }
    }
    if (baseline) crossSize = ascent + descent;
    const double mainSize = std::accumulate(lengths.begin(), lengths.end(), 0.0) + totalGaps;
    // If the constraints' minimum makes the stack longer than its contents, the extra length is
    // left at the end, as placing starts from the leading or top edge.
    const ui::Size own = atLeastMinimum(c, horizontal ? ui::Size{mainSize, crossSize} : ui::Size{crossSize, mainSize});
    setSize(own);

    const bool rtl = config_.direction == ui::TextDirection::rtl;
    double pos = 0;
    for (size_t i = 0; i < n; ++i) {
      auto* child = children_[i];
      const ui::Size s = child->size();
      ui::Offset o;
      if (horizontal) {
        double y = 0;
        if (baseline) {
          y = ascent - baselines[i];
        } else {
          y = (own.height - s.height) / 2 * (1 + verticalFactor(config_.vertical));
        }
        // Right to left, `pos` is measured from the right edge: in a row 100 wide, a first child
        // of 30 lands at 70.
        o = {rtl ? own.width - pos - s.width : pos, y};
      } else {
        double hx = horizontalFactor(config_.horizontal);
        if (rtl) hx = -hx;
        o = {(own.width - s.width) / 2 * (1 + hx), pos};
      }
      child->parentData().offset = o;
      pos += (horizontal ? s.width : s.height) + gaps[i];
    }
  }

  // For these four estimates each child is asked with the full extent given for the other side;
  // nothing is shared out as in a real layout.
  double computeMinIntrinsicWidth(double h) override { return sumOrMax(true, [h](auto& c) { return c.getMinIntrinsicWidth(h); }); }
  double computeMaxIntrinsicWidth(double h) override { return sumOrMax(true, [h](auto& c) { return c.getMaxIntrinsicWidth(h); }); }
  double computeMinIntrinsicHeight(double w) override { return sumOrMax(false, [w](auto& c) { return c.getMinIntrinsicHeight(w); }); }
  double computeMaxIntrinsicHeight(double w) override { return sumOrMax(false, [w](auto& c) { return c.getMaxIntrinsicHeight(w); }); }

 private:
  // Along the stack the children add up (with the gaps), across it the largest counts.
  template <class F>
  double sumOrMax(bool widthAxis, F f) {
    // True when the side asked for runs along the stack. Children 30 and 40 wide with the default
    // gap give 78 in a row but 40 in a column.
    const bool along = widthAxis == (config_.axis == ui::Axis::horizontal);
    double v = 0;
    for (size_t i = 0; i < children_.size(); ++i) {
      const double x = f(*children_[i]);
      v = along ? v + x : std::max(v, x);
      if (along && i + 1 < children_.size()) {
        v += config_.spacing ? *config_.spacing : detail::preferredSpacing(*children_[i], *children_[i + 1]);
      }
    }
    return v;
  }
  Config config_;
};

// Serves both kinds of frame. They differ in what the child is offered and how the frame's own
// size follows; raising to the minimum and aligning the child are shared.
class RenderFrame final : public ui::RenderProxyBox {
 public:
  struct Config {
    // Selects which fields count: `width` and `height` when false, the four bounds when true.
    bool flexible = false;
    std::optional<double> width, height;                          // fixed
    std::optional<double> minWidth, maxWidth, minHeight, maxHeight;  // flexible
    Alignment alignment;
    ui::TextDirection direction = ui::TextDirection::ltr;
    bool operator==(const Config&) const = default;
  };
  explicit RenderFrame(Config c) : config_(std::move(c)) {}
  void setConfig(Config c) {
    if (c == config_) return;
    config_ = std::move(c);
    markNeedsLayout();
  }

 protected:
  void performLayout() override {
    const auto& c = constraints();
    auto proposal = [](double max) { return std::isfinite(max) ? std::optional<double>(max) : std::nullopt; };
    std::optional<double> pw = proposal(c.maxWidth), ph = proposal(c.maxHeight);
    ui::Size own;
    if (!config_.flexible) {
      // A fixed side replaces the proposal entirely, even when it is larger. A side left unset
      // passes the proposal through and later takes the child's size.
      const auto w = config_.width ? config_.width : pw;
      const auto h = config_.height ? config_.height : ph;
      ui::Size child = child_ ? sizeThatFits(*child_, w, h) : ui::Size{};
      own = {config_.width.value_or(child.width), config_.height.value_or(child.height)};
    } else {
      // An unbounded proposal stays unbounded, so the child is still asked for its ideal size and
      // the bounds act only on the result. A proposal of 300 with a maximum of 200 becomes 200.
      auto clampProposal = [](std::optional<double> p, std::optional<double> lo, std::optional<double> hi) {
        if (!p) return p;
        double v = *p;
        if (hi) v = std::min(v, *hi);
        if (lo) v = std::max(v, *lo);
        return std::optional<double>(v);
      };
      const auto w = clampProposal(pw, config_.minWidth, config_.maxWidth);
      const auto h = clampProposal(ph, config_.minHeight, config_.maxHeight);
      ui::Size child = child_ ? sizeThatFits(*child_, w, h) : ui::Size{};
      // `offered` is the clamped proposal. Offered 300, a child of 120 gives 300 with an infinite
      // maximum, but 120 with only a minimum of 44; a child of 20 gives 44 there. With a minimum
      // set, a child larger than the offer is first counted as the offer. With neither bound the
      // child's size stands.
      auto side = [](double got, std::optional<double> offered, std::optional<double> lo, std::optional<double> hi) {
        double r = got;
        if (lo) r = std::max(*lo, offered ? std::min(r, *offered) : r);
        if (hi) r = std::min(*hi, offered ? std::max(r, *offered) : r);
        return r;
      };
      own = {side(child.width, w, config_.minWidth, config_.maxWidth),
             side(child.height, h, config_.minHeight, config_.maxHeight)};
    }
    // Has to precede the placing, so that the child is aligned in the frame's final size.
    own = atLeastMinimum(c, own);
    setSize(own);
    if (child_) child_->parentData().offset = place(own, child_->size(), config_.alignment, config_.direction);
  }

 private:
  Config config_;
};

// Works out a size of the wanted ratio from whichever sides of the proposal are bounded, offers it
// to the child and takes the size the child chooses.
class RenderAspect final : public ui::RenderProxyBox {
 public:
  RenderAspect(std::optional<double> ratio, ContentMode mode) : ratio_(ratio), mode_(mode) {}
  void set(std::optional<double> ratio, ContentMode mode) {
    if (ratio == ratio_ && mode == mode_) return;
    ratio_ = ratio;
    mode_ = mode;
    markNeedsLayout();
  }

 protected:
  void performLayout() override {
    const auto& c = constraints();
    if (!child_) {
      setSize(c.smallest());
      return;
    }
    double r = ratio_.value_or(0);
    // Written as a negation so that an unset, zero, negative or NaN ratio all fall back to the
    // child's ideal one, or to 1 if the ideal size has an empty side. This keeps `r` positive for
    // the divisions below.
    if (!(r > 0)) {
      const ui::Size ideal = sizeThatFits(*child_, std::nullopt, std::nullopt);
      r = ideal.height > 0 && ideal.width > 0 ? ideal.width / ideal.height : 1;
    }
    const bool fw = std::isfinite(c.maxWidth), fh = std::isfinite(c.maxHeight);
    double w, h;
    if (fw && fh) {
      // For 200 by 100 at a ratio of 1.5, fit takes the smaller of 200 and 150, giving 150 by 100;
      // fill takes the larger, giving 200 by about 133. With only one bounded side the mode makes
      // no difference.
      w = mode_ == ContentMode::fit ? std::min(c.maxWidth, c.maxHeight * r) : std::max(c.maxWidth, c.maxHeight * r);
      h = w / r;
    } else if (fw) {
      w = c.maxWidth;
      h = w / r;
    } else if (fh) {
      h = c.maxHeight;
      w = h * r;
    } else {
      const ui::Size ideal = sizeThatFits(*child_, std::nullopt, std::nullopt);
      w = ideal.width;
      h = ratio_ ? w / r : ideal.height;
    }
    // Replaces any ideal-size layout made above. The child may still choose a size of another
    // ratio, and the box follows it.
    const ui::Size got = sizeThatFits(*child_, w, h);
    child_->parentData().offset = {};
    setSize(atLeastMinimum(c, got));
  }

 private:
  std::optional<double> ratio_;
  ContentMode mode_;
};

class RenderFixedSize final : public ui::RenderProxyBox {
 public:
  RenderFixedSize(bool h, bool v) : h_(h), v_(v) {}
  void set(bool h, bool v) {
    if (h == h_ && v == v_) return;
    h_ = h;
    v_ = v;
    markNeedsLayout();
  }

 protected:
  void performLayout() override {
    const auto& c = constraints();
    if (!child_) {
      setSize(c.smallest());
      return;
    }
    // An unset side asks for the ideal length, so the child may overflow the proposal there. The
    // other side passes the maximum on, which amounts to the same request if it is infinite.
    const ui::Size s = sizeThatFits(*child_, h_ ? std::nullopt : std::optional<double>(c.maxWidth),
                                    v_ ? std::nullopt : std::optional<double>(c.maxHeight));
    child_->parentData().offset = {};
    setSize(atLeastMinimum(c, s));
  }

 private:
  bool h_, v_;
};

// An unchecked cast: it is valid only while each widget's update receives a box of the type its
// own create method made.
template <class R>
R& as(ui::RenderObject& ro) {
  return static_cast<R&>(ro);
}

}  // namespace

HStack::HStack(Args a)
    : MultiChildRenderObjectWidget(std::move(a.children), std::move(a.key)), alignment(a.alignment), spacing(a.spacing) {}

std::unique_ptr<ui::RenderObject> HStack::createRenderObject(ui::BuildContext& c) const {
  // The alignment along the row is a fixed filler. The update must fill it the same way, or the
  // configs would differ and force a layout.
  return std::make_unique<RenderViewStack>(
      RenderViewStack::Config{ui::Axis::horizontal, alignment, HorizontalAlignment::center, spacing, directionOf(c)});
}
void HStack::updateRenderObject(ui::BuildContext& c, ui::RenderObject& ro) const {
  as<RenderViewStack>(ro).setConfig({ui::Axis::horizontal, alignment, HorizontalAlignment::center, spacing, directionOf(c)});
}

VStack::VStack(Args a)
    : MultiChildRenderObjectWidget(std::move(a.children), std::move(a.key)), alignment(a.alignment), spacing(a.spacing) {}

std::unique_ptr<ui::RenderObject> VStack::createRenderObject(ui::BuildContext& c) const {
  return std::make_unique<RenderViewStack>(
      RenderViewStack::Config{ui::Axis::vertical, VerticalAlignment::center, alignment, spacing, directionOf(c)});
}
void VStack::updateRenderObject(ui::BuildContext& c, ui::RenderObject& ro) const {
  as<RenderViewStack>(ro).setConfig({ui::Axis::vertical, VerticalAlignment::center, alignment, spacing, directionOf(c)});
}

// Goes through `geometry`, so a baseline alignment centres the children here. Without clipping, a
// child that overflows is still drawn.
ui::WidgetPtr ZStack::build(ui::BuildContext&) const {
  return ui::Stack({.children = children, .alignment = alignment.geometry(), .fit = ui::StackFit::loose,
                    .clipBehavior = ui::Clip::none});
}

std::unique_ptr<ui::RenderObject> Spacer::createRenderObject(ui::BuildContext&) const {
  return std::make_unique<detail::RenderSpacer>(minLength);
}
void Spacer::updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const {
  as<detail::RenderSpacer>(ro).setMinLength(minLength);
}

std::unique_ptr<ui::RenderObject> LayoutPriority::createRenderObject(ui::BuildContext&) const {
  return std::make_unique<detail::RenderLayoutPriority>(priority);
}
void LayoutPriority::updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const {
  auto& r = as<detail::RenderLayoutPriority>(ro);
  if (r.priority != priority) {
    r.priority = priority;
    // The priority is read by the stack during its own layout and leaves this box's size alone, so
    // it is the parent that is marked. A box not yet in a tree has no parent to tell.
    if (ro.parent()) ro.parent()->markNeedsLayout();
  }
}

Frame::Frame(Args a)
    : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), width(a.width), height(a.height),
      alignment(a.alignment) {}

// `flexible` keeps its default of false, which selects the fixed rules. A field added to the
// config must be set here and in the update alike.
std::unique_ptr<ui::RenderObject> Frame::createRenderObject(ui::BuildContext& c) const {
  RenderFrame::Config cfg;
  cfg.width = width;
  cfg.height = height;
  cfg.alignment = alignment;
  cfg.direction = directionOf(c);
  return std::make_unique<RenderFrame>(cfg);
}
void Frame::updateRenderObject(ui::BuildContext& c, ui::RenderObject& ro) const {
  RenderFrame::Config cfg;
  cfg.width = width;
  cfg.height = height;
  cfg.alignment = alignment;
  cfg.direction = directionOf(c);
  as<RenderFrame>(ro).setConfig(cfg);
}

FlexFrame::FlexFrame(Args a)
    : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), minWidth(a.minWidth), maxWidth(a.maxWidth),
      minHeight(a.minHeight), maxHeight(a.maxHeight), alignment(a.alignment) {}

namespace {
// Shared by create and update so that both build the same config from the same widget.
RenderFrame::Config flexConfig(const FlexFrame& f, ui::BuildContext& c) {
  RenderFrame::Config cfg;
  cfg.flexible = true;
  cfg.minWidth = f.minWidth;
  cfg.maxWidth = f.maxWidth;
  cfg.minHeight = f.minHeight;
  cfg.maxHeight = f.maxHeight;
  cfg.alignment = f.alignment;
  cfg.direction = directionOf(c);
  return cfg;
}
}  // namespace

std::unique_ptr<ui::RenderObject> FlexFrame::createRenderObject(ui::BuildContext& c) const {
  return std::make_unique<RenderFrame>(flexConfig(*this, c));
}
void FlexFrame::updateRenderObject(ui::BuildContext& c, ui::RenderObject& ro) const {
  as<RenderFrame>(ro).setConfig(flexConfig(*this, c));
}

std::unique_ptr<ui::RenderObject> AspectRatio::createRenderObject(ui::BuildContext&) const {
  return std::make_unique<RenderAspect>(ratio, contentMode);
}
void AspectRatio::updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const {
  as<RenderAspect>(ro).set(ratio, contentMode);
}

std::unique_ptr<ui::RenderObject> FixedSize::createRenderObject(ui::BuildContext&) const {
  return std::make_unique<RenderFixedSize>(horizontal, vertical);
}
void FixedSize::updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const {
  as<RenderFixedSize>(ro).set(horizontal, vertical);
}

ui::WidgetPtr padding(Insets i, ui::WidgetPtr child) {
  return ui::Padding({.padding = ui::EdgeInsetsDirectional::only(i.leading, i.top, i.trailing, i.bottom),
                      .child = std::move(child)});
}

namespace {
// A widget of its own because the reading direction is known only from a build context, which
// `offset` does not have.
class OffsetView : public ui::StatelessWidget {
 public:
  OffsetView(double x, double y, ui::WidgetPtr child) : x(x), y(y), child(std::move(child)) {}
  double x, y;
  ui::WidgetPtr child;
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    // A positive x means towards the trailing side, so 10 becomes -10 when reading right to left;
    // y is never mirrored.
    const double dx = directionOf(context) == ui::TextDirection::rtl ? -x : x;
    return ui::Transform({.transform = ui::Transform2D::translation(dx, y), .child = child});
  }
};
}  // namespace

ui::WidgetPtr offset(double x, double y, ui::WidgetPtr child) {
  // A zero offset returns the child itself, without a wrapper.
  if (x == 0 && y == 0) return child;
  return OffsetView(x, y, std::move(child));
}

namespace {
// The layer fills the stack by position, which leaves `base` as the only child that gives the
// stack its size. The order of the list is the drawing order: the fill goes last to lie over the
// base, first to lie under it.
ui::WidgetPtr layered(ui::WidgetPtr base, ui::WidgetPtr layer, Alignment alignment, bool over) {
  ui::WidgetPtr fill = ui::Positioned::fill(ui::Align({.alignment = alignment.geometry(), .child = std::move(layer)}));
  ui::WidgetList children = over ? ui::WidgetList{std::move(base), std::move(fill)} : ui::WidgetList{std::move(fill), std::move(base)};
  return ui::Stack({.children = std::move(children), .fit = ui::StackFit::loose, .clipBehavior = ui::Clip::none});
}
}  // namespace

ui::WidgetPtr overlay(ui::WidgetPtr base, ui::WidgetPtr layer, Alignment alignment) {
  return layered(std::move(base), std::move(layer), alignment, true);
}
ui::WidgetPtr background(ui::WidgetPtr base, ui::WidgetPtr layer, Alignment alignment) {
  return layered(std::move(base), std::move(layer), alignment, false);
}

ui::WidgetPtr geometryReader(std::function<ui::WidgetPtr(ui::BuildContext&, ui::Size)> builder) {
  return ui::LayoutBuilder([builder = std::move(builder)](ui::BuildContext& context, const ui::BoxConstraints& c) {
    // An unbounded side cannot be filled, so it counts as 10. The builder gets the same size the
    // box is then fixed to, and its content sits at the top leading corner.
    const ui::Size size{std::isfinite(c.maxWidth) ? c.maxWidth : 10, std::isfinite(c.maxHeight) ? c.maxHeight : 10};
    return ui::WidgetPtr(ui::SizedBox({.width = size.width,
                                       .height = size.height,
                                       .child = ui::Align({.alignment = ui::AlignmentDirectional::topStart(),
                                                           .child = builder(context, size)})}));
  });
}

}  // namespace ios::view
