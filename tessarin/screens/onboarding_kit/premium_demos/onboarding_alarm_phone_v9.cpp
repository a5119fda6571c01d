/*
 * Draws the alarm demos' parts, with sizes scaled from a single unit. The phone derives that unit
 * from the space it gets and passes it to its `screen` and `backdrop` builders, whereas the slide
 * track is given its unit. The clock and the track hold no animation of their own: they draw the
 * state for a `progress` between 0 and 1, so whoever builds them drives the motion.
 */
#include "tessarin/screens/onboarding_kit/premium_demos/onboarding_alarm_phone_v9.h"

#include <algorithm>

#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_kit/premium_demos/onboarding_demo_phone_v9.h"
#include "tessarin/screens/onboarding_kit/zandrel_icon_v9.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {

using Phone = OnboardingDemoPhoneFrameV9;

// The "tnum" feature asks the font for figures of equal width, so numbers do not shift sideways as
// they change.
ui::TextStyle onboardingDemoTextStyleV9(double size, OnboardingDemoTextOptionsV9 o) {
  return {.color = o.color,
          .fontSize = size,
          .fontWeight = o.weight,
          .letterSpacing = o.letterSpacing,
          .height = o.height,
          .fontFamily = kOnboardingV9Font,
          .fontFeatures = "tnum 1"};
}

// The tighter side decides: a box 528 wide and 302 high allows 2 by width but 1 by height, so the
// unit is 1 and the phone is 264 wide.
double OnboardingAlarmPhoneV9::unitFor(ui::Size box) { return std::min(box.height / 302, box.width / Phone::kWidth); }

ui::WidgetPtr OnboardingAlarmPhoneV9::build(ui::BuildContext&) const {
  // The layout callback keeps its own copy of the arguments, so it does not depend on this widget
  // still existing when it runs.
  auto args = this->args;
  return ui::LayoutBuilder([args](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
    const double W = c.maxWidth, u = unitFor({c.maxWidth, c.maxHeight});
    // Centred across and shifted up by 40 units: with a width of 300 and a unit of 1, left is 18
    // and top is -40. The backdrop gets this same rectangle, so it can line up with the phone,
    // including the part above the box.
    const ui::Rect phone = ui::Rect::fromLTWH((W - Phone::kWidth * u) / 2, -40 * u, Phone::kWidth * u, Phone::kHeight * u);
    ui::WidgetPtr content = args.screen ? args.screen(u) : ui::SizedBox({});
    // Ordinary content sits in a 225-unit column at the top centre, below 50 units of padding.
    // Full-bleed content gets neither, and is clipped to the frame's rounded inner corners
    // instead.
    if (!args.fullBleed)
      content = ui::Align({.alignment = ui::Alignment::topCenter(), .child = ui::SizedBox({.width = 225 * u, .child = content})});
    ui::WidgetPtr frame = Phone({.unit = u,
                                 .color = ZandrelColor::midnightNavy,
                                 .padding = args.fullBleed ? ui::EdgeInsets{} : ui::EdgeInsets{0, 50 * u, 0, 20 * u},
                                 .clip = args.fullBleed,
                                 .child = content});
    ui::WidgetList layers;
    // Added first so that it lies behind the phone, and left outside the `ClipRect` below so that
    // it may reach past the box. It takes no touches.
    if (args.backdrop)
      layers.push_back(ui::Positioned::fill(ui::IgnorePointer({.child = args.backdrop(u, phone)})));
    // This clip cuts the phone off at the top and bottom of the 302-unit box; the stacks
    // themselves do not clip.
    layers.push_back(ui::ClipRect({.child = ui::Stack({.children = {ui::Positioned({.left = phone.left, .top = phone.top, .width = phone.width(),
                                                                                   .height = phone.height(), .child = frame})},
                                                       .clipBehavior = ui::Clip::none})}));
    return ui::Center({.child = ui::SizedBox({.width = W, .height = 302 * u,
                                              .child = ui::Stack({.children = std::move(layers), .clipBehavior = ui::Clip::none})})});
  });
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Measures one unwrapped line with the same style and scaler as the drawn text, since a cell
// measured otherwise would not fit its glyph.
ui::Size measure(const std::string& text, const ui::TextStyle& style, ui::TextScaler scaler) {
  ui::TextPainter painter(ui::textSpan(text, style));
  painter.setTextScaler(scaler);
  painter.setMaxLines(1);
  painter.setSoftWrap(false);
  painter.layout();
  return painter.size();
}

}  // namespace

