/*
 * Turns one looping clock into the alarm story, with a frame depending only on the time t in
 * seconds. The state object owns the animation controller; on a tick its builder passes 12 times
 * the value to the story widget, which turns t into layer strengths and stacks the scenes that
 * show. Scenes are laid out in a 225 × 250 unit box and animate on windows of the same t. Nothing
 * else links them: a finger, the control it moves and the layer that follows agree because their
 * literal times and heights match, so a change to one must be carried to the others.
 */
#include "tessarin/screens/onboarding_kit/premium_demos/onboarding_fajr_alarm_demo_v9.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/date_time.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/premium_demos/onboarding_alarm_phone_v9.h"
#include "tessarin/screens/onboarding_kit/premium_demos/onboarding_demo_phone_v9.h"
#include "tessarin/screens/onboarding_kit/zandrel_icon_v9.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace {

using Demo = OnboardingFajrAlarmDemoV9;
using Story = OnboardingFajrAlarmStoryV9;
using ui::Curves::easeIn, ui::Curves::easeInOutCubic, ui::Curves::easeOut, ui::Curves::easeOutBack, ui::Curves::easeOutCubic;
using W = ui::FontWeight;

// The box is centred on the 250-unit screen: (250 - 225) / 2 = 12.5 units remain at each side. The
// slot heights in the setting and ringing columns add up to exactly 250, and the finger's fixed
// heights rely on that.
constexpr double kSceneW = 225, kSceneH = 250;
// F is about 156.2 and L about 24.3, so the drag ends near 180.5. The 209 units between the end
// ticks stand for the 258 minutes from 02:43 to 07:01, and 05:46 is 183 minutes into them.
constexpr double F = Story::kRailFajr, L = Story::kRailThirty;

double seg(double t, double a, double b, const ui::CurvePtr& curve = easeInOutCubic) { return onboardingDemoSegV9(t, a, b, curve); }

ui::TextStyle style(double size, W weight, ui::Color color, std::optional<double> height = std::nullopt, double spacing = 0) {
  return onboardingDemoTextStyleV9(size, {.color = color, .height = height, .letterSpacing = spacing, .weight = weight});
}

ui::WidgetPtr ltr(ui::WidgetPtr child) { return ui::Directionality({.textDirection = ui::TextDirection::ltr, .child = std::move(child)}); }

// One line that shrinks into its box, never wraps.
ui::WidgetPtr fit(const std::string& text, const ui::TextStyle& s, ui::AlignmentGeometry align = ui::Alignment::center()) {
  return ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                        .alignment = align,
                        .child = ui::Text(text, {.style = s, .softWrap = false, .maxLines = 1})});
}

// Without a child this is a plain gap, so a row's centre can be found by adding up the slots above
// it.
ui::WidgetPtr slot(double h, ui::WidgetPtr child = nullptr) { return ui::SizedBox({.height = h, .child = std::move(child)}); }

// At p = 0 the child is invisible and 8 units low; at 1 it stands in place. Opacity is clamped
// because an overshooting curve can leave 0..1, while the offset follows p as it is. The child's
// layout box doesn't move, so its neighbours stay put.
ui::WidgetPtr rise(ui::WidgetPtr child, double p, double u) {
  return ui::Opacity({.opacity = std::clamp(p, 0.0, 1.0),
                      .child = ui::Transform({.transform = ui::Transform2D::translation(0, 8 * u * (1 - p)), .child = std::move(child)})});
}

// A child placed by its start edge in a box `width` wide.
ui::WidgetPtr atStart(bool rtl, double width, double start, double top, double w, double h, ui::WidgetPtr child) {
  // In right-to-left text the box is measured back from the far edge: with width 225, start 145
  // and w 22, left becomes 58, and the centre moves from 156 to 69, its mirror image.
  return ui::Positioned({.left = rtl ? width - start - w : start, .top = top, .width = w, .height = h, .child = std::move(child)});
}

