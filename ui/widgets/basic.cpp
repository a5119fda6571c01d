/*
 * Connects widget descriptions to the render objects that lay out, paint and describe them. For
 * most widgets here createRenderObject builds the object from the widget's fields and
 * updateRenderObject pushes the same fields into the existing one, so a field added to one must be
 * added to the other. Alignments and insets that depend on reading direction are resolved against
 * Directionality in both places. Container, Visibility, SafeArea and Spacer have no render object
 * of their own and compose other widgets instead. A few custom elements change which children
 * count as onstage, or build their child during layout.
 */
#include "ui/widgets/basic.h"

#include <cmath>

#include "ui/rendering/clip_box.h"
#include "ui/rendering/constrained_box.h"
#include "ui/rendering/custom_paint.h"
#include "ui/rendering/shifted_box.h"
#include "ui/rendering/transform_box.h"
#include "ui/widgets/media_query.h"

namespace ui {

// Falls back to left-to-right when no Directionality is found, so callers that resolve alignments
// or insets need no check of their own.
TextDirection Directionality::of(BuildContext& context) { return maybeOf(context).value_or(TextDirection::ltr); }

// Keeps "none found" apart from left-to-right. Semantics relies on this to leave its text
// direction unset instead of claiming one.
std::optional<TextDirection> Directionality::maybeOf(BuildContext& context) {
  auto* d = context.dependOnInheritedWidgetOfExactType<Directionality>();
  return d ? std::optional<TextDirection>(d->textDirection) : std::nullopt;
}

namespace {
// The cast is unchecked, so ro has to be of the type that the same widget's createRenderObject
// made. If one of those is changed to make another class, the matching updateRenderObject must
// change with it.
template <class R>
R& as(RenderObject& ro) {
  return static_cast<R&>(ro);
}
}  // namespace

// Sizing

SizedBox::SizedBox(Args a) : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), width(a.width), height(a.height) {}

// Shares RenderConstrainedBox with ConstrainedBox; the two widgets differ just in where the
// constraints come from.
std::unique_ptr<RenderObject> SizedBox::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderConstrainedBox>(BoxConstraints::tightFor(width, height));
}
void SizedBox::updateRenderObject(BuildContext&, RenderObject& ro) const {
  as<RenderConstrainedBox>(ro).setAdditionalConstraints(BoxConstraints::tightFor(width, height));
}

std::unique_ptr<RenderObject> ConstrainedBox::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderConstrainedBox>(constraints);
}
void ConstrainedBox::updateRenderObject(BuildContext&, RenderObject& ro) const {
  as<RenderConstrainedBox>(ro).setAdditionalConstraints(constraints);
}

std::unique_ptr<RenderObject> LimitedBox::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderLimitedBox>(maxWidth, maxHeight);
}
void LimitedBox::updateRenderObject(BuildContext&, RenderObject& ro) const { as<RenderLimitedBox>(ro).setLimits(maxWidth, maxHeight); }

// The direction is applied here, so the render object receives a plain resolved alignment.
// Updating resolves it again, which is how a changed direction gets through.
std::unique_ptr<RenderObject> FractionallySizedBox::createRenderObject(BuildContext& c) const {
  return std::make_unique<RenderFractionallySizedBox>(widthFactor, heightFactor, alignment.resolve(Directionality::of(c)));
}
void FractionallySizedBox::updateRenderObject(BuildContext& c, RenderObject& ro) const {
  as<RenderFractionallySizedBox>(ro).set(widthFactor, heightFactor, alignment.resolve(Directionality::of(c)));
}

std::unique_ptr<RenderObject> Padding::createRenderObject(BuildContext& c) const {
  return std::make_unique<RenderPadding>(padding.resolve(Directionality::of(c)));
}
void Padding::updateRenderObject(BuildContext& c, RenderObject& ro) const {
  as<RenderPadding>(ro).setPadding(padding.resolve(Directionality::of(c)));
}

std::unique_ptr<RenderObject> Align::createRenderObject(BuildContext& c) const {
  return std::make_unique<RenderPositionedBox>(alignment.resolve(Directionality::of(c)), widthFactor, heightFactor);
}
void Align::updateRenderObject(BuildContext& c, RenderObject& ro) const {
  as<RenderPositionedBox>(ro).set(alignment.resolve(Directionality::of(c)), widthFactor, heightFactor);
}

// Flex

