/*
 * Builds the pieces that feature sheets and set-up cards are made of, as free functions that
 * return widget trees and keep no state. Sizes given in design units are scaled here by s(), so a
 * caller passes them unscaled or they would be scaled twice. Touch goes through tappable(), which
 * closeGlyph(), underlinedLink() and setupCard() put round their own faces, so labels and the
 * disabled state work alike in them. showSheet() opens a modal without a background, and panel()
 * supplies the colour and the rounded top inside it.
 */
#include "tessarin/components/settings/feature_sheet_kit.h"

#include <algorithm>

#include "tessarin/components/support/support_diagnostics_action.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/utils/dimensions.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin::feature_sheet {
namespace {

// Draws a glyph in fractions of the shorter side of its box, measured from the top left corner, so
// one set of numbers serves every size. A box that is not square leaves its spare room at the
// right or the bottom.
class GlyphPainter : public ui::CustomPainter {
 public:
  GlyphPainter(FeatureGlyph kind, ui::Color color) : kind_(kind), color_(color) {}
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    double w = std::min(size.width, size.height);
    // The stroke is an eleventh of the side but at least 1.2: a side of 44 gives 4, while a side
    // of 11 would give 1 and is raised to 1.2 so that small glyphs stay visible.
    ui::Paint line = ui::Paint::stroke(color_, std::max(1.2, w / 11));
    line.strokeCap = ui::StrokeCap::round;
    line.strokeJoin = ui::StrokeJoin::round;
    // Both axes scale by w: with w = 20, at(0.25, 0.75) is the point (5, 15).
    auto at = [&](double x, double y) { return ui::Offset{x * w, y * w}; };
    switch (kind_) {
      case FeatureGlyph::close:
        canvas.drawLine(at(0.25, 0.25), at(0.75, 0.75), line);
        canvas.drawLine(at(0.75, 0.25), at(0.25, 0.75), line);
        break;
      // One path rather than two lines, so the corner at the bottom gets the round join. The
      // braces keep p local, as a later case label may not jump past its initialisation.
      case FeatureGlyph::check: {
        ui::Path p;
        p.moveTo(0.2 * w, 0.52 * w);
        p.lineTo(0.42 * w, 0.72 * w);
        p.lineTo(0.8 * w, 0.3 * w);
        canvas.drawPath(p, line);
        break;
      }
      case FeatureGlyph::plus:
        canvas.drawLine(at(0.5, 0.22), at(0.5, 0.78), line);
        canvas.drawLine(at(0.22, 0.5), at(0.78, 0.5), line);
        break;
      // The box runs from 0.14 to 0.86 of the side (0.14 + 0.72), so it is centred, and the arms
      // of the plus, 0.32 to 0.68, stay clear of its edge.
      case FeatureGlyph::addBox: {
        canvas.drawRRect(
            ui::RRect::fromRectAndRadius(ui::Rect::fromLTWH(0.14 * w, 0.14 * w, 0.72 * w, 0.72 * w),
                                         ui::Radius::circular(0.14 * w)),
            line);
        canvas.drawLine(at(0.5, 0.32), at(0.5, 0.68), line);
        canvas.drawLine(at(0.32, 0.5), at(0.68, 0.5), line);
        break;
      }
      case FeatureGlyph::tune:
        for (double y : {0.28, 0.5, 0.72}) canvas.drawLine(at(0.15, y), at(0.85, y), line);
        // The knobs repeat the three heights of the lines above and are painted after them, so
        // they cover the line. A changed height must be changed in both lists.
        for (auto [x, y] : {std::pair{0.35, 0.28}, std::pair{0.65, 0.5}, std::pair{0.45, 0.72}})
          canvas.drawCircle(at(x, y), 0.09 * w, ui::Paint::fill(color_));
        break;
      case FeatureGlyph::hand: {
        // A pointing finger over a rounded palm.
        ui::Path p;
        p.moveTo(0.42 * w, 0.55 * w);
        p.lineTo(0.42 * w, 0.18 * w);
        // A second stroke starts part way up the finger, goes round the palm and ends at the foot
        // of the finger, (0.42, 0.55), so the outline meets without being closed.
        p.moveTo(0.42 * w, 0.45 * w);
        p.lineTo(0.56 * w, 0.42 * w);
        p.lineTo(0.7 * w, 0.46 * w);
        p.lineTo(0.78 * w, 0.52 * w);
        p.lineTo(0.76 * w, 0.78 * w);
        p.lineTo(0.48 * w, 0.86 * w);
        p.lineTo(0.3 * w, 0.66 * w);
        p.lineTo(0.42 * w, 0.55 * w);
        canvas.drawPath(p, line);
        break;
      }
    }
  }
  // glyph() makes a new painter on each call, so painters are compared by value, not by address. A
  // new field that affects the drawing must be compared here too, or the old picture could stay.
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    auto* o = dynamic_cast<const GlyphPainter*>(&old);
    return !o || o->kind_ != kind_ || o->color_ != color_;
  }

 private:
  FeatureGlyph kind_;
  ui::Color color_;
};

}  // namespace

