/*
 * Builds a cropped phone whose tab bar previews the user's choice. The build method lays out every
 * tab, chosen or not, and gives each a target width, opacity and scale; a change of choice only
 * moves those targets, and the implicit animations do the rest. This depends on each tab keeping
 * its place and key between builds, since the running values live in the widget tree. The bar is
 * then set in a screen, framed by a painted rim and faded out towards the top. Icon and name
 * helpers sit beside it for use outside the bar.
 */
#include "tessarin/screens/onboarding_kit/onboarding_nav_bar_phone_v9.h"

#include <algorithm>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

using Tab = OnboardingTabV9;

// The image to load and the size it is drawn at, inside the fixed 24 × 24 icon box.
struct TabLook {
  const char* asset;
  double width, height;
};

TabLook lookOf(Tab tab) {
  // There is no default label, so a compiler that warns about switches can point at a tab added to
  // the enum but not here.
  switch (tab) {
    case Tab::prayer: return {"assets/prayer_navbar_unselected.svg", 12, 20};
    case Tab::qibla: return {"assets/qibla_navbar_unselected.png", 20, 20};
    case Tab::ramadan: return {"assets/ramadan_navbar_unselected.svg", 20, 20};
    case Tab::tracker: return {"assets/tracker_navbar_unselected.svg", 18.5, 13.21};
    case Tab::quranReader: return {"assets/quran_reader_navbar_unselected.svg", 20, 20};
    case Tab::quranHabitBuilder: return {"assets/quran_habit_navbar_unselected.svg", 20, 20};
    case Tab::tasbih: return {"assets/tasbih_navbar_unselected.svg", 20, 20};
    case Tab::settings: return {"assets/settings_navbar_unselected.png", 18, 18};
  }
  return {"", 0, 0};
}

double s(double v) { return onboardingV9Size(v); }

// Animates a value towards its target over the duration; the first build takes it at once.
ui::WidgetPtr animated(double target, core::Duration duration, ui::CurvePtr curve,
                       std::function<ui::WidgetPtr(double)> build) {
  // Begin equals end, so the first build has nothing to animate. When a later build brings a new
  // target, the builder starts from the value then on screen: a tab turned off while its opacity
  // is 0.6 fades from 0.6, without a jump.
  return ui::TweenAnimationBuilder<double>({.tween = ui::Tween<double>(target, target),
                                            .duration = duration,
                                            .curve = std::move(curve),
                                            .builder = [build = std::move(build)](ui::BuildContext&, const double& v,
                                                                                  const ui::WidgetPtr&) { return build(v); }});
}

// Wraps the icon and label in three animations of equal duration, from the inside out: opacity,
// scale, width. An unchosen tab is still built, with width and opacity 0, so that it has a state
// to open from.
ui::WidgetPtr tabView(Tab tab, bool visible, bool selected, double slotWidth, core::Duration duration, const AppLocalizations& l10n) {
  const ui::Color colour = selected ? OnboardingV9Colors::coral : ui::Colors::white.withAlpha(0xC7);  // white at 78 %
  ui::WidgetPtr content = ui::Column(
      {.children = {onboardingTabIconV9(tab, colour),
                    ui::Padding({.padding = ui::EdgeInsets::only(2, 5, 2, 0),
                                 .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                                         .child = ui::Text(onboardingTabLabelV9(tab, l10n),
                                                                           {.style = ui::TextStyle{.color = colour,
                                                                                                   .fontSize = s(10.5),
                                                                                                   .fontWeight = ui::FontWeight::w500,
                                                                                                   .fontFamily = std::string(kOnboardingV9Font)},
                                                                            .softWrap = false,
                                                                            .maxLines = 1})})})},
       .mainAxisSize = ui::MainAxisSize::min});
  // The lambda copies the `content` pointer before the assignment replaces it, so each layer wraps
  // the one before. Captured by reference, the content would end up as its own child.
  content = animated(visible ? 1 : 0, duration, ui::Curves::easeOut, [content](double o) {
    return ui::Opacity({.opacity = std::clamp(o, 0.0, 1.0), .child = content});
  });
  content = animated(visible ? 1 : 0.8, duration, ui::Curves::easeOutCubic, [content](double k) { return ui::Transform::scale(k, content); });
  // Laid out at the full slot, centred in the current width and cut to it: revealed or covered
  // from both sides rather than squeezed.
  ui::WidgetPtr full = ui::OverflowBox({.minWidth = slotWidth, .maxWidth = slotWidth, .child = content});
  // With a slot of 80 and a current width of 40, the content is still laid out 80 wide and loses
  // 20 on each side.
  return animated(visible ? slotWidth : 0, duration, ui::Curves::easeOutCubic, [full](double w) {
    return ui::ClipRect({.child = ui::SizedBox({.width = std::max(0.0, w), .child = full})});
  });
}

