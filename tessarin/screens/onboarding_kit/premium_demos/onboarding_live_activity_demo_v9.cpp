/*
 * Draws a phone's lock screen whose card counts down, is tapped, changes to its logged look and
 * slips away while the big clock crossfades to the next time. The state owns one repeating
 * controller; its value goes through `at`, which turns it into a prayer index and a time within
 * that prayer's beat, and the scene is built from those two numbers alone. Nothing else is carried
 * from frame to frame, so a given index and time give the same picture. The times handed to `seg`
 * are scene milliseconds, which run faster than real ones, and lengths are design units multiplied
 * by `u`.
 */
#include "tessarin/screens/onboarding_kit/premium_demos/onboarding_live_activity_demo_v9.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_kit/premium_demos/onboarding_demo_phone_v9.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace {

using Demo = OnboardingLiveActivityDemoV9;
using ui::Curves::easeInCubic, ui::Curves::easeInOut, ui::Curves::easeOut, ui::Curves::easeOutBack, ui::Curves::easeOutCubic;

// The scene's size in design units. `build` fits it by the tighter side: in a box of 654 × 453 the
// ratios are 2 and 1.5, so `u` is 1.5 and the scene takes 490.5 × 453.
constexpr double kSceneW = 327, kSceneH = 302;

// Chooses two things that must agree: the colours in `paletteOf` and the sky drawn behind the text
// in `card`. A new value needs a case in both switches.
enum class Theme { day, fajr, night };

// `top` and `bottom` are the ends of the card's gradient. `ink` colours the text, the bar and the
// badge and also fills the pill, so `pillInk` has to stand out against `ink`, not against the
// card. An empty `border` means no outline.
struct Palette {
  ui::Color top, bottom, ink, pillInk;
  std::optional<ui::Color> border;
};

Palette paletteOf(Theme theme) {
  switch (theme) {
    case Theme::day: return {ZandrelColor::skyBlue, ui::Colors::white, ZandrelColor::navy, ui::Colors::white, std::nullopt};
    case Theme::fajr: return {ZandrelColor::rosePink, ui::Colors::white, ZandrelColor::navy, ui::Colors::white, std::nullopt};
    case Theme::night:
      return {ZandrelColor::nightNavy, ZandrelColor::sheetNavy, ui::Colors::white, ZandrelColor::sheetNavy, ui::Colors::white.withOpacity(0.12)};
  }
  // Reached only by a value outside the enumerators. The call to itself ends at once, because
  // `day` has its own case.
  return paletteOf(Theme::day);
}

// One beat's sample data. `name` is a pointer to a member function rather than a string, so the
// name is looked up at build time in whatever language the context then has.
struct Prayer {
  std::string (AppLocalizations::*name)() const;
  const char* time;
  // Both are in seconds: what is left when the beat starts, and the length of the whole span that
  // the bar stands for. `window` is a divisor and must not be 0, and `remaining` must not exceed
  // it or the bar would start below 0.
  int remaining, window;
  Theme theme;
};

// The order is the story's order, and the scene's index points straight into it. The size comes
// from `kPrayers` in the header: a longer list does not compile, while a shorter one would leave
// entries whose `name` is a null member pointer.
const std::array<Prayer, Demo::kPrayers> kPrayers{{
    {&AppLocalizations::dhuhr, "1:52", 9607, 13560, Theme::day},
    {&AppLocalizations::asr, "5:20", 7084, 9960, Theme::day},
    {&AppLocalizations::maghrib, "7:40", 5043, 6360, Theme::night},
    {&AppLocalizations::isha, "9:31", 27665, 29280, Theme::night},
    {&AppLocalizations::fajr, "5:31", 5226, 6360, Theme::fajr},
}};

// Progress through the window from `a` to `b`, shaped by `curve`. The scene's timing is built from
// such windows, each independent of the others, and callers count on 0 before `a` and 1 after `b`.
double seg(double t, double a, double b, const ui::CurvePtr& curve = ui::Curves::linear) {
  return onboardingDemoSegV9(t, a, b, curve);
}