double s(double v) { return Dimensions::dynamicSizeOf(v); }
ui::WidgetPtr gap(double h) { return ui::SizedBox({.height = s(h)}); }
ui::WidgetPtr hgap(double w) { return ui::SizedBox({.width = s(w)}); }

// A height of 800 with insets of 50 and 30 gives 720. The floor of 0 keeps insets larger than the
// screen from giving panel() a negative height.
double safeHeight(ui::BuildContext& context) {
  const auto& media = ui::MediaQuery::of(context);
  return std::max(0.0, media.size.height - media.padding.top - media.padding.bottom);
}

// With a safe height of 720, a ratio of 0.98 gives 705.6. Only the top radius is set; the empty
// second argument leaves the bottom corners square.
ui::WidgetPtr panel(ui::BuildContext& context, double ratio, ui::Color color, ui::WidgetPtr child) {
  return ui::SizedBox({.width = ui::kInfinity,
                       .height = safeHeight(context) * ratio,
                       .child = ui::DecoratedBox({.decoration = {.color = color,
                                                                 .borderRadius = ui::BorderRadius::vertical(
                                                                     ui::Radius::circular(s(15)), {})},
                                                  .child = std::move(child)})});
}

// The callback goes to both the semantics node and the gesture detector, so it is copied, not
// moved. The child's own semantics are dropped, otherwise its text would be read besides the
// label; a button nested in the child would vanish for screen readers as well. Opaque hit testing
// lets the empty parts of the child take taps.
ui::WidgetPtr tappable(const std::string& label, std::function<void()> onTap, ui::WidgetPtr child) {
  return ui::Semantics(
      {.label = label,
       .button = true,
       .enabled = bool(onTap),
       .onTap = onTap,
       .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = onTap, .behavior = ui::HitTestBehavior::opaque, .child = std::move(child)})});
}

// Hidden from screen readers because the drawing has no words; the button around it has to carry
// the label.
ui::WidgetPtr glyph(FeatureGlyph kind, double size, ui::Color color) {
  return ui::ExcludeSemantics(
      {.child = ui::CustomPaint(
           {.painter = std::make_shared<GlyphPainter>(kind, color), .size = ui::Size{s(size), s(size)}})});
}

ui::WidgetPtr closeGlyph(const std::string& label, std::function<void()> onTap, double size,
                         ui::Color color) {
  // The padding lies inside the button, so it widens the touch area: size 18 gives s(18) + 2 ×
  // s(4) across.
  return tappable(
      label, std::move(onTap),
      ui::Padding({.padding = ui::EdgeInsets::all(s(4)), .child = glyph(FeatureGlyph::close, size, color)}));
}

