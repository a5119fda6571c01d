/*
 * Builds a tappable option card: an optional icon, a title with an optional subtitle, and an
 * optional trailing text, over a box whose border shows the selection. The card holds no selection
 * state: it draws what its arguments say and reports taps through the callback, so the owner has
 * to rebuild it with the new value. Brand icons are drawn here as line paths, on the same grid and
 * stroke width as the glyphs, so that both kinds look alike in the icon slot.
 */
#include "tessarin/screens/onboarding_kit/onboarding_option_card_v9.h"

#include <algorithm>

#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_kit/zandrel_icon_v9.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

constexpr ui::Color kPlainAccent = ui::Colors::white.withAlpha(0xF2);  // white at 95 %

// The brands' marks on the glyphs' 24-unit grid, stroked 1.75 wide.
class BrandMarkPainter final : public ui::CustomPainter {
 public:
  BrandMarkPainter(OnboardingBrandV9 brand, ui::Color color) : brand(brand), color(color) {}
  OnboardingBrandV9 brand;
  ui::Color color;

  void paint(ui::Canvas& canvas, ui::Size size) const override {
    // Fits the square grid into the box and centres it: a 48 × 24 box gives side 24 and a shift of
    // 12 to the right. The steps below can then use plain grid units.
    const double side = std::min(size.width, size.height);
    canvas.save();
    canvas.translate((size.width - side) / 2, (size.height - side) / 2);
    canvas.scale(side / kGlyphGridV9, side / kGlyphGridV9);
    // The width is in grid units too and grows with the canvas scale, so a mark drawn at twice the
    // grid size has lines twice as thick.
    ui::Paint line = ui::Paint::stroke(color, kGlyphStrokeWidthV9);
    line.strokeCap = ui::StrokeCap::round;
    line.strokeJoin = ui::StrokeJoin::round;
    const ui::Paint dot = ui::Paint::fill(color);
    // Takes the four edges, not a width and height: (3, 3, 21, 21) is a square of 18.
    auto roundedBox = [](double l, double t, double r, double b, double radius) {
      ui::Path p;
      p.addRRect(ui::RRect::fromRectAndRadius(ui::Rect::fromLTRB(l, t, r, b), ui::Radius::circular(radius)));
      return p;
    };
    switch (brand) {
      case OnboardingBrandV9::appStore: {
        canvas.drawPath(roundedBox(3, 3, 21, 21, 5), line);
        ui::Path a;
        // Left open (false), so the two legs get no line between their feet. At y = 13 the legs
        // are at about x = 9.6 and 14.4, which is where the crossbar below starts and ends.
        a.addPolygon({{8, 16.5}, {12, 7.5}, {16, 16.5}}, false);
        canvas.drawPath(a, line);
        canvas.drawLine({9.6, 13}, {14.4, 13}, line);
        break;
      }
      case OnboardingBrandV9::tiktok: {
        ui::Path note;
        // The stem starts next to (13, 16), the rightmost point of the circle drawn below, so the
        // two join.
        note.moveTo(13, 15.5);
        note.lineTo(13, 4);
        note.quadraticBezierTo(14, 7.5, 18, 8);
        canvas.drawPath(note, line);
        canvas.drawCircle({10, 16}, 3, line);
        break;
      }
      case OnboardingBrandV9::x:
        canvas.drawLine({5, 5}, {19, 19}, line);
        canvas.drawLine({19, 5}, {5, 19}, line);
        break;
      case OnboardingBrandV9::facebook: {
        canvas.drawCircle({12, 12}, 9, line);
        ui::Path f;
        // The stem starts at the bottom rim of the circle, which lies at about y = 20.9 for x =
        // 13.
        f.moveTo(13, 21);
        f.lineTo(13, 10);
        f.quadraticBezierTo(13, 7, 16, 7);
        canvas.drawPath(f, line);
        canvas.drawLine({10.5, 12.5}, {15.5, 12.5}, line);
        break;
      }
      case OnboardingBrandV9::instagram:
        canvas.drawPath(roundedBox(4, 4, 20, 20, 5), line);
        canvas.drawCircle({12, 12}, 3.75, line);
        // Filled, because a 1.75 stroke along a radius of 1 would swell the dot to a radius of
        // almost 1.9.
        canvas.drawCircle({16.5, 7.5}, 1, dot);
        break;
      case OnboardingBrandV9::reddit:
        canvas.drawOval(ui::Rect::fromLTRB(5, 9.5, 19, 19.5), line);
        canvas.drawLine({12, 9.5}, {13.5, 5}, line);
        canvas.drawCircle({16.5, 4.5}, 1.5, line);
        canvas.drawCircle({9.5, 14}, 1, dot);
        canvas.drawCircle({14.5, 14}, 1, dot);
        break;
    }
    // Undoes the shift and scale; each case leaves by break, so the save above is always matched.
    canvas.restore();
  }

  bool shouldRepaint(const ui::CustomPainter& old) const override {
    const auto* o = dynamic_cast<const BrandMarkPainter*>(&old);
    return !o || o->brand != brand || o->color != color;
  }
};

}  // namespace

ui::WidgetPtr onboardingBrandMarkV9(OnboardingBrandV9 brand, double size, ui::Color color) {
  return ui::CustomPaint({.painter = std::make_shared<BrandMarkPainter>(brand, color), .size = {size, size}});
}

// The scaled height never goes below 48: if 80 scales to 40 the result is 48, if it scales to 64
// it stays 64.
double OnboardingOptionCardV9::minHeight() { return std::max(onboardingV9Size(80), 48.0); }

