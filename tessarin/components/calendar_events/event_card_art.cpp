/*
 * Paints the small picture of an event card from plain circles, lines and paths, one motif per
 * EventArt value. EventArtPainter::paint works out the column at the end edge, hands it with the
 * canvas and opacity to a short-lived Art helper, and picks that helper's shapes by motif.
 * Positions are fractions of the column or the card, so they scale with it. The text direction
 * moves the column but mirrors no shape inside it.
 */
#include "tessarin/components/calendar_events/event_card_art.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/painting/canvas.h"

namespace tessarin {

namespace {

constexpr ui::Color kAccent{0xFFFFBC91};
constexpr ui::Color kWhite{0xFFFFFFFF};
constexpr ui::Color kBlack{0xFF000000};

// The clamp keeps the alpha within 0 to 255 even if the opacity strays; 0.9 * 0.35 = 0.315 gives
// 80.
ui::Color at(ui::Color c, double opacity) { return c.withAlpha(int(std::lround(std::clamp(opacity, 0.0, 1.0) * 255))); }

ui::Path disc(ui::Offset c, double r) {
  ui::Path p;
  p.addOval(ui::Rect::fromCircle(c, r));
  return p;
}

// `a` without `b`: within a's clip the even-odd fill of both is what lies outside b.
void fillDifference(ui::Canvas& canvas, const ui::Path& a, const ui::Path& b, const ui::Paint& paint) {
  canvas.save();
  canvas.clipPath(a);
  ui::Path both = a;
  both.addPath(b, {});
  // A point in both shapes counts twice and stays empty, and one in a alone is filled. One in b
  // alone would be filled too, which is why the clip to a comes first.
  both.fillType = ui::PathFillType::evenOdd;
  canvas.drawPath(both, paint);
  canvas.restore();
}

struct Art {
  ui::Canvas& canvas;
  ui::Size size;
  ui::Rect column;
  double o;

  double w() const { return size.width; }
  double h() const { return size.height; }
  ui::Offset centre() const { return column.center(); }

  void horizon() {
    ui::Path p;
    p.moveTo(0, h());
    p.lineTo(0, 0.78 * h());
    // The hill spans the whole card, not just the column. The control point only pulls the curve:
    // halfway along it lies at 0.25 * 0.78 + 0.5 * 0.52 + 0.25 * 0.86 = 0.67 of the height.
    p.quadraticBezierTo(0.45 * w(), 0.52 * h(), w(), 0.86 * h());
    p.lineTo(w(), h());
    p.close();
    canvas.drawPath(p, ui::Paint::fill(at(kBlack, 0.16)));
  }

  void stars(int count, int start) {
    const ui::Color star = kWhite.withAlpha(int(std::lround(o * 0.55 * 255)));
    for (int i = 0; i < count; ++i) {
      // The index wraps: a start of 13 with five stars takes places 5, 6, 7, 0 and 1. A count
      // above 8 would use places twice.
      const ui::Offset f = kEventArtStarPositions[(start + i) % 8];
      canvas.drawCircle({column.left + f.dx * column.width(), column.top + f.dy * column.height()}, i % 2 == 0 ? 1.6 : 1.1,
                        ui::Paint::fill(star));
    }
  }

  // The cut lies toward the right and up whatever the text direction.
  void crescent(ui::Offset c, double r, double thinness = 0.62) {
    // The cutting circle moves right by (1 - thinness) * r, so a higher thinness leaves less: its
    // left edge lies at -0.5r for the default 0.62 and at -0.74r for 0.86.
    fillDifference(canvas, disc(c, r), disc({c.dx + r * (1 - thinness), c.dy - 0.18 * r}, 0.88 * r),
                   ui::Paint::fill(at(kAccent, o)));
  }

  void rays(ui::Offset c, double s) {
    ui::Paint paint = ui::Paint::stroke(at(kAccent, 0.22 * o), 1.4);
    paint.strokeCap = ui::StrokeCap::round;
    for (int k = 0; k < 8; ++k) {
      const double a = k * std::numbers::pi / 4;
      // In the radiant night s is 0.42h, so the spokes begin at 0.176h, inside the 0.2h crescent
      // painted over them; for the eclipsed sun s is 0.5h and they begin at 0.21h, just outside
      // the ring.
      canvas.drawLine({c.dx + 0.42 * s * std::cos(a), c.dy + 0.42 * s * std::sin(a)},
                      {c.dx + 0.72 * s * std::cos(a), c.dy + 0.72 * s * std::sin(a)}, paint);
    }
  }

  void ring(ui::Offset c, ui::Color colour, double r) {
    fillDifference(canvas, disc(c, r), disc(c, 0.62 * r), ui::Paint::fill(colour));
  }

  void shadowed(ui::Offset c, ui::Color colour, double r) {
    // The cutting circle's centre lies about 1.14r away, so its edge comes no nearer than 0.28r to
    // the moon's centre and the left part stays lit.
    fillDifference(canvas, disc(c, r), disc({c.dx + 1.02 * r, c.dy + 0.5 * r}, 0.86 * r), ui::Paint::fill(colour));
  }

