// The rounded-clip walk. Under a clip that is not a rectangle Cairo draws every fill, stroke, glyph
// run and image through a coverage mask of the clip (text glyph by glyph into one mask first), a
// rounded card's content at twice the cost. So a drawing whose touched whole pixels lie inside
// every such clip is drawn under the clip's rectangles only, and a rectangle's fill that covers
// such a clip fills the clip's shape. Its pictures are not Cairo's own under the rounded clip (thin
// fills and strokes, a few glyph edges: those of the same drawing without the clip), so it stays
// whatever it saves (docs/benchmarks.md "What each pixel path saves").
//
// Beside it, what the other pixel work asks of a clip: whether it is one rectangle, a convex
// polygon inside it, the box its inside covers, whether it leaves a box's pixels whole.

#include "ui/raster/pixels/clips.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/raster/cairo_terms.h"
#include "ui/raster/pixels/shortcuts.h"

namespace ui::raster::pixels {
namespace {

// The device box of a path's points (a rectangle's own box).
std::array<double, 4> pointBounds(const cairo_path_t* path) {
  std::array<double, 4> b{1e300, 1e300, -1e300, -1e300};
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    for (int k = 1; k < path->data[i].header.length; ++k) {
      const auto& p = path->data[i + k].point;
      b = {std::min(b[0], p.x), std::min(b[1], p.y), std::max(b[2], p.x), std::max(b[3], p.y)};
    }
  }
  return b;
}

// A convex polygon inside a path that is one closed convex shape: its points, the curves'
// taken at even steps, lie on the outline, so each side lies inside (a convex curve bulges
// out past its chords). Empty when the path is anything else.
std::vector<std::pair<double, double>> convexInside(const cairo_path_t* path) {
  std::vector<std::pair<double, double>> pts;
  bool closed = false;
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t& d = path->data[i];
    const auto* p = &path->data[i + 1];
    switch (d.header.type) {
      case CAIRO_PATH_MOVE_TO:
        if (!pts.empty() && !closed) return {};  // a second shape, or an open one
        if (closed && i + d.header.length < path->num_data) return {};
        if (pts.empty()) pts.emplace_back(p[0].point.x, p[0].point.y);
        break;
      case CAIRO_PATH_LINE_TO:
        if (closed) return {};
        pts.emplace_back(p[0].point.x, p[0].point.y);
        break;
      case CAIRO_PATH_CURVE_TO: {
        if (closed || pts.empty()) return {};
        const auto [x0, y0] = pts.back();
        constexpr int kSteps = 16;
        for (int k = 1; k <= kSteps; ++k) {
          const double t = double(k) / kSteps, u = 1 - t;
          const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
          pts.emplace_back(a * x0 + b * p[0].point.x + c * p[1].point.x + e * p[2].point.x,
                           a * y0 + b * p[0].point.y + c * p[1].point.y + e * p[2].point.y);
        }
        break;
      }
      case CAIRO_PATH_CLOSE_PATH: closed = true; break;
    }
  }
  // Repeated points (a corner of no radius, the closing point) say nothing of the turn.
  std::vector<std::pair<double, double>> out;
  for (const auto& q : pts) {
    if (out.empty() || std::hypot(q.first - out.back().first, q.second - out.back().second) > 1e-9) out.push_back(q);
  }
  while (out.size() > 1 && std::hypot(out.front().first - out.back().first, out.front().second - out.back().second) <= 1e-9) {
    out.pop_back();
  }
  if (out.size() < 3) return {};
  // Convex: every turn one way, and once round.
  double sign = 0, area = 0, turned = 0;
  const size_t n = out.size();
  for (size_t k = 0; k < n; ++k) {
    const auto& a = out[k];
    const auto& b = out[(k + 1) % n];
    const auto& c = out[(k + 2) % n];
    const double ux = b.first - a.first, uy = b.second - a.second, vx = c.first - b.first, vy = c.second - b.second;
    const double turn = ux * vy - uy * vx;
    area += a.first * b.second - b.first * a.second;
    turned += std::atan2(turn, ux * vx + uy * vy);
    if (std::abs(turn) < 1e-12) continue;
    if (sign == 0) sign = turn;
    if ((turn > 0) != (sign > 0)) return {};
  }
  if (sign == 0 || std::abs(std::abs(turned) - 2 * std::numbers::pi) > 1e-6) return {};
  if (area < 0) std::reverse(out.begin(), out.end());
  return out;
}

