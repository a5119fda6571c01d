/*
 * Draws a globe that rests on Makkah, then turns to show a user's place and the great-circle line
 * joining the two. Scene::frame turns the idle, moment and spin values into one GlobeFrame, and
 * both painters call it with the same inputs, so the rings stay on the globe's Makkah marker. The
 * land outline is decoded once into radians, sines and cosines and projected anew at each paint.
 * Values recorded at hand-off set the longitude from which the turn towards the route starts.
 */
#include "tessarin/screens/onboarding_v9/components/onboarding_makkah_globe_v9.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/curves.h"
#include "ui/painting/text_layout.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"

// Raw bytes with their length beside them. The length bounds the read, so no terminator is relied
// on.
extern "C" const unsigned char zandrel_land_outline[];
extern "C" const unsigned long zandrel_land_outline_size;

namespace tessarin {

namespace onboarding_v9 {

namespace {

constexpr double kPi = std::numbers::pi;
double rad(double d) { return d * kPi / 180; }
double deg(double r) { return r * 180 / kPi; }

}  // namespace

// Gives a unit vector: x points to 0°, 0°, y to 90° east on the equator and z to the north pole.
// Latitude 0, longitude 90 gives (0, 1, 0).
GlobeVec GlobeVec::fromLatLon(double latDegrees, double lonDegrees) {
  const double la = rad(latDegrees), lo = rad(lonDegrees);
  return {std::cos(la) * std::cos(lo), std::cos(la) * std::sin(lo), std::sin(la)};
}

// Measures z against the horizontal length, so the result does not depend on the vector's length
// and needs no clamp near the poles.
double GlobeVec::lat() const { return deg(std::atan2(z, std::sqrt(x * x + y * y))); }
double GlobeVec::lon() const { return deg(std::atan2(y, x)); }

// Moves along the great circle from this point at t = 0 to b at t = 1. Both must be unit vectors,
// since the dot product is taken as the cosine of the angle between them. For points 90° apart, t
// = 0.5 weighs each by sin 45° / sin 90°, about 0.707.
GlobeVec GlobeVec::slerp(const GlobeVec& b, double t) const {
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
  const double d = std::clamp(dot(b), -1.0, 1.0);
  if (1 + d < 1e-9) {
    // Antipodes: every great circle joins them. Take the meridian through this point, going
    // north: the point turned by t × 180° towards its local north.
    const double la = rad(lat()), lo = rad(lon());
    // The unit tangent pointing north at this point. From 0°, 0° it is (0, 0, 1), so t = 0.5 lands
    // on the north pole.
    const GlobeVec north{-std::sin(la) * std::cos(lo), -std::sin(la) * std::sin(lo), std::cos(la)};
    const double c = std::cos(t * kPi), s = std::sin(t * kPi);
    return {x * c + north.x * s, y * c + north.y * s, z * c + north.z * s};
  }
  const double w = std::acos(d);
  // For equal points sin(w) is 0 and the weights below would divide by it.
  if (w < 1e-9) return *this;
  const double sa = std::sin((1 - t) * w) / std::sin(w), sb = std::sin(t * w) / std::sin(w);
  return {sa * x + sb * b.x, sa * y + sb * b.y, sa * z + sb * b.z};
}

const GlobeVec& makkahVecV9() {
  static const GlobeVec v = GlobeVec::fromLatLon(kMakkahLatV9, kMakkahLonV9);
  return v;
}

// Rings are split by '|' and numbers by ','. The numbers go in pairs, longitude then latitude, in
// tenths of a degree, each pair a step from the one before. "100,200,10,-10" gives 10° E 20° N,
// then 11° E 19° N.
std::vector<LandRing> decodeLandRings(std::string_view packed) {
  std::vector<LandRing> rings;
  size_t at = 0;
  // Runs at the very end of the text too. The empty ring after a trailing bar, or from empty
  // input, has no points and is dropped below.
  while (at <= packed.size()) {
    const size_t bar = std::min(packed.find('|', at), packed.size());
    const std::string_view ring = packed.substr(at, bar - at);
    std::vector<long> numbers;
    for (size_t i = 0; i < ring.size();) {
      const size_t comma = std::min(ring.find(',', i), ring.size());
      // A field that does not parse leaves v at 0, so it counts as no movement and the pairs after
      // it stay in step.
      long v = 0;
      std::from_chars(ring.data() + i, ring.data() + comma, v);
      numbers.push_back(v);
      i = comma + 1;
    }
    LandRing r;
    // The sums restart with each ring, so a ring's first pair is its absolute position.
    long lon = 0, lat = 0;
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) {  // an unpaired last number is ignored
      lon += numbers[i];
      lat += numbers[i + 1];
      r.lon.push_back(rad(lon / 10.0));
      // Latitude is kept as sine and cosine because the land projection needs nothing else of it;
      // that spares two trigonometric calls per point at each paint.
      r.sinLat.push_back(std::sin(rad(lat / 10.0)));
      r.cosLat.push_back(std::cos(rad(lat / 10.0)));
    }
    if (!r.lon.empty()) rings.push_back(std::move(r));
    at = bar + 1;
  }
  return rings;
}

// Decoded at the first call and kept for the life of the program, so the reference stays valid.
const std::vector<LandRing>& landRings() {
  static const std::vector<LandRing> rings =
      decodeLandRings(std::string_view(reinterpret_cast<const char*>(zandrel_land_outline), zandrel_land_outline_size));
  return rings;
}

// Orthographic projection. On the unit sphere x points right, y up and z to the viewer, so z >= 0
// is the visible half. The view point itself gives x = y = 0 and z = 1 and lands on the centre.
// Screen y grows downwards, hence the minus sign.
GlobeFrame::Projected GlobeFrame::project(double latDegrees, double lonDegrees) const {
  const double p = rad(latDegrees), dl = rad(lonDegrees - viewLon), pv = rad(viewLat);
  const double x = std::cos(p) * std::sin(dl);
  const double y = std::cos(pv) * std::sin(p) - std::sin(pv) * std::cos(p) * std::cos(dl);
  const double z = std::sin(pv) * std::sin(p) + std::cos(pv) * std::cos(p) * std::cos(dl);
  return {center + ui::Offset{x * radius, -y * radius}, x, y, z};
}

}  // namespace onboarding_v9