// `size` and `letterSpacing` are given in design units and scaled here, so callers must not
// multiply them by `u` first. A line height of 1 makes a row as tall as its font size, which the
// card's fixed gaps rely on. The tabular figures keep digits equally wide, so the countdown does
// not shift sideways as it ticks.
ui::TextStyle poppins(ui::Color color, ui::FontWeight weight, double size, double u, double letterSpacing = 0) {
  return {.color = color,
          .fontSize = size * u,
          .fontWeight = weight,
          .letterSpacing = letterSpacing * u,
          .height = 1,
          .fontFamily = kOnboardingV9Font,
          .fontFeatures = "tnum 1"};
}

// Keeps the wrapped text or row in left-to-right order even when the scene around it is mirrored.
ui::WidgetPtr ltr(ui::WidgetPtr child) {
  return ui::Directionality({.textDirection = ui::TextDirection::ltr, .child = std::move(child)});
}

// A child placed by its start edge (or its end edge) in a box `width` wide.
ui::WidgetPtr placed(bool rtl, double width, std::optional<double> start, std::optional<double> end, std::optional<double> top,
                     std::optional<double> bottom, double w, double h, ui::WidgetPtr child) {
  // One of `start` and `end` must be set, and `start` wins if both are. With width 327, `end` 75.5
  // and `w` 24, `fromStart` is 227.5; mirrored, the left edge becomes 327 − 227.5 − 24 = 75.5, the
  // same distance from the other side.
  const double fromStart = start ? *start : width - *end - w;
  return ui::Positioned({.left = rtl ? width - fromStart - w : fromStart, .top = top, .bottom = bottom, .width = w, .height = h,
                         .child = std::move(child)});
}

// Turns a lambda into a painter. Two lambdas cannot be compared, so `id`, `color` and `width`
// stand in for the drawing when a repaint is decided. Whatever else a lambda draws with must be
// fixed for its `id`, or a change to it would not show.
class Painter : public ui::CustomPainter {
 public:
  using Draw = std::function<void(ui::Canvas&, ui::Size)>;
  Painter(std::string id, ui::Color color, double width, Draw draw)
      : id_(std::move(id)), color_(color), width_(width), draw_(std::move(draw)) {}
  void paint(ui::Canvas& canvas, ui::Size size) const override { draw_(canvas, size); }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    const auto* o = dynamic_cast<const Painter*>(&old);
    return !o || o->id_ != id_ || o->color_ != color_ || o->width_ != width_;
  }

 private:
  std::string id_;
  ui::Color color_;
  double width_;
  Draw draw_;
};

// `color` and `width` only feed the repaint check here; the lambda has to capture for itself the
// values it draws with.
ui::WidgetPtr paint(double w, double h, std::string id, ui::Color color, double width, Painter::Draw draw) {
  return ui::CustomPaint({.painter = std::make_shared<Painter>(std::move(id), color, width, std::move(draw)), .size = {w, h}});
}

// Two round-capped strokes on an 11.076 × 6.125 grid.
void drawTick(ui::Canvas& canvas, ui::Rect box, ui::Color color, double strokeWidth) {
  // The axes scale separately, so the tick stretches to fill `box`: the pill's 8.6 × 4.8 gives
  // factors of about 0.776 and 0.784. The box bounds the strokes' centre lines, so the round caps
  // reach half of `strokeWidth` beyond it.
  const double sx = box.width() / 11.076, sy = box.height() / 6.125;
  auto p = [&](double x, double y) { return ui::Offset{box.left + x * sx, box.top + y * sy}; };
  ui::Paint line = ui::Paint::stroke(color, strokeWidth);
  line.strokeCap = ui::StrokeCap::round;
  canvas.drawLine(p(0, 2.3625), p(3.84, 6.0958), line);
  // Starts about 0.13 grid units from where the first stroke ends. The round caps, much wider than
  // that, close the gap into one corner.
  canvas.drawLine(p(3.964, 6.125), p(11.076, 0), line);
}

ui::WidgetPtr tick(double w, double h, ui::Color color, double strokeWidth) {
  // The lambda captures by copy because it runs at paint time, after this function has returned.
  return paint(w, h, "tick", color, strokeWidth, [=](ui::Canvas& c, ui::Size s) {
    drawTick(c, ui::Rect::fromLTWH(0, 0, s.width, s.height), color, strokeWidth);
  });
}