// The device rectangle a clip path is, when it is one axis-aligned rectangle.
std::optional<std::array<double, 4>> rectangleOf(const cairo_path_t* path) {
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t& d = path->data[i];
    switch (d.header.type) {
      case CAIRO_PATH_MOVE_TO:
        if (!pts.empty() && i + d.header.length < path->num_data) return std::nullopt;  // a second shape
        if (pts.empty()) pts.emplace_back(path->data[i + 1].point.x, path->data[i + 1].point.y);
        break;
      case CAIRO_PATH_LINE_TO: pts.emplace_back(path->data[i + 1].point.x, path->data[i + 1].point.y); break;
      case CAIRO_PATH_CURVE_TO: return std::nullopt;
      case CAIRO_PATH_CLOSE_PATH: break;
    }
  }
  if (pts.size() == 5 && pts[4] == pts[0]) pts.pop_back();
  if (pts.size() != 4) return std::nullopt;
  const bool alongX = pts[0].second == pts[1].second && pts[1].first == pts[2].first &&
                      pts[2].second == pts[3].second && pts[3].first == pts[0].first;
  const bool alongY = pts[0].first == pts[1].first && pts[1].second == pts[2].second &&
                      pts[2].first == pts[3].first && pts[3].second == pts[0].second;
  if (!alongX && !alongY) return std::nullopt;
  return std::array<double, 4>{std::min(pts[0].first, pts[2].first), std::min(pts[0].second, pts[2].second),
                               std::max(pts[0].first, pts[2].first), std::max(pts[0].second, pts[2].second)};
}

// Whether every point of the device box lies inside `poly` (convex, as `convexInside` gives
// it) by `margin` or more: its four corners do. Inside lies to the left of each side as
// the points run (a positive area).
bool holds(const std::vector<std::pair<double, double>>& poly, double x1, double y1, double x2, double y2,
                  double margin) {
  const size_t n = poly.size();
  for (size_t k = 0; k < n; ++k) {
    const auto& [ax, ay] = poly[k];
    const auto& [bx, by] = poly[(k + 1) % n];
    const double len = std::hypot(bx - ax, by - ay);
    for (auto [x, y] : {std::pair{x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}}) {
      if (((bx - ax) * (y - ay) - (by - ay) * (x - ax)) < margin * len) return false;
    }
  }
  return true;
}

}  // namespace

Clip Clip::of(cairo_path_t* path, cairo_fill_rule_t rule) {
  Clip clip{path, rule};
  clip.rectangle = rectangleOf(path).has_value();
  if (!clip.rectangle) clip.inside = convexInside(path);
  clip.bounds = pointBounds(path);
  return clip;
}

void applyClip(cairo_t* c, const Clip& clip) {
  cairo_new_path(c);
  cairo_append_path(c, clip.path);
  cairo_set_fill_rule(c, clip.rule);
  cairo_clip(c);
}

bool anyRoundedClip(const std::vector<Clip>& clips) {
  return on(Shortcut::roundedClips) && std::any_of(clips.begin(), clips.end(), [](const Clip& c) { return !c.rectangle; });
}