using onboarding_v9::GlobeFrame;
using onboarding_v9::GlobeVec;

MakkahRouteV9::MakkahRouteV9(double lat, double lng) : lat(lat), lng(lng), vec(GlobeVec::fromLatLon(lat, lng)) {}

const GlobeVec& MakkahRouteV9::mid() const {
  // Worked out at the first request and kept: frame() asks for it at each paint while the route
  // stays the same.
  if (!mid_) mid_ = vec.slerp(onboarding_v9::makkahVecV9(), 0.5);
  return *mid_;
}

int MakkahRouteV9::distanceKm() const {
  // The angle times the earth's radius of 6371 km, rounded to tens. 0.2 radians is 1274.2 km and
  // gives 1270; under 5 km gives 0.
  return int(std::round(std::acos(std::clamp(vec.dot(onboarding_v9::makkahVecV9()), -1.0, 1.0)) * 6371 / 10)) * 10;
}

// The direction in which the great circle leaves the user's place, clockwise from north, from 0 to
// 359.
int MakkahRouteV9::bearingDegrees() const {
  const double r = std::numbers::pi / 180;
  const double p1 = lat * r, p2 = onboarding_v9::kMakkahLatV9 * r, dl = (onboarding_v9::kMakkahLonV9 - lng) * r;
  const double theta = std::atan2(std::sin(dl) * std::cos(p2), std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl)) / r;
  // Rounding can reach 360, so the remainder is taken again: -0.3° becomes 359.7, rounds to 360
  // and ends as 0.
  return int(std::round(std::fmod(theta + 360, 360))) % 360;
}

