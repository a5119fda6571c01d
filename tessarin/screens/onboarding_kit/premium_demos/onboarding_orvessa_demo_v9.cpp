/*
 * Plays a looping phone story in two scenes: apps get locked, opening one brings up a shield, a
 * tap on its button unlocks them; then the same happens in the middle of a scrolling feed. The
 * state turns one controller's value into seconds, and the phone view crossfades the scenes and
 * hands each its own local time. From there the picture is computed from `span` windows, apart
 * from the status card's text swap, which animates by itself. The windows are plain numbers
 * repeated across functions, so tile locks, fingers, shield and status card must be retimed
 * together. Lengths are design units multiplied by `s`.
 */
#include "tessarin/screens/onboarding_kit/premium_demos/onboarding_orvessa_demo_v9.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_kit/premium_demos/onboarding_demo_phone_v9.h"
#include "tessarin/screens/onboarding_kit/zandrel_icon_v9.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/animation.h"
#include "ui/painting/path_ops.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace {

using Demo = OnboardingOrvessaDemoV9;
using PhoneView = OnboardingOrvessaPhoneV9;
using App = DistractingAppV9;
using ui::Curves::easeIn, ui::Curves::easeInCubic, ui::Curves::easeInOutCubic, ui::Curves::easeOut, ui::Curves::easeOutBack,
    ui::Curves::easeOutCubic, ui::Curves::linear;
using W = ui::FontWeight;
constexpr double kPi = std::numbers::pi;

// The width inside the side paddings: the 250-unit screen less 12.5 on either side. `bleed`,
// `reel` and the padding in `build` repeat these numbers.
constexpr double kContentW = 225;

// Eases in and out unless told otherwise. Callers pass `linear` where the receiver shapes the
// progress itself, as `appTile` does.
double span(double t, double a, double b, const ui::CurvePtr& curve = easeInOutCubic) { return onboardingDemoSegV9(t, a, b, curve); }

ui::TextStyle style(double s, double size, ui::Color color = ui::Colors::white, W weight = W::w400) {
  return {.color = color, .fontSize = size * s, .fontWeight = weight, .height = 1.25, .fontFamily = kOnboardingV9Font};
}

// Keeps text on one line and shrinks it when a translation is too long for its box; `scaleDown`
// never enlarges it.
ui::WidgetPtr fitText(const std::string& text, const ui::TextStyle& st, ui::AlignmentGeometry align = ui::Alignment::center()) {
  return ui::FittedBox({.fit = ui::BoxFit::scaleDown, .alignment = align,
                        .child = ui::Text(text, {.style = st, .softWrap = false, .maxLines = 1})});
}

ui::WidgetPtr gapH(double h) { return ui::SizedBox({.height = h}); }
ui::WidgetPtr gapW(double w) { return ui::SizedBox({.width = w}); }

// A null child gives a plain disc; otherwise the child is centred in it.
ui::WidgetPtr circle(double d, ui::Color color, ui::WidgetPtr child = nullptr) {
  return ui::Container({.decoration = ui::BoxDecoration{.color = color, .shape = ui::BoxShape::circle}, .width = d, .height = d, .child = child ? ui::WidgetPtr(ui::Center({.child = std::move(child)})) : ui::WidgetPtr()});
}

// A box of w × h units placed by its start edge in the content area.
ui::WidgetPtr atStart(bool rtl, double s, double x, double y, double w, double h, ui::WidgetPtr child) {
  // Mirrors within the content width: a 24-unit box at `x` 27.5 gets a left edge of 225 − 27.5 −
  // 24 = 173.5 in right-to-left layout.
  return ui::Positioned({.left = (rtl ? kContentW - x - w : x) * s, .top = y * s, .width = w * s, .height = h * s, .child = std::move(child)});
}

// `x` and `y` are the point touched, not a corner, hence the shift by half of the 24-unit size.
ui::WidgetPtr finger(bool rtl, double s, double x, double y, double progress, ui::Offset swipe = {}) {
  return atStart(rtl, s, x - 12, y - 12, 24, 24,
                 OnboardingDemoTouchV9({.unit = s, .progress = progress, .size = 24, .color = ui::Colors::white, .swipe = swipe}));
}

// Over the whole screen around the content area.
ui::WidgetPtr bleed(ui::WidgetPtr child, double s) {
  // The negative insets undo the padding that `build` puts around the scenes, so the two sets of
  // numbers must change together. The stacks in between need `Clip::none`, or the child would be
  // cut back to the content area.
  return ui::Positioned({.left = -12.5 * s, .top = -84 * s, .right = -12.5 * s, .bottom = -20 * s, .child = std::move(child)});
}

// Runs a stored lambda as a painter. `key` stands for what the lambda depends on, because
// functions cannot be compared: any new value a drawing uses must be part of its key, or the old
// picture stays.
class FnPainter final : public ui::CustomPainter {
 public:
  using Draw = std::function<void(ui::Canvas&, ui::Size)>;
  FnPainter(std::array<double, 2> key, Draw draw) : key_(key), draw_(std::move(draw)) {}
  void paint(ui::Canvas& canvas, ui::Size size) const override { draw_(canvas, size); }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    const auto* o = dynamic_cast<const FnPainter*>(&old);
    return !o || o->key_ != key_;
  }

 private:
  std::array<double, 2> key_;
  Draw draw_;
};

ui::WidgetPtr painted(double w, double h, std::array<double, 2> key, FnPainter::Draw draw) {
  return ui::CustomPaint({.painter = std::make_shared<FnPainter>(key, std::move(draw)), .size = {w, h}});
}

ui::Paint strokeOf(ui::Color c, double width, ui::StrokeCap cap = ui::StrokeCap::round) {
  ui::Paint p = ui::Paint::stroke(c, width);
  p.strokeCap = cap;
  p.strokeJoin = ui::StrokeJoin::round;
  return p;
}