// Narrows the clip, until the caller's cairo_restore, for a drawing that touches only pixels
// within `box` (user space). A clip that is not a rectangle costs: Cairo draws under it
// through a coverage mask of the clip (text glyph by glyph into one mask first), a rounded
// card's content at twice the cost. So such a clip that covers every pixel the drawing
// touches is dropped: it changes none of them. And when the drawing fills `box` wholly
// (`fills`: a rectangle, axis-aligned) and covers such a clip, what shows is that clip's
// shape filled: that clip is given back, dropped too, for the caller to fill instead. Only
// for drawing that its clip bounds. Glyphs and images (`composited`) only where the clip's
// rectangles leave each pixel they touch whole or out: under the rectangles alone Cairo
// composites them whole across a rectangle's edge between pixels, which it cuts through the
// clip's mask.
const Clip* narrowClips(cairo_t* cr, const std::vector<Clip>& clips, const Rect& box, bool fills, bool composited) {
  if (!anyRoundedClip(clips) || !finiteRect(box)) return nullptr;
  double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
  for (auto [x, y] : {std::pair{box.left, box.top}, {box.right, box.top}, {box.left, box.bottom}, {box.right, box.bottom}}) {
    cairo_user_to_device(cr, &x, &y);
    x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
  }
  if (composited) {
    // An edge between pixels cuts the pixel it lies in; the drawing touches [floor, ceil).
    auto cuts = [](double edge, double lo, double hi) {
      constexpr double kEdge = 1e-6;
      return std::abs(edge - std::round(edge)) > kEdge && std::floor(edge) >= std::floor(lo) && std::floor(edge) < std::ceil(hi);
    };
    for (const Clip& c : clips) {
      if (c.rectangle && (cuts(c.bounds[0], x1, x2) || cuts(c.bounds[2], x1, x2) || cuts(c.bounds[1], y1, y2) ||
                          cuts(c.bounds[3], y1, y2))) {
        return nullptr;
      }
    }
  }
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  fills = fills && m.xy == 0 && m.yx == 0;
  // The drawing touches only the whole pixels its box reaches into (anti-aliasing spreads no
  // further). Cairo follows a curve to a tenth of a pixel (its tolerance here) inside it, and
  // `inside` lies inside it too: those pixels lie wholly inside the clip as Cairo draws it
  // when they lie inside `inside` by a little more.
  constexpr double kMargin = 0.11;
  std::vector<bool> dropped(clips.size(), false);
  const Clip* outline = nullptr;
  bool any = false;
  for (size_t k = 0; k < clips.size(); ++k) {
    const Clip& c = clips[k];
    if (c.rectangle) continue;
    if (!c.inside.empty() && holds(c.inside, std::floor(x1), std::floor(y1), std::ceil(x2), std::ceil(y2), kMargin)) {
      dropped[k] = any = true;
    } else if (fills && !outline && c.bounds[0] - 1 >= x1 && c.bounds[1] - 1 >= y1 && c.bounds[2] + 1 <= x2 &&
               c.bounds[3] + 1 <= y2) {
      // Every pixel the clip reaches lies wholly inside the fill.
      outline = &c;
      dropped[k] = any = true;
    }
  }
  if (!any) return nullptr;
  const cairo_fill_rule_t rule = cairo_get_fill_rule(cr);
  cairo_identity_matrix(cr);
  cairo_reset_clip(cr);
  for (size_t k = 0; k < clips.size(); ++k) {
    if (!dropped[k]) applyClip(cr, clips[k]);
  }
  cairo_set_matrix(cr, &m);
  cairo_set_fill_rule(cr, rule);
  cairo_new_path(cr);
  return outline;
}

// A plain or gradient fill of a rectangle that covers a rounded clip: that clip's shape filled
// under the other clips, as `narrowClips` finds it. False when it does not apply.
bool fillRectAsClip(cairo_t* cr, const std::vector<Clip>& clips, const Rect& r, const Paint& paint) {
  if (!anyRoundedClip(clips) || !finiteRect(r) || paint.style != PaintingStyle::fill ||
      paint.maskBlurSigma > 0 || !paint.isAntiAlias) {
    return false;
  }
  const cairo_operator_t op = operatorOf(paint.blendMode);
  if (unbounded(op)) return false;
  cairo_save(cr);
  const Clip* outline = narrowClips(cr, clips, r, true);
  if (!outline) {
    cairo_restore(cr);
    return false;
  }
  cairo_set_operator(cr, op);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  setSource(cr, paint);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  cairo_append_path(cr, outline->path);
  cairo_set_fill_rule(cr, outline->rule);
  cairo_fill(cr);
  cairo_restore(cr);
  return true;
}