namespace {

constexpr double kRestLat = 3.4225;  // Makkah 18° above the centre
// The least depth z at which a marker is drawn. Its arcsine is about 2.9°, so a marker disappears
// that far before its point reaches the limb.
constexpr double kMarkerLimb = 0.0508;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Brings an angle into -180 up to, but not including, 180: 350 gives 890, then 170, then -10. The
// negative case covers x below -540, where fmod keeps the sign.
double wrapDegrees(double x) {
  const double m = std::fmod(x + 540, 360);
  return (m < 0 ? m + 360 : m) - 180;
}
// Overshoots 1 on the way.
double easeOutBack(double x) { return 1 + 2.70158 * std::pow(x - 1, 3) + 1.70158 * std::pow(x - 1, 2); }

// Chooses the radius that puts the outer of the two visible ends 40 units from the side of the
// box, held between 150 and 250 units. With u = 1 and a width of 390, an end at x = 0.8 gives 155
// / 0.8, about 194; at 0.5 the result of 310 is cut to 250.
double framedRadius(const MakkahRouteV9& route, double viewLat, double viewLon, ui::Size size, double u) {
  GlobeFrame probe{.radius = 1, .viewLat = viewLat, .viewLon = viewLon};
  double c = 0;
  for (const auto& p : {probe.project(route.lat, route.lng), probe.project(onboarding_v9::kMakkahLatV9, onboarding_v9::kMakkahLonV9)})
    if (p.z >= 0) c = std::max(c, std::abs(p.x));
  // Both ends are hidden or on the vertical middle line, so width sets no limit and the division
  // below would be by zero.
  if (c == 0) return 250 * u;
  return std::clamp((size.width / 2 - 40 * u) / c, 150 * u, 250 * u);
}

}  // namespace

GlobeFrame OnboardingMakkahGlobeV9::Scene::frame(ui::Size size, double idle, double moment, double spin) const {
  // All lengths scale with the height, with 400 units to the box. The globe spans 20 to 520 units,
  // so its lower part runs past the bottom edge.
  const double u = size.height / 400;
  GlobeFrame f{.center = {size.width / 2, 270 * u}, .radius = 250 * u, .unit = u, .viewLat = kRestLat};
  if (!route) {
    const double sway = reduceMotion ? 0 : 3 * std::sin(2 * std::numbers::pi * idle);
    f.viewLon = onboarding_v9::kMakkahLonV9 - sway - 360 * spin;
    // The rings repeat every 4.32, and 21.6 is five of those, so the idle value can wrap from 1 to
    // 0 without a jump in them.
    f.pulse = reduceMotion ? 0 : 21.6 * idle;
    return f;
  }
  // Stretches the moment to a scale of 0 to 4. The view turns from 0 to 1.6, the user's marker
  // pops from 1.4 to 2.0 and the line grows from 1.9 to 3.3, so the stages overlap slightly.
  const double tau = 4 * moment;
  const double l = ui::Curves::easeInOutCubic->transform(clamp01(tau / 1.6));
  f.line = ui::Curves::easeInOutCubic->transform(clamp01((tau - 1.9) / 1.4));
  f.pop = tau <= 1.4 ? 0 : easeOutBack(clamp01((tau - 1.4) / 0.6));
  // Looks 28° south of the route's midpoint, which lifts the route above the globe's centre and
  // into the part the box shows.
  const double targetLat = route->mid().lat() - 28, targetLon = route->mid().lon();
  // The idle formula with its hand-off values. With motion on, the first reveal frame therefore
  // matches the last idle one.
  const double startLon = onboarding_v9::kMakkahLonV9 - swayAtHandoff.value_or(0) - 360 * spinAtHandoff;
  f.viewLat = kRestLat + (targetLat - kRestLat) * l;
  f.viewLon = startLon + wrapDegrees(targetLon - startLon) * l;  // the short way round
  f.radius = 250 * u + (framedRadius(*route, targetLat, targetLon, size, u) - 250 * u) * l;
  // The rings wait until the line has arrived. Until then pulse stays unset and RingsPainter draws
  // nothing.
  if (f.line >= 1) {
    const double since = idle - idleAtHandoff;
    // Taking the floor keeps the count running when idle wraps: a hand-off at 0.7 and idle now at
    // 0.1 give -0.6, which becomes 0.4 of a cycle.
    f.pulse = reduceMotion ? 0 : 21.6 * (since - std::floor(since)) - 3.3;
  }
  return f;
}

