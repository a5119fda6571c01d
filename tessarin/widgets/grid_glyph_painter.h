#pragma once
// One-colour line glyphs on a 24-unit grid, stroked 2 units wide with round ends and joins,
// scaled to the painted box: a subclass draws each glyph of its set with the pen.

#include <utility>
#include <vector>

#include "ui/rendering/custom_painter.h"

namespace tessarin {

struct GridGlyphPen {
  ui::Canvas& canvas;
  ui::Paint line, fill;
  void polyline(std::vector<ui::Offset> points, bool close = false) const {
    ui::Path p;
    p.addPolygon(std::move(points), close);
    canvas.drawPath(p, line);
  }
};

template <class Glyph>
class GridGlyphPainter : public ui::CustomPainter {
 public:
  GridGlyphPainter(Glyph glyph, ui::Color color) : glyph_(glyph), color_(color) {}

  void paint(ui::Canvas& canvas, ui::Size size) const final {
    canvas.save();
    canvas.scale(size.width / 24, size.height / 24);
    GridGlyphPen pen{canvas, ui::Paint::stroke(color_, 2), ui::Paint::fill(color_)};
    pen.line.strokeCap = ui::StrokeCap::round;
    pen.line.strokeJoin = ui::StrokeJoin::round;
    draw(glyph_, pen);
    canvas.restore();
  }
  bool shouldRepaint(const ui::CustomPainter& old) const final {
    auto* o = dynamic_cast<const GridGlyphPainter*>(&old);
    return !o || o->glyph_ != glyph_ || o->color_ != color_;
  }

 protected:
  virtual void draw(Glyph glyph, const GridGlyphPen& pen) const = 0;

 private:
  Glyph glyph_;
  ui::Color color_;
};

}  // namespace tessarin
