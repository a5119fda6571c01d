/*
 * Draws the report's small graphics and supplies its text style and motion lengths. The countdown
 * ring turns time left into a share of a turn and animates between two shares, and the entry disc
 * can carry that ring around its edge. The larger drawings are painters that hold no clock: they
 * draw from the value they were built with, so movement comes from being rebuilt with a new one.
 * Their shouldRepaint compares those inputs, so an input added to paint must be added there too.
 */
#include "tessarin/components/masjid/masjid_report_widgets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/animation.h"
#include "ui/animation/curves.h"
#include "ui/painting/path_metrics.h"
#include "ui/painting/canvas.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"

namespace tessarin {
namespace {

constexpr double kPi = std::numbers::pi;

// An arc of diameter 24 from twelve o'clock, clockwise over the value's share of a turn.
class RingPainter final : public ui::CustomPainter {
 public:
  RingPainter(double value, ui::Color color) : value_(value), color_(color) {}
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    // A stroke with round caps can leave a dot even at zero length, so an empty ring draws
    // nothing.
    if (value_ <= 0) return;
    ui::Offset c(size.width / 2, size.height / 2);
    ui::Path arc;
    // Angles start at three o'clock, hence the quarter turn back. A value of 0.25 sweeps a quarter
    // turn and ends at three o'clock.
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
  // The 26 box is the 24 diameter plus half of the 2 wide stroke on either side. Pointer events
  // pass through to whatever the ring surrounds.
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

// A zero duration makes the change immediate when animations are disabled.
core::Duration reportMotion(ui::BuildContext& context, int milliseconds) {
  return reportReducesMotion(context) ? core::Duration{} : core::Duration::milliseconds(milliseconds);
}

double HoldRing::fraction(core::Duration left, core::Duration total) {
  // A total of zero or less counts as run out, which also avoids dividing by zero. Otherwise 3 s
  // left of 12 s gives 0.25, and the clamp holds a negative remainder at 0.
  if (total.inMicroseconds() <= 0) return 0;
  return std::clamp(double(left.inMilliseconds()) / double(total.inMilliseconds()), 0.0, 1.0);
}

ui::WidgetPtr HoldRing::build(ui::BuildContext&) const {
  // With reduced motion the ring stays full and still, whatever time is left.
  if (args.reducesMotion) return ring(1, args.color);
  double from = fraction(args.remaining, args.total);
  // The target is the share one second from now, floored at zero. With 3 s left of 5 s the run
  // goes from 0.6 to 0.4.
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
  // The box stays 20 wide with or without the ring, so layout doesn't shift. The 26 wide ring is
  // centred by hanging 3 over each edge, which needs clipping off.
  return ui::SizedBox({.width = 20,
                       .height = 20,
                       .child = ui::Stack({.children = {disc, ui::Positioned({.left = -3, .top = -3,
                                                                               .child = HoldRing(*args.ring)})},
                                           .clipBehavior = ui::Clip::none})});
}

// --- the wizard's drawings ---

namespace {

constexpr ui::Color kReportGreen{0xFF63D39E};

}  // namespace

void ReportThanksRingPainter::paint(ui::Canvas& canvas, ui::Size size) const {
  ui::Offset c(size.width / 2, size.height / 2);
  // The radius follows the width, 18 at a width of 48, while the stroke stays 2.6.
  double r = size.width * 9 / 24;
  canvas.drawCircle(c, r, ui::Paint{.color = ui::Color(0xFFFFFFFF).withOpacity(0.14), .style = ui::PaintingStyle::stroke,
                                    .strokeWidth = 2.6});
  double v = std::clamp(value, 0.0, 1.0);
  if (v <= 0) return;
  ui::Path arc;
  arc.addArc(ui::Rect::fromCircle(c, r), -kPi / 2, v * 2 * kPi);
  canvas.drawPath(arc, ui::Paint{.color = ZandrelColor::peach, .style = ui::PaintingStyle::stroke, .strokeWidth = 2.6,
                                 .strokeCap = ui::StrokeCap::round});
}

bool ReportThanksRingPainter::shouldRepaint(const ui::CustomPainter& old) const {
  // A painter of another type gives null here and forces a repaint.
  const auto* o = dynamic_cast<const ReportThanksRingPainter*>(&old);
  return !o || o->value != value;
}

void ReportMapPainter::paint(ui::Canvas& canvas, ui::Size size) const {
  // Coordinates below are on a 340 by 104 plan, and each axis stretches on its own to fill the
  // size.
  double sx = size.width / 340, sy = size.height / 104;
  auto rect = [&](double x, double y, double w, double h) { return ui::Rect::fromLTWH(x * sx, y * sy, w * sx, h * sy); };
  ui::Paint block{.color = ui::Color(0xFF10284A)};
  for (const ui::Rect& r : {rect(8, 8, 120, 36), rect(146, 8, 90, 36), rect(254, 8, 80, 88), rect(8, 60, 228, 36)})
    canvas.drawRRect(ui::RRect::fromRectAndRadius(r, ui::Radius::circular(4)), block);
  // Roads go over the blocks, and the order matters: the one at x 137 crosses the wide lower block
  // and the one at y 52 crosses the tall right block. Elsewhere they run down the middle of the
  // gaps, such as 128 to 146.
  ui::Paint road{.color = ui::Color(0xFF1B3A60), .style = ui::PaintingStyle::stroke, .strokeWidth = 8 * sy};
  canvas.drawLine({0, 52 * sy}, {size.width, 52 * sy}, road);
  canvas.drawLine({137 * sx, 0}, {137 * sx, size.height}, road);
  canvas.drawLine({245 * sx, 0}, {245 * sx, size.height}, road);
  // Only the pin's position scales; its radii are fixed, so it stays round when the axes stretch
  // differently.
  ui::Offset pin(190 * sx, 34 * sy);
  canvas.drawCircle(pin, 11, ui::Paint{.color = ui::Color(0xFFFFFFFF)});
  canvas.drawCircle(pin, 4, ui::Paint{.color = ZandrelColor::navy});
}

void MasjidReportStarPainter::paint(ui::Canvas& canvas, ui::Size size) const {
  double ms = std::clamp(t, 0.0, 1.0) * kMilliseconds;
  // Progress of one stage inside its window of milliseconds, held at the ends outside it. For the
  // window 360 to 720, 540 ms passes 0.5 to the curve. Windows overlap, so stages run together.
  auto span = [ms](double a, double b, const ui::CurvePtr& curve) {
    return curve->transform(std::clamp((ms - a) / (b - a), 0.0, 1.0));
  };
  ui::Color accent = confirmation ? kReportGreen : ZandrelColor::peach;
  canvas.save();
  canvas.translate(size.width / 2, size.height / 2);
  // From here the origin is the centre and 132 units span the width on both axes.
  canvas.scale(size.width / 132, size.width / 132);

  if (double s = span(0, 760, ui::Curves::easeOutCubic); s > 0) {
    // The inner save keeps the star's turn and scale away from the disc, tick and sparks.
    canvas.save();
    // The star starts 60 degrees anticlockwise at 0.4 of its size and settles square at full size.
    canvas.rotate(-(1 - s) * kPi / 3);
    canvas.scale(0.4 + 0.6 * s, 0.4 + 0.6 * s);
    ui::Paint edge{.color = ZandrelColor::peach.withOpacity(std::clamp(s, 0.0, 1.0)), .style = ui::PaintingStyle::stroke,
                   .strokeWidth = 2.2, .strokeJoin = ui::StrokeJoin::round};
    ui::RRect square = ui::RRect::fromRectAndRadius(ui::Rect::fromLTRB(-38, -38, 38, 38), ui::Radius::circular(3));
    canvas.drawRRect(square, edge);
    // The same square turned 45 degrees over the first makes the eight points.
    canvas.rotate(kPi / 4);
    canvas.drawRRect(square, edge);
    canvas.restore();
  }

  // This curve overshoots 1, so the disc briefly grows past its radius of 27. It has no guard:
  // before 120 ms it already shows at radius 5.4.
  double disc = span(120, 540, ui::Curves::easeOutBack);
  canvas.drawCircle({0, 0}, (0.2 + 0.8 * disc) * 27, ui::Paint{.color = accent});

  if (double s = span(360, 720, ui::Curves::easeOut); s > 0) {
    ui::Path check;
    check.moveTo(-11, 1);
    check.lineTo(-3, 9);
    check.lineTo(12, -8);
    ui::Path drawn = check;
    // The tick is a single contour, so the first metric covers its whole length of about 34. At
    // half progress 17 is drawn: the short arm and about 5.7 of the long one.
    if (s < 1) {
      auto metrics = ui::computePathMetrics(check);
      if (!metrics.empty()) drawn = metrics.front().extractPath(0, metrics.front().length() * s);
    }
    canvas.drawPath(drawn, ui::Paint{.color = ZandrelColor::navy, .style = ui::PaintingStyle::stroke, .strokeWidth = 5,
                                     .strokeCap = ui::StrokeCap::round, .strokeJoin = ui::StrokeJoin::round});
  }

  // Sparks exist only strictly inside their window; by its end they have faded to nothing.
  if (double s = span(260, 1160, ui::Curves::easeOut); s > 0 && s < 1) {
    for (int i = 0; i < 10; ++i) {
      double angle = i * kPi / 5;  // clockwise from twelve o'clock
      // Sparks start just inside the disc's edge at 26 and travel out to 70, beyond the 66 half
      // width, growing from radius 1.8 towards 3.
      double d = 26 + 44 * s;
      ui::Color c = (i % 2 == 0 ? ZandrelColor::peach : kReportGreen).withOpacity(1 - s);
      canvas.drawCircle({d * std::sin(angle), -d * std::cos(angle)}, (0.6 + 0.4 * s) * 3, ui::Paint{.color = c});
    }
  }
  canvas.restore();
}

bool MasjidReportStarPainter::shouldRepaint(const ui::CustomPainter& old) const {
  const auto* o = dynamic_cast<const MasjidReportStarPainter*>(&old);
  return !o || o->t != t || o->confirmation != confirmation;
}

}  // namespace tessarin