namespace {

using Scene = OnboardingMakkahGlobeV9::Scene;

struct Labels {
  std::string makkah;
  std::optional<std::string> place;
  ui::TextDirection direction = ui::TextDirection::ltr;
  bool operator==(const Labels&) const = default;
};

bool sameScene(const Scene& a, const Scene& b) {
  return a.route == b.route && a.reduceMotion == b.reduceMotion && a.idleAtHandoff == b.idleAtHandoff &&
         a.spinAtHandoff == b.spinAtHandoff && a.swayAtHandoff == b.swayAtHandoff;
}

// Animations may be absent. A missing one reads as 0, so a still globe can be drawn without
// controllers.
struct Controllers {
  ui::AnimationPtr<double> idle, moment, spin;
  double idleValue() const { return idle ? idle->value() : 0; }
  double momentValue() const { return moment ? moment->value() : 0; }
  double spinValue() const { return spin ? spin->value() : 0; }
};

ui::Listenable listening(std::initializer_list<ui::AnimationPtr<double>> as) {
  std::vector<ui::Listenable> parts;
  for (const auto& a : as)
    if (a) parts.push_back(ui::Listenable(a));
  return ui::Listenable::merge(std::move(parts));
}

// Where a line between a visible and a hidden point meets the limb.
ui::Offset limbPoint(const GlobeFrame& f, double x, double y) {
  const double len = std::hypot(x, y);
  // The crossing falls on the centre of the disc and has no direction, so the top of the limb is
  // taken rather than dividing by zero.
  if (len < 1e-9) {
    x = 0;
    y = 1;
  } else {
    x /= len;
    y /= len;
  }
  return f.center + ui::Offset{x * f.radius, -y * f.radius};
}

// Paints the sea, grid, land, rim, line and markers in that order, each over the last. It holds
// animation handles and not values, so one painter serves successive frames and reads the current
// values at each paint.
class GlobePainter final : public ui::CustomPainter {
 public:
  GlobePainter(Scene scene, Labels labels, Controllers c, ui::Listenable repaint)
      : CustomPainter(std::move(repaint)), scene(std::move(scene)), labels(std::move(labels)), c(std::move(c)) {}
  Scene scene;
  Labels labels;
  Controllers c;

  void paint(ui::Canvas& canvas, ui::Size size) const override {
    const GlobeFrame f = scene.frame(size, c.idleValue(), c.momentValue(), c.spinValue());
    canvas.save();
    canvas.clipRect(ui::Rect::fromLTWH(0, 0, size.width, size.height));
    canvas.drawCircle(f.center, f.radius, ui::Paint::fill(ZandrelColor::oceanNavy));
    canvas.save();
    // Keeps the grid and the land within the disc. The clip is lifted before the rim is stroked,
    // or the outer half of that stroke would be cut off.
    ui::Path disc;
    disc.addOval(ui::Rect::fromCircle(f.center, f.radius));
    canvas.clipPath(disc);
    canvas.drawPath(graticule(f), ui::Paint::stroke(ui::Colors::white.withAlpha(0x12), 1));
    canvas.drawPath(land(f), ui::Paint::fill(ZandrelColor::slateBlue));
    canvas.restore();
    canvas.drawCircle(f.center, f.radius, ui::Paint::stroke(ui::Colors::white.withAlpha(0x59), 1.2 * f.unit));
    if (scene.route) {
      // Drawn ahead of the markers, which then cover the line's ends.
      if (f.line > 0) drawLine(canvas, f);
      const auto user = f.project(scene.route->lat, scene.route->lng);
      if (user.z >= kMarkerLimb) drawMarker(canvas, f, user.at, ui::Colors::white, labels.place.value_or(""), -24, f.pop, 7);
    }
    const auto makkah = f.project(onboarding_v9::kMakkahLatV9, onboarding_v9::kMakkahLonV9);
    if (makkah.z >= kMarkerLimb) drawMarker(canvas, f, makkah.at, ZandrelColor::coral, labels.makkah, 34, 1, 8);
    canvas.restore();
  }

  // Leaves the animation values out: repaints for those come from the listenable given to the
  // constructor. This compares what a rebuild can change.
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    const auto* o = dynamic_cast<const GlobePainter*>(&old);
    return !o || !sameScene(o->scene, scene) || o->labels != labels;
  }