ui::WidgetPtr badge(double side, ui::Color color, double u) {
  // `u` is passed as the compared width because the stroke is derived from it.
  return paint(side, side, "badge", color, u, [=](ui::Canvas& c, ui::Size s) {
    const double w = std::min(s.width, s.height), stroke = 2.6 * u;
    ui::Paint ring = ui::Paint::stroke(color, stroke);
    ring.strokeCap = ui::StrokeCap::round;
    const ui::Offset centre{s.width / 2, s.height / 2};
    // The radius is cut by half the stroke so that the ring's outer edge just meets the box: for a
    // side of 20 units it is 10 − 1.3 = 8.7, and the stroke then reaches 10.
    c.drawCircle(centre, w / 2 - stroke / 2, ring);
    drawTick(c, ui::Rect::fromCenter(centre, 0.34 * w, 0.19 * w), color, stroke);
  });
}

// An arrow to the top-right corner, never mirrored.
ui::WidgetPtr locationArrow(double side, ui::Color color) {
  return paint(side, side, "location", color, 0, [=](ui::Canvas& c, ui::Size s) {
    ui::Path p;
    // The third point, close to the centre, makes the notch that turns a plain triangle into a
    // dart.
    p.addPolygon({{s.width, 0}, {0, 0.42 * s.height}, {0.48 * s.width, 0.52 * s.height}, {0.58 * s.width, s.height}}, true);
    c.drawPath(p, ui::Paint::fill(color));
  });
}

// Centre and radius are in the units of the grid passed to `discs`, not in pixels.
struct Disc {
  double x, y, r;
  ui::Color color;
};

// Draws in list order, so a list must run from the wide, faint halo to the solid core or the halo
// would tint the core. The list is not part of the repaint check; a new set of discs needs its own
// `id`. The sun at 116 units on its 138 grid scales by about 0.84, which makes its core radius
// about 22.7.
ui::WidgetPtr discs(double side, double grid, std::string id, std::vector<Disc> list) {
  return paint(side, side, std::move(id), ui::Color(0), grid, [=](ui::Canvas& c, ui::Size s) {
    const double k = s.width / grid;
    for (const auto& d : list) c.drawCircle({d.x * k, d.y * k}, d.r * k, ui::Paint::fill(d.color));
  });
}

ui::WidgetPtr sun(double side) {
  return discs(side, 138, "sun", {{69, 69, 69, ZandrelColor::paleGold.withOpacity(0.5)},
                                  {69, 69, 44.647, ZandrelColor::amber.withOpacity(0.56)},
                                  {70.353, 69.451, 27.059, ZandrelColor::amber}});
}
ui::WidgetPtr dawnSun(double side) {
  return discs(side, 50, "dawn", {{25, 25, 25, ZandrelColor::tangerine.withOpacity(0.4)}, {25.745, 24.99, 14.706, ZandrelColor::tangerine}});
}
ui::WidgetPtr moon(double side) {
  return discs(side, 57, "moon", {{28.5, 28.5, 28.5, ui::Colors::white.withOpacity(0.3)},
                                  {28.5, 28.5, 21.257, ui::Colors::white.withOpacity(0.56)},
                                  {28.5005, 28.5005, 11.1795, ui::Colors::white}});
}

// The fill lies over a 10% track of the same colour and grows from the start edge, so from the
// right in right-to-left text. The clamp keeps a value outside 0 to 1 from drawing past the track
// or asking for a negative width.
ui::WidgetPtr progressBar(double value, ui::Color color, double height) {
  const auto radius = ui::BorderRadius::circular(height / 2);
  return ui::SizedBox(
      {.height = height,
       .child = ui::Stack({.children = {ui::Positioned::fill(ui::DecoratedBox({.decoration = {.color = color.withOpacity(0.1), .borderRadius = radius}})),
                                        ui::FractionallySizedBox({.widthFactor = std::clamp(value, 0.0, 1.0),
                                                                  .heightFactor = 1,
                                                                  .alignment = ui::AlignmentDirectional::centerStart(),
                                                                  .child = ui::DecoratedBox({.decoration = {.color = color, .borderRadius = radius}})})}})});
}