  // A swallow-tailed pennant flying right from the top of its pole.
  void banner() {
    const double W = column.width(), L = 0.44 * column.height();
    // b is the foot of the pole and t its top. The pole stands left of the middle to make room for
    // the flag, whose tips end 0.46 - 0.14 = 0.32W right of it.
    const ui::Offset b{centre().dx - 0.14 * W, centre().dy + L / 2}, t{b.dx, b.dy - L};
    ui::Paint pole = ui::Paint::stroke(at(kAccent, o), 1.6);
    pole.strokeCap = ui::StrokeCap::round;
    canvas.drawLine(b, t, pole);
    const double fw = 0.46 * W, fh = 0.42 * L;
    ui::Path flag;
    flag.moveTo(t.dx, t.dy);
    flag.lineTo(t.dx + fw, t.dy + 0.22 * fh);
    flag.lineTo(t.dx + 0.72 * fw, t.dy + 0.55 * fh);
    flag.lineTo(t.dx + fw, t.dy + 0.88 * fh);
    flag.lineTo(t.dx, t.dy + fh);
    flag.close();
    canvas.drawPath(flag, ui::Paint::fill(at(kAccent, o)));
  }

  void mosque() {
    const double W = column.width(), H = column.height();
    const ui::Paint ink = ui::Paint::fill(at(kAccent, o));
    const double g = column.bottom - 0.22 * H, e = column.left + 0.34 * W, bw = 0.52 * W, d = e + bw;
    // The walls rise 0.44bw from the ground line g to c, where the half-circle roof of radius
    // 0.5bw takes over. Its arc starts at pi, the left end, exactly where the left wall stops.
    const double c = g - 0.86 * bw + 0.42 * bw;
    ui::Path hall;
    hall.moveTo(e, g);
    hall.lineTo(e, c);
    hall.arcTo(ui::Rect::fromCircle({(e + d) / 2, c}, 0.5 * bw), std::numbers::pi, std::numbers::pi, false);
    hall.lineTo(d, g);
    hall.close();
    canvas.drawPath(hall, ink);
    const double mw = 0.13 * W, ml = column.left + 0.1 * W;
    canvas.drawRRect(ui::RRect::fromRectAndRadius(ui::Rect::fromLTRB(ml, g - 0.5 * H, ml + mw, g), ui::Radius::circular(0.5 * mw)),
                     ink);
    canvas.drawCircle({ml + 0.5 * mw, g - 0.56 * H}, 0.42 * mw, ink);
  }

  void kaaba() {
    const double s = 0.46 * column.width(), t = 1.02 * s;
    const ui::Rect cube = ui::Rect::fromCenter(centre(), s, t);
    canvas.drawRRect(ui::RRect::fromRectAndRadius(cube, ui::Radius::circular(3)), ui::Paint::fill(at(kBlack, 0.55 * o)));
    canvas.drawRect(ui::Rect::fromLTWH(cube.left, cube.top + 0.3 * t, s, 0.12 * t), ui::Paint::fill(at(kAccent, o)));
    canvas.drawRect(ui::Rect::fromLTWH(cube.left + 0.62 * s, cube.top + 0.52 * t, 0.2 * s, 0.3 * t),
                    ui::Paint::fill(at(kAccent, 0.45 * o)));
  }
};

}  // namespace

std::string_view name(EventArt art) {
  static constexpr std::string_view names[] = {"crescentNight", "radiantNight", "newCrescent", "eclipsedSun", "eclipsedMoon",
                                               "banner",        "mosque",       "kaaba",       "fullMoon"};
  // Indexed by the enum's value, so the table must keep the order and length of EventArt.
  return names[size_t(art)];
}

ui::Rect EventArtPainter::artColumn(ui::Size size, ui::TextDirection direction) {
  return direction == ui::TextDirection::rtl ? ui::Rect::fromLTRB(0, 0, 0.22 * size.width, size.height)
                                             : ui::Rect::fromLTRB(0.78 * size.width, 0, size.width, size.height);
}

void EventArtPainter::paint(ui::Canvas& canvas, ui::Size size) const {
  Art a{canvas, size, artColumn(size, direction), opacity};
  const double h = size.height, r0 = 0.2 * h;
  const ui::Offset c = a.centre();
  canvas.save();
  canvas.clipRect(ui::Rect::fromLTWH(0, 0, size.width, size.height));
  switch (art) {
    case EventArt::crescentNight:
      a.horizon();
      a.stars(5, 3);
      a.crescent({c.dx, c.dy - 0.06 * h}, 0.22 * h);
      break;
    case EventArt::radiantNight:
      a.stars(8, 7);
      a.rays(c, 0.42 * h);
      a.crescent(c, r0);
      break;
    case EventArt::newCrescent:
      a.horizon();
      a.stars(4, 5);
      a.crescent({c.dx, c.dy + 0.04 * h}, 0.17 * h, 0.86);
      break;
    case EventArt::eclipsedSun:
      a.rays(c, 0.5 * h);
      a.ring(c, at(kAccent, opacity), r0);
      break;
    case EventArt::eclipsedMoon:
      a.stars(5, 13);
      a.shadowed(c, at(kWhite, 0.9 * opacity), r0);
      break;
    case EventArt::banner:
      a.banner();
      break;
    case EventArt::mosque:
      a.mosque();
      break;
    case EventArt::kaaba:
      a.kaaba();
      break;
    case EventArt::fullMoon:
      a.stars(5, 11);
      canvas.drawCircle({c.dx, c.dy - 0.04 * h}, r0, ui::Paint::fill(at(kWhite, 0.9 * opacity)));
      break;
  }
  canvas.restore();
}

bool EventArtPainter::shouldRepaint(const ui::CustomPainter& old) const {
  const auto* o = dynamic_cast<const EventArtPainter*>(&old);
  // A painter of another type makes the cast null, which counts as changed.
  return !o || o->art != art || o->opacity != opacity || o->direction != direction;
}

}  // namespace tessarin
