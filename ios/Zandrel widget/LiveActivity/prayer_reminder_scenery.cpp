/*
 * Builds the background drawings of the prayer card from filled shapes in fixed design
 * coordinates. Suns and moon are discs stacked in a square, the stars come from a seeded layout
 * that is computed once and stretched to the box when drawn, and the trees are static paths that
 * placedPath scales into their box. The caller positions the drawings on the card, with
 * treePlacement giving the trees' place. The star field depends on that layout: it keeps clear of
 * one moon position and one text area, so moving either on the card means changing starField as
 * well.
 */
#include "ios/Zandrel widget/LiveActivity/prayer_reminder_scenery.h"

#include <algorithm>
#include <cmath>

#include "ios/Shared/View/effects.h"
#include "ios/Shared/View/environment.h"
#include "ios/Shared/View/layout.h"
#include "ios/Shared/View/shapes.h"
#include "ui/widgets/basic.h"

namespace ios {

using namespace view;

namespace {

ui::Color rgb(int r, int g, int b, double opacity = 1) { return ui::Color::fromARGB(255, r, g, b).withOpacity(opacity); }

// Halves go away from zero, so 2.5 gives 3; makeStars uses it for the star count and the column
// count.
double roundHalfAway(double v) { return std::round(v); }

struct Disc {
  ui::Color color;
  double diameter;
  ui::Offset offset;
};

// Discs stacked in a square, each from its bounding square's top-leading corner.
ui::WidgetPtr discs(double side, std::vector<Disc> list) {
  ui::WidgetList children;
  // List order is paint order: a later disc covers an earlier one, so the widest, most transparent
  // disc has to come first.
  for (const auto& d : list) {
    children.push_back(padding({d.offset.dx, d.offset.dy, 0, 0},
                               Frame({.width = d.diameter, .height = d.diameter,
                                      .child = ShapeView({.shape = circle(), .fill = d.color})})));
  }
  return Frame({.width = side, .height = side, .alignment = Alignment::topLeading(),
                .child = ZStack({.alignment = Alignment::topLeading(), .children = std::move(children)})});
}

// A quarter turn about (cx, cy): (x, y) becomes (cx − (y − cy), cy + (x − cx)).
ui::Offset turned(double x, double y, double cx, double cy) { return {cx - (y - cy), cy + (x - cx)}; }

}  // namespace

// Shuffles the cells of a grid, puts one jittered star in each, drops those touching the moon or
// the text, then picks up to n that keep their distance. The generator has a fixed seed, so equal
// arguments give the same stars on every run.
std::vector<Star> makeStars(double w, double h, ui::Offset moon, double R, const ui::Rect& T) {
  std::vector<Star> stars;
  // Written as a negation so that NaN is turned away together with zero and negative sizes.
  if (!(w > 0) || !(h > 0)) return stars;
  const double area = w * h;
  // One star per 3100 square points, but at least 20. The card's field of 338 × 85.33 gives 28843
  // / 3100, about 9, so the minimum of 20 applies.
  int n = int(roundHalfAway(area / 3100));
  if (n <= 20) n = 20;
  // Five cells per wanted star leave enough candidates after the moon and text have taken theirs.
  // For n = 20 that is 100 cells: the square root of 338 / 85.33 × 100 is 19.9, so 20 columns and
  // 5 rows of nearly square cells.
  const int cells = 5 * n;
  const int cols = std::max(1, int(roundHalfAway(std::sqrt(w / h * cells))));
  const int rows = std::max(1, int(std::ceil(double(cells) / cols)));
  std::vector<int> order(size_t(rows) * cols);
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  // A linear congruential generator with results from 0 up to but not including 1. From 200 the
  // first step gives 43257, or about 0.185. Changing the seed, the constants or the number of
  // draws moves all the stars.
  int64_t g = 200;
  auto draw = [&g] {
    g = (g * 9301 + 49297) % 233280;
    return double(g) / 233280;
  };
  if (order.size() >= 2) {
    // Shuffles from the back. As a draw stays below 1, j is at most i; the first step with 100
    // cells swaps index 99 with floor(0.185 × 100) = 18.
    for (size_t i = order.size() - 1; i >= 1; --i) {
      const size_t j = size_t(std::floor(draw() * double(i + 1)));
      if (j != i) std::swap(order[i], order[j]);
    }
  }
  std::vector<Star> candidates;
  for (int cell : order) {
    // Each cell uses six draws, two of them thrown away, and takes them before any test can reject
    // it. A dropped star therefore doesn't change the ones after it; removing an unused draw
    // would.
    const double a = draw(), b = draw(), c = draw();
    draw();
    const double e = draw();
    draw();
    const int row = cell / cols, col = cell % cols;
    const double r = 0.25 + 1.3 * a;
    // The jitter is up to 0.58 of a cell either way from its middle, so a star can cross into the
    // next cell by 0.08 and hide the grid.
    double x = (col + 0.5 + (b - 0.5) * 1.16) * w / cols;
    double y = (row + 0.5 + (c - 0.5) * 1.16) * h / rows;
    // Keeps the whole disc inside the field. The inner max matters in a field narrower than the
    // star, because std::clamp needs its upper bound to be no lower than its lower one.
    x = std::clamp(x, r, std::max(w - r, r));
    y = std::clamp(y, r, std::max(h - r, r));
    if (std::hypot(x - moon.dx, y - moon.dy) <= R + r) continue;
    if (T.left - r <= x && x < T.right + r && T.top - r <= y && y < T.bottom + r) continue;
    candidates.push_back({{x, y}, r, 0.2 + 0.7 * e});
  }
  // The side of the square each star would have to itself: for the card's field sqrt(28843 / 20),
  // about 38, so the passes ask for gaps of about 12.2, 6.8 and 0 points.
  const double D = std::sqrt(area / n);
  // Later passes only fill up what the stricter ones left short. The last one accepts overlapping
  // stars, and the result can still hold fewer than n when the candidates run out.
  for (double gap : {0.32 * D, 0.18 * D, 0.0}) {
    for (const auto& s : candidates) {
      if (int(stars.size()) >= n) break;
      bool skip = false;
      for (const auto& t : stars) {
        // Each pass walks through all candidates again, so this keeps a star chosen earlier from
        // being added twice.
        if (t.position == s.position) {
          skip = true;
          break;
        }
        if (gap > 0 && std::hypot(s.position.dx - t.position.dx, s.position.dy - t.position.dy) < s.radius + gap + t.radius) {
          skip = true;
          break;
        }
      }
      if (!skip) stars.push_back(s);
    }
  }
  return stars;
}

const std::vector<Star>& starField() {
  // The moon centre is where the card's night scenery puts it at width 338: 338 − 57 + 17 + 28.5 =
  // 326.5 across and 28.5 − 18.4 = 10.1 down. The radius of 34.5 leaves 6 points around the
  // 57-point disc.
  static const std::vector<Star> field =
      makeStars(338, 256.0 / 3, {326.5, 10.1}, 34.5, ui::Rect::fromLTWH(0, 33, 236, 77));
  return field;
}

namespace {

// A crown: a start, then lines (one point) and curves (controls, then the end), closed, each
// point turned a quarter about the centre.
ui::Path crown(ui::Offset centre, ui::Offset start, const std::vector<std::vector<ui::Offset>>& steps) {
  // The crowns are written lying on their side. The first one's start (25.9206, 19.7827) turns
  // into about (6.138, 40.508), level with the top of its trunk.
  auto p = [&](ui::Offset o) { return turned(o.dx, o.dy, centre.dx, centre.dy); };
  ui::Path out;
  const auto m = p(start);
  out.moveTo(m.dx, m.dy);
  for (const auto& step : steps) {
    // A step must hold exactly one or three points; the curve branch reads three without checking.
    if (step.size() == 1) {
      const auto l = p(step[0]);
      out.lineTo(l.dx, l.dy);
    } else {
      const auto c1 = p(step[0]), c2 = p(step[1]), e = p(step[2]);
      out.cubicTo(c1.dx, c1.dy, c2.dx, c2.dy, e.dx, e.dy);
    }
  }
  out.close();
  return out;
}

}  // namespace

const ui::Path& treeCrown1() {
  static const ui::Path path = crown({5.6667, 20.254}, {25.9206, 19.7827},
                                     {{{25.9206, 20.7693}},
                                      {{25.9206, 23.4949}, {23.5169, 25.5947}, {20.816, 25.2285}},
                                      {{-11.0454, 20.9086}},
                                      {{-11.6201, 20.8306}, {-11.6236, 20.001}, {-11.0496, 19.9182}},
                                      {{20.7784, 15.3288}},
                                      {{23.4912, 14.9376}, {25.9206, 17.0419}, {25.9206, 19.7827}}});
  return path;
}

const ui::Path& treeCrown2() {
  static const ui::Path path = crown({4.25, 15.0159}, {19.2659, 15.0159},
                                     {{{19.2659, 17.2633}, {17.2819, 18.9937}, {15.0553, 18.6883}},
                                      {{-7.2654, 15.6268}},
                                      {{-7.839, 15.5481}, {-7.8426, 14.7202}, {-7.2697, 14.6366}},
                                      {{15.0604, 11.3793}},
                                      {{17.2777, 11.0559}, {19.2659, 12.7751}, {19.2659, 15.0159}}});
  return path;
}

ui::WidgetPtr PrayerDaySun() {
  // A disc shares the square's centre when its offset is (138 − diameter) / 2, as in (138 −
  // 89.294) / 2 = 24.353. The innermost disc sits slightly off centre.
  return discs(138, {{rgb(237, 199, 152, 0.5), 138, {0, 0}},
                     {rgb(240, 168, 82, 0.56), 89.294, {24.353, 24.353}},
                     {rgb(240, 168, 82), 54.118, {43.294, 42.392}}});
}

ui::WidgetPtr PrayerFajrSun() {
  return discs(50, {{rgb(240, 131, 82, 0.4), 50, {0, 0}}, {rgb(240, 131, 82), 29.412, {11.039, 10.284}}});
}

ui::WidgetPtr PrayerNightMoon() {
  return discs(57, {{ui::Colors::white.withOpacity(0.3), 57, {0, 0}},
                    {ui::Colors::white.withOpacity(0.56), 42.514, {7.243, 7.243}},
                    {ui::Colors::white, 22.359, {17.321, 17.321}}});
}

namespace {

// The field stretched to the box, mirrored right to left; the radii stay.
class NightStarsView : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    // Mirroring keeps the gap for the moon at the trailing edge: design x 100 in a 338-point box
    // is drawn at 238.
    const bool mirrored = ui::Directionality::of(context) == ui::TextDirection::rtl;
    ui::WidgetList children;
    for (const auto& star : starField()) {
      Shape disc = [star, mirrored](const ui::Rect& box) {
        ui::Path p;
        const double dx = star.position.dx * box.width() / 338;
        // Heights are measured against the full 128-point card, so the field, 85.33 high, covers
        // its upper two thirds. Only positions are stretched; unscaled radii keep the stars round.
        const double x = mirrored ? box.right - dx : box.left + dx, y = box.top + star.position.dy * box.height() / 128;
        p.addOval(ui::Rect::fromLTWH(x - star.radius, y - star.radius, 2 * star.radius, 2 * star.radius));
        return p;
      };
      children.push_back(ShapeView({.shape = std::move(disc), .fill = ui::Colors::white.withOpacity(star.opacity)}));
    }
    return ZStack({.children = std::move(children)});
  }
};

}  // namespace