Flex::Flex(Axis direction, Args a)
    : MultiChildRenderObjectWidget(std::move(a.children), std::move(a.key)), direction(direction),
      mainAxisAlignment(a.mainAxisAlignment), mainAxisSize(a.mainAxisSize), crossAxisAlignment(a.crossAxisAlignment),
      textDirection(a.textDirection), verticalDirection(a.verticalDirection), spacing(a.spacing) {}

namespace {
// Used for both creation and update, so the two cannot drift apart. An explicit textDirection
// wins, and Directionality is consulted only when there is none.
RenderFlex::Config flexConfig(const Flex& f, BuildContext& c) {
  RenderFlex::Config cfg;
  cfg.direction = f.direction;
  cfg.mainAxisAlignment = f.mainAxisAlignment;
  cfg.mainAxisSize = f.mainAxisSize;
  cfg.crossAxisAlignment = f.crossAxisAlignment;
  cfg.textDirection = f.textDirection ? *f.textDirection : Directionality::of(c);
  cfg.verticalDirection = f.verticalDirection;
  cfg.spacing = f.spacing;
  return cfg;
}
}  // namespace

std::unique_ptr<RenderObject> Flex::createRenderObject(BuildContext& c) const {
  return std::make_unique<RenderFlex>(flexConfig(*this, c));
}
void Flex::updateRenderObject(BuildContext& c, RenderObject& ro) const { as<RenderFlex>(ro).setConfig(flexConfig(*this, c)); }

// Creates no render object: it leaves flex and fit in the parent data of the child's render
// object, where the enclosing flex layout can find them.
void Flexible::applyParentData(RenderObject& ro) const {
  ro.parentData().flex = flex;
  ro.parentData().fit = fit;
}

// An empty box inside Expanded: it draws nothing but takes its share of the free space according
// to flex.
WidgetPtr Spacer::build(BuildContext&) const { return Expanded({.flex = flex, .child = SizedBox::shrink()}); }

// Stack

Stack::Stack(Args a)
    : MultiChildRenderObjectWidget(std::move(a.children), std::move(a.key)), alignment(a.alignment), fit(a.fit),
      clipBehavior(a.clipBehavior), textDirection(a.textDirection) {}

// The stack's own textDirection overrides the ambient one. It serves just to resolve the alignment
// and is not passed on, so the update below has to repeat the same choice.
std::unique_ptr<RenderObject> Stack::createRenderObject(BuildContext& c) const {
  TextDirection d = textDirection ? *textDirection : Directionality::of(c);
  return std::make_unique<RenderStack>(alignment.resolve(d), fit, clipBehavior);
}
void Stack::updateRenderObject(BuildContext& c, RenderObject& ro) const {
  TextDirection d = textDirection ? *textDirection : Directionality::of(c);
  as<RenderStack>(ro).set(alignment.resolve(d), fit, clipBehavior);
}

namespace {
// Narrows the onstage walk to the selected child. Empty slots are skipped without using up a
// number: for the slots A, empty, B and index 1, A counts as 0, the empty slot leaves the counter
// at 1, and B is visited. With no index, or one past the last child, nothing is visited.
class IndexedStackElement final : public MultiChildRenderObjectElement {
 public:
  void visitOnstageChildren(const std::function<void(Element&)>& visitor) override {
    auto index = static_cast<const IndexedStack&>(widget()).index;
    if (!index) return;
    int i = 0;
    for (auto& c : children_) {
      if (c && i++ == *index) visitor(*c);
    }
  }
};
}  // namespace

std::unique_ptr<Element> IndexedStack::createElement() const { return std::make_unique<IndexedStackElement>(); }
std::unique_ptr<RenderObject> IndexedStack::createRenderObject(BuildContext& c) const {
  return std::make_unique<RenderIndexedStack>(alignment.resolve(Directionality::of(c)), sizing, index);
}
void IndexedStack::updateRenderObject(BuildContext& c, RenderObject& ro) const {
  auto& r = as<RenderIndexedStack>(ro);
  r.set(alignment.resolve(Directionality::of(c)), sizing, Clip::hardEdge);
  // The index is not among the values taken by set(), so it has to be pushed separately.
  r.setIndex(index);
}

std::unique_ptr<RenderObject> CustomMultiChildLayout::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderCustomMultiChildLayoutBox>(delegate);
}
void CustomMultiChildLayout::updateRenderObject(BuildContext&, RenderObject& ro) const {
  as<RenderCustomMultiChildLayoutBox>(ro).setDelegate(delegate);
}

// Compares before writing, so a rebuild with the same id does not cause a new layout. A changed id
// does need one, since the layout finds its children by id.
void LayoutId::applyParentData(RenderObject& ro) const {
  if (ro.parentData().layoutId != id) {
    ro.parentData().layoutId = id;
    ro.markNeedsLayout();
  }
}

