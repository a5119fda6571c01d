/*
 * Draws every icon from lines, arcs and circles in code. ZandrelIconView::build reads the text
 * direction and gives it to a painter with the icon and colour; paint scales the canvas so that 24
 * units fill the widget, prepares a Pen and calls draw, which picks the shapes. All coordinates
 * are therefore grid units with y growing downwards, and stroke widths scale with the icon. Canvas
 * changes are bracketed by save and restore so they do not leak into later painting.
 */
#include "tessarin/widgets/zandrel_icons.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "tessarin/utils/zandrel_colors.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"

namespace tessarin {

namespace {

constexpr double kPi = std::numbers::pi;

// Bundles the canvas with a stroke and a fill paint of the same colour. It holds the canvas by
// reference, so it must not outlive the paint call that made it.
struct Pen {
  ui::Canvas& canvas;
  ui::Paint line, fill;
  // Left open, the outline has no edge from the last point to the first and ends in two round
  // caps; two points make a plain line.
  void poly(std::vector<ui::Offset> points, bool close = false) const {
    ui::Path p;
    p.addPolygon(std::move(points), close);
    canvas.drawPath(p, line);
  }
  void solid(std::vector<ui::Offset> points) const {
    ui::Path p;
    p.addPolygon(std::move(points), true);
    canvas.drawPath(p, fill);
  }
  void ring(ui::Offset c, double r) const { canvas.drawCircle(c, r, line); }
  void dot(ui::Offset c, double r) const { canvas.drawCircle(c, r, fill); }
  void box(double l, double t, double w, double h, double r) const {
    canvas.drawRRect(ui::RRect::fromRectAndRadius(ui::Rect::fromLTWH(l, t, w, h), ui::Radius::circular(r)), line);
  }
  // An arc of the circle around `c`, from `from` to `to` degrees (clockwise from three o'clock).
  void arc(ui::Offset c, double r, double from, double to) const {
    ui::Path p;
    // addArc takes a start and a sweep in radians, so the end angle is turned into a difference.
    // `to` may pass 360: 180 to 405 sweeps 225 degrees and ends at 45.
    p.addArc(ui::Rect::fromCircle(c, r), from * kPi / 180, (to - from) * kPi / 180);
    canvas.drawPath(p, line);
  }
};

void pin(const Pen& pen) {
  ui::Path p;
  p.moveTo(12, 21);
  p.lineTo(6.6, 13.2);
  // Starts at 145 degrees, about (6.7, 13.2), where the preceding line ends, and sweeps 250
  // degrees over the top to 35 degrees, about (17.3, 13.2). The final false continues the same
  // contour, so close() can draw the right edge back to the tip.
  p.arcTo(ui::Rect::fromCircle({12, 9.5}, 6.5), 145 * kPi / 180, 250 * kPi / 180, false);
  p.close();
  pen.canvas.drawPath(p, pen.line);
  pen.ring({12, 9.5}, 2.3);
}

// The switch has a case for each enumerator and no default: a new icon without a case would draw
// nothing, and compilers can warn about the gap. Only the chevron and the speaker use `rtl`.
void draw(ZandrelIcon icon, const Pen& pen, bool rtl) {
  ui::Canvas& c = pen.canvas;
  using I = ZandrelIcon;
  switch (icon) {
    case I::warning:
      pen.poly({{12, 3.5}, {21.5, 20}, {2.5, 20}}, true);
      pen.poly({{12, 9.5}, {12, 14}});
      pen.dot({12, 17}, 1.1);
      break;
    case I::info:
      pen.ring({12, 12}, 9);
      pen.poly({{12, 11}, {12, 16.5}});
      pen.dot({12, 7.5}, 1.2);
      break;
    // The info mark turned upside down about y = 12: the stroke 11 to 16.5 becomes 7.5 to 13, and
    // the dot moves from 7.5 to 16.5.
    case I::error:
      pen.ring({12, 12}, 9);
      pen.poly({{12, 7.5}, {12, 13}});
      pen.dot({12, 16.5}, 1.2);
      break;
    case I::help:
      pen.ring({12, 12}, 9);
      // The hook runs from the left, over the top and down to the lower right; the stem below
      // starts at 12.6, the lowest point of the same circle (9.8 + 2.8).
      pen.arc({12, 9.8}, 2.8, 180, 405);
      pen.poly({{12, 12.6}, {12, 14}});
      pen.dot({12, 17}, 1.2);
      break;
    case I::check: pen.poly({{6, 12.5}, {10, 16.5}, {18, 8}}); break;
    case I::checkCircle:
      pen.ring({12, 12}, 9);
      pen.poly({{7.5, 12.5}, {10.5, 15.5}, {16.5, 9}});
      break;
    case I::checkCircleFilled: {
      c.drawCircle({12, 12}, 11, pen.fill);
      // The tick lies on a disc of the icon's own colour, so it needs another colour and must be
      // drawn after the disc. Copying the line paint keeps its width and round ends, and leaves
      // the const pen untouched.
      ui::Paint tick = pen.line;
      tick.color = ZandrelColor::navy;
      ui::Path p;
      p.addPolygon({{7.2, 12.5}, {10.6, 15.8}, {17, 8.9}}, false);
      c.drawPath(p, tick);
      break;
    }
    case I::chevron:
      // The two forms mirror each other by x to 24 - x, so the tip points the way the text runs.
      if (rtl) {
        pen.poly({{15, 6}, {9, 12}, {15, 18}});
      } else {
        pen.poly({{9, 6}, {15, 12}, {9, 18}});
      }
      break;
    case I::expand: pen.poly({{6, 9}, {12, 15}, {18, 9}}); break;
    case I::close:
    case I::cross:
      pen.poly({{6, 6}, {18, 18}});
      pen.poly({{18, 6}, {6, 18}});
      break;
    case I::locationPin: pin(pen); break;
    case I::locationOff:
      pin(pen);
      pen.poly({{4, 3.5}, {20, 20.5}});
      break;
    case I::notifications: {  // a bell with its clapper
      ui::Path p;
      p.moveTo(5, 17);
      p.lineTo(6.5, 15);
      p.lineTo(6.5, 10.5);
      // The oval's centre is (12, 10.5), so the half turn starts exactly at (6.5, 10.5), peaks at
      // (12, 4.5) where the handle ends, and comes down at (17.5, 10.5).
      p.arcTo(ui::Rect::fromLTWH(6.5, 4.5, 11, 12), kPi, kPi, false);
      p.lineTo(17.5, 15);
      p.lineTo(19, 17);
      p.close();
      c.drawPath(p, pen.line);
      pen.poly({{12, 2.5}, {12, 4.5}});
      pen.arc({12, 18.5}, 2.2, 0, 180);
      break;
    }
    case I::science:  // a flask with its liquid
      pen.poly({{9, 3}, {15, 3}});
      pen.poly({{10, 3}, {10, 9.5}, {4.5, 19}, {5.8, 21}, {18.2, 21}, {19.5, 19}, {14, 9.5}, {14, 3}});
      // At y = 15 the sloping walls are at about 6.8 and 17.2, so the liquid line reaches both.
      pen.poly({{7, 15}, {17, 15}});
      break;
    case I::openBook:
      pen.poly({{12, 6.5}, {12, 20}});
      pen.poly({{12, 6.5}, {8, 4.8}, {3, 5}, {3, 18.5}, {8, 18.3}, {12, 20}, {16, 18.3}, {21, 18.5}, {21, 5}, {16, 4.8}, {12, 6.5}});
      break;
    case I::brush:  // a brush: its handle and a laid stroke
      pen.poly({{20.5, 3.5}, {11.5, 12.5}});
      pen.poly({{11.5, 12.5}, {8.4, 12.9}, {6.3, 15.4}, {4, 20}, {8.6, 17.7}, {11.1, 15.6}, {11.5, 12.5}}, true);
      break;
    case I::languages:  // a globe
      pen.ring({12, 12}, 9);
      c.drawOval(ui::Rect::fromLTWH(8, 3, 8, 18), pen.line);
      pen.poly({{3, 12}, {21, 12}});
      // These lines stop at 4.6 and 19.4, inside the ring's stroke, so their round ends do not
      // stick out of the globe.
      pen.poly({{4.6, 7.5}, {19.4, 7.5}});
      pen.poly({{4.6, 16.5}, {19.4, 16.5}});
      break;
    case I::threeDots:
      for (double x : {5.5, 12.0, 18.5}) pen.dot({x, 12}, 1.9);
      break;
    case I::storage:  // a database's stacked discs
      // The side lines start at y = 6 and end at y = 18, the middle heights of the top oval and
      // the lowest arc, where the ovals are widest. The two arcs draw only the lower, front half
      // of their discs.
      c.drawOval(ui::Rect::fromLTWH(5, 3.5, 14, 5), pen.line);
      pen.poly({{5, 6}, {5, 18}});
      pen.poly({{19, 6}, {19, 18}});
      c.drawArc(ui::Rect::fromLTWH(5, 9.5, 14, 5), 0, kPi, false, pen.line);
      c.drawArc(ui::Rect::fromLTWH(5, 15.5, 14, 5), 0, kPi, false, pen.line);
      break;
    case I::bug:  // a beetle: body, head, six legs
      pen.box(7.5, 8, 9, 12, 4.5);
      pen.poly({{9, 8}, {10, 5.5}, {14, 5.5}, {15, 8}});
      pen.poly({{12, 11}, {12, 18}});
      for (double y : {10.5, 14.0, 17.5}) {
        pen.poly({{7.5, y}, {4, y - 1}});
        pen.poly({{16.5, y}, {20, y - 1}});
      }
      break;
    case I::verifiedUser: {  // a shield with a tick
      ui::Path p;
      p.moveTo(12, 2.8);
      p.lineTo(19.5, 5.8);
      p.lineTo(19.5, 11);
      p.quadraticBezierTo(19.5, 17.5, 12, 21.2);
      p.quadraticBezierTo(4.5, 17.5, 4.5, 11);
      p.lineTo(4.5, 5.8);
      p.close();
      c.drawPath(p, pen.line);
      pen.poly({{8.6, 12}, {11, 14.4}, {15.6, 9.4}});
      break;
    }
    case I::email:
      pen.box(3, 5.5, 18, 13, 2);
      pen.poly({{3.8, 6.8}, {12, 13}, {20.2, 6.8}});
      break;
    case I::questionAnswer:  // two speech bubbles, the front one asking
      // The strokes hide nothing beneath them, so the back bubble is left open where the front one
      // stands.
      pen.poly({{14, 8}, {14, 4}, {3, 4}, {3, 12}, {5, 12}, {5, 15}, {8, 12}});
      pen.box(9, 9, 12, 9, 2);
      pen.poly({{17, 18}, {18.5, 21}, {14, 18}});
      pen.arc({15, 12.2}, 1.6, 180, 390);
      pen.dot({15, 16}, 0.9);
      break;
    case I::handshake:  // two hands clasped
      pen.poly({{2, 9}, {6, 7}, {9.5, 8.5}, {12.5, 7}, {16, 7}, {22, 10}});
      pen.poly({{9.5, 8.5}, {7.5, 11}, {9, 12.5}, {12.5, 10}});
      pen.poly({{2, 14}, {5, 14}, {9, 18}, {11, 18}, {15, 15}, {18.5, 12}, {22, 14}});
      pen.poly({{12.5, 10}, {17, 13.5}});
      pen.poly({{10.5, 15.5}, {12.5, 17}});
      break;
    case I::logout:
      pen.poly({{10, 4}, {4.5, 4}, {4.5, 20}, {10, 20}});
      pen.poly({{9, 12}, {20, 12}});
      pen.poly({{16, 8}, {20, 12}, {16, 16}});
      break;
    case I::share:  // a tray with an arrow leaving it
      pen.poly({{8, 10}, {5.5, 10}, {5.5, 20.5}, {18.5, 20.5}, {18.5, 10}, {16, 10}});
      pen.poly({{12, 14.5}, {12, 3}});
      pen.poly({{8.5, 6.5}, {12, 3}, {15.5, 6.5}});
      break;
    case I::externalLink:
      pen.poly({{10.5, 5}, {5, 5}, {5, 19}, {19, 19}, {19, 13.5}});
      pen.poly({{12, 12}, {19.5, 4.5}});
      pen.poly({{14, 4.5}, {19.5, 4.5}, {19.5, 10}});
      break;
    case I::copy:
      pen.box(8.5, 8.5, 11, 12, 2);
      pen.poly({{5, 16}, {4.5, 15.5}, {4.5, 5.5}, {5.5, 4.5}, {14.5, 4.5}, {15.5, 5}});
      break;
    case I::refresh:  // an open circle with its arrow head
      // Sweeps 300 degrees and leaves a 60-degree gap centred on the top. The arc begins at about
      // (15.8, 5.5), which is where the arrow head has its corner.
      pen.arc({12, 12}, 7.5, -60, 240);
      pen.poly({{15.5, 2.5}, {16, 5.6}, {12.8, 6.8}});
      break;
    case I::supportAgent:  // a head with a headset and its microphone
      pen.ring({12, 11}, 4.5);
      // The upper half circle ends at (4, 11) and (20, 11), inside the two ear pieces; the
      // microphone arm leaves from the bottom edge of the right one.
      pen.arc({12, 11}, 8, 180, 360);
      pen.box(2.5, 9.5, 3, 5, 1.2);
      pen.box(18.5, 9.5, 3, 5, 1.2);
      pen.poly({{20, 14.5}, {20, 17}, {14, 19}});
      pen.poly({{6, 21}, {7, 17.5}, {17, 17.5}, {18, 21}});
      break;
    case I::touch:  // a fingertip in a ring of touch
      pen.ring({12, 9}, 6);
      pen.dot({12, 9}, 2);
      pen.poly({{12, 13}, {12, 21}});
      pen.poly({{8, 17}, {12, 21}, {16, 17}});
      break;
    case I::tune:  // three sliders
      for (double y : {6.0, 12.0, 18.0}) pen.poly({{3, y}, {21, y}});
      pen.dot({8, 6}, 2.5);
      pen.dot({15, 12}, 2.5);
      pen.dot({10, 18}, 2.5);
      break;
    case I::settings:  // a gear: eight teeth round a hub
      for (int i = 0; i < 8; ++i) {
        // Teeth stand 45 degrees apart; the first runs from (19, 12) to (22, 12). They start at
        // radius 7, inside the stroke of the 6.5 ring, so no gap shows at their roots.
        double a = i * kPi / 4;
        pen.poly({{12 + 7 * std::cos(a), 12 + 7 * std::sin(a)}, {12 + 10 * std::cos(a), 12 + 10 * std::sin(a)}});
      }
      pen.ring({12, 12}, 6.5);
      pen.ring({12, 12}, 2.5);
      break;
    case I::celebration:  // a party cone with confetti
      pen.poly({{4, 21}, {9, 8}, {17, 16}}, true);
      pen.dot({15, 5}, 1.5);
      pen.dot({20, 9}, 1.5);
      pen.dot({19, 3}, 1.2);
      pen.poly({{12, 7}, {14, 3}});
      pen.poly({{17, 12}, {21, 13}});
      break;
    case I::play: pen.solid({{8, 5}, {19, 12}, {8, 19}}); break;
    case I::playCircle:
      pen.ring({12, 12}, 9);
      pen.poly({{10, 8.5}, {15.5, 12}, {10, 15.5}}, true);
      break;
    case I::vibration:  // a phone between waves
      pen.box(8, 3, 8, 18, 2);
      pen.poly({{4, 8}, {2.5, 10}, {4, 12}, {2.5, 14}, {4, 16}});
      pen.poly({{20, 8}, {21.5, 10}, {20, 12}, {21.5, 14}, {20, 16}});
      break;
    case I::timer:
      pen.ring({12, 13.5}, 7.5);
      pen.poly({{12, 13.5}, {12, 9}});
      pen.poly({{10, 3}, {14, 3}});
      break;
    case I::star: {
      std::vector<ui::Offset> p;
      for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart alternate between radius 9 and 4, starting straight up:
        // (12, 3.5), then about (14.4, 9.3). The centre is at 12.5 because the lower points reach
        // only about 7.3 below it, against 9 above.
        double a = -kPi / 2 + i * kPi / 5, r = i % 2 ? 4 : 9;
        p.push_back({12 + r * std::cos(a), 12.5 + r * std::sin(a)});
      }
      pen.poly(p, true);
      break;
    }
    case I::thumbUp:
      pen.poly({{3, 11}, {7, 11}, {7, 20}, {3, 20}}, true);
      pen.poly({{7, 11}, {11, 4}, {13, 5}, {12, 10}, {19, 10}, {20, 12}, {18, 20}, {7, 20}});
      break;
    case I::analytics:
      pen.box(3, 3, 18, 18, 2);
      pen.poly({{8, 16}, {8, 12}});
      pen.poly({{12, 16}, {12, 8}});
      pen.poly({{16, 16}, {16, 13}});
      break;
    case I::deleteSweep:
      pen.poly({{3, 7}, {13, 7}});
      pen.poly({{4, 7}, {5, 20}, {11, 20}, {12, 7}});
      pen.poly({{15, 9}, {21, 9}});
      pen.poly({{15, 13}, {19, 13}});
      pen.poly({{15, 17}, {17, 17}});
      break;
    case I::eye: {
      ui::Path p;
      p.moveTo(2, 12);
      // A quadratic curve gets halfway to its control point, so the lids peak at y = 7 and y = 17,
      // not at 2 and 22.
      p.quadraticBezierTo(12, 2, 22, 12);
      p.quadraticBezierTo(12, 22, 2, 12);
      c.drawPath(p, pen.line);
      pen.ring({12, 12}, 3);
      break;
    }
    case I::calendar:
      pen.box(4, 5, 16, 15, 2);
      pen.poly({{4, 10}, {20, 10}});
      pen.poly({{8, 3}, {8, 7}});
      pen.poly({{16, 3}, {16, 7}});
      break;
    case I::remove:
      pen.poly({{5, 7}, {19, 7}});
      pen.poly({{6, 7}, {7, 20}, {17, 20}, {18, 7}});
      pen.poly({{10, 7}, {10, 4}, {14, 4}, {14, 7}});
      break;
    case I::volumeUp:  // a speaker sounding two waves, towards the text it leads
      c.save();
      if (rtl) {
        // Translating before scaling maps x to 24 - x, so the speaker's back moves from 3 to 21
        // and the waves open to the left. In the other order the picture would land outside the
        // grid.
        c.translate(24, 0);
        c.scale(-1, 1);
      }
      pen.solid({{3, 9}, {7, 9}, {12, 4.5}, {12, 19.5}, {7, 15}, {3, 15}});
      pen.arc({12, 12}, 4, -50, 50);
      pen.arc({12, 12}, 8, -55, 55);
      c.restore();
      break;
    case I::stopCircle:
      pen.ring({12, 12}, 9);
      // Drawn directly because Pen::box only strokes, and this square is filled.
      c.drawRRect(ui::RRect::fromRectAndRadius(ui::Rect::fromLTWH(8.5, 8.5, 7, 7), ui::Radius::circular(1)), pen.fill);
      break;
  }
}

class ZandrelIconPainter final : public ui::CustomPainter {
 public:
  ZandrelIconPainter(ZandrelIcon icon, ui::Color color, bool rtl) : icon_(icon), color_(color), rtl_(rtl) {}
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    canvas.save();
    // Each axis is scaled separately, so a size that is not square would stretch the icon.
    canvas.scale(size.width / 24, size.height / 24);
    Pen pen{canvas, ui::Paint::stroke(color_, 2), ui::Paint::fill(color_)};
    // Set before draw so that all strokes share it. A round cap adds one unit beyond each end of
    // an open line, which the coordinates have to leave room for.
    pen.line.strokeCap = ui::StrokeCap::round;
    pen.line.strokeJoin = ui::StrokeJoin::round;
    draw(icon_, pen, rtl_);
    canvas.restore();
  }
  // Each build makes a new painter, and this comparison decides whether the picture is drawn
  // again. A new field that affects the drawing must be added here, or changing it could leave the
  // old picture on screen.
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    auto* o = dynamic_cast<const ZandrelIconPainter*>(&old);
    return !o || o->icon_ != icon_ || o->color_ != color_ || o->rtl_ != rtl_;
  }

 private:
  ZandrelIcon icon_;
  ui::Color color_;
  bool rtl_;
};

}  // namespace

ui::WidgetPtr ZandrelIconView::build(ui::BuildContext& context) const {
  // Without a direction from an ancestor this is false, and the left-to-right form is drawn.
  const bool rtl = ui::Directionality::maybeOf(context) == ui::TextDirection::rtl;
  return ui::ExcludeSemantics({.child = ui::CustomPaint(
                                   {.painter = std::make_shared<ZandrelIconPainter>(icon, color, rtl), .size = ui::Size(size, size)})});
}

}  // namespace tessarin