ui::WidgetPtr underlinedLink(const std::string& label, std::function<void()> onTap, bool busy,
                             ui::Color color, double size) {
  ui::WidgetPtr face = busy ? ui::WidgetPtr(SupportDiagnosticsIndicator({.size = 18}))
                            : ui::WidgetPtr(ui::Text(
                                  label, {.style = ui::TextStyle{.color = color,
                                                                 .fontSize = s(size),
                                                                 .fontWeight = ui::FontWeight::w500,
                                                                 .decoration = ui::TextDecoration::underline},
                                          .textAlign = ui::TextAlign::center}));
  // While busy the callback is replaced by an empty one, which tappable() shows as disabled, so a
  // second tap does nothing but the label is still there. The minimum of 44 is not scaled, so it
  // holds on small screens. A width factor of 1 keeps the inner Center as wide as its face instead
  // of letting the touch area spread across the row.
  return ui::Center(
      {.child = tappable(
           label, busy ? std::function<void()>() : std::move(onTap),
           ui::ConstrainedBox({.constraints = ui::BoxConstraints(44, ui::kInfinity, 44, ui::kInfinity),
                               .child = ui::Center({.widthFactor = 1.0, .child = face})}))});
}

runtime::Future<void> showSheet(ui::BuildContext& context, std::function<ui::WidgetPtr()> sheet,
                                std::string routeName) {
  // The builder keeps its own copy of `sheet`, as it can run again after this call's arguments are
  // gone. Scroll control lets the sheet grow to nearly the full height, which tall panels need.
  co_await ui::showModalBottomSheet(context, {.builder = [sheet](ui::BuildContext&) { return sheet(); },
                                              .backgroundColor = ui::Color(0x00000000),
                                              .elevation = 0.0,
                                              .isScrollControlled = true,
                                              .routeSettings = {.name = std::move(routeName)}});
}

ui::WidgetPtr setupCard(ui::BuildContext& context, SetupCard card) {
  constexpr ui::Color white{0xFFFFFFFF};
  ui::WidgetPtr title =
      card.oneLineTitle
          ? ui::WidgetPtr(ui::Text(card.title, {.style = ui::TextStyle{.color = white,
                                                                       .fontSize = s(15),
                                                                       .fontWeight = ui::FontWeight::w500},
                                                .overflow = ui::TextOverflow::ellipsis,
                                                .maxLines = 1}))
          : ui::WidgetPtr(MediumTextWidget({.text = card.title}));
  // The gap of 20 after the title and the padding of 16 keep 36 design units free at the end. The
  // × takes 34 of them: its offset of 8, its size of 18 and its padding of 4 on both sides.
  // Enlarging the × means widening that gap.
  ui::WidgetPtr box = ui::Container(
      {.padding = ui::EdgeInsets::all(s(16)),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::deepNavy,
                                       .borderRadius = ui::BorderRadius::circular(s(10))},
       .width = card.width,
       .child = ui::Column(
           {.children = {ui::Row({.children = {ImageAssetWidget({.assetName = card.icon,
                                                                 .height = s(19),
                                                                 .width = s(card.iconWidth),
                                                                 .color = card.whiteIcon ? std::optional(white)
                                                                                         : std::nullopt}),
                                               hgap(12), ui::Expanded({.child = title}), hgap(20)},
                                  .crossAxisAlignment = ui::CrossAxisAlignment::center}),
                         gap(10),
                         ui::Text(card.description,
                                  {.style = ui::TextStyle{.color = white.withOpacity(0.36), .fontSize = s(12)}})},
            .mainAxisSize = ui::MainAxisSize::min,
            .crossAxisAlignment = ui::CrossAxisAlignment::start})});
  // The × is a sibling laid over the card, not a child of it: inside tappable() it would lose its
  // own semantics. It comes last so that it lies on top and gets its taps first. The end side
  // follows the text direction, left for right-to-left text, with left-to-right assumed where none
  // is set.
  return ui::Stack(
      {.children = {tappable(card.title, card.onTap, box),
                    ui::Positioned::directional(
                        {.textDirection = ui::Directionality::maybeOf(context).value_or(ui::TextDirection::ltr),
                         .top = s(8),
                         .end = s(8),
                         .child = closeGlyph(card.dismissLabel, card.onDismiss, 18, white.withOpacity(0.5))})},
       .fit = card.fill ? ui::StackFit::expand : ui::StackFit::loose});
}

}  // namespace tessarin::feature_sheet
