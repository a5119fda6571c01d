/*
 * Paints a bar chart on a canvas and computes its axis values and default number texts. Building
 * the widget hands a copy of its arguments to a painter, which asks axisValues for the grid and
 * scales both the lines and the bars by the last of those values, so that bars and labels agree.
 * Axis texts come from the caller's label function or, without one, from shortestDecimal.
 */
#include "ui/controls/bar_chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

#include "ui/painting/text_layout.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"

namespace ui {

namespace {

class BarChartPainter final : public CustomPainter {
 public:
  explicit BarChartPainter(BarChart::Args a) : args(std::move(a)) {}
  BarChart::Args args;

  std::string label(double v) const { return args.label ? args.label(v) : BarChart::shortestDecimal(v); }

  void text(Canvas& canvas, const std::string& s, Offset centre, bool rightAligned, double right) const {
    TextPainter p(textSpan(s, args.labelStyle));
    p.layout();
    // Right-aligned text ends at `right` and ignores centre.dx; other text is centred on it.
    double x = rightAligned ? right - p.width() : centre.dx - p.width() / 2;
    p.paint(canvas, {x, centre.dy - p.height() / 2});
  }

  void paint(Canvas& canvas, Size size) const override {
    const double r = args.reservedSize;
    Rect plot = Rect::fromLTRB(r, 4, size.width - 4, size.height - r);
    if (plot.width() <= 0 || plot.height() <= 0) return;
    double maxY = 0;
    for (const auto& g : args.groups) maxY = std::max(maxY, g.y);
    auto values = BarChart::axisValues(maxY);
    // When no value is above zero the axis is just {0}, and a top of 1 avoids dividing by zero
    // below.
    double top = values.back() > 0 ? values.back() : 1;
    Paint grid = Paint::stroke(args.gridColor, 1);
    for (double v : values) {
      double y = plot.bottom - plot.height() * v / top;
      canvas.drawLine({plot.left, y}, {plot.right, y}, grid);
      text(canvas, label(v), {0, y}, true, r - 3);
    }
    size_t n = args.groups.size();
    for (size_t i = 0; i < n; ++i) {
      // The middle of the group's equal slot: with 4 groups the centres lie at 1/8, 3/8, 5/8 and
      // 7/8 of the width.
      double cx = plot.left + plot.width() * (double(i) + 0.5) / double(n);
      canvas.drawLine({cx, plot.top}, {cx, plot.bottom}, grid);
      const auto& g = args.groups[i];
      // A negative value gives a bar of no height.
      double h = plot.height() * std::max(0.0, g.y) / top;
      canvas.drawRect(Rect::fromLTRB(cx - args.barWidth / 2, plot.bottom - h, cx + args.barWidth / 2, plot.bottom),
                      Paint::fill(args.barColor));
      text(canvas, label(g.x), {cx, plot.bottom + r / 2}, false, 0);
    }
    canvas.drawRect(plot, Paint::stroke(args.borderColor, 1));
  }

  bool shouldRepaint(const CustomPainter& old) const override {
    auto* o = dynamic_cast<const BarChartPainter*>(&old);
    if (!o || o->args.groups.size() != args.groups.size()) return true;
    for (size_t i = 0; i < args.groups.size(); ++i)
      if (o->args.groups[i].x != args.groups[i].x || o->args.groups[i].y != args.groups[i].y) return true;
    return false;
  }
};

}  // namespace

std::string BarChart::shortestDecimal(double v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, ec == std::errc() ? end : buf);
  // Only plain whole numbers lack these characters: 50 becomes "50.0", while an exponent, "inf"
  // and "nan" stay as they are.
  if (s.find_first_of(".en") == std::string::npos) s += ".0";
  return s;
}

std::vector<double> BarChart::axisValues(double maxY) {
  // Written as a negation so that NaN also ends here.
  if (!(maxY > 0)) return {0};
  // Aims at about five intervals. For 42, raw is 8.4 and magnitude 1, so the step becomes 10.
  double raw = maxY / 5;
  double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double step = magnitude;
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    step = m * magnitude;
    if (step >= raw) break;
  }
  // From 1 upwards the labels do not step by fractions: for 2 the step of 0.5 is raised to 1.
  if (maxY >= 1) step = std::max(step, 1.0);
  std::vector<double> out;
  // The half step absorbs rounding in the repeated addition, and the size limit bounds the loop.
  for (double v = 0; v < maxY + step * 0.5 && out.size() < 12; v += step) out.push_back(v);
  // Keeps the largest bar inside the plot: 42 yields 0 to 40 above, then 50 is added.
  if (out.back() < maxY) out.push_back(out.back() + step);
  return out;
}

WidgetPtr BarChart::build(BuildContext&) const {
  return Semantics({.label = args.semanticsLabel.empty() ? std::optional<std::string>() : std::optional<std::string>(args.semanticsLabel),
                    .image = true,
                    .child = CustomPaint({.painter = std::make_shared<BarChartPainter>(args), .size = Size(0, 0),
                                          .child = SizedBox({.width = kInfinity, .height = kInfinity})})});
}

}  // namespace ui
