/*
 * Draws the animated sky: a sun, moon and dawn disc that breathe, a drifting cloud band and a
 * field of twinkling stars behind the moon. Each state object owns one animation controller,
 * started after creation and disposed with the state, and an animated builder turns its value into
 * a new painter or offset on every tick. The geometry lives in plain functions of the value, the
 * size and the text direction. Star placement is costly, so it is computed once per layout and
 * shared with the painters, which vary only the opacity.
 */
#include "tessarin/animations/celestial.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tessarin/services/weather/weather_service.h"
#include "tessarin/utils/dimensions.h"
#include "runtime/future_utils.h"
#include "ui/animation/animation.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

// A linear tween over part of the cycle; it holds its ends outside.
double over(double v, double begin, double end, double from, double to) {
  // Needs begin and end to differ, since their difference is the divisor. For example, over(0.4,
  // 0, 0.8, 90, 120) gives t = 0.5 and returns 105.
  double t = std::clamp((v - begin) / (end - begin), 0.0, 1.0);
  return from + (to - from) * t;
}

bool rightToLeft(ui::BuildContext& context) {
  // Looking the direction up this way also registers a dependency, so the caller's context
  // rebuilds when the direction changes. Without a Directionality above, the layout counts as left
  // to right.
  const auto* d = context.dependOnInheritedWidgetOfExactType<ui::Directionality>();
  return d && d->textDirection == ui::TextDirection::rtl;
}

struct Disc {
  double radius;
  ui::Color color;
};

// Paints concentric discs in list order, each over the ones before it, so the larger translucent
// discs also tint the smaller solid one.
class DiscsPainter final : public ui::CustomPainter {
 public:
  enum class Anchor { topCorner, moon, fajr };
  DiscsPainter(Anchor anchor, bool rtl, std::vector<Disc> discs) : anchor_(anchor), rtl_(rtl), discs_(std::move(discs)) {}
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    ui::Offset c;
    switch (anchor_) {
      case Anchor::topCorner: c = rtl_ ? ui::Offset(0, 0) : ui::Offset(size.width, 0); break;
      case Anchor::moon: c = Moon::centerFor(size.width, rtl_); break;
      // At a width of 360 the centre is at x = 300. Right to left puts it on the left edge, which
      // is not the mirror image of that.
      case Anchor::fajr: c = rtl_ ? ui::Offset(0, 100) : ui::Offset(size.width / 1.2, 100); break;
    }
    for (const auto& d : discs_) canvas.drawCircle(c, d.radius, ui::Paint::fill(d.color));
  }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    auto* o = dynamic_cast<const DiscsPainter*>(&old);
    // The sizes must match before the loop below, because it indexes the old list with this list's
    // range.
    if (!o || o->anchor_ != anchor_ || o->rtl_ != rtl_ || o->discs_.size() != discs_.size()) return true;
    for (size_t i = 0; i < discs_.size(); ++i)
      if (o->discs_[i].radius != discs_[i].radius || o->discs_[i].color != discs_[i].color) return true;
    return false;
  }

 private:
  Anchor anchor_;
  bool rtl_;
  std::vector<Disc> discs_;
};

// The breathing shared by the sun and the moon: one value, 0 → 1 → 0, for ever.
template <class W>
class BreathingState : public ui::State<W> {
 protected:
  std::shared_ptr<ui::AnimationController> breath_;
  // Read in initState, when the object is fully built, so an override such as the dawn's 5000
  // takes effect.
  virtual int64_t cycleMilliseconds() const { return 8000; }
  virtual ui::WidgetPtr paintAt(ui::BuildContext& context, double v) = 0;

 public:
  void initState() override {
    breath_ = ui::AnimationController::create(this->vsync(), {.duration = core::Duration::milliseconds(cycleMilliseconds())});
    // The repeat goes on until the controller is disposed, so its future is deliberately not
    // awaited.
    runtime::unawaited(breath_->repeat(std::nullopt, std::nullopt, true));
  }
  void dispose() override { breath_->dispose(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    auto breath = breath_;
    return ui::RepaintBoundary(ui::AnimatedBuilder(
                                    {.listenable = ui::Listenable(breath_),
                                     .builder = [this, breath](ui::BuildContext& c, const ui::WidgetPtr&) {
                                       // Passes the builder's own context, so a change of
                                       // direction rebuilds this subtree. A tick likewise reruns
                                       // only the builder and not build itself.
                                       return paintAt(c, breath->value());
                                     }}));
  }
};

ui::WidgetPtr filling(std::shared_ptr<ui::CustomPainter> painter) {
  return ui::SizedBox::expand(ui::CustomPaint({.painter = std::move(painter)}));
}

class SunState final : public BreathingState<Sun> {
  ui::WidgetPtr paintAt(ui::BuildContext& context, double v) override {
    auto r = CelestialRadii::sun(v);
    return filling(std::make_shared<DiscsPainter>(
        DiscsPainter::Anchor::topCorner, rightToLeft(context),
        std::vector<Disc>{{r.r1, ui::Color(0xFFF1A853)},
                          {r.r2, ui::Color(0xFFF0A852).withOpacity(0.5626)},
                          {r.r3, ui::Color(0xFFEDC798).withOpacity(0.3)}}));
  }
};

class MoonState final : public BreathingState<Moon> {
  ui::WidgetPtr paintAt(ui::BuildContext& context, double v) override {
    auto r = CelestialRadii::moon(v);
    constexpr ui::Color white{0xFFFFFFFF};
    return filling(std::make_shared<DiscsPainter>(
        DiscsPainter::Anchor::moon, rightToLeft(context),
        std::vector<Disc>{{r.r1, white}, {r.r2, white.withOpacity(0.56)}, {r.r3, white.withOpacity(0.3)}}));
  }