// cx counts from the start edge and cy from the scene's top, both in units and both naming the
// touched point, hence the half size taken off. The position is mirrored here, but the swipe is
// handed on as given.
ui::WidgetPtr finger(bool rtl, double u, double cx, double cy, double progress, ui::Offset swipe = {}) {
  const double s = 22;
  return atStart(rtl, kSceneW * u, (cx - s / 2) * u, (cy - s / 2) * u, s * u, s * u,
                 OnboardingDemoTouchV9({.unit = u, .progress = progress, .size = s, .color = ui::Colors::white, .swipe = swipe}));
}

// The night rail from the start edge: track, the coral span from Fajr to the knob, three ticks
// and the knob swelling while pressed.
class RailPainter final : public ui::CustomPainter {
 public:
  // u is pixels per unit, knob is in units from the start edge, and pressed runs from 0 to 1.
  RailPainter(double u, double knob, double pressed, bool rtl) : u(u), knob(knob), pressed(pressed), rtl(rtl) {}
  double u, knob, pressed;
  bool rtl;
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    const double w = size.width, mid = size.height / 2;
    auto x = [&](double units) { return rtl ? w - units * u : units * u; };
    auto bar = [&](double a, double b, ui::Color c) {
      // In right-to-left text x(a) lies to the right of x(b), so the ends are sorted before they
      // make a rectangle.
      const double l = std::min(x(a), x(b)), r = std::max(x(a), x(b));
      canvas.drawRRect(ui::RRect::fromRectAndRadius(ui::Rect::fromLTRB(l, mid - 5 * u, r, mid + 5 * u), ui::Radius::circular(5 * u)),
                       ui::Paint::fill(c));
    };
    bar(0, w / u, ZandrelColor::duskNavy);
    // Reaching 5 units past both ends, the radius of the rounded caps, centres the caps on Fajr
    // and on the knob. Before the drag, when knob equals F, the span is a 10-unit dot.
    bar(F - 5, knob + 5, ZandrelColor::coral);
    // The outer ticks sit 8 units in from the ends, the same inset that kRailFajr is built on;
    // moving them alone would put Fajr out of proportion.
    for (double tick : {8.0, F, w / u - 8})
      canvas.drawCircle({x(tick), mid}, 2.5 * u, ui::Paint::fill(ZandrelColor::midnightNavy));
    // The radius grows from 9 to 10.35 units at full press.
    const double r = 9 * (1 + 0.15 * pressed) * u;
    ui::Paint shadow = ui::Paint::fill(ui::Colors::black.withOpacity(0.3));
    shadow.maskBlurSigma = 3.96 * u;  // a blur radius of 6
    // The shadow goes first, 2 units lower, so the white knob covers all but its edge.
    canvas.drawCircle({x(knob), mid + 2 * u}, r, shadow);
    canvas.drawCircle({x(knob), mid}, r, ui::Paint::fill(ui::Colors::white));
  }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    const auto* o = dynamic_cast<const RailPainter*>(&old);
    // Every field that paint reads is compared here; a new one must join the list or its changes
    // may not be redrawn.
    return !o || o->u != u || o->knob != knob || o->pressed != pressed || o->rtl != rtl;
  }
};

ui::WidgetPtr marker(double u, const std::string& label, const std::string& value, ui::AlignmentDirectional align,
                     ui::CrossAxisAlignment cross) {
  return ui::Column({.children = {slot(14 * u, fit(label, style(9 * u, W::w400, ui::Colors::white.withOpacity(0.55)), align)),
                                  slot(16 * u, fit(value, style(11.5 * u, W::w500, ui::Colors::white, 1.2), align))},
                     .crossAxisAlignment = cross});
}

