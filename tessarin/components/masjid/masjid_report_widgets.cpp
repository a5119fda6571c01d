#include "tessarin/components/masjid/masjid_report_widgets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/animation/animation.h"
#include "ui/painting/canvas.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"

namespace tessarin {
namespace {

constexpr double kPi = std::numbers::pi;

class GlyphPainter final : public ui::CustomPainter {
 public:
  GlyphPainter(PillGlyph glyph, ui::Color color) : glyph_(glyph), color_(color) {}
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    double s = std::min(size.width, size.height);
    auto at = [s](double x, double y) { return ui::Offset(x * s, y * s); };
    ui::Paint p{.color = color_, .style = ui::PaintingStyle::stroke, .strokeWidth = s * 0.11,
                .strokeCap = ui::StrokeCap::round};
    ui::Paint dot{.color = color_};
    switch (glyph_) {
      case PillGlyph::undo: {
        ui::Path arc;
        arc.addArc(ui::Rect::fromLTWH(0.22 * s, 0.28 * s, 0.6 * s, 0.56 * s), kPi, kPi * 1.2);
        canvas.drawPath(arc, p);
        canvas.drawLine(at(0.22, 0.58), at(0.1, 0.42), p);
        canvas.drawLine(at(0.22, 0.58), at(0.38, 0.48), p);
        break;
      }
      case PillGlyph::chatRead: {
        ui::Path bubble;
        bubble.moveTo(0.26 * s, 0.72 * s);
        bubble.lineTo(0.16 * s, 0.88 * s);
        bubble.lineTo(0.42 * s, 0.74 * s);
        canvas.drawPath(bubble, p);
        canvas.drawRRect(ui::RRect::fromRectAndRadius(ui::Rect::fromLTWH(0.08 * s, 0.14 * s, 0.84 * s, 0.6 * s),
                                                      ui::Radius::circular(0.18 * s)),
                         p);
        canvas.drawLine(at(0.32, 0.44), at(0.45, 0.56), p);
        canvas.drawLine(at(0.45, 0.56), at(0.68, 0.32), p);
        break;
      }
      case PillGlyph::warning: {
        ui::Path tri;
        tri.addPolygon({at(0.5, 0.1), at(0.92, 0.86), at(0.08, 0.86)}, true);
        ui::Paint edge = p;
        edge.strokeJoin = ui::StrokeJoin::round;
        canvas.drawPath(tri, edge);
        canvas.drawLine(at(0.5, 0.38), at(0.5, 0.58), p);
        canvas.drawCircle(at(0.5, 0.72), 0.06 * s, dot);
        break;
      }
      case PillGlyph::add:
        canvas.drawLine(at(0.5, 0.15), at(0.5, 0.85), p);
        canvas.drawLine(at(0.15, 0.5), at(0.85, 0.5), p);
        break;
      case PillGlyph::check:
        canvas.drawLine(at(0.15, 0.52), at(0.4, 0.76), p);
        canvas.drawLine(at(0.4, 0.76), at(0.86, 0.26), p);
        break;
      case PillGlyph::share: {
        ui::Path box;
        box.moveTo(0.32 * s, 0.4 * s);
        box.lineTo(0.16 * s, 0.4 * s);
        box.lineTo(0.16 * s, 0.9 * s);
        box.lineTo(0.84 * s, 0.9 * s);
        box.lineTo(0.84 * s, 0.4 * s);
        box.lineTo(0.68 * s, 0.4 * s);
        canvas.drawPath(box, p);
        canvas.drawLine(at(0.5, 0.08), at(0.5, 0.6), p);
        canvas.drawLine(at(0.5, 0.08), at(0.34, 0.24), p);
        canvas.drawLine(at(0.5, 0.08), at(0.66, 0.24), p);
        break;
      }
      case PillGlyph::location: {
        ui::Path arrow;
        arrow.addPolygon({at(0.88, 0.12), at(0.52, 0.88), at(0.44, 0.56), at(0.12, 0.48)}, true);
        canvas.drawPath(arrow, dot);
        break;
      }
      case PillGlyph::mosque: {
        ui::Path dome;
        dome.moveTo(0.22 * s, 0.56 * s);
        dome.quadraticBezierTo(0.22 * s, 0.26 * s, 0.5 * s, 0.2 * s);
        dome.quadraticBezierTo(0.78 * s, 0.26 * s, 0.78 * s, 0.56 * s);
        dome.close();
        canvas.drawPath(dome, dot);
        canvas.drawRect(ui::Rect::fromLTWH(0.2 * s, 0.56 * s, 0.6 * s, 0.34 * s), dot);
        canvas.drawLine(at(0.5, 0.06), at(0.5, 0.2), p);
        canvas.drawRect(ui::Rect::fromLTWH(0.04 * s, 0.36 * s, 0.1 * s, 0.54 * s), dot);
        canvas.drawRect(ui::Rect::fromLTWH(0.86 * s, 0.36 * s, 0.1 * s, 0.54 * s), dot);
        break;
      }
      case PillGlyph::checkCircle:
        canvas.drawCircle(at(0.5, 0.5), 0.45 * s, dot);
        p.color = ui::Color(0xFF00193E);
        canvas.drawLine(at(0.28, 0.52), at(0.44, 0.68), p);
        canvas.drawLine(at(0.44, 0.68), at(0.74, 0.36), p);
        break;
      case PillGlyph::addCircle:
        p.strokeWidth = s * 0.08;
        canvas.drawCircle(at(0.5, 0.5), 0.42 * s, p);
        canvas.drawLine(at(0.5, 0.3), at(0.5, 0.7), p);
        canvas.drawLine(at(0.3, 0.5), at(0.7, 0.5), p);
        break;
      case PillGlyph::trash: {
        p.strokeWidth = s * 0.08;
        canvas.drawLine(at(0.16, 0.26), at(0.84, 0.26), p);
        canvas.drawLine(at(0.4, 0.14), at(0.6, 0.14), p);
        ui::Path bin;
        bin.addPolygon({at(0.24, 0.3), at(0.3, 0.88), at(0.7, 0.88), at(0.76, 0.3)}, true);
        canvas.drawPath(bin, p);
        canvas.drawLine(at(0.43, 0.42), at(0.45, 0.76), p);
        canvas.drawLine(at(0.57, 0.42), at(0.55, 0.76), p);
        break;
      }
    }
  }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    const auto& o = static_cast<const GlyphPainter&>(old);
    return o.glyph_ != glyph_ || o.color_ != color_;
  }