// Compares the two strings position by position. From "06:59" to "07:00" the first 0 and the colon
// stand still while 6, 5 and 9 roll to 7, 0 and 0, all by the same `progress`.
ui::WidgetPtr OnboardingDemoRollingTimeV9::build(ui::BuildContext& context) const {
  const ui::TextScaler scaler = ui::MediaQuery::maybeOf(context) ? ui::MediaQuery::textScalerOf(context) : ui::TextScaler{};
  // The cell takes the largest width and height among the ten digits, so the clock keeps its width
  // whichever digits it shows, even in a font without equal-width figures.
  ui::Size cell{0, 0};
  for (char d = '0'; d <= '9'; ++d) {
    const ui::Size s = measure(std::string(1, d), args.style, scaler);
    cell = {std::max(cell.width, s.width), std::max(cell.height, s.height)};
  }
  auto glyph = [&](char c) -> ui::WidgetPtr {
    ui::WidgetPtr text = ui::Center({.child = ui::Text(std::string(1, c), {.style = args.style, .softWrap = false, .maxLines = 1})});
    // Only digits get the fixed width; a colon or a space keeps its natural one.
    return ui::SizedBox({.width = isDigit(c) ? std::optional<double>(cell.width) : std::nullopt, .height = cell.height, .child = text});
  };
  ui::WidgetList row;
  const double p = args.progress;
  for (size_t i = 0; i < args.from.size(); ++i) {
    // The length of `from` sets the number of characters; where `to` is shorter, the old character
    // stays.
    const char a = args.from[i], b = i < args.to.size() ? args.to[i] : a;
    if (a == b || p <= 0) {
      row.push_back(glyph(a));
    } else if (p >= 1) {
      row.push_back(glyph(b));
    } else {
      // Both glyphs move up together, one cell height apart: with a cell 40 high and a progress of
      // 0.25, the old one is at -10 and the new one at 30. The clip hides what leaves the cell.
      row.push_back(ui::ClipRect({.child = ui::SizedBox(
                                      {.width = cell.width, .height = cell.height,
                                       .child = ui::Stack({.children = {
                                                               ui::Positioned({.left = 0.0, .top = -cell.height * p, .width = cell.width,
                                                                               .height = cell.height, .child = glyph(a)}),
                                                               ui::Positioned({.left = 0.0, .top = cell.height * (1 - p), .width = cell.width,
                                                                               .height = cell.height, .child = glyph(b)})}})})}));
    }
  }
  // Digits read left to right in right-to-left languages too, so the direction is fixed here. A
  // row too wide for its place is shrunk, never enlarged.
  return ui::Directionality({.textDirection = ui::TextDirection::ltr,
                             .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                                     .child = ui::Row({.children = std::move(row), .mainAxisSize = ui::MainAxisSize::min})})});
}

// Fading starts with the first movement: 0.25 gives 0.55, and from about 0.56 on the label is
// gone.
double OnboardingDemoSlideTrackV9::labelOpacityAt(double progress) { return std::clamp(1 - 1.8 * progress, 0.0, 1.0); }

ui::WidgetPtr OnboardingDemoSlideTrackV9::build(ui::BuildContext& context) const {
  const Args a = args;
  const bool rtl = ui::Directionality::maybeOf(context) == ui::TextDirection::rtl;
  return ui::LayoutBuilder([a, rtl](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
    const double u = a.unit, W = c.maxWidth, H = c.maxHeight, k = 38 * u, s = 4 * u;
    // The knob's way is the width less both insets and the knob itself. With a unit of 1 and a
    // width of 300 that is 254, so the knob goes from 4 to 258 and ends 4 short of the far edge.
    const double travel = (W - 2 * s - k) * a.progress;
    // Positions count from the start edge and are mirrored here for right-to-left: a knob 38 wide
    // at start 4 in a width of 300 gets left 258. Children placed through this helper need no
    // direction handling of their own.
    auto at = [&](double start, double top, double w, double h, ui::WidgetPtr child) {
      return ui::Positioned({.left = rtl ? W - start - w : start, .top = top, .width = w, .height = h, .child = std::move(child)});
    };
    // The glyph is a back chevron, so it is flipped in left-to-right layouts to point along the
    // slide and left as it is in right-to-left ones.
    ui::WidgetPtr chevron = ui::Transform({.transform = ui::Transform2D::scaling(rtl ? 1 : -1, 1),
                                           .alignment = ui::Alignment::center(),
                                           .child = ZandrelIconV9({.glyph = ZandrelGlyphV9::chevronBack, .size = 18 * u, .color = ZandrelColor::midnightNavy})});
    ui::WidgetPtr knob = ui::DecoratedBox(
        {.decoration = {.color = ZandrelColor::coral, .shape = ui::BoxShape::circle},
         .child = ui::Stack({.children = {ui::Center({.child = ui::Opacity({.opacity = 1 - a.done, .child = chevron})}),
                                          ui::Center({.child = ui::Opacity({.opacity = a.done,
                                                                            .child = ZandrelIconV9({.glyph = ZandrelGlyphV9::check,
                                                                                                    .size = 18 * u, .color = ZandrelColor::midnightNavy})})})}})});
    // The label is centred in the space beside the resting knob, not in the whole track. The lower
    // bound of 0 keeps a very narrow track from giving a negative width.
    const double labelStart = k + 2 * s, labelW = std::max(0.0, W - labelStart - 2 * s);
    ui::WidgetPtr label = ui::Opacity(
        {.opacity = labelOpacityAt(a.progress),
         .child = ui::Center({.child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                                      .child = ui::Text(a.label, {.style = onboardingDemoTextStyleV9(
                                                                                      15 * u, {.color = ui::Colors::white.withOpacity(0.72)}),
                                                                                  .softWrap = false,
                                                                                  .maxLines = 1})})})});
    // Painted in order: track, fill, label, knob. The fill is the knob's width plus its travel, so
    // it always ends exactly at the knob's leading edge.
    return ui::Stack(
        {.children = {ui::Positioned::fill(ui::DecoratedBox({.decoration = {.color = ZandrelColor::duskNavy,
                                                                            .borderRadius = ui::BorderRadius::circular(23 * u)}})),
                      at(s, s, k + travel, std::max(0.0, H - 2 * s),
                         ui::DecoratedBox({.decoration = {.color = ZandrelColor::coral.withOpacity(0.22), .borderRadius = ui::BorderRadius::circular(k / 2)}})),
                      at(labelStart, 0, labelW, H, label), at(s + travel, s, k, k, knob)}});
  });
}

}  // namespace tessarin