ui::WidgetPtr settingScene(ui::BuildContext& context, double t, double u, bool rtl) {
  const auto& l10n = *AppLocalizations::of(context);
  // The drag window is 0.44 to 0.69 of the first finger's progress, (t - 0.7) / 2.4, so the knob
  // moves with the swipe. Shifting the finger's start or length means recomputing it.
  const double d = seg(t, 1.756, 2.356);
  const int steps = Story::stepsAt(t);
  // The knob glides on the eased value while the texts jump by whole steps, so between steps the
  // two differ by up to about 2 units of rail.
  const double knob = F + L * d;
  // Rises over 0.34 to 0.46 of the finger's progress and falls over 0.5 to 0.62. The product holds
  // at 1 between the two windows, here from 1.804 to 1.9.
  const double pressed = seg(t, 1.516, 1.804) * (1 - seg(t, 1.9, 2.188));
  // 346 is 05:46 in minutes, and six steps give 376, or 06:16, the time that the later scenes
  // spell out as a literal.
  const std::string alarm = onboardingFajrDemoClockV9(346 + 5 * steps);
  ui::WidgetPtr pill = ui::Container(
      {.padding = ui::EdgeInsets::symmetric(9 * u, 0),
       .decoration = ui::BoxDecoration{.color = ui::Colors::white.withOpacity(0.08), .borderRadius = ui::BorderRadius::circular(11 * u)},
       .child = ui::Row({.children = {ui::Container({.decoration = ui::BoxDecoration{.color = ui::Color::lerp(ui::Colors::white.withOpacity(0.3), ZandrelColor::coral, d),
                                                                                     .shape = ui::BoxShape::circle}, .width = 6 * u, .height = 6 * u}),
                                      ui::SizedBox({.width = 6 * u}),
                                      ui::Flexible({.child = fit(l10n.smartAlarmPreviewTomorrow(alarm), style(10.5 * u, W::w500, ZandrelColor::apricot))})},
                         .mainAxisSize = ui::MainAxisSize::min})});
  const std::string offset = steps == 0 ? l10n.smartAlarmAtFajr() : l10n.smartAlarmAfterFajr(5 * steps);
  // The same shares of progress as the knob's press, for a second finger that starts at 3.1 and
  // runs one second. The button is smallest, at 0.96, from 3.56 to 3.6, just as the burst sets off
  // at 3.55.
  const double press = seg(t, 3.44, 3.56), release = seg(t, 3.6, 3.72);
  ui::WidgetPtr button = ui::Transform::scale(
      1 - 0.04 * press * (1 - release),
      ui::Container({.padding = ui::EdgeInsets::symmetric(10 * u, 0), .decoration = ui::BoxDecoration{.color = ZandrelColor::coral, .borderRadius = ui::BorderRadius::circular(10 * u)}, .child = ui::Center({.child = fit(l10n.smartAlarmSchedule(), style(12.5 * u, W::w600, ZandrelColor::midnightNavy))})}));
  const double railW = kSceneW * u;
  // The three boxes tile the rail: about 126 units, then 60 centred on Fajr, then about 39. Labels
  // align to the start, centre and end, so long translations shrink inside their own box instead
  // of running into the next.
  ui::WidgetPtr markers = ui::Stack(
      {.children = {atStart(rtl, railW, 0, 0, (F - 30) * u, 30 * u,
                            marker(u, l10n.smartAlarmLastThird(), "02:43", ui::AlignmentDirectional::centerStart(), ui::CrossAxisAlignment::start)),
                    atStart(rtl, railW, (F - 30) * u, 0, 60 * u, 30 * u,
                            marker(u, l10n.fajr(), "05:46", ui::AlignmentDirectional(0, 0), ui::CrossAxisAlignment::center)),
                    atStart(rtl, railW, (F + 30) * u, 0, (kSceneW - F - 30) * u, 30 * u,
                            marker(u, l10n.sunrise(), "07:01", ui::AlignmentDirectional::centerEnd(), ui::CrossAxisAlignment::end))},
       .clipBehavior = ui::Clip::none});
  // The rows above the rail take 126 units, which puts its centre at 138, and the button's centre
  // comes to 216 + 17 = 233. Both numbers are repeated for the fingers below, and 233 again for
  // the burst.
  ui::WidgetPtr column = ui::Column(
      {.children = {slot(22 * u, ui::Center({.child = pill})), slot(26 * u),
                    slot(22 * u, fit(l10n.smartAlarmWakeMe(), style(16 * u, W::w500, ui::Colors::white))),
                    slot(26 * u, fit(offset, style(19 * u, W::w600, ZandrelColor::apricot))), slot(30 * u),
                    slot(24 * u, ui::CustomPaint({.painter = std::make_shared<RailPainter>(u, knob, pressed, rtl), .size = {railW, 24 * u}})),
                    slot(6 * u), slot(30 * u, markers), slot(30 * u), slot(34 * u, button)},
       .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  // The fingers come after the column so that they draw over it. The first has run its progress at
  // 3.1, the moment the second begins.
  return ui::Stack({.children = {ui::Positioned::fill(column), finger(rtl, u, F, 138, (t - 0.7) / 2.4, {L, 0}),
                                 finger(rtl, u, kSceneW / 2, 233, t - 3.1)},
                    .clipBehavior = ui::Clip::none});
}

ui::WidgetPtr confirmation(ui::BuildContext& context, double t, double u) {
  const auto& l10n = *AppLocalizations::of(context);
  const ui::Color ink72 = ZandrelColor::midnightNavy.withOpacity(0.72);
  // easeOutBack swells the badge a little past full size before it settles. It has no size before
  // 4.0 and the texts have no opacity before their own windows, so this scene can be stacked from
  // the first frame of the burst.
  const double badge = seg(t, 4.0, 4.45, easeOutBack);
  const double time = seg(t, 4.3, 4.7, easeOutCubic);
  return ui::Column(
      {.children = {slot(22 * u),
                    ui::Transform::scale(badge, ui::Container({.decoration = ui::BoxDecoration{.color = ZandrelColor::midnightNavy, .shape = ui::BoxShape::circle}, .width = 46 * u, .height = 46 * u, .child = ui::Center({.child = ZandrelIconV9({.glyph = ZandrelGlyphV9::check,
                                                                                                            .size = 22 * u,
                                                                                                            .color = ZandrelColor::coral})})})),
                    slot(14 * u),
                    rise(slot(24 * u, fit(l10n.smartAlarmScheduled(), style(16 * u, W::w600, ZandrelColor::midnightNavy))), seg(t, 4.15, 4.55, easeOutCubic), u),
                    slot(4 * u),
                    rise(slot(56 * u, ltr(fit("06:16", style(44 * u, W::w600, ZandrelColor::midnightNavy, std::nullopt, -1 * u)))), time, u),
                    rise(slot(18 * u, fit(l10n.calendarTomorrow(), style(12 * u, W::w500, ink72))), time, u),
                    slot(18 * u),
                    rise(ui::Column({.children = {slot(17 * u, fit(l10n.smartAlarmWillWakeYou(), style(11.5 * u, W::w500, ink72))),
                                                  slot(17 * u, fit(l10n.smartAlarmAdjustsDaily(), style(11.5 * u, W::w400, ink72)))}}),
                         seg(t, 4.45, 4.85, easeOutCubic), u)},
       .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

ui::WidgetPtr lockScreen(ui::BuildContext& context, double u, double roll) {
  const std::string locale = ui::Localizations::localeOf(context).toLanguageTag();
  // A fixed day keeps the picture the same whenever it is shown; the locale changes only the
  // wording and order of the date.
  const std::string date = FormattingLocale::skeleton("MMMMEEEEd", locale).format(core::DateTime::utc(2026, 11, 28, 12));
  return ui::Column(
      {.children = {slot(4 * u), ZandrelIconV9({.glyph = ZandrelGlyphV9::lock, .size = 14 * u, .color = ui::Colors::white.withOpacity(0.7)}),
                    slot(10 * u), slot(18 * u, fit(date, style(12 * u, W::w500, ui::Colors::white.withOpacity(0.75)))),
                    slot(70 * u, ltr(OnboardingDemoRollingTimeV9(
                                     {.from = "06:15", .to = "06:16", .progress = roll, .style = style(58 * u, W::w600, ui::Colors::white, 1.15)})))},
       .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

ui::WidgetPtr ringing(ui::BuildContext& context, double t, double u, bool rtl) {
  const auto& l10n = *AppLocalizations::of(context);
  const double slide = seg(t, 9.704, 10.104);
  // Fades the shaking in with the scene and out with the slide, so the clock stands still once the
  // knob has arrived.
  const double energy = seg(t, 7.7, 8.0) * (1 - slide);
  const double phi = 2 * std::numbers::pi * (t - 7.7);
  // Swells 1.6 times a second by at most 3 percent.
  const double scale = 1 + 0.03 * std::sin(1.6 * phi) * energy;
  // Shakes nine times a second by up to 0.035 radians, about 2 degrees. The max cuts off the
  // negative half of a slower 0.8 Hz wave, which leaves bursts of 0.625 s with rests of the same
  // length.
  const double angle = 0.035 * std::sin(9 * phi) * energy * std::max(0.0, std::sin(0.8 * phi));
  ui::WidgetPtr header = ui::FittedBox(
      {.fit = ui::BoxFit::scaleDown,
       .child = ui::Row({.children = {ZandrelIconV9({.glyph = ZandrelGlyphV9::alarm, .size = 14 * u, .color = ZandrelColor::apricot}), ui::SizedBox({.width = 6 * u}),
                                      ui::Text(l10n.onboardingFajrAlarm(), {.style = style(13 * u, W::w500, ZandrelColor::apricot), .softWrap = false, .maxLines = 1})},
                         .mainAxisSize = ui::MainAxisSize::min})});
  ui::WidgetPtr time = ui::Transform({.transform = ui::Transform2D::rotation(angle) * ui::Transform2D::scaling(scale, scale),
                                      .alignment = ui::Alignment::center(),
                                      .child = ltr(fit("06:16", style(58 * u, W::w600, ui::Colors::white, 1.15)))});
  ui::WidgetPtr column = ui::Column(
      {.children = {slot(8 * u), slot(20 * u, header), slot(6 * u), slot(70 * u, time),
                    slot(18 * u, fit(l10n.zandrelBrandName(), style(12 * u, W::w400, ui::Colors::white.withOpacity(0.6)))), slot(34 * u),
                    slot(48 * u),
                    slot(46 * u, OnboardingDemoSlideTrackV9({.unit = u,
                                                             .progress = slide,
                                                             .done = seg(t, 10.056, 10.216),
                                                             .label = l10n.onboardingV9FajrDemoSlideToStop()}))},
       .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  // The track's slot starts at 204 and is 46 high, so its centre is 227. The swipe from 23 to 202
  // stops as far from the end as it began from the start, and slide again spans 0.44 to 0.69 of
  // this finger's progress.
  return ui::Stack({.children = {ui::Positioned::fill(column), finger(rtl, u, 23, 227, (t - 9) / 1.6, {179, 0})}, .clipBehavior = ui::Clip::none});
}

}  // namespace

std::string onboardingFajrDemoClockV9(int minutes) {
  char text[8];
  // The hour wraps at a day, so 1445 gives "00:05". Five characters and the terminator fit the
  // buffer for any count from zero up.
  std::snprintf(text, sizeof text, "%02d:%02d", (minutes / 60) % 24, minutes % 60);
  return text;
}

// Both ramps stand at 1 when t = 1, so the switch between them can't be seen. The story is
// invisible at 0 and at 12, which hides the loop's seam.
double Story::opacityAt(double t) { return t < 1 ? seg(t, 0, 0.35, easeOut) : 1 - seg(t, 11.5, 12.0, easeIn); }

// Rounds to the nearest step: an eased value of 0.5 gives 3, or 15 minutes, and the last step is
// reached from 11/12 on.
int Story::stepsAt(double t) { return static_cast<int>(std::lround(seg(t, 1.756, 2.356) * 30 / 5)); }

ui::WidgetPtr Story::build(ui::BuildContext& context) const {
  const double opacity = opacityAt(t);
  if (opacity <= 0) return ui::SizedBox({});
  const double u = unit;
  const bool rtl = ui::Directionality::maybeOf(context) == ui::TextDirection::rtl;
  const double burst = seg(t, 3.55, 4.25), lockIn = seg(t, 6.2, 6.7);
  // Stays at 1 from 8.0 to 10.2, then falls once the slide has ended at 10.104.
  const double ring = seg(t, 7.7, 8.0) * (1 - seg(t, 10.2, 10.6));
  const double glow = seg(t, 10.3, 11.2, easeOut);
  // The lock screen gives way as the ringing comes in and returns as it leaves, by then showing
  // 06:16, under the dawn.
  const double lock = lockIn * (1 - ring);
  auto scene = [u](ui::WidgetPtr child) {
    return ui::Positioned({.left = 12.5 * u, .top = 50 * u, .width = kSceneW * u, .height = kSceneH * u, .child = std::move(child)});
  };
  auto whole = [](ui::WidgetPtr child) { return ui::Positioned::fill(ui::IgnorePointer({.child = std::move(child)})); };
  ui::WidgetList layers;
  // The setting scene stays beneath the growing circle and is dropped when the burst is complete.
  if (burst < 1) layers.push_back(scene(settingScene(context, t, u, rtl)));
  if (burst > 0 && lockIn < 1) {
    // The centre is the button's: 12.5 + 112.5 = 125 across and 50 + 233 = 283 down. The farthest
    // screen corner is about 309 units away, so a radius of 320 covers the whole screen.
    const double r = 320 * u * burst;
    layers.push_back(ui::Positioned({.left = 125 * u - r,
                                     .top = 283 * u - r,
                                     .width = 2 * r,
                                     .height = 2 * r,
                                     .child = ui::Opacity({.opacity = 1 - lockIn,
                                                           .child = ui::DecoratedBox({.decoration = {.color = ZandrelColor::coral, .shape = ui::BoxShape::circle}})})}));
    layers.push_back(scene(ui::Opacity({.opacity = 1 - lockIn, .child = confirmation(context, t, u)})));
  }
  // Pushed before the lock and ringing layers so that it lies behind their text. Its centre is
  // just below the bottom edge, which an alignment of 1 would mark.
  if (glow > 0)
    layers.push_back(whole(ui::Opacity(
        {.opacity = glow,
         .child = ui::DecoratedBox({.decoration = {.gradient = ui::RadialGradient{.center = ui::Alignment(0, 1.15),
                                                                                   .radius = 1.1,
                                                                                   .colors = {ZandrelColor::coral.withOpacity(0.7), ZandrelColor::apricot.withOpacity(0.22),
                                                                                              ZandrelColor::apricot.withOpacity(0)},
                                                                                   .stops = {0, 0.5, 1}}}})})));
  if (lock > 0) layers.push_back(scene(ui::Opacity({.opacity = lock, .child = lockScreen(context, u, seg(t, 7.2, 7.6))})));
  if (ring > 0) {
    layers.push_back(whole(ui::ColoredBox({.color = ui::Colors::black.withOpacity(0.4 * ring)})));
    layers.push_back(scene(ui::Opacity({.opacity = ring, .child = ringing(context, t, u, rtl)})));
  }
  return ui::Opacity({.opacity = opacity,
                      .child = ui::SizedBox({.width = 250 * u, .height = 322 * u,
                                             .child = ui::Stack({.children = std::move(layers), .clipBehavior = ui::Clip::none})})});
}

namespace {

class FajrAlarmDemoState final : public ui::State<Demo> {
 public:
  void didChangeDependencies() override {
    // Asking for the media query first lets the demo work with none above it, as if motion were
    // allowed. The flag must be set before sync reads it.
    reduceMotion_ = ui::MediaQuery::maybeOf(context()) && ui::MediaQuery::disableAnimationsOf(context());
    sync();
  }
  void didUpdateWidget(const Demo& old) override {
    // Other rebuilds leave the running loop alone.
    if (old.playing != widget().playing) sync();
  }
  void dispose() override {
    if (controller_) controller_->dispose();
  }
  ui::WidgetPtr build(ui::BuildContext&) override {
    auto controller = this->controller();
    return OnboardingAlarmPhoneV9(
        {.screen = [controller](double u) -> ui::WidgetPtr {
           return ui::AnimatedBuilder({.listenable = controller, .builder = [controller, u](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
                                         // The factor 12 is kLoopMs in seconds; the two must
                                         // change together or the story's windows drift from real
                                         // time. At kStillValue it gives 5.4, when the
                                         // confirmation has settled and the lock screen hasn't
                                         // begun.
                                         return Story(12 * controller->value(), u);
                                       }});
         },
         .fullBleed = true});
  }

 private:
  ui::AnimationControllerPtr controller() {
    // Made on first use, by sync or build, and kept until dispose.
    if (!controller_) controller_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(Demo::kLoopMs)});
    return controller_;
  }
  void sync() { onboardingDemoLoopV9(controller(), widget().playing && !reduceMotion_, Demo::kStillValue); }
  ui::AnimationControllerPtr controller_;
  bool reduceMotion_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> Demo::createState() const { return std::make_unique<FajrAlarmDemoState>(); }

}  // namespace tessarin