// All six values are written every time, including unset ones. That is what clears an old edge on
// update: going from left = 10 to right = 10 must not leave the earlier left in place.
void Positioned::applyParentData(RenderObject& ro) const {
  ParentData& pd = ro.parentData();
  pd.left = left;
  pd.top = top;
  pd.right = right;
  pd.bottom = bottom;
  pd.width = width;
  pd.height = height;
}

// Maps start and end onto physical edges once, at construction, from the direction given in the
// arguments and not from the context. With start = 8 and end unset, left-to-right gives left = 8,
// while right-to-left gives right = 8 and leaves left unset.
Positioned Positioned::directional(DirectionalArgs a) {
  bool ltr = a.textDirection == TextDirection::ltr;
  return Positioned({.left = ltr ? a.start : a.end,
                     .top = a.top,
                     .right = ltr ? a.end : a.start,
                     .bottom = a.bottom,
                     .width = a.width,
                     .height = a.height,
                     .child = std::move(a.child),
                     .key = std::move(a.key)});
}

// Decoration

std::unique_ptr<RenderObject> DecoratedBox::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderDecoratedBox>(decoration, position);
}
void DecoratedBox::updateRenderObject(BuildContext&, RenderObject& ro) const { as<RenderDecoratedBox>(ro).set(decoration, position); }

std::unique_ptr<RenderObject> ColoredBox::createRenderObject(BuildContext&) const { return std::make_unique<RenderColoredBox>(color); }
void ColoredBox::updateRenderObject(BuildContext&, RenderObject& ro) const { as<RenderColoredBox>(ro).setColor(color); }

// Wraps the child from the inside out, so the order of the steps is the nesting order: alignment,
// padding, color, clip, decoration, foreground decoration, size, margin, transform. Moving a step
// changes the result. Color comes after padding and so covers the padded area, while margin comes
// after both color and decoration and so stays unpainted.
WidgetPtr Container::build(BuildContext&) const {
  const Args& a = args;
  WidgetPtr current = a.child;
  // With no child, a placeholder is needed unless the given constraints already fix the size. The
  // test looks at constraints alone, so width and height do not prevent the placeholder. It also
  // takes precedence over alignment, which is then ignored because there is nothing to align.
  if (!current && (!a.constraints || !a.constraints->isTight())) {
    current = LimitedBox(
        {.maxWidth = 0, .maxHeight = 0, .child = ConstrainedBox({.constraints = BoxConstraints::expand()})});
  } else if (a.alignment) {
    current = Align({.alignment = *a.alignment, .child = current});
  }
  std::optional<EdgeInsetsGeometry> padding = a.padding;
  // The decoration's own padding is added to the caller's, so the content keeps its full distance
  // from the inner edge of the decoration. With an absolute left padding of 8 and a decoration
  // padding of 2 the child starts 10 in; without caller padding it starts 2 in.
  if (a.decoration && !(a.decoration->padding() == EdgeInsets{})) {
    EdgeInsets extra = a.decoration->padding();
    if (padding) {
      if (padding->directional) {
        auto d = *padding->directional;
        padding = EdgeInsetsDirectional{d.start + extra.left, d.top + extra.top, d.end + extra.right, d.bottom + extra.bottom};
      } else {
        padding = padding->absolute + extra;
      }
    } else {
      padding = extra;
    }
  }
  if (padding) current = Padding({.padding = *padding, .child = current});
  if (a.color) current = ColoredBox({.color = *a.color, .child = current});
  // Needs a decoration, because that supplies the clip shape: rounded if it has a border radius,
  // otherwise rectangular. Clipping is done before the DecoratedBox is added, so it cuts the
  // child, its padding and its color but not the decoration itself.
  if (a.clipBehavior != Clip::none && a.decoration) {
    if (a.decoration->borderRadius) {
      current = ClipRRect(
          {.borderRadius = *a.decoration->borderRadius, .clipBehavior = a.clipBehavior, .child = current});
    } else {
      current = ClipRect({.clipBehavior = a.clipBehavior, .child = current});
    }
  }
  if (a.decoration) current = DecoratedBox({.decoration = *a.decoration, .child = current});
  if (a.foregroundDecoration)
    current = DecoratedBox({.decoration = *a.foregroundDecoration,
                            .position = DecorationPosition::foreground,
                            .child = current});
  std::optional<BoxConstraints> constraints = a.constraints;
  // Width and height are merged into the constraints, so a single ConstrainedBox carries both. It
  // encloses padding and decoration, which makes the given width include them.
  if (a.width || a.height) {
    constraints = constraints ? constraints->tighten(a.width, a.height) : BoxConstraints::tightFor(a.width, a.height);
  }
  if (constraints) current = ConstrainedBox({.constraints = *constraints, .child = current});
  // Margin lies outside the sized box and adds to its size: with room to spare, width 100 and a
  // margin of 10 on each side occupy 120.
  if (a.margin) current = Padding({.padding = *a.margin, .child = current});
  // Outermost, so the transform applies to the margin as well as to the visible box.
  if (a.transform) current = Transform({.transform = *a.transform, .child = current});
  return current;
}