// The pill's size comes from its parent. A long label is scaled down with its tick instead of
// wrapping: the 52-unit pill has 42 left between its paddings. The corner radius of 12.5 is half
// its height of 25, which gives fully round ends.
ui::WidgetPtr logPill(ui::Color fill, ui::Color pillInk, const std::string& label, double u) {
  ui::WidgetPtr row = ltr(ui::Transform({.transform = ui::Transform2D::translation(0.3 * u, 0),
                                         .child = ui::Row({.children = {tick(8.6 * u, 4.8 * u, pillInk, 2.2 * u), ui::SizedBox({.width = 5 * u}),
                                                                        ui::Text(label, {.style = poppins(pillInk, ui::FontWeight::w800, 10, u, 0.3),
                                                                                         .maxLines = 1})},
                                                           .mainAxisSize = ui::MainAxisSize::min})}));
  return ui::Container({.padding = ui::EdgeInsets::symmetric(5 * u, 0),
                        .decoration = ui::BoxDecoration{.color = fill, .borderRadius = ui::BorderRadius::circular(12.5 * u)},
                        .child = ui::Center({.child = ui::FittedBox({.fit = ui::BoxFit::scaleDown, .child = row})})});
}

// Stacks the sky, the text column and the pill from back to front. `prayer` and `index` must name
// the same entry: the first gives the look, the second the countdown and bar.
ui::WidgetPtr card(ui::BuildContext& context, const Prayer& prayer, int index, double t, double u, bool rtl) {
  const auto& l10n = *AppLocalizations::of(context);
  const Palette pal = paletteOf(prayer.theme);
  // The tap in order: `p` presses the pill by 3910, `r` lets it go by 4130, and only then does `l`
  // swap the running look for the logged one from 4150, with the badge `b` following at 4250.
  // `easeOutBack` carries the badge slightly past full size before it settles.
  const double l = seg(t, 4150, 4700, easeOutCubic), b = seg(t, 4250, 4850, easeOutBack), p = seg(t, 3750, 3910, easeOut),
               r = seg(t, 3950, 4130, easeOut);
  const double W = 230 * u, H = 104 * u;
  // Takes design units and scales the sides that are set, leaving absent ones absent. The child's
  // own size is not touched, so callers pass it already multiplied by `u`, as in `sun(116 * u)`.
  auto at = [&](std::optional<double> start, std::optional<double> end, std::optional<double> top, std::optional<double> bottom,
                double w, double h, ui::WidgetPtr child) {
    auto s = start ? std::optional<double>(*start * u) : std::nullopt;
    auto e = end ? std::optional<double>(*end * u) : std::nullopt;
    auto tp = top ? std::optional<double>(*top * u) : std::nullopt;
    auto bt = bottom ? std::optional<double>(*bottom * u) : std::nullopt;
    return placed(rtl, W, s, e, tp, bt, w * u, h * u, std::move(child));
  };
  ui::WidgetList layers;
  switch (prayer.theme) {
    // The negative offsets push the sun beyond the card: its box spans 164 to 280 across and −64
    // to 52 down, so the rounded clip below leaves a 66 × 52 corner of that box.
    case Theme::day: layers.push_back(at(std::nullopt, -50, -64, std::nullopt, 116, 116, sun(116 * u))); break;
    case Theme::fajr: layers.push_back(at(std::nullopt, -23, 22, std::nullopt, 44, 44, dawnSun(44 * u))); break;
    case Theme::night:
      // The stars go in before the moon so that the moon lies over them.
      layers.push_back(ui::Positioned::fill(ui::Image::asset(
          "assets/tracker_live_card_stars.png", {.fit = ui::BoxFit::cover, .alignment = ui::Alignment::topCenter(), .excludeFromSemantics = true})));
      layers.push_back(at(std::nullopt, -15, -16, std::nullopt, 52, 52, moon(52 * u)));
      break;
  }
  const ui::Color faint = pal.ink.withOpacity(0.32);
  // The name shrinks once it needs more than 84 of the row's 144 units, which leaves at least 60
  // for the countdown, or 32 once the gap and badge have joined.
  ui::WidgetList title{ui::ConstrainedBox({.constraints = ui::BoxConstraints{.maxWidth = 84 * u},
                                           .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                                                   .alignment = ui::AlignmentDirectional::centerStart(),
                                                                   .child = ui::Text((l10n.*prayer.name)(),
                                                                                     {.style = poppins(pal.ink, ui::FontWeight::w600, 20, u, -0.3),
                                                                                      .maxLines = 1})})})};
  // The badge joins the row only when its pop begins. Scaling does not change layout, so it takes
  // its full 28 units, gap included, at once; the countdown gives up that room while it is already
  // fading.
  if (b > 0) {
    title.push_back(ui::SizedBox({.width = 8 * u}));
    title.push_back(ui::Transform::scale(b, badge(20 * u, pal.ink, u)));
  }
  title.push_back(ui::Expanded({.child = ui::Opacity(
                                    {.opacity = std::clamp(1 - l, 0.0, 1.0),
                                     .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                                             .alignment = ui::AlignmentDirectional::centerEnd(),
                                                             .child = ltr(ui::Text(onboardingLiveActivityCountdownAtV9(index, t),
                                                                                   {.style = poppins(faint, ui::FontWeight::w600, 16, u), .maxLines = 1}))})})}));
  // The title row and the row beneath it have fixed heights, so swapping the bar for the logged
  // line moves nothing. From top to bottom it adds up to 9.5 + 9.1 + 26 + 7.9 + 12 = 64.5 units,
  // within the 85 it is given.
  ui::WidgetPtr content = ui::Column(
      {.children = {ui::Row({.children = {ui::Text(l10n.onboardingV9LiveActivityDemoNow(),
                                                   {.style = poppins(faint, ui::FontWeight::w500, 9.5, u, 0.4), .maxLines = 1}),
                                          ui::SizedBox({.width = 3.1 * u}), locationArrow(7.5 * u, faint)}}),
                    ui::SizedBox({.height = 9.1 * u}),
                    ui::SizedBox({.height = 26 * u, .child = ui::Row({.children = std::move(title)})}),
                    ui::SizedBox({.height = 7.9 * u}),
                    ui::SizedBox({.height = 12 * u,
                                  .child = ui::Stack({.children = {ui::Opacity({.opacity = std::clamp(1 - l, 0.0, 1.0),
                                                                                .child = progressBar(onboardingLiveActivityProgressAtV9(index, t), pal.ink, 8 * u)}),
                                                                   // The line may run past the column, up to the pill's side of the card.
                                                                   ui::Opacity({.opacity = std::clamp(l, 0.0, 1.0),
                                                                                .child = ui::OverflowBox({.alignment = ui::AlignmentDirectional::centerStart(),
                                                                                                          .minWidth = 0,
                                                                                                          .maxWidth = (230 - 18 - 13) * u,
                                                                                                          .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                                                                                                                  .alignment = ui::AlignmentDirectional::centerStart(),
                                                                                                                                  .child = ui::Text(l10n.onboardingV9LiveActivityDemoLoggedLine(),
                                                                                                                                                    {.style = poppins(pal.ink.withOpacity(0.45), ui::FontWeight::w500, 10, u),
                                                                                                                                                     .softWrap = false,
                                                                                                                                                     .maxLines = 1})})})})},
                                                      .alignment = ui::AlignmentDirectional::centerStart(),
                                                      .clipBehavior = ui::Clip::none})})},
       .mainAxisSize = ui::MainAxisSize::min,
       .crossAxisAlignment = ui::CrossAxisAlignment::start});
  layers.push_back(at(18, std::nullopt, 19, std::nullopt, 144, 104 - 19, content));
  // The press is the product of two windows: with `p` at 1 and `r` at 0 the scale is 1 − 0.08 =
  // 0.92, and as `r` reaches 1 it returns to 1. The fade with `l` starts after that.
  layers.push_back(at(std::nullopt, 13, std::nullopt, 14, 52, 25,
                      ui::Opacity({.opacity = std::clamp(1 - l, 0.0, 1.0),
                                   .child = ui::Transform::scale(1 - 0.08 * p * (1 - r),
                                                                 logPill(pal.ink, pal.pillInk, l10n.onboardingV9LiveActivityDemoLog(), u))})));
  // Shared by the outline and the clip, so that the sky is cut along the same corners as the
  // border.
  const auto radius = ui::BorderRadius::circular(18 * u);
  return ui::Container({.decoration = ui::BoxDecoration{.gradient = ui::LinearGradient{.begin = ui::Alignment::topCenter(),
                                                                                       .end = ui::Alignment::bottomCenter(),
                                                                                       .colors = {pal.top, pal.bottom}},
                                                        .border = pal.border ? std::optional<ui::Border>(ui::Border::all(*pal.border, 1))
                                                                             : std::nullopt,
                                                        .borderRadius = radius},
                        .width = W,
                        .height = H,
                        .child = ui::ClipRRect({.borderRadius = radius, .child = ui::Stack({.children = std::move(layers), .clipBehavior = ui::Clip::none})}),
                        .key = ui::Key("onboarding-la-demo-card")});
}

}  // namespace

