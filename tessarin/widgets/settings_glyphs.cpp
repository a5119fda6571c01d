/*
 * Draws the settings icons as strokes and fills whose coordinates are fractions of the box's
 * shorter side, so one set of numbers serves every size. SettingsGlyphIcon::build reads the text
 * direction and hands it to the painter with the glyph and colour. The painter then picks the
 * shape by glyph, and shouldRepaint compares those same three values. The box is asked for as a
 * square, which the fractions count on for centring.
 */
#include "tessarin/widgets/settings_glyphs.h"

#include <cmath>

#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"

namespace tessarin {

namespace {

class GlyphPainter : public ui::CustomPainter {
 public:
  GlyphPainter(SettingsGlyph glyph, ui::Color color, bool rtl) : glyph_(glyph), color_(color), rtl_(rtl) {}

  void paint(ui::Canvas& canvas, ui::Size size) const override {
    double s = std::min(size.width, size.height);
    // The stroke is a twelfth of the side but at least 1.2: a side of 24 gives 2, and below 14.4
    // the minimum holds so small icons stay visible.
    ui::Paint line = ui::Paint::stroke(color_, std::max(1.2, s / 12));
    line.strokeCap = ui::StrokeCap::round;
    line.strokeJoin = ui::StrokeJoin::round;
    ui::Offset c{size.width / 2, size.height / 2};
    auto dot = [&](ui::Offset at) { canvas.drawCircle(at, std::max(0.8, s / 14), ui::Paint::fill(color_)); };
    switch (glyph_) {
      case SettingsGlyph::warning: {
        ui::Path p;
        p.moveTo(c.dx, s * 0.12);
        p.lineTo(s * 0.92, s * 0.86);
        p.lineTo(s * 0.08, s * 0.86);
        p.close();
        canvas.drawPath(p, line);
        canvas.drawLine({c.dx, s * 0.40}, {c.dx, s * 0.62}, line);
        dot({c.dx, s * 0.74});
        break;
      }
      case SettingsGlyph::chevron: {
        // Swapping the two x values mirrors the chevron: at a side of 20 its point is at 12.4 left
        // to right and at 7.6 right to left.
        double x0 = rtl_ ? s * 0.62 : s * 0.38, x1 = rtl_ ? s * 0.38 : s * 0.62;
        ui::Path p;
        p.moveTo(x0, s * 0.25);
        p.lineTo(x1, s * 0.5);
        p.lineTo(x0, s * 0.75);
        canvas.drawPath(p, line);
        break;
      }
      case SettingsGlyph::checkCircle: {
        canvas.drawCircle(c, s * 0.46, ui::Paint::fill(color_));
        // A copy of the line paint keeps its width and round ends; only the colour changes, so the
        // tick shows against the disc filled with the icon's colour.
        ui::Paint tick = line;
        tick.color = ui::Color(0xFF00193E);
        ui::Path p;
        p.moveTo(s * 0.30, s * 0.52);
        p.lineTo(s * 0.44, s * 0.66);
        p.lineTo(s * 0.71, s * 0.37);
        canvas.drawPath(p, tick);
        break;
      }
      case SettingsGlyph::info:
        canvas.drawCircle(c, s * 0.44, line);
        canvas.drawLine({c.dx, s * 0.45}, {c.dx, s * 0.72}, line);
        dot({c.dx, s * 0.31});
        break;
      case SettingsGlyph::help: {
        canvas.drawCircle(c, s * 0.44, line);
        ui::Path p;
        // The hook of the question mark starts at the left and sweeps 225 degrees over the top to
        // the lower right, from where the line runs to the stem's foot.
        p.addArc(ui::Rect::fromCenter({c.dx, s * 0.40}, s * 0.26, s * 0.24), M_PI, M_PI * 1.25);
        p.lineTo(c.dx, s * 0.60);
        canvas.drawPath(p, line);
        dot({c.dx, s * 0.74});
        break;
      }
    }
  }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    // A painter of another class fails the cast and counts as changed.
    auto* o = dynamic_cast<const GlyphPainter*>(&old);
    return !o || o->glyph_ != glyph_ || o->color_ != color_ || o->rtl_ != rtl_;
  }

 private:
  SettingsGlyph glyph_;
  ui::Color color_;
  bool rtl_;
};

}  // namespace

ui::WidgetPtr SettingsGlyphIcon::build(ui::BuildContext& context) const {
  bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
  return ui::ExcludeSemantics(
      {.child = ui::CustomPaint({.painter = std::make_shared<GlyphPainter>(glyph, color, rtl), .size = ui::Size(size, size)})});
}

}  // namespace tessarin