// Opacity and offstage

std::unique_ptr<RenderObject> Opacity::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderOpacity>(opacity, alwaysIncludeSemantics);
}
void Opacity::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = as<RenderOpacity>(ro);
  r.setOpacity(opacity);
  r.setAlwaysIncludeSemantics(alwaysIncludeSemantics);
}

namespace {
// Hides the child from the onstage walk while offstage. The ordinary child walk is not overridden,
// so the child stays mounted and keeps its state.
class OffstageElement final : public SingleChildRenderObjectElement {
 public:
  bool isOffstage() const override { return static_cast<const Offstage&>(widget()).offstage; }
  void visitOnstageChildren(const std::function<void(Element&)>& visitor) override {
    if (!isOffstage()) SingleChildRenderObjectElement::visitOnstageChildren(visitor);
  }
};
}  // namespace

std::unique_ptr<Element> Offstage::createElement() const { return std::make_unique<OffstageElement>(); }
std::unique_ptr<RenderObject> Offstage::createRenderObject(BuildContext&) const { return std::make_unique<RenderOffstage>(offstage); }
void Offstage::updateRenderObject(BuildContext&, RenderObject& ro) const { as<RenderOffstage>(ro).setOffstage(offstage); }

// With maintainState the child sits under an Offstage whether visible or not, so toggling visible
// leaves the shape of the tree alone and the child's state survives; replacement is not used in
// this mode. Without it, a hidden child is left out of the tree and loses its state, and
// replacement or an empty box takes its place.
WidgetPtr Visibility::build(BuildContext&) const {
  if (args.maintainState) return Offstage({.offstage = !args.visible, .child = args.child});
  if (args.visible) return args.child;
  return args.replacement ? args.replacement : WidgetPtr(SizedBox::shrink());
}

std::unique_ptr<RenderObject> IgnorePointer::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderIgnorePointer>(ignoring, ignoringSemantics);
}
void IgnorePointer::updateRenderObject(BuildContext&, RenderObject& ro) const { as<RenderIgnorePointer>(ro).set(ignoring, ignoringSemantics); }

std::unique_ptr<RenderObject> AbsorbPointer::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderAbsorbPointer>(absorbing);
}
void AbsorbPointer::updateRenderObject(BuildContext&, RenderObject& ro) const { as<RenderAbsorbPointer>(ro).setAbsorbing(absorbing); }

// Clips

std::unique_ptr<RenderObject> ClipRect::createRenderObject(BuildContext&) const { return std::make_unique<RenderClipRect>(clipBehavior); }
void ClipRect::updateRenderObject(BuildContext&, RenderObject& ro) const { as<RenderClipRect>(ro).setClip(clipBehavior); }

std::unique_ptr<RenderObject> ClipRRect::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderClipRRect>(borderRadius, clipBehavior);
}
void ClipRRect::updateRenderObject(BuildContext&, RenderObject& ro) const { as<RenderClipRRect>(ro).set(borderRadius, clipBehavior); }

// The clipper object itself is handed on, not a finished path, so no path is computed at this
// point.
std::unique_ptr<RenderObject> ClipPath::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderClipPath>(clipper, clipBehavior);
}
void ClipPath::updateRenderObject(BuildContext&, RenderObject& ro) const { as<RenderClipPath>(ro).set(clipper, clipBehavior); }

// Transforms

Transform Transform::scale(double s, WidgetPtr child) {
  // Scaling works about a pivot. The centre alignment keeps the middle of the child in place, so
  // at s = 2 it grows equally on all sides.
  return Transform(
      {.transform = Transform2D::scaling(s, s), .alignment = Alignment::center(), .child = std::move(child)});
}
Transform Transform::translate(Offset o, WidgetPtr child) {
  // No alignment is given, since a pure translation comes out the same about any pivot. Rotation,
  // like scaling, does need the centre.
  return Transform({.transform = Transform2D::translation(o), .child = std::move(child)});
}
Transform Transform::rotate(double radians, WidgetPtr child) {
  return Transform({.transform = Transform2D::rotation(radians),
                    .alignment = Alignment::center(),
                    .child = std::move(child)});
}