// The padlock on a 12 × 12 grid: the shackle lifts and swings open about its right foot.
void drawPadlock(ui::Canvas& canvas, ui::Size size, double lift, double swing) {
  // The outer save holds the scale to the 12-unit grid; the inner one confines the lift and swing
  // to the shackle, so the body stays put.
  canvas.save();
  canvas.scale(size.width / 12, size.height / 12);
  canvas.save();
  // Points pass through these three calls from last to first: the right foot (8.3, 6.4) moves to
  // the origin, is rotated there, and is put back up to 5.2 units higher. In another order the
  // shackle would swing about the grid's corner. Fully open is 0.52 rad, about 30°.
  canvas.translate(8.3, 6.4 - 5.2 * lift);
  canvas.rotate(0.52 * swing);
  canvas.translate(-8.3, -6.4);
  ui::Path shackle;
  shackle.moveTo(3.7, 6.4);
  shackle.lineTo(3.7, 3.6);
  // The half circle runs from 6 − 2.3 = 3.7 to 6 + 2.3 = 8.3, exactly the two legs' positions, so
  // the outline has no break.
  shackle.arcTo(ui::Rect::fromCircle({6.0, 3.6}, 2.3), kPi, kPi, false);
  shackle.lineTo(8.3, 6.4);
  canvas.drawPath(shackle, strokeOf(ZandrelColor::navy, 1.6));
  canvas.restore();
  // Drawn after the shackle so that it hides the feet: they reach down to 6.4, one unit below the
  // body's top edge.
  canvas.drawRRect(ui::RRect::fromRectAndRadius(ui::Rect::fromLTRB(1.8, 5.4, 10.2, 11.4), ui::Radius::circular(1.7)), ui::Paint::fill(ZandrelColor::navy));
  canvas.drawCircle({6.0, 8.2}, 0.95, ui::Paint::fill(ZandrelColor::coral));
  canvas.restore();
}

// `lock` and `unlock` are both progress values from 0 to 1, though `lock` may briefly pass 1.
// Unlocking plays in stages over one linear run: the shackle lifts and swings in the first 0.3,
// the badge leaves from 0.6, the colour returns from 0.62 and the icon pops from 0.66. The callers
// give it 1.4 s, so the lift takes about 0.2 s.
ui::WidgetPtr appTile(bool rtl, double s, App app, double lock, double unlock) {
  const double lift = span(unlock, 0, 0.14, easeOutCubic), swing = span(unlock, 0.08, 0.3, easeOutBack);
  // The sine of a half turn goes from 0 up to 1 and back to 0, so the swelling ends at rest. `pop`
  // works in the same way.
  const double bump = std::sin(kPi * span(unlock, 0, 0.3, easeOut));
  const double badgeOut = span(unlock, 0.6, 0.82, easeInCubic), unmute = span(unlock, 0.62, 0.96, easeOutCubic);
  const double pop = std::sin(kPi * span(unlock, 0.66, 1, easeOut));
  ui::WidgetList layers{ui::Positioned::fill(ui::Transform::scale(
      1 + 0.06 * pop, DistractingAppIconV9({.app = app, .size = 56 * s, .muted = std::clamp(lock, 0.0, 1.0) * (1 - unmute)})))};
  // An overshooting `lock` makes the badge bounce in, while the icon's `muted` is clamped above.
  // On leaving, the scale falls only to 0.55; the opacity does the rest.
  const double badgeScale = lock * (1 + 0.1 * bump) * (1 - 0.45 * badgeOut);
  if (badgeScale > 0 && badgeOut < 1) {
    ui::WidgetPtr badge = ui::Container(
        {.decoration = ui::BoxDecoration{.color = ZandrelColor::coral, .border = ui::Border::all(ZandrelColor::abyssNavy, 2.5 * s), .shape = ui::BoxShape::circle},
         .width = 26 * s,
         .height = 26 * s,
         .child = ui::Center({.child = painted(14 * s, 14 * s, {lift, swing},
                                               [lift, swing](ui::Canvas& c, ui::Size z) { drawPadlock(c, z, lift, swing); })})});
    // The badge hangs 8 units over the top end corner: 38 + 26 = 64 on a 56-unit tile, or from −8
    // when mirrored. The tile's stack therefore must not clip.
    layers.push_back(ui::Positioned({.left = rtl ? -8 * s : (56 - 26 + 8) * s, .top = -8 * s, .width = 26 * s, .height = 26 * s,
                                     .child = ui::Opacity({.opacity = std::clamp(1 - badgeOut, 0.0, 1.0),
                                                           .child = ui::Transform::scale(badgeScale, badge)})}));
  }
  return ui::SizedBox({.width = 56 * s, .height = 56 * s, .child = ui::Stack({.children = std::move(layers), .clipBehavior = ui::Clip::none})});
}

struct Texts {
  std::string title, body, button, unlocked;
};

// Gathers the wording once per build, so the helpers below need no context. The title is filled
// with the localized name of Dhuhr.
Texts textsOf(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  return {l10n.onboardingV9OrvessaDemoTitle(l10n.dhuhr()), l10n.onboardingV9OrvessaDemoBody(), l10n.onboardingV9OrvessaDemoPrayNow(),
          l10n.onboardingV9OrvessaDemoUnlocked()};
}

