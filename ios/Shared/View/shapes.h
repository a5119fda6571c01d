#pragma once
// Shapes as views: a path made for the box the shape is given (rectangles, rounded
// rectangles with circular or continuous corners, circles, ellipses, capsules, or a path of
// the caller's), filled with a colour or a gradient or stroked, and trimmed to a part of its
// length. A shape takes the whole size proposed to it (10 points on an unbounded side).
// `ColorView` and `GradientView` fill their box the same way.

#include <functional>
#include <optional>
#include <variant>

#include "ui/painting/canvas.h"
#include "ui/widgets/framework.h"

namespace ios::view {

// A shape: its outline for a rectangle.
using Shape = std::function<ui::Path(const ui::Rect&)>;

Shape rectangle();
enum class CornerStyle { circular, continuous };
// Continuous corners are ui::continuousRoundedRect's (ui/painting/path_ops.h).
Shape roundedRectangle(double radius, CornerStyle style = CornerStyle::continuous);
Shape circle();  // the largest circle centred in the rectangle
Shape ellipse();
Shape capsule(CornerStyle style = CornerStyle::continuous);

struct StrokeStyle {
  double lineWidth = 1;
  ui::StrokeCap cap = ui::StrokeCap::butt;
  ui::StrokeJoin join = ui::StrokeJoin::miter;
  double miterLimit = 10;
};

// A linear gradient from one point of the box to another (unit coordinates, 0,0 the top left).
struct LinearGradientStyle {
  std::vector<ui::Color> colors;
  ui::Offset start{0.5, 0};
  ui::Offset end{0.5, 1};
  static LinearGradientStyle topToBottom(std::vector<ui::Color> colors) { return {std::move(colors), {0.5, 0}, {0.5, 1}}; }
  ui::Shader shader(const ui::Rect& rect) const;
};

using ShapeStyle = std::variant<ui::Color, LinearGradientStyle>;

class ShapeView : public ui::StatelessWidget {
 public:
  struct Args {
    Shape shape{};
    std::optional<ShapeStyle> fill{};  // unset: the foreground colour
    std::optional<StrokeStyle> stroke{};  // stroked instead of filled
    double trimFrom = 0, trimTo = 1;   // the part of the outline's length drawn
    ui::BlendMode blendMode = ui::BlendMode::srcOver;
    ui::Key key{};
  };
  explicit ShapeView(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

ui::WidgetPtr ColorView(ui::Color color);
ui::WidgetPtr GradientView(LinearGradientStyle gradient);

// The child clipped to a shape.
ui::WidgetPtr clipShape(Shape shape, ui::WidgetPtr child);

}  // namespace ios::view