std::unique_ptr<RenderObject> Transform::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderTransform>(transform, origin, alignment, transformHitTests);
}
void Transform::updateRenderObject(BuildContext&, RenderObject& ro) const {
  as<RenderTransform>(ro).set(transform, origin, alignment, transformHitTests);
}

std::unique_ptr<RenderObject> FractionalTranslation::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderFractionalTranslation>(translation, transformHitTests);
}
void FractionalTranslation::updateRenderObject(BuildContext&, RenderObject& ro) const {
  as<RenderFractionalTranslation>(ro).set(translation, transformHitTests);
}

// Listener and painting

Listener::Listener(Args a)
    : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)),
      handlers{std::move(a.onPointerDown), std::move(a.onPointerMove), std::move(a.onPointerUp), std::move(a.onPointerCancel)},
      behavior(a.behavior) {}

std::unique_ptr<RenderObject> Listener::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderPointerListener>(handlers, behavior);
}
// Plain assignment, with no request for layout or paint, because handlers and hit behavior affect
// neither. Closures are usually new after each rebuild and must replace the old ones, or events
// would still reach handlers holding stale captures.
void Listener::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = as<RenderPointerListener>(ro);
  r.handlers = handlers;
  r.behavior = behavior;
}

std::unique_ptr<RenderObject> CustomPaint::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderCustomPaint>(painter, foregroundPainter, size);
}
void CustomPaint::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = as<RenderCustomPaint>(ro);
  r.setPainter(painter);
  r.setForegroundPainter(foregroundPainter);
  r.setPreferredSize(size);
}

// Semantics

Semantics::Semantics(Args a)
    : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), container(a.container),
      explicitChildNodes(a.explicitChildNodes), excludeSemantics(a.excludeSemantics) {
  // Arguments are carried over one by one, so a property newly added to Args has no effect until
  // it is copied here too. The text and the callbacks are moved, which leaves a spent; nothing
  // below may read them from it again.
  SemanticsProperties& p = properties;
  p.label = std::move(a.label);
  p.lazyLabel = std::move(a.lazyLabel);
  p.value = std::move(a.value);
  p.hint = std::move(a.hint);
  p.tooltip = std::move(a.tooltip);
  p.identifier = std::move(a.identifier);
  p.increasedValue = std::move(a.increasedValue);
  p.decreasedValue = std::move(a.decreasedValue);
  p.button = a.button;
  p.selected = a.selected;
  p.enabled = a.enabled;
  p.header = a.header;
  p.liveRegion = a.liveRegion;
  p.hidden = a.hidden;
  p.toggled = a.toggled;
  p.checked = a.checked;
  p.textField = a.textField;
  p.focused = a.focused;
  p.focusable = a.focusable;
  p.image = a.image;
  p.link = a.link;
  p.readOnly = a.readOnly;
  p.obscured = a.obscured;
  p.slider = a.slider;
  p.scopesRoute = a.scopesRoute;
  p.namesRoute = a.namesRoute;
  p.inMutuallyExclusiveGroup = a.inMutuallyExclusiveGroup;
  p.textDirection = a.textDirection;
  p.onTap = std::move(a.onTap);
  p.onLongPress = std::move(a.onLongPress);
  p.onScrollLeft = std::move(a.onScrollLeft);
  p.onScrollRight = std::move(a.onScrollRight);
  p.onScrollUp = std::move(a.onScrollUp);
  p.onScrollDown = std::move(a.onScrollDown);
  p.onIncrease = std::move(a.onIncrease);
  p.onDecrease = std::move(a.onDecrease);
  p.onDismiss = std::move(a.onDismiss);
  p.customSemanticsActions = std::move(a.customSemanticsActions);
}