ui::WidgetPtr PrayerNightStars() { return NightStarsView(); }

// The shift is added before scaling, so it is in design units, while the origin is in the units of
// the target box.
ui::Path placedPath(const ui::Path& design, double scale, ui::Offset shift, ui::Offset origin) {
  auto map = [&](ui::Offset p) { return ui::Offset(origin.dx + (p.dx + shift.dx) * scale, origin.dy + (p.dy + shift.dy) * scale); };
  ui::Path out;
  for (const auto& v : design.verbs()) {
    using K = ui::Path::Verb::Kind;
    if (v.kind == K::moveTo || v.kind == K::lineTo) {
      const auto p = map(v.p1);
      v.kind == K::moveTo ? out.moveTo(p.dx, p.dy) : out.lineTo(p.dx, p.dy);
    } else if (v.kind == K::cubicTo) {
      const auto a = map(v.p1), b = map(v.p2), c = map(v.p3);
      out.cubicTo(a.dx, a.dy, b.dx, b.dy, c.dx, c.dy);
    } else if (v.kind == K::close) {
      out.close();
    }
  }
  return out;
}

ui::WidgetPtr forceLeftToRight(ui::WidgetPtr child) {
  // Sets the direction in both places that carry one, the view environment and the Directionality
  // widget, so that neither kind of reader below still mirrors.
  return EnvironmentOverride([](ViewEnvironment& e) { e.layoutDirection = LayoutDirection::leftToRight; },
                             ui::Directionality({.textDirection = ui::TextDirection::ltr, .child = std::move(child)}));
}