 public:
  // The stars come first in the stack so that the moon is painted over them. With a weather visual
  // present, the starfield is not built at all.
  ui::WidgetPtr build(ui::BuildContext& context) override {
    ui::WidgetPtr moon = BreathingState<Moon>::build(context);
    if (widget().hasWeatherVisual) return moon;
    return ui::Stack({.children = {ui::Positioned::fill(MoonStarfield()), ui::Positioned::fill(moon)},
                      .clipBehavior = ui::Clip::none});
  }
};

class FajrState final : public BreathingState<Fajr> {
  int64_t cycleMilliseconds() const override { return 5000; }
  ui::WidgetPtr paintAt(ui::BuildContext& context, double v) override {
    // Borrows the sun's radii at a fifth of their size: the inner disc stays at 16 and the outer
    // one moves between 18 and 24. The third radius is not used.
    auto r = CelestialRadii::sun(v);
    return filling(std::make_shared<DiscsPainter>(
        DiscsPainter::Anchor::fajr, rightToLeft(context),
        std::vector<Disc>{{r.r1 / 5, ui::Color(0xFFF08451)}, {r.r2 / 5, ui::Color(0xFFF7B8A5).withOpacity(0.5626)}}));
  }
};

class CloudAnimationState final : public ui::State<CloudAnimation> {
  std::shared_ptr<ui::AnimationController> drift_;
  bool drifting_ = false;

 public:
  void initState() override {
    drift_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(CloudAnimation::kDriftMilliseconds)});
    // Read once: a band made while animated clouds are off stands still for its life.
    drifting_ = WeatherService::instance().weatherAnimationsEnabled();
    if (drifting_) runtime::unawaited(drift_->repeat());
  }
  void dispose() override { drift_->dispose(); }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& w = widget();
    double width = ui::MediaQuery::sizeOf(context).width;
    double height = Dimensions::dynamicSizeOf(81);
    ui::WidgetPtr image = ui::Image::asset(w.isNight ? "assets/weatherthemes/cloudy_night.png" : "assets/weatherthemes/cloudy.png",
                                           {.width = width, .height = height, .fit = ui::BoxFit::contain,
                                            .excludeFromSemantics = true});
    if (w.isPartial) image = ui::Opacity({.opacity = 0.8, .child = ui::Transform::scale(0.8, image)});
    auto drift = drift_;
    bool drifting = drifting_;
    return ui::RepaintBoundary(ui::SizedBox(
                                    {.width = width, .height = height,
                                     .child = ui::AnimatedBuilder(
                                         {.listenable = ui::Listenable(drift_),
                                          .builder = [drift, drifting, width](ui::BuildContext&, const ui::WidgetPtr& child) -> ui::WidgetPtr {
                                            // The image is handed in as the builder's child, so a
                                            // tick changes the offset without building the image
                                            // again.
                                            if (!drifting) return child;
                                            return ui::Transform::translate(
                                                ui::Offset(CloudAnimation::driftOffset(width, drift->value()), 0), child);
                                          },
                                          .child = image})}));
  }
};

// Holds the star list by shared pointer and compares the pointer, not the contents, to decide on a
// repaint. The list must therefore never be changed in place; new stars need a new list.
class StarfieldPainter final : public ui::CustomPainter {
 public:
  StarfieldPainter(std::shared_ptr<const std::vector<MoonStar>> stars, double v, bool still)
      : stars_(std::move(stars)), v_(v), still_(still) {}
  void paint(ui::Canvas& canvas, ui::Size) const override {
    for (const auto& s : *stars_) {
      double o = still_ ? s.peakOpacity : MoonStarfield::twinkleOpacity(s, v_);
      // The clamp keeps alpha within 0 to 255; an opacity of 0.5 rounds to 128.
      int alpha = int(std::lround(std::clamp(o, 0.0, 1.0) * 255));
      canvas.drawCircle(s.position, s.radius, ui::Paint::fill(ui::Color::fromARGB(alpha, 255, 255, 255)));
    }
  }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    auto* o = dynamic_cast<const StarfieldPainter*>(&old);
    return !o || o->stars_ != stars_ || o->v_ != v_ || o->still_ != still_;
  }

 private:
  std::shared_ptr<const std::vector<MoonStar>> stars_;
  double v_;
  bool still_;
};

