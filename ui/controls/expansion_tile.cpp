#include "ui/controls/expansion_tile.h"

#include <numbers>

#include "runtime/future_utils.h"
#include "ui/animation/animation.h"
#include "ui/painting/canvas.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/transitions.h"

namespace ui {
namespace {

// The arrow: a chevron pointing down, drawn (the kit ships no icon font).
class ExpansionChevronPainter final : public CustomPainter {
 public:
  explicit ExpansionChevronPainter(Color color) : color_(color) {}
  void paint(Canvas& canvas, Size size) const override {
    double s = std::min(size.width, size.height);
    Paint line = Paint::stroke(color_, s / 12);
    line.strokeCap = StrokeCap::round;
    line.strokeJoin = StrokeJoin::round;
    Path p;
    p.addPolygon({{s * 0.3, s * 0.4}, {s * 0.5, s * 0.6}, {s * 0.7, s * 0.4}}, false);
    canvas.drawPath(p, line);
  }
  bool shouldRepaint(const CustomPainter& old) const override {
    auto* o = dynamic_cast<const ExpansionChevronPainter*>(&old);
    return !o || o->color_ != color_;
  }

 private:
  Color color_;
};

class ExpansionTileState final : public State<ExpansionTile> {
 public:
  void initState() override {
    expanded_ = widget().args.initiallyExpanded;
    controller_ = AnimationController::create(vsync(), {.duration = widget().args.duration,
                                                        .value = expanded_ ? 1.0 : 0.0,
                                                        .debugLabel = "ExpansionTile"});
    listener_ = controller_->addListener([this] {
      if (mounted()) setState();
    });
  }
  void dispose() override {
    controller_->removeListener(listener_);
    controller_->dispose();
  }

  WidgetPtr build(BuildContext&) override {
    const auto& a = widget().args;
    double t = controller_->value();
    bool showChildren = expanded_ || t > 0;
    WidgetPtr arrow = Transform::rotate(std::numbers::pi * t,
                                        CustomPaint({.painter = std::make_shared<ExpansionChevronPainter>(
                                                         expanded_ ? a.iconColor : a.collapsedIconColor),
                                                     .size = Size(a.iconSize, a.iconSize)}));
    WidgetPtr heading = Semantics(
        {.hint = expanded_ ? a.collapseHint : a.expandHint,
         .button = true,
         .onTap = [this] { toggle(); },
         .child = GestureDetector(
             {.onTap = [this] { toggle(); },
              .behavior = HitTestBehavior::opaque,
              .excludeFromSemantics = true,
              .child = ConstrainedBox(
                  {.constraints = BoxConstraints{0, kInfinity, a.minTileHeight, kInfinity},
                   .child = Padding({.padding = a.tilePadding,
                                     .child = Row({.children = {Expanded({.child = a.title ? a.title : SizedBox::shrink()}),
                                                                ExcludeSemantics({.child = arrow})},
                                                   .crossAxisAlignment = CrossAxisAlignment::center})})})})});
    if (!showChildren) return Column({.children = {heading}, .mainAxisSize = MainAxisSize::min});
    WidgetList children = a.childrenBuilder ? a.childrenBuilder() : a.children;
    WidgetPtr body = Padding({.padding = a.childrenPadding,
                              .child = Column({.children = std::move(children),
                                               .mainAxisSize = MainAxisSize::min,
                                               .crossAxisAlignment = CrossAxisAlignment::stretch})});
    if (t < 1) body = SizeTransition({.sizeFactor = controller_, .axisAlignment = -1.0, .child = body});
    return Column({.children = {heading, body},
                   .mainAxisSize = MainAxisSize::min,
                   .crossAxisAlignment = CrossAxisAlignment::stretch});
  }

 private:
  void toggle() {
    setState([this] { expanded_ = !expanded_; });
    if (expanded_) {
      runtime::unawaited(controller_->forward());
    } else {
      runtime::unawaited(controller_->reverse());
    }
    if (widget().args.onExpansionChanged) widget().args.onExpansionChanged(expanded_);
  }

  bool expanded_ = false;
  std::shared_ptr<AnimationController> controller_;
  ListenerId listener_{};
};

}  // namespace

std::unique_ptr<StateBase> ExpansionTile::createState() const { return std::make_unique<ExpansionTileState>(); }

}  // namespace ui