 private:
  static ui::Path graticule(const GlobeFrame& f) {
    // The grid in degrees does not depend on the view, so it is built once and just projected at
    // each paint.
    static const std::vector<std::vector<std::pair<double, double>>> lines = [] {
      std::vector<std::vector<std::pair<double, double>>> out;
      // These meridians stop at 80° north and south (-80 + 2.5 × 64 = 80). The next loop takes
      // four of them on to the poles, so the lines do not crowd there.
      for (int lon = -180; lon < 180; lon += 20) {
        std::vector<std::pair<double, double>> l;
        for (int i = 0; i <= 64; ++i) l.emplace_back(-80 + 2.5 * i, lon);
        out.push_back(std::move(l));
      }
      for (int lon : {-180, -90, 0, 90}) {
        for (double from : {-90.0, 80.0}) {
          std::vector<std::pair<double, double>> l;
          for (int i = 0; i <= 4; ++i) l.emplace_back(from + 2.5 * i, lon);
          out.push_back(std::move(l));
        }
      }
      for (int lat = -80; lat <= 80; lat += 20) {
        std::vector<std::pair<double, double>> l;
        for (int i = 0; i <= 144; ++i) l.emplace_back(lat, -180 + 2.5 * i);
        out.push_back(std::move(l));
      }
      return out;
    }();
    ui::Path path;
    for (const auto& line : lines) {
      // True while the path ends at a visible point that the next one can join. It starts false
      // for each line, so separate lines are not connected.
      bool down = false;
      std::optional<GlobeFrame::Projected> prev;
      for (const auto& [lat, lon] : line) {
        const auto p = f.project(lat, lon);
        const bool visible = p.z >= 0;
        if (prev && (prev->z >= 0) != visible) {
          // The depth changes sign between the two points, and t is where it reaches 0: depths of
          // 0.2 and -0.1 give t = 2/3. limbPoint then moves the interpolated point out to the rim,
          // so the line ends on it exactly.
          const double t = prev->z / (prev->z - p.z);
          const ui::Offset limb = limbPoint(f, prev->x + (p.x - prev->x) * t, prev->y + (p.y - prev->y) * t);
          if (visible) {
            path.moveTo(limb.dx, limb.dy);
            down = true;
          } else {
            if (down) path.lineTo(limb.dx, limb.dy);
            down = false;
          }
        }
        if (visible) {
          if (down) path.lineTo(p.at.dx, p.at.dy);
          else path.moveTo(p.at.dx, p.at.dy);
          down = true;
        }
        prev = p;
      }
    }
    return path;
  }

  // The same projection as GlobeFrame::project, written out to use the stored sines and cosines
  // and to take the view's own just once per paint.
  static ui::Path land(const GlobeFrame& f) {
    const double sv = std::sin(f.viewLat * std::numbers::pi / 180), cv = std::cos(f.viewLat * std::numbers::pi / 180);
    const double lv = f.viewLon * std::numbers::pi / 180;
    ui::Path path;
    std::vector<GlobeFrame::Projected> pts;
    for (const auto& ring : onboarding_v9::landRings()) {
      const size_t n = ring.lon.size();
      pts.resize(n);
      // n stands for "no visible point yet". Starting the walk at a visible point means a ring
      // leaves the visible side before it can come back, so exit is set when the limb has to be
      // followed.
      size_t first = n;
      for (size_t i = 0; i < n; ++i) {
        const double dl = ring.lon[i] - lv, cd = std::cos(dl);
        const double x = ring.cosLat[i] * std::sin(dl);
        const double y = cv * ring.sinLat[i] - sv * ring.cosLat[i] * cd;
        const double z = sv * ring.sinLat[i] + cv * ring.cosLat[i] * cd;
        pts[i] = {f.center + ui::Offset{x * f.radius, -y * f.radius}, x, y, z};
        if (first == n && z >= 0) first = i;
      }
      if (first == n) continue;
      path.moveTo(pts[first].at.dx, pts[first].at.dy);
      std::optional<double> exit;
      // Runs to n so that the edge from the last point back to the first is checked for a crossing
      // too.
      for (size_t k = 1; k <= n; ++k) {
        const auto& P = pts[(first + k - 1) % n];
        const auto& Q = pts[(first + k) % n];
        const bool pv = P.z >= 0, qv = Q.z >= 0;
        if (pv != qv) {
          const double t = P.z / (P.z - Q.z);
          // The crossing kept as an angle around the disc, since the hidden stretch is replaced by
          // an arc of the limb.
          const double alpha = std::atan2(P.y + (Q.y - P.y) * t, P.x + (Q.x - P.x) * t);
          auto at = [&](double a) { return f.center + ui::Offset{std::cos(a) * f.radius, -std::sin(a) * f.radius}; };
          if (!qv) {
            const ui::Offset p = at(alpha);
            path.lineTo(p.dx, p.dy);
            exit = alpha;
          } else {
            // Follow the limb from where the ring left to where it comes back, in steps of at most 5°.
            const double beta = exit.value_or(alpha);
            // Takes the shorter way round: leaving at 170° and returning at -170° gives +20°, not
            // -340°. A straight chord instead of the arc would cut the land off inside the rim.
            double delta = std::remainder(alpha - beta, 2 * std::numbers::pi);
            const int steps = int(std::ceil(std::abs(delta) / (5 * std::numbers::pi / 180)));
            for (int s = 1; s <= steps; ++s) {
              const ui::Offset p = at(beta + delta * s / steps);
              path.lineTo(p.dx, p.dy);
            }
          }
        }
        // The starting point is already in the path from moveTo, so it is not added again; close()
        // joins up the outline.
        if (qv && (first + k) % n != first) path.lineTo(Q.at.dx, Q.at.dy);
      }
      path.close();
    }
    return path;
  }

