/*
 * Strokes a shaft and a two-sided head as fractions of the given size, so the arrow scales with
 * its box.
 */
#pragma once
// A rounded forward arrow (pointing left in right-to-left text), for the reveal's swipe coach and
// the routine reply's caption.

#include "ui/rendering/custom_painter.h"

namespace tessarin::onboarding_v9 {

class ForwardArrowPainter final : public ui::CustomPainter {
 public:
  ForwardArrowPainter(ui::Color color, bool rtl) : color(color), rtl(rtl) {}
  ui::Color color;
  bool rtl;
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    const double w = size.width, h = size.height;
    // Mirrors horizontally for right-to-left: at width 100, the tip at 0.8 lands on 80, or on 20
    // when `rtl` is set.
    auto x = [&](double v) { return rtl ? w - v * w : v * w; };
    ui::Path p;
    p.moveTo(x(0.2), h * 0.5);
    p.lineTo(x(0.8), h * 0.5);
    p.moveTo(x(0.54), h * 0.24);
    p.lineTo(x(0.8), h * 0.5);
    p.lineTo(x(0.54), h * 0.76);
    canvas.drawPath(p, ui::Paint{.color = color, .style = ui::PaintingStyle::stroke, .strokeWidth = w * 0.1,
                                 .strokeCap = ui::StrokeCap::round, .strokeJoin = ui::StrokeJoin::round});
  }
  // A painter of another type also forces a repaint, because there is nothing to compare with.
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    const auto* o = dynamic_cast<const ForwardArrowPainter*>(&old);
    return !o || o->color != color || o->rtl != rtl;
  }
};

}  // namespace tessarin::onboarding_v9