// Whether a clip that is not a rectangle leaves each pixel of the device box
// [x1, x2) × [y1, y2) whole or out: none of its pieces (within their points' bounds)
// reaches into the box.
bool leavesWhole(const Clip& clip, double x1, double y1, double x2, double y2) {
  double px = 0, py = 0, sx = 0, sy = 0;
  for (int i = 0; i < clip.path->num_data; i += clip.path->data[i].header.length) {
    const cairo_path_data_t& d = clip.path->data[i];
    double loX = px, hiX = px, loY = py, hiY = py;
    auto take = [&](double x, double y) {
      loX = std::min(loX, x), hiX = std::max(hiX, x), loY = std::min(loY, y), hiY = std::max(hiY, y);
    };
    switch (d.header.type) {
      case CAIRO_PATH_MOVE_TO:
        px = sx = clip.path->data[i + 1].point.x, py = sy = clip.path->data[i + 1].point.y;
        continue;
      case CAIRO_PATH_LINE_TO: take(clip.path->data[i + 1].point.x, clip.path->data[i + 1].point.y); break;
      case CAIRO_PATH_CURVE_TO:
        for (int k = 1; k <= 3; ++k) take(clip.path->data[i + k].point.x, clip.path->data[i + k].point.y);
        break;
      case CAIRO_PATH_CLOSE_PATH: take(sx, sy); break;
    }
    if (hiX >= x1 - 1 && loX <= x2 + 1 && hiY >= y1 - 1 && loY <= y2 + 1) return false;
    if (d.header.type == CAIRO_PATH_CLOSE_PATH) {
      px = sx, py = sy;
    } else {
      px = clip.path->data[i + d.header.length - 1].point.x, py = clip.path->data[i + d.header.length - 1].point.y;
    }
  }
  return true;
}

// The device box inside which a clip that is not a rectangle covers every point: a single
// closed shape whose only pieces that reach between two rows are two vertical lines (a
// rounded box), the box between those lines over the rows they share. Nothing otherwise.
std::optional<std::array<double, 4>> interiorOf(const Clip& clip) {
  struct Piece {
    double x1, y1, x2, y2;  // its points' bounds
    bool vertical;
  };
  std::vector<Piece> pieces;
  double px = 0, py = 0, sx = 0, sy = 0;
  int shapes = 0;
  bool moved = false;  // a shape starts at its first piece (Cairo moves to a closed shape's start after it)
  for (int i = 0; i < clip.path->num_data; i += clip.path->data[i].header.length) {
    const cairo_path_data_t& d = clip.path->data[i];
    Piece piece{px, py, px, py, false};
    auto take = [&](double x, double y) {
      piece.x1 = std::min(piece.x1, x), piece.x2 = std::max(piece.x2, x);
      piece.y1 = std::min(piece.y1, y), piece.y2 = std::max(piece.y2, y);
    };
    if (d.header.type != CAIRO_PATH_MOVE_TO && moved) {
      moved = false;
      if (++shapes > 1) return std::nullopt;
    }
    switch (d.header.type) {
      case CAIRO_PATH_MOVE_TO:
        moved = true;
        px = sx = clip.path->data[i + 1].point.x, py = sy = clip.path->data[i + 1].point.y;
        continue;
      case CAIRO_PATH_LINE_TO:
        take(clip.path->data[i + 1].point.x, clip.path->data[i + 1].point.y);
        piece.vertical = clip.path->data[i + 1].point.x == px;
        px = clip.path->data[i + 1].point.x, py = clip.path->data[i + 1].point.y;
        break;
      case CAIRO_PATH_CURVE_TO:
        for (int k = 1; k <= 3; ++k) take(clip.path->data[i + k].point.x, clip.path->data[i + k].point.y);
        px = clip.path->data[i + 3].point.x, py = clip.path->data[i + 3].point.y;
        break;
      case CAIRO_PATH_CLOSE_PATH:
        take(sx, sy);
        piece.vertical = sx == px;
        px = sx, py = sy;
        break;
    }
    if (piece.y2 > piece.y1) pieces.push_back(piece);
  }
  std::vector<const Piece*> sides;
  for (const Piece& piece : pieces)
    if (piece.vertical) sides.push_back(&piece);
  if (sides.size() != 2) return std::nullopt;
  const double top = std::max(sides[0]->y1, sides[1]->y1), bottom = std::min(sides[0]->y2, sides[1]->y2);
  const double left = std::min(sides[0]->x1, sides[1]->x1), right = std::max(sides[0]->x1, sides[1]->x1);
  if (!(bottom > top) || !(right > left)) return std::nullopt;
  for (const Piece& piece : pieces) {
    if (!piece.vertical && piece.y2 > top && piece.y1 < bottom) return std::nullopt;
  }
  return std::array<double, 4>{left, top, right, bottom};
}

}  // namespace ui::raster::pixels