// The phone's rim, open at the top: down the left, round the bottom corners, up the right,
// 1.5 wide inside the box.
class RimPainter final : public ui::CustomPainter {
 public:
  explicit RimPainter(double radius) : radius_(radius) {}
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    // h is half the 1.5 stroke: moving the path in by it keeps the whole line inside the box. The
    // radius shrinks by the same amount, so 52 becomes 51.25 and the line's outer edge keeps the
    // full radius.
    const double h = 0.75, r = std::max(0.0, radius_ - h);
    const double l = h, t = 0, rt = size.width - h, b = size.height - h;
    ui::Path p;
    p.moveTo(l, t);
    p.lineTo(l, b - r);
    // Starts at the circle's leftmost point, where the line before it ended, and turns a quarter
    // back to the bottom. The negative sweep runs anticlockwise on screen, as y points down.
    p.arcTo(ui::Rect::fromLTWH(l, b - 2 * r, 2 * r, 2 * r), 3.14159265358979 , -3.14159265358979 / 2, false);
    p.lineTo(rt - r, b);
    // From the bottom point another quarter turn to the rightmost one, from which the last line
    // goes up.
    p.arcTo(ui::Rect::fromLTWH(rt - 2 * r, b - 2 * r, 2 * r, 2 * r), 3.14159265358979 / 2, -3.14159265358979 / 2, false);
    p.lineTo(rt, t);
    canvas.drawPath(p, ui::Paint::stroke(ui::Colors::white.withAlpha(0x2E), 1.5));
  }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    const auto* o = dynamic_cast<const RimPainter*>(&old);
    return !o || o->radius_ != radius_;
  }

 private:
  double radius_;
};

}  // namespace

// The images differ in size, so the fixed box is what keeps the labels below them on one line.
// With srcIn the image gives only its shape (alpha) and the colour comes entirely from `colour`.
ui::WidgetPtr onboardingTabIconV9(Tab tab, ui::Color colour) {
  const TabLook look = lookOf(tab);
  return ui::SizedBox({.width = 24,
                       .height = 24,
                       .child = ui::Center({.child = ui::Image::asset(look.asset, {.width = look.width,
                                                                                   .height = look.height,
                                                                                   .color = colour,
                                                                                   .colorBlendMode = ui::BlendMode::srcIn})})});
}

std::string onboardingTabNameV9(Tab tab, const AppLocalizations& l10n) {
  switch (tab) {
    case Tab::prayer: return l10n.prayer();
    case Tab::qibla: return l10n.qibla();
    case Tab::ramadan: return l10n.ramadan();
    case Tab::tracker: return l10n.tracker();
    case Tab::quranReader: return l10n.onboardingNavBarQuranReader();
    case Tab::quranHabitBuilder: return l10n.onboardingNavBarQuranHabitBuilder();
    case Tab::tasbih: return l10n.onboardingNavBarTasbih();
    case Tab::settings: return l10n.settings();
  }
  return {};
}

// Two tabs have a shorter text for the narrow slot; the others fall through to the full name.
std::string onboardingTabLabelV9(Tab tab, const AppLocalizations& l10n) {
  if (tab == Tab::quranReader) return l10n.settingsQuran();
  if (tab == Tab::quranHabitBuilder) return l10n.onboardingNavBarHabitsTab();
  return onboardingTabNameV9(tab, l10n);
}