 private:
  PillGlyph glyph_;
  ui::Color color_;
};

// An arc of diameter 24 from twelve o'clock, clockwise over the value's share of a turn.
class RingPainter final : public ui::CustomPainter {
 public:
  RingPainter(double value, ui::Color color) : value_(value), color_(color) {}
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    if (value_ <= 0) return;
    ui::Offset c(size.width / 2, size.height / 2);
    ui::Path arc;
    arc.addArc(ui::Rect::fromCircle(c, 12), -kPi / 2, value_ * 2 * kPi);
    canvas.drawPath(arc, ui::Paint{.color = color_, .style = ui::PaintingStyle::stroke, .strokeWidth = 2,
                                   .strokeCap = ui::StrokeCap::round});
  }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    const auto& o = static_cast<const RingPainter&>(old);
    return o.value_ != value_ || o.color_ != color_;
  }

 private:
  double value_;
  ui::Color color_;
};

ui::WidgetPtr ring(double value, ui::Color color) {
  return ui::IgnorePointer({.child = ui::CustomPaint({.painter = std::make_shared<RingPainter>(value, color),
                                                      .size = ui::Size(26, 26)})});
}

}  // namespace

ui::TextStyle reportStyle(double size, std::optional<ui::Color> color, std::optional<ui::FontWeight> weight,
                          std::optional<double> height, std::optional<double> letterSpacing) {
  return ui::TextStyle{.color = color.value_or(ui::Color(0xFFFFFFFF)),
                       .fontSize = size,
                       .fontWeight = weight.value_or(ui::FontWeight::w500),
                       .letterSpacing = letterSpacing,
                       .height = height,
                       .fontFamily = "Poppins"};
}

bool reportReducesMotion(ui::BuildContext& context) { return ui::MediaQuery::disableAnimationsOf(context); }

core::Duration reportMotion(ui::BuildContext& context, int milliseconds) {
  return reportReducesMotion(context) ? core::Duration{} : core::Duration::milliseconds(milliseconds);
}

ui::WidgetPtr pillGlyph(PillGlyph glyph, double size, ui::Color color) {
  return ui::ExcludeSemantics(
      {.child = ui::CustomPaint({.painter = std::make_shared<GlyphPainter>(glyph, color), .size = ui::Size(size, size)})});
}

double HoldRing::fraction(core::Duration left, core::Duration total) {
  if (total.inMicroseconds() <= 0) return 0;
  return std::clamp(double(left.inMilliseconds()) / double(total.inMilliseconds()), 0.0, 1.0);
}

ui::WidgetPtr HoldRing::build(ui::BuildContext&) const {
  if (args.reducesMotion) return ring(1, args.color);
  double from = fraction(args.remaining, args.total);
  double to = fraction(std::max(args.remaining - core::Duration::seconds(1), core::Duration{}), args.total);
  ui::Color color = args.color;
  // The owner rebuilds once a second with the new time left: each run starts where the last ended.
  return ui::TweenAnimationBuilder<double>({.tween = ui::Tween<double>(from, to),
                                            .duration = core::Duration::seconds(1),
                                            .builder = [color](ui::BuildContext&, const double& v, const ui::WidgetPtr&) {
                                              return ring(v, color);
                                            }});
}

ui::WidgetPtr EntryDisc::build(ui::BuildContext&) const {
  ui::WidgetPtr disc = ui::Container(
      {.decoration = ui::BoxDecoration{.color = args.fill, .shape = ui::BoxShape::circle},
       .width = 20,
       .height = 20,
       .child = ui::Center({.child = pillGlyph(args.icon, 13, args.iconColor)})});
  if (!args.ring) return disc;
  return ui::SizedBox({.width = 20,
                       .height = 20,
                       .child = ui::Stack({.children = {disc, ui::Positioned({.left = -3, .top = -3,
                                                                               .child = HoldRing(*args.ring)})},
                                           .clipBehavior = ui::Clip::none})});
}

}  // namespace tessarin