class MoonStarfieldState final : public ui::State<MoonStarfield> {
  std::shared_ptr<ui::AnimationController> twinkle_;
  bool reduceMotion_ = false;
  std::shared_ptr<const std::vector<MoonStar>> stars_;
  ui::Size starsSize_{-1, -1};
  double starsInset_ = -1;
  bool starsRtl_ = false;

  // Can run many times, as it follows every dependency change. The isAnimating test keeps a
  // running twinkle from being restarted by an unrelated change.
  void applyMotion() {
    if (reduceMotion_) {
      twinkle_->stop();
      twinkle_->setValue(0);
    } else if (!twinkle_->isAnimating()) {
      runtime::unawaited(twinkle_->repeat());
    }
  }

 public:
  void initState() override {
    twinkle_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(MoonStarfield::kCycleMilliseconds)});
  }
  void didChangeDependencies() override {
    auto& c = context();
    reduceMotion_ = ui::MediaQuery::disableAnimationsOf(c) || ui::MediaQuery::accessibleNavigationOf(c);
    applyMotion();
  }
  void dispose() override { twinkle_->dispose(); }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto* media = ui::MediaQuery::maybeOf(context);
    double inset = media ? media->padding.top : 0;
    ui::Size screen = media ? media->size : ui::Size(0, 0);
    bool rtl = rightToLeft(context);
    return ui::RepaintBoundary(ui::LayoutBuilder([this, inset, screen, rtl](ui::BuildContext&, const ui::BoxConstraints& box) {
      // An unbounded constraint is infinite and would break the star grid, so that axis falls back
      // to the screen size, or to zero without a MediaQuery.
      ui::Size area(std::isfinite(box.maxWidth) ? box.maxWidth : screen.width,
                    std::isfinite(box.maxHeight) ? box.maxHeight : screen.height);
      // These are all the inputs of starsFor. A further input would have to be stored and compared
      // here too, or old stars would stay on screen.
      if (!stars_ || area != starsSize_ || inset != starsInset_ || rtl != starsRtl_) {
        stars_ = std::make_shared<const std::vector<MoonStar>>(MoonStarfield::starsFor(area, inset, rtl));
        starsSize_ = area;
        starsInset_ = inset;
        starsRtl_ = rtl;
      }
      auto stars = stars_;
      auto twinkle = twinkle_;
      bool still = reduceMotion_;
      return ui::AnimatedBuilder({.listenable = ui::Listenable(twinkle_),
                                  .builder = [stars, twinkle, still, area](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
                                    return ui::CustomPaint({.painter = std::make_shared<StarfieldPainter>(stars, twinkle->value(), still),
                                                            .size = area});
                                  }});
    }));
  }
};

}  // namespace

// At v = 0.5 the radii are 80, 108.75 and 151.25. The outer ring starts and ends its move later
// than the middle one, so the breath travels outwards.
CelestialRadii CelestialRadii::sun(double v) { return {80, over(v, 0, 0.8, 90, 120), over(v, 0.2, 1.0, 140, 170)}; }
CelestialRadii CelestialRadii::moon(double v) { return {40, over(v, 0, 0.8, 60, 70), over(v, 0.2, 1.0, 90, 100)}; }

// Used by both the moon's painter and starsFor, so the gap in the stars moves along with the moon.
ui::Offset Moon::centerFor(double width, bool rtl) { return rtl ? ui::Offset(50, 70) : ui::Offset(width - 50, 70); }

std::unique_ptr<ui::StateBase> Sun::createState() const { return std::make_unique<SunState>(); }
std::unique_ptr<ui::StateBase> Moon::createState() const { return std::make_unique<MoonState>(); }
std::unique_ptr<ui::StateBase> Fajr::createState() const { return std::make_unique<FajrState>(); }
std::unique_ptr<ui::StateBase> CloudAnimation::createState() const { return std::make_unique<CloudAnimationState>(); }
std::unique_ptr<ui::StateBase> MoonStarfield::createState() const { return std::make_unique<MoonStarfieldState>(); }

double MoonStarfield::Random::next() {
  // The modulus keeps the result below 1. The intermediate can reach about 2.17 billion, more than
  // a signed 32-bit integer holds.
  state = (state * 9301 + 49297) % 233280;
  return double(state) / 233280.0;
}