ui::WidgetPtr PrayerDayTrees() {
  // The crown is captured by reference and read when the shape is drawn, so it has to outlive the
  // widget; the two static crowns do.
  auto tree = [](ui::Rect trunk, const ui::Path& crown, ui::Offset moved, double alpha) {
    const ui::Color trunkColour = rgb(193, 139, 129), crownColour = rgb(133, 178, 161);
    // The 44-point design scaled to the box it is given.
    Shape trunkShape = [trunk, moved](const ui::Rect& box) {
      ui::Path design;
      design.addRect(trunk);
      return placedPath(design, box.width() / 44, moved, {box.left, box.top});
    };
    Shape crownShape = [&crown, moved](const ui::Rect& box) { return placedPath(crown, box.width() / 44, moved, {box.left, box.top}); };
    // One layer carries the alpha, so trunk and crown fade as a single picture.
    return ui::WidgetPtr(Layer({.opacity = alpha,
                                .child = FlexFrame({.maxWidth = kInfinity, .maxHeight = kInfinity,
                                                .child = ZStack({.children = {ShapeView({.shape = trunkShape, .fill = trunkColour}),
                                                                              ShapeView({.shape = crownShape, .fill = crownColour})}})})}));
  };
  // The shifts stand both trunks on the bottom edge of the 44-point design: 40.508 + 3.492 = 44,
  // and 30.032 + 2.794 + 11.1746 is about 44.
  ui::WidgetPtr trees = ZStack({.children = {tree(ui::Rect::fromLTWH(4.25, 40.508, 2.125, 3.492), treeCrown1(), {5.6667, 0}, 0.3),
                                             tree(ui::Rect::fromLTWH(3.4, 30.032, 1.4167, 2.794), treeCrown2(), {0, 11.1746}, 1)}});
  return forceLeftToRight(std::move(trees));
}

TreePlacement treePlacement(double width, double height, double bandStart) {
  // 16 and 72 are the card's trailing padding and the width of its log pill. With the default
  // start, width 338 leaves 20 points: scale 0.45 and corner (230, 108) at height 128. Width 400
  // leaves 82: full size, centred at x = 249.
  const double free = width - 16 - 72 - bandStart;
  // A scale of 0 tells the caller to draw no trees. A band of exactly 0 also ends with scale 0,
  // through the line below.
  if (free < 0) return {0, {bandStart + free / 2, height}};
  const double s = std::min(free / 44, 1.0);
  return {s, {bandStart + (free - 44 * s) / 2, height - 44 * s}};
}

}  // namespace ios
