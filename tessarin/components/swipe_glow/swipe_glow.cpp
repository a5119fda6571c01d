/*
 * Paints a pulsing gradient at one side of its box and takes taps on a narrower strip along the
 * same side. The state owns one repeating controller; its ticks rebuild the painted layer alone,
 * whose strength edgeOpacity works out from the pulse and the intensity. The side is resolved once
 * per build and shared by the gradient and the strip, so the two stay together.
 */
#include "tessarin/components/swipe_glow/swipe_glow.h"

#include <algorithm>

#include "runtime/future_utils.h"
#include "ui/animation/animation.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

class GlowPainter final : public ui::CustomPainter {
 public:
  GlowPainter(ui::Color color, double opacity, bool fromLeft) : color_(color), opacity_(opacity), fromLeft_(fromLeft) {}
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    ui::Rect r = ui::Rect::fromLTWH(0, 0, size.width, size.height);
    ui::Color edge = color_.withOpacity(opacity_), clear = color_.withOpacity(0);
    ui::Offset a = fromLeft_ ? r.topLeft() : r.topRight(), b = fromLeft_ ? r.topRight() : r.topLeft();
    ui::Paint p;
    p.shader = ui::Shader::linear(a, b, {edge, clear});
    canvas.drawRect(r, p);
  }
  // Ticks bring a new painter each time, so the values and not the identity decide; a painter of
  // another type counts as changed.
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    auto* o = dynamic_cast<const GlowPainter*>(&old);
    return !o || o->color_ != color_ || o->opacity_ != opacity_ || o->fromLeft_ != fromLeft_;
  }

 private:
  ui::Color color_;
  double opacity_;
  bool fromLeft_;
};

class SwipeGlowState : public ui::State<SwipeGlow> {
  std::shared_ptr<ui::AnimationController> pulse_;

 public:
  void initState() override {
    pulse_ = ui::AnimationController::create(vsync(), {.duration = widget().args.pulsePeriod});
    runtime::unawaited(pulse_->repeat(std::nullopt, std::nullopt, true));
  }
  void dispose() override { pulse_->dispose(); }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
    // The comparison flips the logical edge in right-to-left text: start with rtl is true != true,
    // so the right side; end with rtl is false != true, so the left.
    bool left = (a.edge == SwipeGlowEdge::start) != rtl;
    auto pulse = pulse_;
    // The glow lets touches through, so that beside the strip (72 - 28 = 44 units at the default
    // sizes) they reach what lies behind.
    ui::WidgetPtr glow = ui::IgnorePointer({.child = ui::AnimatedBuilder(
        {.listenable = ui::Listenable(pulse_),
         .builder = [pulse, a, left](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
           return ui::CustomPaint({.painter = std::make_shared<GlowPainter>(
                                       a.color, SwipeGlow::edgeOpacity(a.intensity, pulse->value()), left),
                                   .size = ui::Size(a.width, ui::kInfinity)});
         }})});
    // The opaque behaviour is needed because the box inside is empty and would otherwise take no
    // taps. The semantics node carries its own onTap, as those of its children are excluded.
    ui::WidgetPtr strip = ui::Semantics(
        {.label = a.semanticsLabel, .button = true, .onTap = a.onTap, .excludeSemantics = true,
         .child = ui::GestureDetector({.onTap = a.onTap, .behavior = ui::HitTestBehavior::opaque,
                                       .child = ui::SizedBox({.width = a.tapStripWidth, .height = ui::kInfinity})})});
    return ui::SizedBox({.width = a.width,
                         .child = ui::Stack({.children = {ui::Positioned::fill(glow),
                                                          ui::Positioned({.left = left ? std::optional<double>(0.0) : std::nullopt,
                                                                          .top = 0.0,
                                                                          .right = left ? std::nullopt : std::optional<double>(0.0),
                                                                          .bottom = 0.0,
                                                                          .child = strip})}})});
  }
};

}  // namespace

// At intensity 1 the result runs from 0.10 to 0.28, at 2 from 0.20 to 0.56. The pulse is clamped
// before the scaling and the product after it: intensity 4 at full pulse gives 1.12, cut to 1.
double SwipeGlow::edgeOpacity(double intensity, double pulse) {
  // A faint glow at rest that swells with the pulse; the strength doubles it on light skies.
  return std::clamp((0.10 + 0.18 * std::clamp(pulse, 0.0, 1.0)) * intensity, 0.0, 1.0);
}

std::unique_ptr<ui::StateBase> SwipeGlow::createState() const { return std::make_unique<SwipeGlowState>(); }

}  // namespace tessarin