// Joins the parts that are present with a full stop: title "Daily" and subtitle "Five minutes"
// without a trailing text give "Daily. Five minutes".
std::string OnboardingOptionCardV9::semanticsLabel() const {
  std::string label = args.title;
  // Goes over pointers to the two optionals, so `*part` tests for a value and `**part` is the
  // string.
  for (const auto* part : {&args.subtitle, &args.trailing})
    if (*part) label += ". " + **part;
  return label;
}

ui::WidgetPtr OnboardingOptionCardV9::build(ui::BuildContext&) const {
  // Shared by the icon, title and trailing text; the subtitle keeps its own colour in both states.
  const ui::Color accent = args.selected ? OnboardingV9Colors::peach : kPlainAccent;
  const double slot = onboardingV9Size(24);
  ui::WidgetList row;
  // A glyph wins if both are set. With neither, the slot and its gap are left out and the texts
  // start at the padding.
  if (args.glyph || args.brand) {
    // The explicit WidgetPtr gives both branches of the conditional one type.
    ui::WidgetPtr icon = args.glyph ? ui::WidgetPtr(ZandrelIconV9({.glyph = *args.glyph,
                                                                   .size = slot,
                                                                   .color = accent,
                                                                   .entrance = ZandrelIconEntranceV9::none,
                                                                   .active = args.selected}))
                                    : onboardingBrandMarkV9(*args.brand, slot, accent);
    row.push_back(ui::SizedBox({.width = slot, .child = ui::Center({.child = icon})}));
    row.push_back(ui::SizedBox({.width = onboardingV9Size(14)}));
  }
  ui::WidgetList texts{ui::Text(args.title, {.style = ui::TextStyle{.color = accent,
                                                                     .fontSize = Dimensions::fontSize14(),
                                                                     .fontWeight = ui::FontWeight::w600,
                                                                     .height = 1.25,
                                                                     .fontFamily = kOnboardingV9Font}})};
  if (args.subtitle) {
    texts.push_back(ui::SizedBox({.height = onboardingV9Size(6)}));
    texts.push_back(ui::Text(*args.subtitle, {.style = ui::TextStyle{.color = OnboardingV9Colors::noteWhite,
                                                                     .fontSize = Dimensions::fontSize12(),
                                                                     .height = 1.35,
                                                                     .fontFamily = kOnboardingV9Font}}));
  }
  // Takes all the width the icon and trailing text leave, so a long title wraps and the trailing
  // text stays at the far edge.
  row.push_back(ui::Expanded({.child = ui::Column({.children = std::move(texts),
                                                   .mainAxisSize = ui::MainAxisSize::min,
                                                   .crossAxisAlignment = ui::CrossAxisAlignment::start})}));
  if (args.trailing) {
    row.push_back(ui::SizedBox({.width = onboardingV9Size(12)}));
    // "tnum" asks for digits of equal width, so numbers line up from card to card.
    row.push_back(ui::Text(*args.trailing, {.style = ui::TextStyle{.color = accent,
                                                                   .fontSize = onboardingV9Size(16),
                                                                   .fontWeight = ui::FontWeight::w600,
                                                                   .height = 1.2,
                                                                   .fontFamily = kOnboardingV9Font,
                                                                   .fontFeatures = "tnum 1"},
                                            .softWrap = false,
                                            .maxLines = 1}));
  }
  // Unselected, the border has the colour of the fill: it can't be seen but still takes its 2
  // units, so selecting a card does not shift its content.
  const ui::Color border = args.selected ? OnboardingV9Colors::peach : OnboardingV9Colors::midnightNavy;
  ui::WidgetPtr content = ui::Row({.children = std::move(row)});
  // Equal ends mean no animation on the first build; a later change of selection runs from the
  // colour on screen. Only the border fades, while the title changes colour at once. The content
  // is passed as `child`, so it is not rebuilt on each frame.
  ui::WidgetPtr box = ui::TweenAnimationBuilder<ui::Color>(
      {.tween = ui::ColorTween(border, border),
       .duration = core::Duration::milliseconds(180),
       .builder = [](ui::BuildContext&, const ui::Color& c, const ui::WidgetPtr& child) -> ui::WidgetPtr {
         // The height is only a minimum, so wrapped texts make the card taller.
         return ui::Container({.padding = ui::EdgeInsets::symmetric(onboardingV9Size(16), onboardingV9Size(12)),
                               .decoration = ui::BoxDecoration{.color = OnboardingV9Colors::midnightNavy,
                                                               .border = ui::Border::all(c, 2),
                                                               .borderRadius = ui::BorderRadius::circular(onboardingV9Size(16))},
                               .constraints = ui::BoxConstraints{.minHeight = minHeight()},
                               .child = child});
       },
       .child = content});
  // The outer node carries the label, state and tap for assistive technology, and the detector is
  // kept out of the semantics so the card counts as one button. Opaque hit testing makes the empty
  // parts of the card take taps as well.
  return ui::Semantics({.label = semanticsLabel(),
                        .button = true,
                        .selected = args.selected,
                        .onTap = args.onTap,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector({.onTap = args.onTap,
                                                      .behavior = ui::HitTestBehavior::opaque,
                                                      .excludeFromSemantics = true,
                                                      .child = box})});
}

// Both gaps go through the same scaling as the card's padding, so spacing and cards keep their
// proportions.
double onboardingOptionGapV9() { return onboardingV9Size(18); }
double onboardingHeaderToOptionsGapV9() { return onboardingV9Size(28); }

}  // namespace tessarin
