/*
 * Draws the small marks as vector paths and builds the widgets that use them. The tick, star and
 * cross painters work in fractions of the box they are given, so one set of numbers serves any
 * size, and they share one repaint test on colour. The tick and cross widgets only wrap their
 * painter in a square box. The two animation wrappers hand back the bare child when they get no
 * animation, so a caller can use the same tree with or without motion.
 */
#include "tessarin/screens/onboarding_kit/onboarding_marks_v9.h"

#include <cmath>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_paragraph.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_kit/zandrel_icon_v9.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace onboarding_v9 {

namespace {

ui::Paint markPaint(ui::Color color, double width) {
  ui::Paint p = ui::Paint::stroke(color, 0.16 * width);
  p.strokeCap = ui::StrokeCap::round;
  p.strokeJoin = ui::StrokeJoin::round;
  return p;
}

// Shared by the three painters; P must have a public `color`, the one input that changes their
// drawing.
template <class P>
bool colourChanged(const P& self, const ui::CustomPainter& old) {
  // The cast gives null when the old painter is of another type, and that counts as a change.
  const auto* o = dynamic_cast<const P*>(&old);
  return !o || o->color != self.color;
}

}  // namespace

void BoldTickPainter::paint(ui::Canvas& canvas, ui::Size size) const {
  const double w = size.width, h = size.height;
  ui::Path p;
  p.moveTo(0.14 * w, 0.54 * h);
  p.lineTo(0.40 * w, 0.78 * h);
  p.lineTo(0.88 * w, 0.24 * h);
  canvas.drawPath(p, markPaint(color, w));
}

bool BoldTickPainter::shouldRepaint(const ui::CustomPainter& old) const { return colourChanged(*this, old); }

void StarPainter::paint(ui::Canvas& canvas, ui::Size size) const {
  // In a 100 × 100 box the centre is (50, 53), the outer radius 50 and the inner 22.5.
  const double cx = size.width / 2, cy = size.height * 0.53, outer = size.width * 0.5, inner = outer * 0.45;
  ui::Path p;
  for (int i = 0; i < 10; ++i) {
    // Ten corners 36° apart, starting straight up at -90°: even i lies on the outer radius, odd i
    // on the inner, which gives five points.
    const double r = i % 2 ? inner : outer, a = -M_PI / 2 + i * M_PI / 5;
    if (i) p.lineTo(cx + r * std::cos(a), cy + r * std::sin(a));
    else p.moveTo(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  p.close();
  canvas.drawPath(p, ui::Paint{.color = color, .strokeJoin = ui::StrokeJoin::round});
  // The same outline stroked over the fill: its round joins soften the points, and half the
  // stroke, 0.04 of the width, falls outside the path.
  canvas.drawPath(p, ui::Paint{.color = color, .style = ui::PaintingStyle::stroke, .strokeWidth = size.width * 0.08,
                               .strokeJoin = ui::StrokeJoin::round});
}

bool StarPainter::shouldRepaint(const ui::CustomPainter& old) const { return colourChanged(*this, old); }

void BoldCrossPainter::paint(ui::Canvas& canvas, ui::Size size) const {
  const double w = size.width, h = size.height;
  const ui::Paint p = markPaint(color, w);
  canvas.drawLine({0.22 * w, 0.22 * h}, {0.78 * w, 0.78 * h}, p);
  canvas.drawLine({0.78 * w, 0.22 * h}, {0.22 * w, 0.78 * h}, p);
}

bool BoldCrossPainter::shouldRepaint(const ui::CustomPainter& old) const { return colourChanged(*this, old); }

ui::WidgetPtr Fade::build(ui::BuildContext&) const {
  if (!animation) return child;
  return ui::FadeTransition({.opacity = animation, .child = child});
}

ui::WidgetPtr Rise::build(ui::BuildContext&) const {
  if (!animation) return child;
  // A local copy lets the builder hold the animation itself instead of reaching through this
  // widget.
  auto a = animation;
  return ui::AnimatedBuilder({.listenable = a,
                              .builder = [a](ui::BuildContext&, const ui::WidgetPtr& c) -> ui::WidgetPtr {
                                const double v = a->value();
                                // At v = 0.4 the child has opacity 0.4 and sits 0.15 of its height
                                // low. The clamp matters for a curve that overshoots: at v = 1.1
                                // the opacity stays 1 while the child rises 0.025 above its place.
                                return ui::Opacity({.opacity = std::clamp(v, 0.0, 1.0),
                                                    .child = ui::FractionalTranslation({.translation = {0, 0.25 * (1 - v)}, .child = c})});
                              },
                              .child = child});
}

}  // namespace onboarding_v9

ui::WidgetPtr OnboardingBoldTickV9::build(ui::BuildContext&) const {
  return ui::CustomPaint({.painter = std::make_shared<onboarding_v9::BoldTickPainter>(color), .size = {size, size}});
}

ui::WidgetPtr OnboardingBoldCrossV9::build(ui::BuildContext&) const {
  return ui::CustomPaint({.painter = std::make_shared<onboarding_v9::BoldCrossPainter>(color), .size = {size, size}});
}

// Needs a context where the localizations can be found, as the result is dereferenced directly.
// Flexible bounds the text to the room left beside the shield, so a long translation ends in an
// ellipsis instead of running out of the row.
ui::WidgetPtr OnboardingAnonymousNoteV9::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  return ui::Padding(
      {.padding = ui::EdgeInsets::only(0, 0, 0, onboardingV9Size(18)),
       .child = ui::Row({.children = {ZandrelIconV9({.glyph = ZandrelGlyphV9::shield,
                                                     .size = onboardingV9Size(14),
                                                     .color = OnboardingV9Colors::noteWhite,
                                                     .entrance = ZandrelIconEntranceV9::onLanding}),
                                      ui::SizedBox({.width = onboardingV9Size(6)}),
                                      ui::Flexible({.child = ui::Text(l10n.onboardingAnonymousAnswersFuture(),
                                                                      {.style = ui::TextStyle{.color = OnboardingV9Colors::noteWhite,
                                                                                              .fontSize = Dimensions::fontSize13(),
                                                                                              .fontWeight = ui::FontWeight::w600,
                                                                                              .fontFamily = kOnboardingV9Font},
                                                                       .softWrap = false,
                                                                       .overflow = ui::TextOverflow::ellipsis,
                                                                       .maxLines = 1})})},
                         .mainAxisAlignment = ui::MainAxisAlignment::center})});
}

ui::WidgetPtr OnboardingParagraphV9::build(ui::BuildContext&) const {
  // Start follows the reading direction: left in English, right in Arabic.
  return ui::Text(text, {.style = OnboardingParagraph::style(), .textAlign = ui::TextAlign::start});
}

}  // namespace tessarin