std::string onboardingLiveActivityCountdownV9(int seconds) {
  // A span that has run out stays at 0:00:00 instead of printing minus signs.
  seconds = std::max(seconds, 0);
  // The largest int gives "596523:14:07", 12 characters, so 32 bytes always hold the text and its
  // terminator.
  char buf[32];
  // Division and remainder run left to right, so the minutes of 5043 are 84 % 60 = 24, and the
  // text is "1:24:03".
  std::snprintf(buf, sizeof buf, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return buf;
}

std::string onboardingLiveActivityCountdownAtV9(int prayer, double t) {
  // Time is capped at 4150, the moment the card turns to its logged look, so the fading digits
  // stand still. Dhuhr runs from 2:40:07 down to 2:40:03. `prayer` must be 0 to 4, since it
  // indexes the table directly.
  return onboardingLiveActivityCountdownV9(kPrayers[prayer].remaining - int(std::floor(std::min(t, 4150.0) / 1000)));
}

double onboardingLiveActivityProgressAtV9(int prayer, double t) {
  const auto& p = kPrayers[prayer];
  // The cast matters: `remaining` is smaller than `window`, so integer division would give 0. The
  // added 0.035 makes the movement visible, as four seconds of 13560 would not be; Dhuhr goes from
  // about 0.292 to 0.327.
  return 1 - double(p.remaining) / p.window + 0.035 * seg(t, 600, 4150);
}

std::pair<int, double> OnboardingLiveActivitySceneV9::at(double v) {
  const double T = v * Demo::kBeatMs * Demo::kPrayers;
  const int beat = int(std::floor(T / Demo::kBeatMs));
  // At 0.33 the scene time is 13200, which gives beat 1 and 5200 ms. At 1 it is 40000, beat 5,
  // which wraps to prayer 0 at 0 ms, so the loop closes without a jump. Adding `kPrayers` before
  // the second remainder keeps a negative beat in range: −1 becomes 4.
  return {((beat % Demo::kPrayers) + Demo::kPrayers) % Demo::kPrayers, T - beat * double(Demo::kBeatMs)};
}

ui::WidgetPtr OnboardingLiveActivitySceneV9::build(ui::BuildContext&) const {
  const int index = prayer, following = (prayer + 1) % Demo::kPrayers;
  const double t = this->t;
  // The builder runs later, during layout, so it captures plain copies rather than `this`.
  return ui::LayoutBuilder([index, following, t](ui::BuildContext& context, const ui::BoxConstraints& c) -> ui::WidgetPtr {
    const double u = std::min(c.maxWidth / kSceneW, c.maxHeight / kSceneH);
    const bool rtl = ui::Directionality::maybeOf(context) == ui::TextDirection::rtl;
    const double W = kSceneW * u;
    const Palette pal = paletteOf(kPrayers[index].theme);
    // The card starts 22 units low, settles by 900 ms and sinks 14 as it leaves. The clock's
    // crossfade ends at 7900, before the beat does at 8000, so the next beat opens on the time
    // already showing.
    const double in = seg(t, 0, 900, easeOutCubic), out = seg(t, 7000, 7700, easeInCubic), fade = seg(t, 7100, 7900, easeInOut);
    const double offset = 22 * (1 - in) + 14 * out;
    const ui::TextStyle clockStyle = poppins(ui::Colors::white.withOpacity(0.5), ui::FontWeight::w500, 52, u, -1.5);
    auto clock = [&](const char* text, double opacity) {
      return ui::Opacity({.opacity = std::clamp(opacity, 0.0, 1.0),
                          .child = ltr(ui::Text(text, {.style = clockStyle, .textAlign = ui::TextAlign::center, .maxLines = 1}))});
    };
    // Order is depth: phone, clocks, card, touch. The touch shares the card's `offset` and sits on
    // the pill: its centre is 327 − 75.5 − 12 = 239.5 across and 240.5 down, the same as the
    // pill's. Moving either the pill or the card means moving it too.
    ui::WidgetList layers{
        placed(rtl, W, 31.5 * u, std::nullopt, -40 * u, std::nullopt, OnboardingDemoPhoneFrameV9::kWidth * u,
               OnboardingDemoPhoneFrameV9::kHeight * u, OnboardingDemoPhoneFrameV9({.unit = u, .color = ZandrelColor::abyssNavy})),
        ui::Positioned({.left = 0,
                        .top = 56 * u,
                        .right = 0,
                        .child = ui::Stack({.children = {clock(kPrayers[index].time, 1 - fade), clock(kPrayers[following].time, fade)},
                                            .alignment = ui::Alignment::topCenter()})}),
        placed(rtl, W, 48.5 * u, std::nullopt, (163 + offset) * u, std::nullopt, 230 * u, 104 * u,
               ui::Opacity({.opacity = std::clamp(in * (1 - out), 0.0, 1.0), .child = card(context, kPrayers[index], index, t, u, rtl)})),
        placed(rtl, W, std::nullopt, 75.5 * u, (228.5 + offset) * u, std::nullopt, 24 * u, 24 * u,
               OnboardingDemoTouchV9({.unit = u, .progress = seg(t, 3300, 4600), .size = 24, .color = pal.ink})),
    };
    return ui::Center({.child = ui::SizedBox({.width = W,
                                              .height = kSceneH * u,
                                              .child = ui::Stack({.children = std::move(layers), .clipBehavior = ui::Clip::none})})});
  });
}

namespace {

class LiveActivityDemoState final : public ui::State<Demo> {
 public:
  void initState() override {
    controller_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(Demo::kLoopMs)});
  }
  void didChangeDependencies() override {
    // The second call is made only if a MediaQuery was found; without one, motion is allowed.
    // Reading it in this method lets a changed setting start or stop the story while it is on
    // screen.
    reduceMotion_ = ui::MediaQuery::maybeOf(context()) && ui::MediaQuery::disableAnimationsOf(context());
    sync();
  }
  void didUpdateWidget(const Demo& old) override {
    if (old.playing != widget().playing) sync();
  }
  void dispose() override { controller_->dispose(); }

  ui::WidgetPtr build(ui::BuildContext&) override {
    auto controller = controller_;
    // The clip cuts off the phone frame, which starts 40 units above the scene and would otherwise
    // paint over its neighbours.
    return ui::ClipRect({.child = ui::AnimatedBuilder({.listenable = controller,
                                                        .builder = [this, controller](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
                                                          // The still frame ignores the controller's value but
                                                          // leaves it as it is, so playing again goes on from
                                                          // where the story stopped.
                                                          if (!running()) return OnboardingLiveActivitySceneV9(0, Demo::kStillMs);
                                                          auto [prayer, t] = OnboardingLiveActivitySceneV9::at(controller->value());
                                                          return OnboardingLiveActivitySceneV9(prayer, t);
                                                        }})});
  }

 private:
  bool running() const { return widget().playing && !reduceMotion_; }
  void sync() {
    if (running()) {
      // `sync` also runs when a dependency changes in mid-story, so a controller that is already
      // running is left alone.
      if (!controller_->isAnimating()) (void)controller_->repeat();
    } else {
      controller_->stop();
    }
  }
  ui::AnimationControllerPtr controller_;
  bool reduceMotion_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingLiveActivityDemoV9::createState() const {
  return std::make_unique<LiveActivityDemoState>();
}

}  // namespace tessarin