ui::WidgetPtr statusCard(double s, bool prayed, const Texts& x) {
  ui::WidgetPtr icon = circle(32 * s, prayed ? ZandrelColor::coral : ZandrelColor::coral.withOpacity(0.16),
                              ZandrelIconV9({.glyph = prayed ? ZandrelGlyphV9::check : ZandrelGlyphV9::lock, .size = 16 * s,
                                             .color = prayed ? ZandrelColor::navy : ZandrelColor::coral}));
  const auto start = ui::AlignmentDirectional::centerStart();
  ui::WidgetPtr words = prayed ? fitText(x.unlocked, style(s, 14.5, ui::Colors::white, W::w600), start)
                               : ui::Column({.children = {fitText(x.title, style(s, 14, ui::Colors::white, W::w600), start),
                                                          fitText(x.body, style(s, 12, ui::Colors::white.withOpacity(0.72)), start)},
                                             .mainAxisAlignment = ui::MainAxisAlignment::center,
                                             .crossAxisAlignment = ui::CrossAxisAlignment::start});
  // The key tells the switcher that the content has changed. Both states are rows, and without
  // different keys it would update the row in place with no transition.
  ui::WidgetPtr row = ui::Row({.children = {icon, gapW(10 * s), ui::Expanded({.child = ui::Align({.alignment = start, .child = words})})},
                               .key = ui::ValueKey<int>(prayed ? 1 : 0)});
  // The switcher runs for 350 ms on its own clock from the moment `prayed` flips, not on the
  // story's time. The fixed height of 58 keeps the card from changing size as its words change.
  return ui::Container({.padding = ui::EdgeInsets::symmetric(12 * s, 0), .decoration = ui::BoxDecoration{.color = ZandrelColor::duskNavy, .borderRadius = ui::BorderRadius::circular(18 * s)}, .height = 58 * s, .child = ui::AnimatedSwitcher({.child = row,
                                                       .duration = core::Duration::milliseconds(350),
                                                       .switchInCurve = easeOutCubic,
                                                       .switchOutCurve = easeInCubic})});
}

