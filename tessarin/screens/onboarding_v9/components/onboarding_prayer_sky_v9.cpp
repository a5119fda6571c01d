/*
 * Turns one timelapse frame into a colour set and a stack of sky layers. The two results are built
 * apart but read the same weights, and both go through onboardingV9Orchestrator, so the tree's
 * visibility and the drawn skies follow one set of weather rules. Weather is blended first, from
 * one condition to the next, and the day's share is then applied to that blend. Lightning, rain
 * and snow are computed from the blend and the weather clock alone, so equal inputs give an equal
 * picture.
 */
#include "tessarin/screens/onboarding_v9/components/onboarding_prayer_sky_v9.h"

#include <algorithm>
#include <cmath>

#include "tessarin/animations/celestial.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"

namespace tessarin {

namespace onboarding_v9 {

namespace {

ui::Color alpha(ui::Color c, double a) { return c.withOpacity(a); }

PrayerPalette makeNight() {
  PrayerPalette p;
  p.sky = {ZandrelColor::nightModeTopOfGradient, ZandrelColor::sheetNavy, ZandrelColor::sheetNavy, ZandrelColor::sheetNavy};
  // The repeated colour and stop change nothing in the gradient; they fill it to four entries so
  // that lerp can pair it with the day's, entry by entry.
  p.stops = {0.3, 0.6, 0.6, 1.0};
  p.ink = ui::Colors::white;
  p.countdown = alpha(ui::Colors::white, 0.8);
  p.countdownPill = alpha(ui::Colors::white, 0.04);
  p.date = p.hijri = p.dateArrow = p.today = p.todayBorder = ZandrelColor::peach;
  p.track = p.dotUpcoming = alpha(ui::Color(0xFFE5DCDC), 0.4);
  p.line = ZandrelColor::apricot;  // not the date texts' peach
  p.dotPassed = ui::Colors::white;
  p.navBar = ZandrelColor::sheetNavy;
  p.navInactive = ZandrelColor::silver;
  p.statusBar = ui::Colors::white;
  p.tree = 0;
  return p;
}

PrayerPalette makeFajr() {
  PrayerPalette p;
  p.sky = {ZandrelColor::blushPink, ui::Colors::white, ui::Colors::white, ui::Colors::white};
  p.stops = {0.1, 0.37, 0.37, 1.0};
  p.ink = ZandrelColor::navy;
  p.countdown = alpha(ZandrelColor::sheetNavy, 0.5);
  p.countdownPill = alpha(ZandrelColor::sheetNavy, 0.04);
  p.date = p.dateArrow = p.today = ZandrelColor::deepNavy;
  p.hijri = ui::Color(0xFFF9A68E);
  p.todayBorder = ZandrelColor::sheetNavy;
  p.track = p.dotUpcoming = ui::Color(0xFFE5DCDC);
  p.line = p.dotPassed = ZandrelColor::navy;
  p.navBar = ui::Colors::white;
  p.navInactive = ui::Color(0xFF8493A4);
  p.statusBar = ui::Colors::black;
  p.tree = 0;
  return p;
}

bool clearLike(WeatherCondition c) {
  return c == WeatherCondition::clear || c == WeatherCondition::breezy || c == WeatherCondition::windy;
}

double lerpD(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

// Built on first use and then shared by reference, unlike day(), which returns a new palette for
// its condition.
const PrayerPalette& PrayerPalette::night() {
  static const PrayerPalette p = makeNight();
  return p;
}

const PrayerPalette& PrayerPalette::fajr() {
  static const PrayerPalette p = makeFajr();
  return p;
}

PrayerPalette PrayerPalette::day(WeatherCondition c) {
  using W = WeatherCondition;
  PrayerPalette p;
  const ui::Color c1 = clearLike(c)                                    ? ZandrelColor::paleSkyBlue
                       : c == W::partlyCloudy || c == W::mostlyCloudy ? ZandrelColor::skyBlue
                                                                      : ui::Color(0xFF539BCA);
  const ui::Color c2 = clearLike(c) ? ui::Colors::white : ui::Color(0xFFF5FBFF);
  // The track groups conditions differently from the sky: breezy and windy take the clear sky's
  // colours but the darker track.
  const ui::Color track = c == W::clear || c == W::partlyCloudy || c == W::mostlyCloudy ? ui::Color(0xFFD5E0EA)
                                                                                        : ui::Color(0xFFBBC4CF);
  p.sky = {c1, c2, ui::Colors::white, ui::Colors::white};
  p.stops = {0.0, 0.39, 0.46, 1.0};
  p.ink = ZandrelColor::navy;
  p.countdown = alpha(ZandrelColor::sheetNavy, 0.5);
  p.countdownPill = alpha(ZandrelColor::duskNavy, 0.04);
  p.date = p.today = ZandrelColor::navy;
  p.hijri = ui::Color(0xFFF9A68E);
  p.dateArrow = ZandrelColor::deepNavy;
  p.todayBorder = ZandrelColor::sheetNavy;
  p.track = p.dotUpcoming = track;
  p.line = p.dotPassed = ZandrelColor::navy;
  p.navBar = ui::Colors::white;
  p.navInactive = ui::Color(0xFF8493A4);
  p.statusBar = ui::Colors::black;
  // Either 0 or 1 here; fractions arise only in lerp, so the tree fades while the weather changes
  // between a condition that hides it and one that doesn't.
  p.tree = onboardingV9Orchestrator(c, false).shouldHideTreesForWeather() ? 0 : 1;
  return p;
}

// At t 0 the result is a, at 1 it is b. Every palette from of() comes out of this function, so a
// field added to the struct but not blended here would stay at its default on screen.
PrayerPalette PrayerPalette::lerp(const PrayerPalette& a, const PrayerPalette& b, double t) {
  auto c = [t](ui::Color x, ui::Color y) { return ui::Color::lerp(x, y, t); };
  PrayerPalette p;
  for (size_t i = 0; i < 4; ++i) {
    p.sky[i] = c(a.sky[i], b.sky[i]);
    p.stops[i] = lerpD(a.stops[i], b.stops[i], t);
  }
  p.ink = c(a.ink, b.ink);
  p.countdown = c(a.countdown, b.countdown);
  p.countdownPill = c(a.countdownPill, b.countdownPill);
  p.date = c(a.date, b.date);
  p.hijri = c(a.hijri, b.hijri);
  p.dateArrow = c(a.dateArrow, b.dateArrow);
  p.today = c(a.today, b.today);
  p.todayBorder = c(a.todayBorder, b.todayBorder);
  p.track = c(a.track, b.track);
  p.line = c(a.line, b.line);
  p.dotPassed = c(a.dotPassed, b.dotPassed);
  p.dotUpcoming = c(a.dotUpcoming, b.dotUpcoming);
  p.navBar = c(a.navBar, b.navBar);
  p.navInactive = c(a.navInactive, b.navInactive);
  p.statusBar = c(a.statusBar, b.statusBar);
  p.tree = lerpD(a.tree, b.tree, t);
  return p;
}

PrayerPalette PrayerPalette::of(const TimelapseFrame& frame) {
  const PrayerPalette dayPalette = lerp(day(frame.weather.from), day(frame.weather.to), frame.weather.t);
  const double fajrShare = frame.fajrShare(), nightShare = frame.nightWeight();
  // Fajr's part of what isn't day: shares of 0.3 for Fajr and 0.1 for night give 0.75. When both
  // are zero the division is skipped and the night palette stands in, which a dayWeight of 1 then
  // covers completely.
  const double early = fajrShare + nightShare > 0 ? fajrShare / (fajrShare + nightShare) : 0;
  return lerp(lerp(night(), fajr(), early), dayPalette, frame.dayWeight);
}

// For a storm giving way at t 0.25, the share is 0.75. At 3.3 seconds the phase is 0.1, so the
// flash is already dying at 1 - 0.02 / 0.22, about 0.91, and the result is about 0.68.
double flashAt(const WeatherMoment& w) {
  const double storm = w.from == WeatherCondition::thunderstorms ? 1 - w.t
                       : w.to == WeatherCondition::thunderstorms ? w.t
                                                                 : 0;
  if (storm <= 0) return 0;
  const double phase = std::fmod(w.seconds, 1.6);
  const double envelope = phase < 0.08 ? phase / 0.08 : phase < 0.3 ? 1 - (phase - 0.08) / 0.22 : 0;
  return storm * envelope;
}

namespace {

double hash(int i, int k) {
  const double v = std::sin(12.9898 * i + 78.233 * k) * 43758.5453;
  return v - std::floor(v);
}

double wrap1(double v) { return v - std::floor(v); }

}  // namespace

void PrecipitationPainter::paint(ui::Canvas& canvas, ui::Size size) const {
  const double w = size.width, h = size.height;
  // Drawn before the rain and snow, so the flash lies beneath them.
  if (flash > 0) {
    ui::Paint p;
    p.color = ui::Colors::white.withOpacity(std::clamp(0.45 * flash, 0.0, 1.0));
    canvas.drawRect(ui::Rect::fromLTWH(0, 0, w, h), p);
  }
  if (rain > 0) {
    // A rain of 0.7 gives 49 streaks. As the strength changes, streaks join or leave at the end of
    // the index range while the others keep their paths.
    const int n = int(std::lround(70 * rain));
    ui::Paint p;
    p.color = ui::Colors::white.withOpacity(std::clamp(0.55 * rain, 0.0, 1.0));
    p.style = ui::PaintingStyle::stroke;
    p.strokeWidth = 1.6;
    p.strokeCap = ui::StrokeCap::round;
    for (int i = 0; i < n; ++i) {
      // Each streak falls 0.9 to 1.5 rounds per second from its own starting height.
      const double y = wrap1(hash(i, 1) + seconds * (0.9 + 0.6 * hash(i, 2)));
      // Runs from 20 above the box to 20 below it. A streak is 16 tall, so the jump back to the
      // top happens out of sight.
      const double Y = y * (h + 40) - 20;
      // The shift left by 0.18 of the height makes the path lean almost like the streak itself,
      // which goes 3 left over 16 down.
      const double X = hash(i, 3) * (w + 40) - 20 - 0.18 * Y;
      canvas.drawLine({X, Y}, {X - 3, Y + 16}, p);
    }
  }
  if (snow > 0) {
    ui::Paint p;
    p.color = ui::Colors::white.withOpacity(std::clamp(0.9 * snow, 0.0, 1.0));
    // The number of flakes is fixed, so snow comes and goes by opacity alone. The sine sways each
    // flake 8 to either side, with i offsetting its phase so that they don't swing together.
    for (int i = 0; i < 46; ++i) {
      const double y = wrap1(hash(i, 4) + seconds * (0.12 + 0.12 * hash(i, 5)));
      canvas.drawCircle({hash(i, 6) * w + 8 * std::sin(1.4 * seconds + i), y * (h + 20) - 10}, 1.6 + 2.2 * hash(i, 7), p);
    }
  }
}

// A painter of another type counts as changed. The clock is compared too, so a moving clock
// repaints even when the three strengths stay equal.
bool PrecipitationPainter::shouldRepaint(const ui::CustomPainter& old) const {
  const auto* o = dynamic_cast<const PrecipitationPainter*>(&old);
  return !o || o->rain != rain || o->snow != snow || o->flash != flash || o->seconds != seconds;
}

}  // namespace onboarding_v9

WeatherThemeOrchestrator onboardingV9Orchestrator(WeatherCondition condition, bool night) {
  return {.condition = condition, .isNight = night, .weatherOn = true};
}

namespace {

// Strengths for the painter: plain rain draws 49 streaks at full day, a thunderstorm 70.
double rainOf(WeatherCondition c) {
  return c == WeatherCondition::rain ? 0.7 : c == WeatherCondition::thunderstorms ? 1 : 0;
}
double snowOf(WeatherCondition c) { return c == WeatherCondition::snow ? 1 : 0; }

// A layer over the whole sky, kept by its key (its animations run on) while its opacity changes.
ui::WidgetPtr layer(std::string key, double opacity, ui::WidgetPtr child) {
  return ui::Positioned({.left = 0,
                         .top = 0,
                         .right = 0,
                         .bottom = 0,
                         .child = ui::Opacity({.opacity = opacity, .child = std::move(child)}),
                         .key = ui::Key(std::move(key))});
}

// Keyed by the condition, so a sky that goes from being the blend's target to being its source is
// still matched to the same layer.
ui::WidgetPtr weatherLayer(WeatherCondition c, double opacity) {
  return layer(std::string(weatherConditionName(c)), opacity, onboardingV9Orchestrator(c, false).buildBackgroundAnimation(true));
}

}  // namespace

// Later layers cover earlier ones: night, Fajr, the two weather skies, then precipitation. The
// night sky also uses the clear condition, and its own key keeps it apart from the day's clear
// layer.
ui::WidgetPtr OnboardingPrayerSkyV9::build(ui::BuildContext&) const {
  const double night = frame.nightWeight(), fajr = frame.fajrShare(), day = frame.dayWeight;
  ui::WidgetList layers;
  if (night > 0.01)
    layers.push_back(layer("night", night, onboardingV9Orchestrator(WeatherCondition::clear, true).buildBackgroundAnimation(true)));
  if (fajr > 0.01) layers.push_back(layer("fajr", fajr, Fajr()));
  if (day > 0.01) {
    const auto& w = frame.weather;
    if (w.t < 0.99) layers.push_back(weatherLayer(w.from, day * (1 - w.t)));
    if (w.t > 0.01) layers.push_back(weatherLayer(w.to, day * w.t));
    // Interpolates the strength between conditions, then scales it by day: rain turning to
    // thunderstorms at t 0.5 with day 0.8 gives 0.8 * 0.85 = 0.68. In dry weather the painter is
    // still added but draws nothing.
    const double rain = day * (rainOf(w.from) + (rainOf(w.to) - rainOf(w.from)) * w.t);
    const double snow = day * (snowOf(w.from) + (snowOf(w.to) - snowOf(w.from)) * w.t);
    layers.push_back(ui::Positioned::fill(ui::CustomPaint(
        {.painter = std::make_shared<onboarding_v9::PrecipitationPainter>(rain, snow, day * onboarding_v9::flashAt(w), w.seconds)})));
  }
  return ui::Stack({.children = std::move(layers), .fit = ui::StackFit::expand});
}

}  // namespace tessarin
