#pragma once
// BarChart: one bar per group, groups spread evenly across the plot in the given order, each
// bar standing from zero to its value. The left axis labels the values (from zero at a round
// interval up to the largest), the bottom axis each group's x; both read with `label` and keep
// `reservedSize` points for their texts. The plot has a border and horizontal and vertical
// grid lines. Drawn on a canvas: its texts are not laid out as views.

#include <functional>
#include <string>
#include <vector>

#include "ui/foundation/color.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace ui {

struct BarChartGroup {
  double x = 0;
  double y = 0;
};

class BarChart : public StatelessWidget {
 public:
  struct Args {
    std::vector<BarChartGroup> groups{};
    double barWidth = 10;
    Color barColor{0xFFFFFFFF};
    TextStyle labelStyle{.color = Color(0xFFFFFFFF), .fontSize = 10};
    double reservedSize = 22;
    Color gridColor{0x33FFFFFF};
    Color borderColor{0x66FFFFFF};
    std::function<std::string(double)> label{};  // none: the shortest decimal form, "50.0" for 50
    std::string semanticsLabel{};
    Key key{};
  };
  explicit BarChart(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;

  // The shortest text that reads back as `v`, with one fraction digit for a whole number.
  static std::string shortestDecimal(double v);
  // The left axis' values: 0, then a round step (1, 2 or 5 times a power of ten), up to `maxY`.
  static std::vector<double> axisValues(double maxY);
};

}  // namespace ui