// Fills in a text direction when the caller gave none and there is a label, value or hint to read.
// It works on a copy because this widget is const and the answer depends on the context. If no
// Directionality is found, the direction stays unset.
std::unique_ptr<RenderObject> Semantics::createRenderObject(BuildContext& c) const {
  SemanticsProperties p = properties;
  if (!p.textDirection && (p.label || p.lazyLabel || p.value || p.hint)) p.textDirection = Directionality::maybeOf(c);
  return std::make_unique<RenderSemanticsAnnotations>(p, container, explicitChildNodes, excludeSemantics);
}
// Starts again from the widget's own properties, so a direction inherited at an earlier update is
// not kept. The fields are assigned directly, with no setter to notice a change, which is why the
// semantics update has to be requested explicitly, and after the last assignment.
void Semantics::updateRenderObject(BuildContext& c, RenderObject& ro) const {
  auto& r = as<RenderSemanticsAnnotations>(ro);
  r.props = properties;
  if (!r.props.textDirection && (r.props.label || r.props.lazyLabel || r.props.value || r.props.hint))
    r.props.textDirection = Directionality::maybeOf(c);
  r.container = container;
  r.explicitChildNodes = explicitChildNodes;
  r.excludeSemantics = excludeSemantics;
  r.markNeedsSemanticsUpdate();
}

std::unique_ptr<RenderObject> ExcludeSemantics::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderExcludeSemantics>(excluding);
}
void ExcludeSemantics::updateRenderObject(BuildContext&, RenderObject& ro) const { as<RenderExcludeSemantics>(ro).excluding = excluding; }

std::unique_ptr<RenderObject> BlockSemantics::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderBlockSemantics>(blocking);
}
void BlockSemantics::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = as<RenderBlockSemantics>(ro);
  // Skips the semantics update when nothing changed, so ordinary rebuilds cost nothing here.
  if (r.blocking == blocking) return;
  r.blocking = blocking;
  r.markNeedsSemanticsUpdate();
}

// Takes no settings from the widget, so there is nothing for an updateRenderObject to push.
std::unique_ptr<RenderObject> MergeSemantics::createRenderObject(BuildContext&) const { return std::make_unique<RenderMergeSemantics>(); }

namespace {
class RenderRepaintBoundary final : public RenderProxyBox {};
}  // namespace
std::unique_ptr<RenderObject> RepaintBoundary::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderRepaintBoundary>();
}

// Builders

namespace {
// Gives a plain builder function its own setState. The function passed to the builder captures
// this State, so it may be called just as long as the State lives; calling it runs fn and rebuilds
// this subtree alone.
class StatefulBuilderState final : public State<StatefulBuilder> {
 public:
  WidgetPtr build(BuildContext& context) override {
    return widget().builder(context, [this](const std::function<void()>& fn) { setState(fn); });
  }
};

// Builds its child during layout, because the constraints that the builder needs are not known
// before then. Mounting installs a callback in the render box; update and performRebuild merely
// mark the box, and when the box calls back, layoutCallback runs the builder and reconciles the
// result into child_.
class LayoutBuilderElement final : public RenderObjectElement {
 public:
  void mount(Element* parent) override {
    // LayoutBuilder creates the box with a null callback, so the connection is made here, once the
    // base class has mounted the element. The lambda captures this, which is why unmount has to
    // cut it again.
    RenderObjectElement::mount(parent);
    box().setCallback([this](const BoxConstraints& c) { layoutCallback(c); });
  }
  void update(const WidgetPtr& w) override {
    RenderObjectElement::update(w);
    // A new widget may bring a new builder, and two functions cannot be compared, so every update
    // asks for a rebuild. The builder is not run here, as the constraints come from the box.
    box().markNeedsBuild();
  }
  void performRebuild() override {
    box().markNeedsBuild();
    RenderObjectElement::performRebuild();
  }
  void unmount() override {
    // Cleared before the base unmount, while the box can still be reached, so a later layout
    // cannot call into an element that is going away.
    box().setCallback(nullptr);
    RenderObjectElement::unmount();
  }
  void visitChildren(const std::function<void(Element&)>& visitor) override {
    if (child_) visitor(*child_);
  }
  // Passes ownership of the child to the caller and leaves child_ null, so later walks skip it.
  // Any other element gives nullptr and changes nothing.
  std::unique_ptr<Element> forgetChild(Element& child) override {
    if (child_.get() != &child) return nullptr;
    return std::move(child_);
  }
  void insertRenderObjectChild(RenderObject& child) override { box().setSingleChild(&child); }
  // Clears the slot only if it still holds this child. When a replacement was inserted first, the
  // late removal of the old child must not detach the new one.
  void removeRenderObjectChild(RenderObject& child) override {
    if (box().singleChild() == &child) box().setSingleChild(nullptr);
  }

