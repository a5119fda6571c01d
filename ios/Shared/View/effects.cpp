/*
 * Wraps a subtree in a compositing layer, a flip, an opacity or semantics. Layer is the one effect
 * here with a render object of its own: it passes its blend mode and opacity to RenderLayer, which
 * overrides painting alone. The other functions build on the framework's widgets.
 */
#include "ios/Shared/View/effects.h"

#include <algorithm>
#include <cmath>

#include "ui/rendering/proxy_box.h"
#include "ui/widgets/basic.h"

namespace ios::view {

namespace {

class RenderLayer final : public ui::RenderProxyBox {
 public:
  RenderLayer(ui::BlendMode mode, double opacity) : mode(mode), opacity(opacity) {}
  ui::BlendMode mode;
  double opacity;
  void paint(ui::PaintingContext& context, ui::Offset offset) override {
    if (!child_) return;
    ui::Paint p;
    // Only the alpha of this black counts: it scales the finished layer as a whole, so overlapping
    // parts of the child don't show through each other. An opacity of 1.5 is clamped to 1.
    p.color = ui::Colors::black.withOpacity(std::clamp(opacity, 0.0, 1.0));
    p.blendMode = mode;
    context.canvas.saveLayer(std::nullopt, p);
    context.paintChild(*child_, offset);
    context.canvas.restore();
  }
};

}  // namespace

std::unique_ptr<ui::RenderObject> Layer::createRenderObject(ui::BuildContext&) const {
  return std::make_unique<RenderLayer>(blendMode, opacity);
}

void Layer::updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const {
  auto& r = static_cast<RenderLayer&>(ro);
  // Neither value affects the size, so a change needs a repaint but no layout.
  if (r.mode != blendMode || r.opacity != opacity) {
    r.mode = blendMode;
    r.opacity = opacity;
    r.markNeedsPaint();
  }
}

ui::WidgetPtr opacity(double value, ui::WidgetPtr child) {
  return ui::Opacity({.opacity = std::clamp(value, 0.0, 1.0), .child = std::move(child)});
}

// The z flag counts in the length though no z term is returned: y alone gives {-1, 0, 0, 1}, a
// mirror image, while x with z gives about {0, 0, 0, -1}, the content seen edge-on. No flag
// returns early, before the division by zero.
ui::Transform2D flipTransform(FlipAxes axes) {
  double ux = axes.x ? 1 : 0, uy = axes.y ? 1 : 0, uz = axes.z ? 1 : 0;
  const double n = std::sqrt(ux * ux + uy * uy + uz * uz);
  if (n == 0) return {};
  ux /= n;
  uy /= n;
  // A half turn about the unit axis u takes v to 2(u·v)u − v.
  return {2 * ux * ux - 1, 2 * ux * uy, 2 * ux * uy, 2 * uy * uy - 1, 0, 0};
}

ui::WidgetPtr flipped(FlipAxes axes, ui::WidgetPtr child) {
  const auto t = flipTransform(axes);
  if (t.isIdentity()) return child;
  return ui::Transform({.transform = t, .alignment = ui::Alignment::center(), .child = std::move(child)});
}

ui::WidgetPtr widgetURL(std::string url, ui::WidgetPtr child) { return link(std::move(url), std::move(child)); }

ui::WidgetPtr link(std::string url, ui::WidgetPtr child) {
  return ui::Semantics({.value = std::move(url), .link = true, .child = std::move(child)});
}

ui::WidgetPtr accessibilityLabel(std::string label, ui::WidgetPtr child) {
  return ui::Semantics({.label = std::move(label), .excludeSemantics = true, .child = std::move(child)});
}

ui::WidgetPtr accessibilityHidden(ui::WidgetPtr child) { return ui::ExcludeSemantics({.child = std::move(child)}); }

}  // namespace ios::view
