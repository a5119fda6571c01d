/*
 * Turns a shape, which is a function from a rectangle to a path, into something drawn or a clip.
 * ShapeView fills in defaults from the environment and passes a ShapeConfig through ShapeBox to
 * RenderShapeBox, which calls the shape with its actual rectangle while painting, then trims,
 * colours and draws the path. Because a shape learns its rectangle only at that point, one shape
 * serves any size. ShapeClipper calls the same functions to clip a child.
 */
#include "ios/Shared/View/shapes.h"

#include <algorithm>
#include <cmath>

#include "ios/Shared/View/environment.h"
#include "ui/painting/path_metrics.h"
#include "ui/painting/path_ops.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"

namespace ios::view {

namespace {

struct ShapeConfig {
  Shape shape;
  ShapeStyle fill;
  std::optional<StrokeStyle> stroke;
  double from = 0, to = 1;
  ui::BlendMode blend = ui::BlendMode::srcOver;
};

class RenderShapeBox final : public ui::RenderObject {
 public:
  explicit RenderShapeBox(ShapeConfig c) : config_(std::move(c)) {}
  // Repaints on every update, because std::function values can't be compared for a change. Layout
  // is left alone, as the size comes from the constraints only.
  void setConfig(ShapeConfig c) {
    config_ = std::move(c);
    markNeedsPaint();
  }

  void paint(ui::PaintingContext& context, ui::Offset offset) override {
    // Calling an empty std::function would throw, so a config without a shape draws nothing.
    if (!config_.shape || size().isEmpty()) return;
    const ui::Rect rect = ui::Rect::fromOffsetSize(offset, size());
    ui::Path path = config_.shape(rect);
    const double from = std::clamp(config_.from, 0.0, 1.0), to = std::clamp(config_.to, 0.0, 1.0);
    // An empty or reversed range ends here; this is how a progress ring at 0 stays blank.
    if (from >= to) return;
    if (from > 0 || to < 1) {
      // The trim works in lengths, not fractions: an outline 100 long with from at 0.5 keeps 50 to
      // 100. An untrimmed outline skips the measuring.
      const double length = ui::pathLength(path);
      path = ui::trimPathByLength(path, from * length, to * length);
      if (path.isEmpty()) return;
    }
    ui::Paint p;
    if (const auto* c = std::get_if<ui::Color>(&config_.fill)) {
      p.color = *c;
    } else {
      p.color = ui::Colors::black;
      // The variant has just two alternatives, so this get can't fail once the colour is ruled
      // out.
      p.shader = std::get<LinearGradientStyle>(config_.fill).shader(rect);
    }
    if (config_.stroke) {
      p.style = ui::PaintingStyle::stroke;
      p.strokeWidth = config_.stroke->lineWidth;
      p.strokeCap = config_.stroke->cap;
      p.strokeJoin = config_.stroke->join;
    }
    p.blendMode = config_.blend;
    context.canvas.drawPath(path, p);
  }

 protected:
  void performLayout() override {
    const auto& c = constraints();
    // A bounded side takes its maximum and an unbounded one 10, but never less than the minimum:
    // unbounded with a minimum of 40 gives 40.
    setSize({std::max(c.minWidth, std::isfinite(c.maxWidth) ? c.maxWidth : 10.0),
             std::max(c.minHeight, std::isfinite(c.maxHeight) ? c.maxHeight : 10.0)});
  }

 private:
  ShapeConfig config_;
};

class ShapeBox final : public ui::LeafRenderObjectWidget {
 public:
  explicit ShapeBox(ShapeConfig c) : config(std::move(c)) {}
  ShapeConfig config;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override {
    return std::make_unique<RenderShapeBox>(config);
  }
  void updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const override {
    static_cast<RenderShapeBox&>(ro).setConfig(config);
  }
};

class ShapeClipper final : public ui::CustomClipper {
 public:
  explicit ShapeClipper(Shape s) : shape(std::move(s)) {}
  Shape shape;
  // The clip is in the child's own coordinates, so the rectangle starts at 0,0, while painting
  // uses the box's offset.
  ui::Path getClip(ui::Size size) const override { return shape(ui::Rect::fromLTWH(0, 0, size.width, size.height)); }
  // Shapes can't be compared, so a new clipper is taken as a different one.
  bool shouldReclip(const ui::CustomClipper&) const override { return true; }
};

}  // namespace

Shape rectangle() {
  return [](const ui::Rect& r) {
    ui::Path p;
    p.addRect(r);
    return p;
  };
}

Shape roundedRectangle(double radius, CornerStyle style) {
  return [radius, style](const ui::Rect& r) {
    if (style == CornerStyle::continuous) return ui::continuousRoundedRect(r, radius);
    ui::Path p;
    // The radius stops at half the shorter side: 30 in a 100 by 40 box becomes 20. Continuous
    // corners receive the radius as given.
    p.addRRect(ui::RRect::fromRectAndRadius(r, ui::Radius::circular(std::min(radius, std::min(r.width(), r.height()) / 2))));
    return p;
  };
}

Shape circle() {
  return [](const ui::Rect& r) {
    const double d = std::min(r.width(), r.height());
    ui::Path p;
    // In a 100 by 40 box the circle is 40 across and starts 30 in from the left.
    p.addOval(ui::Rect::fromLTWH(r.center().dx - d / 2, r.center().dy - d / 2, d, d));
    return p;
  };
}

Shape ellipse() {
  return [](const ui::Rect& r) {
    ui::Path p;
    p.addOval(r);
    return p;
  };
}

Shape capsule(CornerStyle style) {
  // The radius depends on the rectangle, so the rounded rectangle is made anew inside the call and
  // not once outside it.
  return [style](const ui::Rect& r) { return roundedRectangle(std::min(r.width(), r.height()) / 2, style)(r); };
}

ui::Shader LinearGradientStyle::shader(const ui::Rect& rect) const {
  // Maps unit points into the rectangle: for a 100 by 50 box at 10,20, the point 0.5,1 lands on
  // 60,70. The box's offset is included, so the gradient moves with the shape.
  auto at = [&](ui::Offset u) { return ui::Offset{rect.left + u.dx * rect.width(), rect.top + u.dy * rect.height()}; };
  return ui::Shader::linear(at(start), at(end), colors);
}

ui::WidgetPtr ShapeView::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  ShapeConfig c;
  c.shape = args.shape ? args.shape : rectangle();
  // The environment's foreground is used only when no fill was given, and its default only when it
  // sets no foreground.
  c.fill = args.fill ? *args.fill : ShapeStyle(env.foreground.value_or(env.defaultForeground()));
  c.stroke = args.stroke;
  c.from = args.trimFrom;
  c.to = args.trimTo;
  c.blend = args.blendMode;
  return ShapeBox(std::move(c));
}

ui::WidgetPtr ColorView(ui::Color color) { return ShapeView({.shape = rectangle(), .fill = color}); }
ui::WidgetPtr GradientView(LinearGradientStyle gradient) {
  return ShapeView({.shape = rectangle(), .fill = std::move(gradient)});
}

ui::WidgetPtr clipShape(Shape shape, ui::WidgetPtr child) {
  return ui::ClipPath({.clipper = std::make_shared<ShapeClipper>(std::move(shape)), .child = std::move(child)});
}

}  // namespace ios::view
