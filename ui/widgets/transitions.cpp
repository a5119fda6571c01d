/*
 * Applies animated values to a child at paint, transform or layout level. Slide, scale and size
 * transitions rebuild a small wrapper on each notification through a listenable builder, passing
 * the same prebuilt child through each time. The fade instead hands its animation straight to a
 * render object, so no widget is rebuilt per tick. A null animation falls back to the resting
 * look: full opacity, full size, no offset.
 */
#include "ui/widgets/transitions.h"

#include <algorithm>

namespace ui {

namespace {
class ListenableBuilderState final : public State<ListenableBuilder> {
 public:
  void initState() override { subscribe(); }
  void didUpdateWidget(const ListenableBuilder& old) override {
    // Resubscribes only when the listenable differs; a changed builder or child is picked up by
    // the rebuild itself.
    if (!(old.args.listenable == widget().args.listenable)) subscribe();
  }
  void dispose() override { sub_.reset(); }
  WidgetPtr build(BuildContext& c) override { return widget().args.builder(c, widget().args.child); }

 private:
  void subscribe() {
    sub_ = ListenerSubscription(widget().args.listenable, [this] {
      // A notification may arrive when the state is no longer mounted, and setState is skipped
      // then.
      if (mounted()) setState();
    });
  }
  ListenerSubscription sub_;
};
}  // namespace

std::unique_ptr<StateBase> ListenableBuilder::createState() const { return std::make_unique<ListenableBuilderState>(); }

std::unique_ptr<RenderObject> FadeTransition::createRenderObject(BuildContext&) const {
  // The closure captures its own copy of the pointer, not this widget, which may be replaced while
  // the render object lives on.
  auto anim = opacity;
  return std::make_unique<RenderAnimatedOpacity>(Listenable(anim), [anim] { return anim ? anim->value() : 1.0; },
                                                 alwaysIncludeSemantics);
}

void FadeTransition::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = static_cast<RenderAnimatedOpacity&>(ro);
  auto anim = opacity;
  // The listenable and the value getter are replaced together so that both refer to the same
  // animation.
  r.setAnimation(Listenable(anim), [anim] { return anim ? anim->value() : 1.0; });
  r.setAlwaysIncludeSemantics(alwaysIncludeSemantics);
}

WidgetPtr SlideTransition::build(BuildContext& context) const {
  auto pos = args.position;
  bool hit = args.transformHitTests;
  TextDirection dir = args.textDirection ? *args.textDirection : Directionality::of(context);
  return AnimatedBuilder({.listenable = Listenable(pos),
                          .builder = [pos, hit, dir](BuildContext&, const WidgetPtr& child) -> WidgetPtr {
                            Offset o = pos ? pos->value() : Offset{};
                            // Mirrors the horizontal part in right-to-left text: (0.25, 0) becomes
                            // (-0.25, 0), a quarter of the child's width to the left.
                            if (dir == TextDirection::rtl) o = Offset(-o.dx, o.dy);
                            return FractionalTranslation(
                                {.translation = o, .transformHitTests = hit, .child = child});
                          },
                          .child = args.child});
}

WidgetPtr ScaleTransition::build(BuildContext&) const {
  auto s = args.scale;
  Alignment a = args.alignment;
  return AnimatedBuilder({.listenable = Listenable(s),
                          .builder = [s, a](BuildContext&, const WidgetPtr& child) -> WidgetPtr {
                            // One factor serves both axes, so proportions are kept; the alignment
                            // sets the point that stays fixed.
                            double v = s ? s->value() : 1.0;
                            return Transform(
                                {.transform = Transform2D::scaling(v, v), .alignment = a, .child = child});
                          },
                          .child = args.child});
}

WidgetPtr SizeTransition::build(BuildContext&) const {
  auto f = args.sizeFactor;
  Axis axis = args.axis;
  double aa = args.axisAlignment;
  return AnimatedBuilder({.listenable = Listenable(f),
                          .builder = [f, axis, aa](BuildContext&, const WidgetPtr& child) -> WidgetPtr {
                            // A curve may undershoot zero, and a negative size factor is not
                            // valid. Values above 1 pass through.
                            double v = std::max(0.0, f ? f->value() : 1.0);
                            // The axis alignment picks which part stays visible. For a vertical
                            // child 80 high at factor 0.5, the box is 40 high; -1 shows the top
                            // half and 1 the bottom half.
                            Alignment al = axis == Axis::vertical ? Alignment{-1.0, aa} : Alignment{aa, -1.0};
                            Align::Args a{.alignment = al, .child = child};
                            if (axis == Axis::vertical) {
                              a.heightFactor = v;
                            } else {
                              a.widthFactor = v;
                            }
                            // The child keeps its full size inside the smaller box, so the
                            // overflow has to be clipped.
                            return ClipRect({.child = Align(std::move(a))});
                          },
                          .child = args.child});
}

}  // namespace ui