// `lock` and `unlock` hold one entry per tile, in reading order from the first row to the second.
// `status` brings the card in from 14 units below.
ui::WidgetPtr home(bool rtl, double s, const std::array<double, 6>& lock, const std::array<double, 6>& unlock, double status, bool prayed,
                   const Texts& x) {
  auto row = [&](int first) {
    ui::WidgetList tiles;
    for (int i = first; i < first + 3; ++i) {
      if (i > first) tiles.push_back(gapW(17 * s));
      // The cast ties tile positions to the enum's values 0 to 5, so reordering the enum reorders
      // the home screen.
      tiles.push_back(appTile(rtl, s, static_cast<App>(i), lock[i], unlock[i]));
    }
    // Three tiles and two gaps take 3 × 56 + 2 × 17 = 202 of the 225 units, leaving 11.5 on either
    // side. The first tile's centre is thus at 39.5 across and 8 + 28 = 36 down, which is where
    // the scenes place their first tap.
    return ui::Row({.children = std::move(tiles), .mainAxisAlignment = ui::MainAxisAlignment::center});
  };
  ui::WidgetList column{gapH(8 * s), row(0), gapH(14 * s), row(3), ui::Spacer()};
  if (status > 0)
    column.push_back(ui::Opacity({.opacity = std::clamp(status, 0.0, 1.0),
                                  .child = ui::Transform({.transform = ui::Transform2D::translation(0, (1 - status) * 14 * s),
                                                          .child = statusCard(s, prayed, x)})}));
  else
    column.push_back(gapH(58 * s));
  column.push_back(gapH(6 * s));
  return ui::Column({.children = std::move(column), .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

// Fills the area it is given and pins the button to the bottom through the spacer. On a screen 322
// high the content is 218 high, so the button's centre lies at 218 − 6 − 23 = 189; the fingers
// that tap it use that number.
ui::WidgetPtr shield(double s, const Texts& x) {
  return ui::ColoredBox(
      {.color = ZandrelColor::abyssNavy,
       .child = ui::Column({.children = {gapH(14 * s),
                                         ui::Center({.child = circle(52 * s, ZandrelColor::coral.withOpacity(0.16),
                                                                     ZandrelIconV9({.glyph = ZandrelGlyphV9::lock, .size = 24 * s, .color = ZandrelColor::coral}))}),
                                         gapH(14 * s), fitText(x.title, style(s, 17, ui::Colors::white, W::w600)), gapH(4 * s),
                                         fitText(x.body, style(s, 13, ui::Colors::white.withOpacity(0.72))), ui::Spacer(),
                                         ui::Container({.padding = ui::EdgeInsets::symmetric(14 * s, 0), .decoration = ui::BoxDecoration{.color = ZandrelColor::coral, .borderRadius = ui::BorderRadius::circular(23 * s)}, .height = 46 * s, .child = ui::Center({.child = fitText(x.button, style(s, 15, ZandrelColor::navy, W::w600))})}),
                                         gapH(6 * s)},
                            .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
}

// Stands in for a line of text in the feed. Sizes are unscaled units, and half the height as
// radius rounds the ends fully.
ui::WidgetPtr bar(double s, double w, double alpha, double h = 6) {
  return ui::Container({.decoration = ui::BoxDecoration{.color = ui::Colors::white.withOpacity(alpha),
                                                        .borderRadius = ui::BorderRadius::circular(h / 2 * s)}, .width = w * s, .height = h * s});
}

// The feed's small line icons (camera, plane, note) on a 1 × 1 grid.
enum class Line { camera, plane, note };
ui::WidgetPtr lineIcon(Line kind, double d) {
  // The drawing depends only on the kind and the size, so these two make up the whole key.
  return painted(d, d, {static_cast<double>(kind), d}, [kind](ui::Canvas& c, ui::Size z) {
    const double k = z.width;
    ui::Paint p = strokeOf(ui::Colors::white, 0.09 * k);
    ui::Path path;
    switch (kind) {
      case Line::camera:
        c.drawRRect(ui::RRect::fromRectAndRadius(ui::Rect::fromLTRB(0.08 * k, 0.28 * k, 0.92 * k, 0.84 * k), ui::Radius::circular(0.14 * k)), p);
        c.drawCircle({0.5 * k, 0.56 * k}, 0.16 * k, p);
        // An open path: its two ends rest on the body's top edge at 0.28, which closes the shape.
        path.moveTo(0.34 * k, 0.28 * k);
        path.lineTo(0.4 * k, 0.16 * k);
        path.lineTo(0.6 * k, 0.16 * k);
        path.lineTo(0.66 * k, 0.28 * k);
        c.drawPath(path, p);
        break;
      case Line::plane:
        // The last point is the fold, and the line drawn after it runs from there to the nose.
        path.addPolygon({{0.08 * k, 0.46 * k}, {0.92 * k, 0.12 * k}, {0.62 * k, 0.9 * k}, {0.46 * k, 0.56 * k}}, true);
        c.drawPath(path, p);
        c.drawLine({0.46 * k, 0.56 * k}, {0.92 * k, 0.12 * k}, p);
        break;
      case Line::note:
        c.drawCircle({0.3 * k, 0.76 * k}, 0.16 * k, ui::Paint::fill(ui::Colors::white));
        path.moveTo(0.46 * k, 0.76 * k);
        path.lineTo(0.46 * k, 0.12 * k);
        path.lineTo(0.82 * k, 0.24 * k);
        c.drawPath(path, p);
        break;
    }
  });
}

// Paints one page of the feed. The tables have three entries and `i` wraps around them; the second
// count is taken one step further on, so page 0 shows 12.4K and 318.
ui::WidgetPtr reel(bool rtl, double s, int i) {
  static const std::array<std::array<ui::Color, 2>, 3> kColours{{{ZandrelColor::coral, ui::Color(0xFF7A3E9D)},
                                                                 {ui::Color(0xFF2BB6A8), ui::Color(0xFF1D3F72)},
                                                                 {ui::Color(0xFF6C63FF), ui::Color(0xFFE45C9C)}}};
  static const char* kCounts[] = {"12.4K", "318", "1.2K"};
  const auto& col = kColours[i % 3];
  const double screenW = 250;
  // Mirrors within the full 250-unit screen, not the 225-unit content area, because the feed
  // covers the phone edge to edge. The action column at 218 and 22 wide lands at 250 − 218 − 22 =
  // 10 when mirrored.
  auto place = [&](double x, std::optional<double> top, std::optional<double> bottom, double w, std::optional<double> h, ui::WidgetPtr child) {
    return ui::Positioned({.left = (rtl ? screenW - x - w : x) * s, .top = top ? std::optional<double>(*top * s) : std::nullopt,
                           .bottom = bottom ? std::optional<double>(*bottom * s) : std::nullopt, .width = w * s,
                           .height = h ? std::optional<double>(*h * s) : std::nullopt, .child = std::move(child)});
  };
  // A null `count` leaves the icon alone, without the small gap a number would need.
  auto action = [&](ui::WidgetPtr icon, const char* count) {
    ui::WidgetList c{gapH(13 * s), icon};
    if (count) c.push_back(gapH(2 * s)), c.push_back(ui::Text(count, {.style = style(s, 8.5, ui::Colors::white, W::w600), .softWrap = false, .maxLines = 1}));
    return ui::Column({.children = std::move(c), .mainAxisSize = ui::MainAxisSize::min});
  };
  ui::WidgetPtr actions = ui::Column(
      {.children = {action(ZandrelIconV9({.glyph = ZandrelGlyphV9::heart, .size = 22 * s, .color = ui::Colors::white}), kCounts[i % 3]),
                    action(ZandrelIconV9({.glyph = ZandrelGlyphV9::chat, .size = 22 * s, .color = ui::Colors::white}), kCounts[(i + 1) % 3]),
                    action(lineIcon(Line::plane, 22 * s), nullptr),
                    action(ZandrelIconV9({.glyph = ZandrelGlyphV9::more, .size = 22 * s, .color = ui::Colors::white}), nullptr),
                    gapH(13 * s),
                    ui::Container({.decoration = ui::BoxDecoration{.color = col[1], .border = ui::Border::all(ui::Colors::white, 1.5 * s),
                                                                   .borderRadius = ui::BorderRadius::circular(5 * s)}, .width = 20 * s, .height = 20 * s})},
       .mainAxisSize = ui::MainAxisSize::min});
  ui::WidgetPtr caption = ui::Column(
      {.children = {ui::Row({.children = {ui::Container({.decoration = ui::BoxDecoration{.color = col[0], .border = ui::Border::all(ui::Colors::white, 1.2 * s),
                                                                                         .shape = ui::BoxShape::circle}, .width = 22 * s, .height = 22 * s}),
                                          gapW(7 * s), bar(s, 56, 0.9), gapW(8 * s),
                                          ui::Container({.padding = ui::EdgeInsets::symmetric(7 * s, 0), .decoration = ui::BoxDecoration{.border = ui::Border::all(ui::Colors::white.withOpacity(0.8), 1 * s),
                                                                                         .borderRadius = ui::BorderRadius::circular(5 * s)}, .height = 17 * s, .child = ui::Center({.child = bar(s, 20, 0.85, 4)})})}}),
                    gapH(9 * s), bar(s, 150, 0.75), gapH(5 * s), bar(s, 96, 0.5), gapH(9 * s),
                    ui::Row({.children = {lineIcon(Line::note, 11 * s), gapW(4 * s), bar(s, 84, 0.6, 5)}})},
       .mainAxisSize = ui::MainAxisSize::min,
       .crossAxisAlignment = ui::CrossAxisAlignment::start});
  // The darkening strip is listed before the actions and the caption, so it dims the picture but
  // not the white marks on it. The caption ends at 14 + 184 = 198 and the actions start at 218, so
  // the two do not touch.
  return ui::Stack(
      {.children = {ui::Positioned::fill(ui::DecoratedBox({.decoration = {.gradient = ui::LinearGradient{
                                                                              .begin = rtl ? ui::Alignment::topRight() : ui::Alignment::topLeft(),
                                                                              .end = rtl ? ui::Alignment::bottomLeft() : ui::Alignment::bottomRight(),
                                                                              .colors = {col[0], col[1]}}}})),
                    place(i % 2 == 0 ? 40 : 110, i == 1 ? 90 : 120, std::nullopt, 110, 110, circle(110 * s, ui::Colors::white.withOpacity(0.18))),
                    ui::Positioned({.left = 0, .right = 0, .bottom = 0, .height = 130 * s,
                                    .child = ui::DecoratedBox({.decoration = {.gradient = ui::LinearGradient{
                                                                                  .begin = ui::Alignment::topCenter(), .end = ui::Alignment::bottomCenter(),
                                                                                  .colors = {ui::Colors::black.withOpacity(0), ui::Colors::black.withOpacity(0.45)}}}})}),
                    place(screenW - 10 - 22, std::nullopt, 34, 22, std::nullopt, actions),
                    place(14, std::nullopt, 34, screenW - 14 - 52, std::nullopt, caption)},
       .clipBehavior = ui::Clip::hardEdge});
}

ui::WidgetPtr feed(bool rtl, double s, double scroll) {
  ui::WidgetList layers;
  for (int i = 0; i < 3; ++i) {
    // Pages are one screen of 322 units apart. At a scroll of 1.5 the tops are −483, −161 and 161,
    // so the first page is skipped and the other two share the screen; at a whole number just one
    // page is built.
    const double top = (i - scroll) * 322;
    if (top >= 322 || top <= -322) continue;
    layers.push_back(ui::Positioned({.left = 0, .top = top * s, .right = 0, .height = 322 * s, .child = reel(rtl, s, i)}));
  }
  // Added after the pages and outside the loop, so it stays in place on top while they scroll.
  layers.push_back(ui::Positioned({.left = rtl ? 16 * s : std::optional<double>(), .top = 46 * s,
                                   .right = rtl ? std::optional<double>() : 16 * s, .width = 19 * s, .height = 19 * s,
                                   .child = lineIcon(Line::camera, 19 * s)}));
  return ui::ColoredBox({.color = ui::Colors::black, .child = ui::Stack({.children = std::move(layers)})});
}

// The first scene by its local seconds: the tiles lock from 0.7, a finger opens the first app from
// 1.7, the shield arrives at 2.55, its button is tapped from 3.7, the shield leaves at 4.75 and
// the tiles unlock from 5.25.
ui::WidgetPtr alreadyLocked(bool rtl, double s, double a, const Texts& x) {
  const double shieldIn = span(a, 2.55, 3.05, easeOutCubic), shieldOut = span(a, 4.75, 5.1);
  // Home fades out as the shield comes in and returns as it goes. The plain sum works because the
  // two windows do not overlap: at 3.5 it is 1 − 1 + 0 = 0, and at 5.1 it is 1 again.
  const double visible = std::clamp(1 - shieldIn + shieldOut, 0.0, 1.0);
  std::array<double, 6> lock{}, unlock{};
  // `unlock` stays linear since `appTile` eases its stages itself. Its value is the same for the
  // six tiles, so they open together, whereas the locking is staggered. The status card flips at
  // the same 5.25.
  for (int i = 0; i < 6; ++i) lock[i] = PhoneView::tileLockAt(1, i, a), unlock[i] = span(a, 5.25, 6.65, linear);
  ui::WidgetList layers{ui::Positioned::fill(ui::Opacity(
      {.opacity = visible,
       .child = ui::Transform::scale(0.94 + 0.06 * visible, home(rtl, s, lock, unlock, span(a, 0.55, 1.0, easeOutCubic), a >= 5.25, x))}))};
  if (shieldIn > 0 && shieldOut < 1)
    layers.push_back(ui::Positioned::fill(ui::Opacity(
        {.opacity = shieldIn * (1 - shieldOut),
         .child = ui::Transform({.transform = ui::Transform2D::translation(0, (1 - shieldIn) * 24 * s), .child = shield(s, x)})})));
  // The fingers go in last so that they show above both home and shield. The points are the first
  // tile's centre and the button's centre.
  layers.push_back(finger(rtl, s, 39.5, 36, span(a, 1.7, 2.9, linear)));
  layers.push_back(finger(rtl, s, 112.5, 189, span(a, 3.7, 5.0, linear)));
  return ui::Stack({.children = std::move(layers), .clipBehavior = ui::Clip::none});
}

ui::WidgetPtr interrupted(bool rtl, double s, double a, const Texts& x) {
  const double feedIn = span(a, 1.75, 2.25, easeOutCubic), shieldIn = span(a, 5.9, 6.45, easeOutCubic), out = span(a, 7.95, 8.3);
  // Two one-page steps added together: 0, then 1 after 3.65, then 2 after 5.15. That ends on the
  // last of the three pages `feed` has. Each step starts 0.6 s after its swipe below.
  const double scroll = span(a, 3.2, 3.65, easeOutCubic) + span(a, 4.7, 5.15, easeOutCubic);
  std::array<double, 6> lock{}, unlock{};
  for (int i = 0; i < 6; ++i) lock[i] = PhoneView::tileLockAt(2, i, a), unlock[i] = span(a, 8.45, 9.85, linear);
  // Home is always built underneath. Its tiles switch to locked at 5.9 in one jump, which goes
  // unseen because the feed is fully opaque at that moment.
  ui::WidgetList layers{ui::Positioned::fill(home(rtl, s, lock, unlock, span(a, 8.0, 8.4, easeOutCubic), a >= 8.45, x))};
  const double feedOpacity = std::clamp(feedIn * (1 - out), 0.0, 1.0);
  if (feedOpacity > 0) {
    // The feed grows out of the tapped tile. That tile's centre on the screen is (52, 120), and as
    // an alignment on 250 × 322 this is (52 − 125) / 125 = −0.584 and (120 − 161) / 161 = −41/161.
    // A new tile position needs new values here.
    const double zoom = 0.25 + 0.75 * feedIn;
    layers.push_back(bleed(ui::Opacity({.opacity = feedOpacity,
                                        .child = ui::Transform({.transform = ui::Transform2D::scaling(zoom, zoom),
                                                                .alignment = ui::Alignment(rtl ? 0.584 : -0.584, -41.0 / 161),
                                                                .child = feed(rtl, s, scroll)})}),
                           s));
  }
  if (shieldIn > 0 && out < 1) {
    // The shield fills only the content area, so a box of the same colour goes behind it out to
    // the screen's edges; otherwise the feed would show around it. Both slide up together from one
    // screen height below.
    ui::WidgetPtr covered = ui::Stack({.children = {bleed(ui::ColoredBox({.color = ZandrelColor::abyssNavy}), s), ui::Positioned::fill(shield(s, x))},
                                       .clipBehavior = ui::Clip::none});
    layers.push_back(ui::Positioned::fill(ui::Opacity(
        {.opacity = 1 - out,
         .child = ui::Transform({.transform = ui::Transform2D::translation(0, (1 - shieldIn) * 322 * s), .child = covered})})));
  }
  layers.push_back(finger(rtl, s, 39.5, 36, span(a, 1.1, 2.4, linear)));
  // The swipe's offset points up and slightly left, and the finger's window opens before the page
  // moves, so the page seems to follow the finger.
  layers.push_back(finger(rtl, s, 150, 160, span(a, 2.6, 4.0, linear), {-6, -96}));
  layers.push_back(finger(rtl, s, 150, 160, span(a, 4.1, 5.5, linear), {-6, -96}));
  layers.push_back(finger(rtl, s, 112.5, 189, span(a, 6.9, 8.2, linear)));
  return ui::Stack({.children = std::move(layers), .clipBehavior = ui::Clip::none});
}

}  // namespace

// Returns the opacities of the first and the second scene. They add up to 1: at 0.25 and again at
// 9.25 both are about half. The opening half second fades out the second scene's tail, which is
// what joins the loop's end to its start.
std::pair<double, double> PhoneView::sceneOpacitiesAt(double t) {
  if (t < 0.5) return {span(t, 0, 0.5), 1 - span(t, 0, 0.5)};
  if (t < 9) return {1, 0};
  if (t < 9.5) return {1 - span(t, 9, 9.5), span(t - 9, 0, 0.5)};
  return {0, 1};
}

double PhoneView::tileLockAt(int scene, int i, double a) {
  // The second scene locks its tiles at a stroke, at the moment the shield starts to rise.
  if (scene == 2) return a >= 5.9 ? 1 : 0;
  // The tiles follow each other by 0.08 s: tile 2 runs from 0.86 to 1.31, and the last one is done
  // at 1.55, before the first tap at 1.7. The early returns give exact 0 and 1 at the ends, while
  // the curve in between may pass 1.
  const double start = 0.7 + 0.08 * i;
  if (a <= start) return 0;
  if (a >= start + 0.45) return 1;
  return easeOutBack->transform((a - start) / 0.45);
}

ui::WidgetPtr PhoneView::build(ui::BuildContext& context) const {
  const double s = unit;
  const bool rtl = ui::Directionality::maybeOf(context) == ui::TextDirection::rtl;
  const Texts x = textsOf(context);
  // The still frame shows the first scene at full strength and leaves the second out, whatever `t`
  // says.
  const auto [first, second] = still ? std::pair<double, double>{1, 0} : sceneOpacitiesAt(t);
  ui::WidgetList scenes;
  if (first > 0) scenes.push_back(ui::Positioned::fill(ui::Opacity({.opacity = first, .child = alreadyLocked(rtl, s, t, x)})));
  // The second scene's local time is `t` − 9, and after the loop restarts it goes on as `t` + 11.
  // The two meet only if the loop is 20 s long: 20 − 9 = 11 = 0 + 11.
  if (second > 0)
    scenes.push_back(ui::Positioned::fill(ui::Opacity({.opacity = second, .child = interrupted(rtl, s, t < 0.5 ? t + 11 : t - 9, x)})));
  // These are the insets that `bleed` undoes. The scenes' stack does not clip, so the feed and the
  // shield's backing can reach the screen's edges.
  ui::WidgetPtr content = ui::Padding({.padding = ui::EdgeInsets{12.5 * s, 84 * s, 12.5 * s, 20 * s},
                                       .child = ui::Stack({.children = std::move(scenes), .clipBehavior = ui::Clip::none})});
  // Centres the phone across the available width and lifts it by 40 units; the clip cuts off
  // whatever falls outside the box.
  return ui::LayoutBuilder([s, content](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
    const double w = OnboardingDemoPhoneFrameV9::kWidth * s;
    return ui::ClipRect({.child = ui::Stack({.children = {ui::Positioned({.left = (c.maxWidth - w) / 2, .top = -40 * s, .width = w,
                                                                          .height = OnboardingDemoPhoneFrameV9::kHeight * s,
                                                                          .child = OnboardingDemoPhoneFrameV9({.unit = s, .color = ZandrelColor::abyssNavy, .clip = true,
                                                                                                               .child = content})})},
                                             .clipBehavior = ui::Clip::none})});
  });
}

std::array<double, 20> DistractingAppIconV9::mutedMatrix(double m) {
  const double k = 1 - 0.92 * m, b = 1 - 0.64 * m, r = 0.2126, g = 0.7152, bl = 0.0722, n = 1 - k;
  return {(n * r + k) * b, n * g * b, n * bl * b, 0, 0,  //
          n * r * b, (n * g + k) * b, n * bl * b, 0, 0,  //
          n * r * b, n * g * b, (n * bl + k) * b, 0, 0,  //
          0, 0, 0, 1, 0};
}

ui::WidgetPtr DistractingAppIconV9::build(ui::BuildContext&) const {
  const double m = std::clamp(args.muted, 0.0, 1.0);
  ui::WidgetPtr icon = ui::CustomPaint({.painter = std::make_shared<AppIconPainterV9>(args.app), .size = {args.size, args.size}});
  // With nothing to mute, the icon is drawn without the filter layer.
  if (m > 0) {
    const auto matrix = mutedMatrix(m);
    icon = ui::ColorFiltered({.colorFilter = ui::ColorFilter::colorMatrix({matrix.begin(), matrix.end()}), .child = icon});
  }
  return ui::SizedBox({.width = args.size, .height = args.size, .child = icon});
}

namespace {

ui::Path notePath() {
  ui::Path p;
  p.moveTo(0.56, 0.635);
  p.lineTo(0.56, 0.21);
  // Starts a second stroke for the flag near the stem's top, instead of drawing on from it.
  p.moveTo(0.56, 0.22);
  p.quadraticBezierTo(0.585, 0.355, 0.715, 0.37);
  // The arc begins at angle 0, the point (0.445 + 0.115, 0.635) = (0.56, 0.635), which is the
  // stem's foot. It stops short of a full turn, so the head stays open.
  p.addArc(ui::Rect::fromCircle({0.445, 0.635}, 0.115), 0, 1.62 * kPi);
  return p;
}

ui::Path ghostPath() {
  ui::Path p;
  p.moveTo(0.5, 0.19);
  p.cubicTo(0.38, 0.19, 0.315, 0.28, 0.315, 0.38);
  p.lineTo(0.318, 0.445);
  // Each row is a control point and then an end point. The rows go down the left side to the
  // bottom middle (0.5, 0.775) and back up the right side, mirrored about 0.5: (0.205, 0.635)
  // answers to (0.795, 0.635). A point moved on one side needs its partner moved too.
  const double q[][4] = {{0.27, 0.425, 0.25, 0.46},   {0.265, 0.5, 0.315, 0.51},  {0.29, 0.595, 0.205, 0.635}, {0.215, 0.672, 0.295, 0.685},
                         {0.3, 0.73, 0.345, 0.725},   {0.43, 0.715, 0.5, 0.775},  {0.57, 0.715, 0.655, 0.725}, {0.7, 0.73, 0.705, 0.685},
                         {0.785, 0.672, 0.795, 0.635}, {0.71, 0.595, 0.685, 0.51}, {0.735, 0.5, 0.75, 0.46},   {0.73, 0.425, 0.682, 0.445}};
  for (const auto& c : q) p.quadraticBezierTo(c[0], c[1], c[2], c[3]);
  p.lineTo(0.685, 0.38);
  p.cubicTo(0.685, 0.28, 0.62, 0.19, 0.5, 0.19);
  p.close();
  return p;
}

}  // namespace

void AppIconPainterV9::paint(ui::Canvas& canvas, ui::Size size) const {
  const ui::Rect unitSquare = ui::Rect::fromLTWH(0, 0, 1, 1);
  canvas.save();
  // The clip is set before the scale, in real pixels. Afterwards both axes are scaled by the
  // width, so the artwork is laid out on a 1 × 1 square and the icon is expected to be square.
  // Stroke widths are fractions as well: 0.072 at 56 units is about 4.
  canvas.clipPath(ui::continuousRoundedRect(ui::Rect::fromLTWH(0, 0, size.width, size.height), size.width / 2));
  canvas.scale(size.width, size.width);
  auto fill = [](ui::Color c) { return ui::Paint::fill(c); };
  switch (app) {
    case App::instagram: {
      ui::Paint bg;
      // The centre lies below the icon, at (0.275, 1.075) on the unit square. The first colour is
      // listed twice to keep a flat core up to the 0.05 stop.
      bg.shader = ui::createShader(ui::RadialGradient{.center = ui::Alignment(-0.45, 1.15), .radius = 1.45,
                                                      .colors = {ui::Color(0xFFFDF497), ui::Color(0xFFFDF497), ui::Color(0xFFFD5949),
                                                                 ui::Color(0xFFD6249F), ui::Color(0xFF285AEB)},
                                                      .stops = {0, 0.05, 0.45, 0.6, 0.9}},
                                   unitSquare);
      canvas.drawRect(unitSquare, bg);
      canvas.drawRRect(ui::RRect::fromRectAndRadius(ui::Rect::fromLTRB(0.2, 0.2, 0.8, 0.8), ui::Radius::circular(0.175)), strokeOf(ui::Colors::white, 0.072));
      canvas.drawCircle({0.5, 0.5}, 0.138, strokeOf(ui::Colors::white, 0.072));
      canvas.drawCircle({0.665, 0.335}, 0.042, fill(ui::Colors::white));
      break;
    }
    case App::tiktok: {
      canvas.drawRect(unitSquare, fill(ui::Color(0xFF010101)));
      const ui::Path note = notePath();
      // Two coloured copies are shifted in opposite directions and the white one is drawn last, so
      // the colours show only as fringes at its edges.
      canvas.drawPath(note.shift({-0.022, -0.02}), strokeOf(ui::Color(0xFF25F4EE), 0.085));
      canvas.drawPath(note.shift({0.022, 0.02}), strokeOf(ui::Color(0xFFFE2C55), 0.085));
      canvas.drawPath(note, strokeOf(ui::Colors::white, 0.085));
      break;
    }
    case App::snapchat: {
      canvas.drawRect(unitSquare, fill(ui::Color(0xFFFFFC00)));
      const ui::Path ghost = ghostPath();
      canvas.drawPath(ghost, fill(ui::Colors::white));
      canvas.drawPath(ghost, strokeOf(ui::Colors::black, 0.03));
      break;
    }
    case App::youtube: {
      canvas.drawRect(unitSquare, fill(ui::Colors::white));
      canvas.drawRRect(ui::RRect::fromRectAndRadius(ui::Rect::fromLTRB(0.18, 0.285, 0.82, 0.715), ui::Radius::circular(0.115)),
                       fill(ui::Color(0xFFFF0033)));
      ui::Path play;
      play.addPolygon({{0.44, 0.405}, {0.44, 0.595}, {0.605, 0.5}}, true);
      canvas.drawPath(play, fill(ui::Colors::white));
      // Outlining the triangle in its own colour rounds its sharp corners.
      canvas.drawPath(play, strokeOf(ui::Colors::white, 0.02));
      break;
    }
    case App::x: {
      canvas.drawRect(unitSquare, fill(ui::Colors::black));
      ui::Path slab;
      slab.addPolygon({{0.25, 0.26}, {0.43, 0.26}, {0.75, 0.74}, {0.57, 0.74}}, true);
      canvas.drawPath(slab, fill(ui::Colors::white));
      // Flat ends keep the thin diagonal crisp. It is drawn as two pieces that leave out the
      // middle, where the slab runs.
      const ui::Paint flat = strokeOf(ui::Colors::white, 0.04, ui::StrokeCap::butt);
      canvas.drawLine({0.72, 0.26}, {0.555, 0.448}, flat);
      canvas.drawLine({0.445, 0.552}, {0.28, 0.74}, flat);
      ui::Path hollow;
      hollow.addPolygon({{0.315, 0.293}, {0.41, 0.293}, {0.685, 0.707}, {0.59, 0.707}}, true);
      // Painted last, in the background's colour, it hollows out the white slab and leaves just
      // its outline.
      canvas.drawPath(hollow, fill(ui::Colors::black));
      break;
    }
    case App::whatsapp: {
      ui::Paint bg;
      bg.shader = ui::Shader::linear({0, 0}, {0, 1}, {ui::Color(0xFF5FFC7B), ui::Color(0xFF28D146)});
      canvas.drawRect(unitSquare, bg);
      // The arc covers 1.86π from 0.78π, so it leaves a gap between 0.64π and 0.78π at the lower
      // left, where the tail is filled in next.
      canvas.drawArc(ui::Rect::fromCircle({0.505, 0.485}, 0.255), 0.78 * kPi, 1.86 * kPi, false, strokeOf(ui::Colors::white, 0.058));
      ui::Path tail;
      tail.addPolygon({{0.29, 0.6}, {0.235, 0.765}, {0.405, 0.71}}, true);
      canvas.drawPath(tail, fill(ui::Colors::white));
      canvas.drawArc(ui::Rect::fromCircle({0.525, 0.465}, 0.1), 0.3 * kPi, 0.88 * kPi, false, strokeOf(ui::Colors::white, 0.05));
      // The two angles are the ends of the arc just drawn: 0.3π, and 0.3π + 0.88π = 1.18π. If the
      // arc changes, they must follow.
      for (double angle : {1.18 * kPi, 0.3 * kPi})
        canvas.drawCircle({0.525 + 0.1 * std::cos(angle), 0.465 + 0.1 * std::sin(angle)}, 0.042, fill(ui::Colors::white));
      break;
    }
  }
  canvas.restore();
}

bool AppIconPainterV9::shouldRepaint(const ui::CustomPainter& old) const {
  const auto* o = dynamic_cast<const AppIconPainterV9*>(&old);
  return !o || o->app != app;
}

namespace {

// Owns the clock and a flag for whether the story runs. The clock is made on first use, and `sync`
// is the only place that starts or stops it.
class OrvessaDemoState final : public ui::State<Demo> {
 public:
  void didChangeDependencies() override { sync(); }
  void didUpdateWidget(const Demo&) override { sync(); }
  void dispose() override {
    // The clock may not exist yet if the state goes away before anything asked for it.
    if (clock_) clock_->dispose();
  }
  ui::WidgetPtr build(ui::BuildContext&) override {
    auto clock = this->clock();
    const bool running = running_;
    return ui::LayoutBuilder([clock, running](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
      // The scale fits a scene 302 units high and one phone frame wide, whichever is tighter.
      const double s = std::min(c.maxHeight / 302, c.maxWidth / OnboardingDemoPhoneFrameV9::kWidth);
      if (!running) return PhoneView(Demo::kStillSeconds, s, true);
      return ui::AnimatedBuilder({.listenable = clock, .builder = [clock, s](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
                                    // Turns the controller's 0 to 1 into seconds, the unit in
                                    // which the scene times above are written.
                                    return PhoneView(clock->value() * Demo::kLoopMs / 1000.0, s);
                                  }});
    });
  }

 private:
  ui::AnimationControllerPtr clock() {
    if (!clock_) clock_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(Demo::kLoopMs)});
    return clock_;
  }
  void sync() {
    const bool reduce = ui::MediaQuery::maybeOf(context()) && ui::MediaQuery::disableAnimationsOf(context());
    const bool run = widget().playing && !reduce;
    // Runs on any update from the parent, so an unchanged answer must leave a running clock alone.
    // As the flag starts out false, `stop` is reached only after an earlier start.
    if (run == running_) return;
    running_ = run;
    if (run)
      (void)clock()->repeat();
    else
      clock()->stop();
  }
  ui::AnimationControllerPtr clock_;
  bool running_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> Demo::createState() const { return std::make_unique<OrvessaDemoState>(); }

}  // namespace tessarin