// Returns the lowest y of the starry band, or 0 when there is no width or nothing is left below
// the inset. With a width of 390, a height of 844 and an inset of 47 it returns 47 + 140 = 187.
double MoonStarfield::skyFloorAt(ui::Size area, double inset) {
  if (area.width <= 0) return 0;
  double h = std::max(area.height - inset, 0.0);
  if (h <= 0) return 0;
  return inset + std::min(h, area.width * 14 / 39);
}

std::vector<MoonStar> MoonStarfield::starsFor(ui::Size area, double inset, bool rtl) {
  double W = area.width;
  double floor = skyFloorAt(area, inset);
  double B = std::max(floor - 14, 0.0);
  if (B <= 0 || W <= 0) return {};
  // Picks columns and rows for at least 250 roughly square cells. With W = 390 and B = 173 this
  // gives 24 columns and 11 rows, 264 cells in all.
  int64_t C = std::max<int64_t>(1, std::llround(std::sqrt(W / B * 250)));
  int64_t R = std::max<int64_t>(1, int64_t(std::ceil(250.0 / double(C))));
  std::vector<int64_t> cells(size_t(C * R));
  for (size_t k = 0; k < cells.size(); ++k) cells[k] = int64_t(k);
  Random rnd;
  // Shuffles the cells so that stopping at the star limit doesn't favour the top rows. There is at
  // least one cell, so size() - 1 can't wrap, and next() stays below 1, so j never exceeds k.
  for (size_t k = cells.size() - 1; k >= 1; --k) {
    size_t j = size_t(std::floor(rnd.next() * double(k + 1)));
    std::swap(cells[k], cells[j]);
  }
  ui::Offset moon = Moon::centerFor(W, rtl);
  std::vector<MoonStar> candidates;
  for (int64_t g : cells) {
    // The order of draws is part of the result: a rejected cell uses three numbers and an accepted
    // one six. Adding, moving or skipping a draw shifts every star after it.
    double r1 = rnd.next(), r2 = rnd.next(), r3 = rnd.next();
    double rho = r1 * 1.3 + 0.25;
    // The jitter reaches 0.58 of a cell either way, so a star can stray slightly into the next
    // cell. The inner max keeps the upper bound from falling below the lower, which std::clamp
    // doesn't allow.
    double x = std::clamp(W / double(C) * (double(g % C) + 0.5 + (r2 - 0.5) * 1.16), rho, std::max(rho, W - rho));
    double y = std::clamp((double(g / C) + 0.5 + (r3 - 0.5) * 1.16) * B / double(R), rho, std::max(rho, B - rho));
    // The clamp above already fits the star into the band unless the band is thinner than the
    // star's diameter; such a star is dropped here.
    if (y + rho > floor - 14) continue;
    // The moon's outer disc grows to 100, so 104 leaves a gap of 4 even at its widest.
    if (std::hypot(x - moon.dx, y - moon.dy) <= rho + 104) continue;
    double q1 = rnd.next(), q2 = rnd.next(), q3 = rnd.next();
    candidates.push_back({.position = {x, y}, .radius = rho, .phase = q1 * 5, .peakOpacity = q2 * 0.7 + 0.2,
                          .period = q3 * 3.5 + 2.4});
  }
  std::vector<MoonStar> chosen;
  std::vector<bool> taken(candidates.size(), false);
  double spacing = std::sqrt(W * B / 50);
  // Fills the sky in passes with shrinking gaps, so well-spaced stars are taken first. With W =
  // 390 and B = 173 the gaps are about 11.8 and 6.6, and the last pass accepts whatever remains up
  // to the limit.
  for (double factor : {0.32, 0.18, 0.0}) {
    double d = spacing * factor;
    for (size_t i = 0; i < candidates.size() && chosen.size() < size_t(kMaxStars); ++i) {
      // Without this mark, the last pass, which checks no distance, would add stars that were
      // already chosen.
      if (taken[i]) continue;
      const auto& c = candidates[i];
      bool clear = d <= 0 || std::all_of(chosen.begin(), chosen.end(), [&](const MoonStar& s) {
                     return std::hypot(s.position.dx - c.position.dx, s.position.dy - c.position.dy) >= d + s.radius + c.radius;
                   });
      if (!clear) continue;
      taken[i] = true;
      chosen.push_back(c);
    }
    if (chosen.size() >= size_t(kMaxStars)) break;
  }
  return chosen;
}

double MoonStarfield::twinkleOpacity(const MoonStar& star, double v) {
  double s = 5.5 * v;
  // The period must not be zero; starsFor gives at least 2.4. With v = 0.25, phase 0 and period
  // 2.75, t is 0.5 and the star is at its peak, while at t = 0 it falls to 0.1.
  double t = std::fmod(s + star.phase, star.period) / star.period;
  double k = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * t);
  return 0.1 + (star.peakOpacity - 0.1) * k;
}

}  // namespace tessarin