ui::WidgetPtr OnboardingNavBarPhoneV9::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  const auto& chosen = choice.tabs();
  std::string labels;
  // The separator is added only once something is there, so one tab gives no comma. The spoken
  // order is that of `chosen`, while the row below follows allOnboardingTabsV9().
  for (Tab t : chosen) labels += (labels.empty() ? "" : ", ") + onboardingTabLabelV9(t, l10n);
  auto tabs = ui::LayoutBuilder([this, &l10n, chosen](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
    // The floor of 1 avoids a division by zero when nothing is chosen. In a bar 300 wide, going
    // from four tabs to five moves the slot from 75 to 60; halfway, four tabs at 67.5 and the new
    // one at 30 still add up to 300, because all widths share one duration and curve.
    const double slot = c.maxWidth / double(std::max<size_t>(1, chosen.size()));
    ui::WidgetList row;
    for (Tab t : allOnboardingTabsV9()) {
      const bool visible = std::find(chosen.begin(), chosen.end(), t) != chosen.end();
      // The key ties the animation state to the tab rather than to its position. The empty check
      // has to come before front(), which is undefined on an empty list.
      row.push_back(ui::KeyedSubtree(tabView(t, visible, !chosen.empty() && chosen.front() == t, slot, duration, l10n),
                                     ui::Key(std::string(storedName(t)))));
    }
    // The unbounded width lets the row take its natural size even if it is briefly wider than the
    // bar, and the clip cuts off what sticks out.
    return ui::ClipRect({.child = ui::OverflowBox({.minWidth = 0,
                                                   .maxWidth = ui::kInfinity,
                                                   .child = ui::Row({.children = std::move(row), .mainAxisSize = ui::MainAxisSize::min})})});
  });
  // The label replaces the semantics of the tabs below it, so their texts are not read a second
  // time.
  ui::WidgetPtr bar = ui::Semantics({.label = l10n.onboardingNavBarPreview(labels),
                                     .liveRegion = true,
                                     .container = true,
                                     .excludeSemantics = true,
                                     .child = tabs});
  // The frame is 10 thick, so the screen's corners use 52 - 10 = 42 (before scaling) and stay
  // concentric with the outer ones. The top corners are square because the phone is cut off there.
  const double radius = s(52);
  ui::WidgetPtr screen = ui::ClipRRect(
      {.borderRadius = ui::BorderRadius::only(ui::Radius{}, ui::Radius{}, ui::Radius::circular(radius - s(10)),
                                              ui::Radius::circular(radius - s(10))),
       .child = ui::Container({.padding = ui::EdgeInsets::only(s(6), s(72), s(6), s(10)),
                               .color = OnboardingV9Colors::midnightNavy,
                               .child = ui::Column({.children = {bar, ui::SizedBox({.height = s(18)}),
                                                                 ui::Container({.decoration = ui::BoxDecoration{
                                                                                    .color = ui::Colors::white.withAlpha(0x8C),
                                                                                    .borderRadius = ui::BorderRadius::circular(s(2.25))},
                                                                                .width = s(110),
                                                                                .height = s(4.5)})},
                                                    .mainAxisSize = ui::MainAxisSize::min})})});
  // A foreground painter draws after the child, so the screen cannot cover the rim.
  ui::WidgetPtr phone = ui::CustomPaint({.foregroundPainter = std::make_shared<RimPainter>(radius),
                                         .child = ui::Padding({.padding = ui::EdgeInsets::only(s(10), 0, s(10), s(10)), .child = screen})});
  // The top fades into the page: only the lower part of the phone reads clearly.
  return ui::ShaderMask({.shaderCallback =
                             [](const ui::Rect& r) {
                               // With dstIn only the mask's alpha counts: it multiplies the
                               // phone's own. It grows from 0 at the top to full at 42 % of the
                               // height, so on a phone 400 tall it is half at 84 and complete from
                               // 168 down.
                               return ui::LinearGradient{.begin = ui::Alignment::topCenter(),
                                                         .end = ui::Alignment::bottomCenter(),
                                                         .colors = {ui::Colors::white.withAlpha(0x00), ui::Colors::white},
                                                         .stops = {0.0, 0.42}}
                                   .createShader(r);
                             },
                         .blendMode = ui::BlendMode::dstIn,
                         .child = phone});
}

}  // namespace tessarin