 private:
  RenderLayoutCallbackBox& box() { return static_cast<RenderLayoutCallbackBox&>(renderObject()); }
  // Runs the builder with the constraints of the current layout. The reconciliation is part of the
  // same closure, so elements created or replaced by it fall inside the build scope too.
  void layoutCallback(const BoxConstraints& c) {
    auto build = [&] {
      WidgetPtr built;
      try {
        built = static_cast<const LayoutBuilder&>(widget()).builder(*this, c);
      } catch (...) {
        auto e = std::current_exception();
        // An exception from the builder is reported and turned into an ErrorWidget, so it does not
        // escape into the layout in progress. Rethrowing it is the way to reach what() through an
        // exception_ptr; an exception not derived from std::exception keeps the generic message.
        reportError(e, "building " + typeName());
        std::string msg = "build failed";
        try {
          std::rethrow_exception(e);
        } catch (const std::exception& x) {
          msg = x.what();
        } catch (...) {
        }
        built = ErrorWidget(msg);
      }
      // The old child is moved in and the result stored back, so child_ stays the sole owner. On
      // failure this still runs, and the error widget takes the place of the previous child.
      child_ = updateChild(std::move(child_), built);
    };
    // With an owner, the build runs in a scope rooted at this element; without one the closure is
    // called directly, so the child is built in either case.
    if (owner()) {
      owner()->buildScope(this, build);
    } else {
      build();
    }
  }
  std::unique_ptr<Element> child_;
};
}  // namespace

std::unique_ptr<StateBase> StatefulBuilder::createState() const { return std::make_unique<StatefulBuilderState>(); }

std::unique_ptr<Element> LayoutBuilder::createElement() const { return std::make_unique<LayoutBuilderElement>(); }
// The callback is null because only the element can supply it; LayoutBuilderElement does so on
// mounting. The builder is read from the widget at each call, so it never has to be pushed to the
// box.
std::unique_ptr<RenderObject> LayoutBuilder::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderLayoutCallbackBox>(nullptr);
}

// Sizing by ratio, fit and intrinsic size

std::unique_ptr<RenderObject> AspectRatio::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderAspectRatio>(aspectRatio);
}
void AspectRatio::updateRenderObject(BuildContext&, RenderObject& ro) const { as<RenderAspectRatio>(ro).setAspectRatio(aspectRatio); }

std::unique_ptr<RenderObject> BackdropBlur::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderBackdropBlur>(sigma, borderRadius);
}
void BackdropBlur::updateRenderObject(BuildContext&, RenderObject& ro) const {
  as<RenderBackdropBlur>(ro).set(sigma, borderRadius);
}

// Passes on the callback and not a shader, so the callback is not run while building.
std::unique_ptr<RenderObject> ShaderMask::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderShaderMask>(shaderCallback, blendMode);
}
void ShaderMask::updateRenderObject(BuildContext&, RenderObject& ro) const {
  as<RenderShaderMask>(ro).set(shaderCallback, blendMode);
}

std::unique_ptr<RenderObject> ColorFiltered::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderColorFiltered>(colorFilter);
}
void ColorFiltered::updateRenderObject(BuildContext&, RenderObject& ro) const {
  as<RenderColorFiltered>(ro).setFilter(colorFilter);
}

// The number of turns is handed on as given: 5 arrives as 5 and is not reduced to 1 here.
std::unique_ptr<RenderObject> RotatedBox::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderRotatedBox>(quarterTurns);
}
void RotatedBox::updateRenderObject(BuildContext&, RenderObject& ro) const {
  as<RenderRotatedBox>(ro).setQuarterTurns(quarterTurns);
}

std::unique_ptr<RenderObject> MinimumScaleFactor::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderMinimumScaleFactor>(minimumScaleFactor);
}
void MinimumScaleFactor::updateRenderObject(BuildContext&, RenderObject& ro) const {
  as<RenderMinimumScaleFactor>(ro).setMinimumScaleFactor(minimumScaleFactor);
}

std::unique_ptr<RenderObject> FittedBox::createRenderObject(BuildContext& c) const {
  return std::make_unique<RenderFittedBox>(fit, alignment.resolve(Directionality::of(c)), clipBehavior);
}
void FittedBox::updateRenderObject(BuildContext& c, RenderObject& ro) const {
  as<RenderFittedBox>(ro).set(fit, alignment.resolve(Directionality::of(c)), clipBehavior);
}