  void drawLine(ui::Canvas& canvas, const GlobeFrame& f) const {
    ui::Path path;
    bool down = false;
    // 49 samples over the part drawn so far: at line = 0.5 they run from the user's place to
    // halfway. Visibility is judged on the surface point, before it is lifted by up to a tenth of
    // its distance from the centre.
    for (int i = 0; i <= 48; ++i) {
      const double t = f.line * i / 48;
      const GlobeVec v = scene.route->vec.slerp(onboarding_v9::makkahVecV9(), t);
      const auto p = f.project(v.lat(), v.lon());
      if (p.z < 0) {
        // A hidden sample lifts the pen, so the next visible one starts a new piece instead of a
        // stroke across the globe.
        down = false;
        continue;
      }
      // The arc rises above the surface, highest halfway.
      const ui::Offset at = f.center + (p.at - f.center) * (1 + 0.1 * std::sin(std::numbers::pi * t));
      if (down) path.lineTo(at.dx, at.dy);
      else path.moveTo(at.dx, at.dy);
      down = true;
    }
    ui::Paint paint = ui::Paint::stroke(ZandrelColor::coral, 2.5 * f.unit);
    paint.strokeCap = ui::StrokeCap::round;
    paint.strokeJoin = ui::StrokeJoin::round;
    canvas.drawPath(path, paint);
  }

  // Sizes are in frame units: r is the dot's radius, dy the label's baseline below the point, or
  // above it when negative, and k the pop scale. The halo is 2.6 times the dot, 20.8 units for
  // Makkah's 8.
  void drawMarker(ui::Canvas& canvas, const GlobeFrame& f, ui::Offset at, ui::Color colour, const std::string& label, double dy,
                  double k, double r) const {
    if (k <= 0) return;
    canvas.drawCircle(at, 2.6 * r * f.unit * k, ui::Paint::fill(ZandrelColor::coral.withOpacity(0.2)));
    canvas.drawCircle(at, r * f.unit * k, ui::Paint::fill(colour));
    if (label.empty()) return;
    // The pop overshoots 1 on its way, so k is clamped here to hold the label's opacity at 0.9
    // while the circles do grow past full size.
    ui::TextPainter text(ui::textSpan(label, ui::TextStyle{.color = ui::Colors::white.withOpacity(0.9 * clamp01(k)),
                                                           .fontSize = 13 * f.unit,
                                                           .fontWeight = ui::FontWeight::w500,
                                                           .fontFamily = std::string(kOnboardingV9Font)}),
                         labels.direction);
    text.setSoftWrap(false);
    text.setMaxLines(1);
    text.layout();
    const double baseline = text.paragraph() ? text.paragraph()->alphabeticBaseline : 0;
    // Centres the label on the point and takes off the baseline's depth, so dy places the baseline
    // and not the top of the text.
    text.paint(canvas, {at.dx - text.width() / 2, at.dy + dy * f.unit - baseline});
  }
};

