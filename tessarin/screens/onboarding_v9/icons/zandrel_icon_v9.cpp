/*
 * Draws a glyph's marks to fit a box of whatever size. The widget's build settles colour and text
 * direction and hands them to a painter with progress and phase both 1, the finished resting
 * picture. At paint time the painter fetches the marks for its phase and draws each as far as its
 * progress allows.
 */
#include "tessarin/screens/onboarding_v9/icons/zandrel_icon_v9.h"

#include <algorithm>

#include "ui/painting/path_metrics.h"
#include "ui/widgets/basic.h"

namespace tessarin {

bool ZandrelIconLandingV9::of(ui::BuildContext& context) {
  const auto* flag = context.dependOnInheritedWidgetOfExactType<ZandrelIconLandingV9>();
  // With no landing widget above, the answer is true, so an icon used alone counts as landed.
  return flag ? flag->landed : true;
}

void ZandrelIconPainterV9::paint(ui::Canvas& canvas, ui::Size size) const {
  if (progress <= 0) return;
  const double side = std::min(size.width, size.height);
  canvas.save();
  // Centres the square grid in the box: a 40 × 24 box gives side 24 and a shift of 8 to the right.
  canvas.translate((size.width - side) / 2, (size.height - side) / 2);
  canvas.scale(side / kGlyphGridV9, side / kGlyphGridV9);
  if (mirrored) {
    // The flip alone would send x = 15 to -15, outside the grid; the shift brings it to 9.
    canvas.translate(kGlyphGridV9, 0);
    canvas.scale(-1, 1);
  }
  const auto marks = glyphMarksV9(glyph, phase);
  const size_t n = marks.size();
  for (size_t i = 0; i < n; ++i) {
    // The marks start one after another over the first half of the draw-on, each taking half.
    const double start = n == 1 ? 0 : double(i) / double(n - 1) * 0.5;
    // Three marks start at 0, 0.25 and 0.5, so at progress 0.5 they are at 1, 0.5 and 0. A single
    // mark starts at 0, which also avoids dividing by n - 1 = 0.
    const double c = std::clamp((progress - start) / 0.5, 0.0, 1.0);
    if (c <= 0) continue;
    const GlyphMarkV9& mark = marks[i];
    ui::Paint paint;
    // Filled marks fade in with c; stroked ones keep full strength and grow in length instead.
    paint.color = color.withOpacity(color.opacity() * mark.opacity * (mark.filled ? c : 1));
    if (mark.filled) {
      canvas.drawPath(mark.path, paint);
      continue;
    }
    paint.style = ui::PaintingStyle::stroke;
    paint.strokeWidth = kGlyphStrokeWidthV9;
    paint.strokeCap = ui::StrokeCap::round;
    paint.strokeJoin = ui::StrokeJoin::round;
    if (c >= 1) {
      canvas.drawPath(mark.path, paint);
      continue;
    }
    // Each contour grows along its own direction at once.
    ui::Path part;
    for (const auto& metric : ui::computePathMetrics(mark.path)) part.addPath(metric.extractPath(0, c * metric.length()), {});
    canvas.drawPath(part, paint);
  }
  canvas.restore();
}

bool ZandrelIconPainterV9::shouldRepaint(const ui::CustomPainter& old) const {
  // A painter of another type casts to null and forces a repaint.
  const auto* o = dynamic_cast<const ZandrelIconPainterV9*>(&old);
  return !o || o->glyph != glyph || o->color != color || o->progress != progress || o->phase != phase ||
         o->mirrored != mirrored;
}

ui::WidgetPtr ZandrelIconV9::build(ui::BuildContext& context) const {
  const ui::Color color = args.color.value_or(ui::Colors::white);
  const auto direction = ui::Directionality::maybeOf(context);
  const bool mirrored = glyphMirrorsV9(args.glyph) && direction == ui::TextDirection::rtl;
  return ui::SizedBox({.width = args.size,
                       .height = args.size,
                       .child = ui::CustomPaint({.painter = std::make_shared<ZandrelIconPainterV9>(args.glyph, color, 1.0, 1.0, mirrored)})});
}

}  // namespace tessarin