namespace {
// OverflowBox and UnconstrainedBox share one render class. This variant replaces individual limits
// and leaves the unconstrained flag and the clip at their defaults.
RenderOverflowBox::Config overflowConfig(const OverflowBox& w, BuildContext& c) {
  RenderOverflowBox::Config cfg;
  cfg.minWidth = w.args.minWidth;
  cfg.maxWidth = w.args.maxWidth;
  cfg.minHeight = w.args.minHeight;
  cfg.maxHeight = w.args.maxHeight;
  cfg.alignment = w.args.alignment.resolve(Directionality::of(c));
  return cfg;
}
// Sets the unconstrained flag and leaves the four limits at their defaults, as this widget has
// none to offer. Creation and update both come through here, so they stay in step.
RenderOverflowBox::Config unconstrainedConfig(const UnconstrainedBox& w, BuildContext& c) {
  RenderOverflowBox::Config cfg;
  cfg.unconstrained = true;
  cfg.constrainedAxis = w.args.constrainedAxis;
  cfg.alignment = w.args.alignment.resolve(Directionality::of(c));
  cfg.clip = w.args.clipBehavior;
  return cfg;
}
}  // namespace

std::unique_ptr<RenderObject> OverflowBox::createRenderObject(BuildContext& c) const {
  return std::make_unique<RenderOverflowBox>(overflowConfig(*this, c));
}
void OverflowBox::updateRenderObject(BuildContext& c, RenderObject& ro) const { as<RenderOverflowBox>(ro).setConfig(overflowConfig(*this, c)); }

std::unique_ptr<RenderObject> UnconstrainedBox::createRenderObject(BuildContext& c) const {
  return std::make_unique<RenderOverflowBox>(unconstrainedConfig(*this, c));
}
void UnconstrainedBox::updateRenderObject(BuildContext& c, RenderObject& ro) const {
  as<RenderOverflowBox>(ro).setConfig(unconstrainedConfig(*this, c));
}

// IntrinsicWidth and IntrinsicHeight differ only in the axis. The widget type fixes it, so it
// cannot change on an existing render object and no update is needed.
std::unique_ptr<RenderObject> IntrinsicWidth::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderIntrinsicBox>(Axis::horizontal);
}
std::unique_ptr<RenderObject> IntrinsicHeight::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderIntrinsicBox>(Axis::vertical);
}

// Stores everything except the text direction in config, because the direction may have to come
// from a context, which does not exist yet at construction. Creating and updating therefore both
// copy config and complete the copy.
Wrap::Wrap(Args a) : MultiChildRenderObjectWidget(std::move(a.children), std::move(a.key)), textDirection(a.textDirection) {
  config.direction = a.direction;
  config.alignment = a.alignment;
  config.spacing = a.spacing;
  config.runAlignment = a.runAlignment;
  config.runSpacing = a.runSpacing;
  config.crossAxisAlignment = a.crossAxisAlignment;
  config.verticalDirection = a.verticalDirection;
}
std::unique_ptr<RenderObject> Wrap::createRenderObject(BuildContext& c) const {
  RenderWrap::Config cfg = config;
  cfg.textDirection = textDirection ? *textDirection : Directionality::of(c);
  return std::make_unique<RenderWrap>(cfg);
}
void Wrap::updateRenderObject(BuildContext& c, RenderObject& ro) const {
  RenderWrap::Config cfg = config;
  cfg.textDirection = textDirection ? *textDirection : Directionality::of(c);
  as<RenderWrap>(ro).setConfig(cfg);
}

WidgetPtr SafeArea::build(BuildContext& context) const {
  const MediaQueryData& data = MediaQuery::of(context);
  EdgeInsets padding = data.padding;
  // Takes the bottom inset from viewPadding in place of padding. The minimum still applies
  // afterwards, and if the bottom side is switched off this has no effect.
  if (args.maintainBottomViewPadding) padding.bottom = data.viewPadding.bottom;
  // An enabled side takes the larger of the system inset and the minimum, not their sum; a
  // disabled side keeps the minimum alone. For an inset of 24 and a minimum of 8, an enabled top
  // gives 24 and a disabled one gives 8.
  EdgeInsets p{args.left ? std::max(padding.left, args.minimum.left) : args.minimum.left,
               args.top ? std::max(padding.top, args.minimum.top) : args.minimum.top,
               args.right ? std::max(padding.right, args.minimum.right) : args.minimum.right,
               args.bottom ? std::max(padding.bottom, args.minimum.bottom) : args.minimum.bottom};
  // The sides dealt with here are removed from the MediaQuery that the child sees, so a nested
  // SafeArea does not add them again: after an outer top inset of 24, the inner one finds 0.
  // Disabled sides are left in place for descendants to handle.
  return Padding({.padding = p,
                  .child = MediaQuery::removePadding(context, {.removeLeft = args.left,
                                                               .removeTop = args.top,
                                                               .removeRight = args.right,
                                                               .removeBottom = args.bottom,
                                                               .child = args.child})});
}

}  // namespace ui