// Kept apart from GlobePainter so the rings can repaint on idle ticks while the grid and land
// beneath are left as they are.
class RingsPainter final : public ui::CustomPainter {
 public:
  RingsPainter(Scene scene, Controllers c)
      : CustomPainter(listening({c.idle, c.moment, c.spin})), scene(std::move(scene)), c(std::move(c)) {}
  Scene scene;
  Controllers c;
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    const GlobeFrame f = scene.frame(size, c.idleValue(), c.momentValue(), c.spinValue());
    // Tests whether pulse is set, not whether it is zero: with reduced motion it is 0, and one
    // still ring is drawn at its smallest size.
    if (!f.pulse) return;
    const auto makkah = f.project(onboarding_v9::kMakkahLatV9, onboarding_v9::kMakkahLonV9);
    if (makkah.z < kMarkerLimb) return;
    // The place within the current ring, from 0 up to 1. The floor serves negative pulses as well:
    // -3.3 gives -0.764 and so 0.236.
    const double m = *f.pulse / 4.32 - std::floor(*f.pulse / 4.32);
    // Grows from 10 to 36 units while the opacity falls from 0.28 to 0, so a ring has faded out by
    // the time the next starts small.
    const double radius = (10 + 26 * ui::Curves::easeOutCubic->transform(m)) * f.unit;
    canvas.drawCircle(makkah.at, radius, ui::Paint::stroke(ZandrelColor::apricot.withOpacity(0.28 * (1 - m) * (1 - m)), 1.2 * f.unit));
  }
  // The sway is not compared, since build() derives it from the idle value at hand-off, which is.
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    const auto* o = dynamic_cast<const RingsPainter*>(&old);
    return !o || !(o->scene.route == scene.route && o->scene.reduceMotion == scene.reduceMotion &&
                   o->scene.idleAtHandoff == scene.idleAtHandoff && o->scene.spinAtHandoff == scene.spinAtHandoff);
  }
};

}  // namespace

ui::WidgetPtr OnboardingMakkahGlobeV9::build(ui::BuildContext& context) const {
  Scene scene{.route = args.route,
              .reduceMotion = args.reduceMotion,
              .idleAtHandoff = args.idleAtHandoff,
              .spinAtHandoff = args.spinAtHandoff};
  // Must stay the same formula as the idle sway in Scene::frame, or the globe would jump as the
  // reveal begins.
  if (args.route) scene.swayAtHandoff = 3 * std::sin(2 * std::numbers::pi * args.idleAtHandoff);
  const Labels labels{args.makkahLabel, args.placeLabel,
                      ui::Directionality::maybeOf(context).value_or(ui::TextDirection::ltr)};
  const Controllers c{args.idle, args.moment, args.spin};
  // Once the reveal is done the globe stands still while the rings go on.
  ui::Listenable globeRepaint = args.route          ? listening({args.moment})
                                : args.reduceMotion ? ui::Listenable{}
                                                    : listening({args.idle, args.spin});
  // Runs during layout, after build() has returned, so everything it needs is captured by value.
  return ui::LayoutBuilder([scene, labels, c, globeRepaint](ui::BuildContext&, const ui::BoxConstraints& box) -> ui::WidgetPtr {
    // 90 of the 400 units, as in Scene::frame, so the fade keeps its proportion to the globe. It
    // relies on a bounded height.
    const double fade = box.maxHeight * 90 / 400;
    return ui::ClipRect({.child = ui::Stack(
                             {.children = {ui::Positioned::fill(ui::CustomPaint({.painter = std::make_shared<GlobePainter>(scene, labels, c, globeRepaint)})),
                                           ui::Positioned({.left = 0,
                                                           .right = 0,
                                                           .bottom = 0,
                                                           .height = fade,
                                                           .child = ui::DecoratedBox({.decoration = {.gradient = ui::Gradient(ui::LinearGradient{
                                                                                          .begin = ui::Alignment::topCenter(),
                                                                                          .end = ui::Alignment::bottomCenter(),
                                                                                          .colors = {ZandrelColor::navy.withAlpha(0), ZandrelColor::navy}})}})}),
                                           ui::Positioned::fill(ui::IgnorePointer({.child = ui::CustomPaint({.painter = std::make_shared<RingsPainter>(scene, c)})}))},
                              .fit = ui::StackFit::expand})});
  });
}

}  // namespace tessarin
