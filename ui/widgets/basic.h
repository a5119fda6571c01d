/*
 * Declares the toolkit's everyday widgets as light descriptions: a constructor hands the child or
 * children and the key to the base class and keeps the options in public fields. Widgets with a
 * render object make it in createRenderObject, and where they have options that can change,
 * updateRenderObject carries a new widget's fields into the existing object. Parent data widgets
 * have no render object and write on their child's through applyParentData instead. The stateless
 * ones return other widgets from build, while Directionality is looked up from below through a
 * BuildContext.
 */
#pragma once
// The basic widgets: boxes, padding, alignment, rows and columns, stacks, decoration,
// opacity, clips, transforms, offstage, pointer listeners, custom paint, semantics,
// builders and the text direction scope.
//
// One argument style: a widget with more than two options (child and key count) takes an
// `Args` struct, written with designated initialisers in field order, and nothing else:
//   Padding({.padding = EdgeInsets::all(8), .child = Text("Hello")})
//   Column({.children = {a, b}, .crossAxisAlignment = CrossAxisAlignment::start})
// A widget of one or two options takes them in order, child first, key last
// (MergeSemantics(child), Builder(fn, key)); a required datum comes before the Args
// (Flex's axis, Text's string, Icon's glyph, Image's asset name).

#include <functional>
#include <optional>
#include <string>

#include "ui/painting/box_fit.h"
#include "ui/painting/canvas.h"
#include "ui/painting/decoration.h"
#include "ui/rendering/custom_layout.h"
#include "ui/rendering/custom_painter.h"
#include "ui/rendering/flex.h"
#include "ui/rendering/proxy_box.h"
#include "ui/rendering/semantics_annotations.h"
#include "ui/rendering/stack.h"
#include "ui/rendering/wrap.h"
#include "ui/widgets/element.h"

namespace ui {

// Inherited scope for the reading direction: a descendant finds it through its BuildContext, so
// the direction need not be passed down through constructors.
class Directionality : public InheritedWidget {
 public:
  struct Args {
    TextDirection textDirection = TextDirection::ltr;
    WidgetPtr child{};
    Key key{};
  };
  // The base is initialised first and takes the child and key out of `a`; the direction is a plain
  // value that is still there to copy afterwards. Most constructors below follow this order.
  explicit Directionality(Args a)
      : InheritedWidget(std::move(a.child), std::move(a.key)), textDirection(a.textDirection) {}
  TextDirection textDirection;
  // Dependents need telling only when the direction differs, so replacing this widget with an
  // equal one (ltr by ltr) returns false. The cast is unchecked: `old` has to be a Directionality.
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const Directionality&>(old).textDirection != textDirection;
  }
  // The ambient direction (ltr when there is none), with a dependency.
  static TextDirection of(BuildContext& context);
  // Empty when no Directionality is above, which lets a caller tell a missing scope from an
  // explicit ltr; `of` folds both into ltr.
  static std::optional<TextDirection> maybeOf(BuildContext& context);
};

// Asks for a fixed width, height or both. An unset dimension is not the same as 0: unset makes no
// request on that axis, while 0 asks for no extent at all.
class SizedBox : public SingleChildRenderObjectWidget {
 public:
  // Designated initialisers must follow the declaration order, here and in the other Args structs.
  // Reordering fields breaks callers that name them, while a new field with a default leaves those
  // callers compiling.
  struct Args {
    std::optional<double> width{}, height{};
    WidgetPtr child{};
    Key key{};
  };
  explicit SizedBox(Args a);
  // Both dimensions are given as 0.0 rather than left out, since leaving them out would make no
  // request for a size.
  static SizedBox shrink(WidgetPtr child = nullptr) {
    return SizedBox({.width = 0.0, .height = 0.0, .child = std::move(child)});
  }
  // Infinity is a request for as much as the parent offers, not a size the box can end up with.
  static SizedBox expand(WidgetPtr child = nullptr) {
    return SizedBox({.width = kInfinity, .height = kInfinity, .child = std::move(child)});
  }
  static SizedBox square(double dimension, WidgetPtr child = nullptr) {
    return SizedBox({.width = dimension, .height = dimension, .child = std::move(child)});
  }
  std::optional<double> width, height;
  // The fields reach the render object by two paths: here when it is first made, and in
  // updateRenderObject when a new widget takes over. A new option has to be handled in both, or a
  // rebuild would keep showing the old value.
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  // `ro` comes as the base type, so the body has to treat it as the very type that
  // createRenderObject makes. Changing the type in one means changing it in the other.
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Takes a whole BoxConstraints, so it can express ranges such as a minimum width of 100 with no
// fixed width, which SizedBox's two numbers cannot.
class ConstrainedBox : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    BoxConstraints constraints{};
    WidgetPtr child{};
    Key key{};
  };
  explicit ConstrainedBox(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), constraints(a.constraints) {}
  BoxConstraints constraints;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

class LimitedBox : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    // Infinity on an axis means no limit, so LimitedBox({.maxHeight = 200, .child = c}) limits the
    // height alone.
    double maxWidth = kInfinity, maxHeight = kInfinity;
    WidgetPtr child{};
    Key key{};
  };
  explicit LimitedBox(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), maxWidth(a.maxWidth), maxHeight(a.maxHeight) {}
  double maxWidth, maxHeight;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Sizes by factors instead of lengths; each axis has its own factor, and an unset one is distinct
// from a factor of 1.
class FractionallySizedBox : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    std::optional<double> widthFactor{}, heightFactor{};
    AlignmentGeometry alignment = Alignment::center();
    WidgetPtr child{};
    Key key{};
  };
  explicit FractionallySizedBox(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), widthFactor(a.widthFactor),
        heightFactor(a.heightFactor), alignment(a.alignment) {}
  std::optional<double> widthFactor, heightFactor;
  AlignmentGeometry alignment;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

class Padding : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    // An EdgeInsetsGeometry may be given in start and end terms, which become left and right only
    // once a text direction is known. That is one use for the BuildContext that createRenderObject
    // and updateRenderObject receive.
    EdgeInsetsGeometry padding{};
    WidgetPtr child{};
    Key key{};
  };
  explicit Padding(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), padding(std::move(a.padding)) {}
  EdgeInsetsGeometry padding;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

class Align : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    AlignmentGeometry alignment = Alignment::center();
    // Unset by default, and kept as optionals so that the render object can tell "no factor" from
    // any number, 0 included.
    std::optional<double> widthFactor{}, heightFactor{};
    WidgetPtr child{};
    Key key{};
  };
  explicit Align(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)),
        alignment(a.alignment),
        widthFactor(a.widthFactor),
        heightFactor(a.heightFactor) {}
  AlignmentGeometry alignment;
  std::optional<double> widthFactor, heightFactor;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// An Align that cannot be given another alignment. It adds no fields or overrides, so Align's
// render methods serve it unchanged.
class Center : public Align {
 public:
  // Hides Align::Args, so naming .alignment for a Center does not compile.
  struct Args {
    std::optional<double> widthFactor{}, heightFactor{};
    WidgetPtr child{};
    Key key{};
  };
  // `.alignment` is left out on purpose of the forwarded Args and so takes Align's default,
  // Alignment::center(). Changing that default would therefore move the child of each Center too.
  explicit Center(Args a)
      : Align(Align::Args{.widthFactor = a.widthFactor,
                          .heightFactor = a.heightFactor,
                          .child = std::move(a.child),
                          .key = std::move(a.key)}) {}
};

// Shared base of Row and Column: the axis is the one datum that tells them apart, and the same
// Args serve both. Main and cross axis are relative to `direction`, so MainAxisAlignment acts
// horizontally in a Row and vertically in a Column.
class Flex : public MultiChildRenderObjectWidget {
 public:
  struct Args {
    WidgetList children{};
    MainAxisAlignment mainAxisAlignment = MainAxisAlignment::start;
    MainAxisSize mainAxisSize = MainAxisSize::max;
    CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::center;
    // An empty value means that the caller did not choose a direction; it must not be read as ltr.
    std::optional<TextDirection> textDirection{};
    VerticalDirection verticalDirection = VerticalDirection::down;
    double spacing = 0;
    Key key{};
  };
  // The axis stands outside the Args because it has no default: a Flex without one does not
  // compile.
  Flex(Axis direction, Args a);
  Axis direction;
  MainAxisAlignment mainAxisAlignment;
  MainAxisSize mainAxisSize;
  CrossAxisAlignment crossAxisAlignment;
  std::optional<TextDirection> textDirection;
  VerticalDirection verticalDirection;
  double spacing;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Declares no Args of its own, so `Args` here is Flex::Args: Row({.children = {a, b}, .spacing =
// 8}) becomes Flex(Axis::horizontal, ...) with the same fields.
class Row : public Flex {
 public:
  explicit Row(Args a) : Flex(Axis::horizontal, std::move(a)) {}
};

class Column : public Flex {
 public:
  explicit Column(Args a) : Flex(Axis::vertical, std::move(a)) {}
};

// Tells the parent how to treat this child. It makes no render object of its own, so wrapping a
// child in it adds no box to the layout.
class Flexible : public ParentDataWidget {
 public:
  struct Args {
    int flex = 1;
    // Loose by default; Expanded is the same widget with a tight fit.
    FlexFit fit = FlexFit::loose;
    WidgetPtr child{};
    Key key{};
  };
  explicit Flexible(Args a) : ParentDataWidget(std::move(a.child), std::move(a.key)), flex(a.flex), fit(a.fit) {}
  int flex;
  FlexFit fit;
  // Writes flex and fit on the child's render object for the parent's layout to read. `ro` is
  // const-free although the method is const: the widget stays unchanged and only the render object
  // is altered.
  void applyParentData(RenderObject& ro) const override;
};

// Fixes the fit and leaves the weight open. applyParentData comes from Flexible, so a change there
// reaches Expanded as well.
class Expanded : public Flexible {
 public:
  // Hides Flexible::Args and has no `fit`, so a caller who wants a loose child has to use
  // Flexible.
  struct Args {
    int flex = 1;
    WidgetPtr child{};
    Key key{};
  };
  explicit Expanded(Args a)
      : Flexible(Flexible::Args{
            .flex = a.flex, .fit = FlexFit::tight, .child = std::move(a.child), .key = std::move(a.key)}) {}
};

class Spacer : public StatelessWidget {
 public:
  // `explicit` keeps a bare number in a children list from silently turning into a Spacer.
  explicit Spacer(int flex = 1, Key key = {}) : StatelessWidget(std::move(key)), flex(flex) {}
  int flex;
  WidgetPtr build(BuildContext&) const override;
};

// Children share one box and are laid over each other; a Positioned child carries its own edges
// and size, while `alignment` is there for the ones without them.
class Stack : public MultiChildRenderObjectWidget {
 public:
  struct Args {
    WidgetList children{};
    // A directional default: top left when reading ltr, top right when reading rtl. A Stack that
    // must stay at the left in both needs a plain Alignment.
    AlignmentGeometry alignment = AlignmentDirectional::topStart();
    StackFit fit = StackFit::loose;
    Clip clipBehavior = Clip::hardEdge;
    std::optional<TextDirection> textDirection{};
    Key key{};
  };
  explicit Stack(Args a);
  AlignmentGeometry alignment;
  StackFit fit;
  Clip clipBehavior;
  std::optional<TextDirection> textDirection;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Children sized and placed by a delegate, each found by the id of its LayoutId.
class CustomMultiChildLayout : public MultiChildRenderObjectWidget {
 public:
  struct Args {
    // The one field here without a written default, as sizes and positions have no other source.
    MultiChildLayoutDelegatePtr delegate;
    WidgetList children{};
    Key key{};
  };
  explicit CustomMultiChildLayout(Args a)
      : MultiChildRenderObjectWidget(std::move(a.children), std::move(a.key)), delegate(std::move(a.delegate)) {}
  MultiChildLayoutDelegatePtr delegate;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// A child's id in a CustomMultiChildLayout.
class LayoutId : public ParentDataWidget {
 public:
  // The key is derived from the id: LayoutId(3, child) has the key "3". Siblings with the same id
  // would therefore share a key as well as a name in the delegate, so ids have to be unique within
  // one layout. `id` in the base initialiser is the parameter, since the member is not set until
  // the base is done.
  LayoutId(int id, WidgetPtr child) : ParentDataWidget(std::move(child), Key(std::to_string(id))), id(id) {}
  int id;
  // Puts the id on the child's render object, where the layout can match it with the id the
  // delegate asks for.
  void applyParentData(RenderObject& ro) const override;
};

// A stack governed by an index. Unlike Stack it has an element type of its own (createElement), so
// changes to the way children are walked or kept may belong there rather than in the render
// object.
class IndexedStack : public MultiChildRenderObjectWidget {
 public:
  struct Args {
    // Leaving this out gives 0, not an empty index. A caller who wants no index must write .index
    // = std::nullopt.
    std::optional<int> index = 0;
    WidgetList children{};
    AlignmentGeometry alignment = AlignmentDirectional::topStart();
    StackFit sizing = StackFit::loose;
    Key key{};
  };
  explicit IndexedStack(Args a)
      : MultiChildRenderObjectWidget(std::move(a.children), std::move(a.key)), index(a.index), alignment(a.alignment),
        sizing(a.sizing) {}
  std::optional<int> index;
  AlignmentGeometry alignment;
  StackFit sizing;
  std::unique_ptr<Element> createElement() const override;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Edges and size of one child in a Stack. The six values are independent optionals, where 0 is a
// real distance from an edge and unset leaves that edge free.
class Positioned : public ParentDataWidget {
 public:
  struct Args {
    std::optional<double> left{}, top{}, right{}, bottom{}, width{}, height{};
    WidgetPtr child{};
    Key key{};
  };
  explicit Positioned(Args a)
      : ParentDataWidget(std::move(a.child), std::move(a.key)), left(a.left), top(a.top), right(a.right),
        bottom(a.bottom), width(a.width), height(a.height) {}
  // The child over the whole stack.
  static Positioned fill(WidgetPtr child) {
    return Positioned({.left = 0, .top = 0, .right = 0, .bottom = 0, .child = std::move(child)});
  }
  // Start and end follow the text direction.
  struct DirectionalArgs {
    TextDirection textDirection = TextDirection::ltr;
    std::optional<double> start{}, top{}, end{}, bottom{}, width{}, height{};
    WidgetPtr child{};
    Key key{};
  };
  // Settles start and end as it builds the widget: with ltr, start = 10 ends up as left = 10, with
  // rtl as right = 10. It has no BuildContext, so the ambient direction is not consulted; pass
  // Directionality::of(context) for that. A later change of direction takes effect when a new
  // Positioned is made.
  static Positioned directional(DirectionalArgs a);
  std::optional<double> left, top, right, bottom, width, height;
  void applyParentData(RenderObject& ro) const override;
};

class DecoratedBox : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    BoxDecoration decoration{};
    // Chooses whether the decoration is drawn behind the child (the default) or over it.
    DecorationPosition position = DecorationPosition::background;
    WidgetPtr child{};
    Key key{};
  };
  explicit DecoratedBox(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), decoration(std::move(a.decoration)),
        position(a.position) {}
  BoxDecoration decoration;
  DecorationPosition position;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// The narrow form of DecoratedBox for a flat colour: no border, radius or position to carry.
class ColoredBox : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Color color{};
    WidgetPtr child{};
    Key key{};
  };
  explicit ColoredBox(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), color(a.color) {}
  Color color;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Composes padding, decoration, size and alignment as the toolkit's Container does.
class Container : public StatelessWidget {
 public:
  struct Args {
    // The optionals let build tell "not asked for" from a zero value, so an unset option need not
    // be treated like an explicit zero padding or an identity transform.
    std::optional<AlignmentGeometry> alignment{};
    std::optional<EdgeInsetsGeometry> padding{};
    std::optional<Color> color{};
    std::optional<BoxDecoration> decoration{};
    std::optional<BoxDecoration> foregroundDecoration{};
    std::optional<double> width{}, height{};
    std::optional<BoxConstraints> constraints{};
    std::optional<EdgeInsetsGeometry> margin{};
    std::optional<Transform2D> transform{};
    Clip clipBehavior = Clip::none;
    WidgetPtr child{};
    Key key{};
  };
  // The key goes to the base before the rest is moved into `args`. Read the key from the base,
  // since args.key has already been moved from; args.child is intact and is where build finds it.
  explicit Container(Args a) : StatelessWidget(std::move(a.key)), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

class Opacity : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    double opacity = 1.0;
    // Separate from `opacity` because being visible and being read aloud are different matters: a
    // child faded to 0.0 can still be asked to stay in the semantics.
    bool alwaysIncludeSemantics = false;
    WidgetPtr child{};
    Key key{};
  };
  explicit Opacity(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)),
        opacity(a.opacity),
        alwaysIncludeSemantics(a.alwaysIncludeSemantics) {}
  double opacity;
  bool alwaysIncludeSemantics;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Lays out the child but neither paints it nor lets it be hit or read (its state lives on).
class Offstage : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    // On by default, so Offstage({.child = c}) hides its child. Switch the flag rather than
    // removing the widget to keep the subtree's state.
    bool offstage = true;
    WidgetPtr child{};
    Key key{};
  };
  explicit Offstage(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), offstage(a.offstage) {}
  bool offstage;
  // Has its own element besides its own render object, so the flag can matter to walks over the
  // element tree as well as to layout and paint.
  std::unique_ptr<Element> createElement() const override;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

class Visibility : public StatelessWidget {
 public:
  struct Args {
    bool visible = true;
    WidgetPtr child{};
    WidgetPtr replacement{};
    // False by default, so a hidden child is not promised to keep its state. Ask for it when
    // scroll positions, typed text or the like must survive being hidden.
    bool maintainState = false;
    Key key{};
  };
  // As in Container, the key is taken out of `a` first and the rest moved after, so args.child and
  // args.replacement are valid while args.key is not.
  explicit Visibility(Args a) : StatelessWidget(std::move(a.key)), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

class IgnorePointer : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    // On by default: the flag is for switching the effect off without changing the shape of the
    // tree, which taking the widget out would do.
    bool ignoring = true;
    bool ignoringSemantics = false;
    WidgetPtr child{};
    Key key{};
  };
  explicit IgnorePointer(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)),
        ignoring(a.ignoring),
        ignoringSemantics(a.ignoringSemantics) {}
  bool ignoring, ignoringSemantics;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

class AbsorbPointer : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    bool absorbing = true;
    WidgetPtr child{};
    Key key{};
  };
  explicit AbsorbPointer(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), absorbing(a.absorbing) {}
  bool absorbing;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

class ClipRect : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Clip clipBehavior = Clip::hardEdge;
    WidgetPtr child{};
    Key key{};
  };
  explicit ClipRect(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), clipBehavior(a.clipBehavior) {}
  Clip clipBehavior;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// The outline is given by corner radii; ClipPath takes an arbitrary outline from a clipper object.
class ClipRRect : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    BorderRadius borderRadius{};
    // A curved edge cuts across pixels, so a hard edge would show as steps; hence a different
    // default from ClipRect, whose edges are straight.
    Clip clipBehavior = Clip::antiAlias;
    WidgetPtr child{};
    Key key{};
  };
  explicit ClipRRect(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), borderRadius(a.borderRadius),
        clipBehavior(a.clipBehavior) {}
  BorderRadius borderRadius;
  Clip clipBehavior;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

class ClipPath : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    CustomClipperPtr clipper{};
    Clip clipBehavior = Clip::antiAlias;
    WidgetPtr child{};
    Key key{};
  };
  explicit ClipPath(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), clipper(std::move(a.clipper)),
        clipBehavior(a.clipBehavior) {}
  CustomClipperPtr clipper;
  Clip clipBehavior;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Applies a matrix to the child, with an optional pivot. RotatedBox below is the one to use when
// the surrounding layout has to follow the turn.
class Transform : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Transform2D transform{};
    Offset origin{};
    // An Alignment and not an AlignmentGeometry, so the pivot does not depend on the text
    // direction. Unset means that no pivot is derived from the box.
    std::optional<Alignment> alignment{};
    // True makes touches follow the child to where it is seen; false leaves them at the place it
    // had before the transform.
    bool transformHitTests = true;
    WidgetPtr child{};
    Key key{};
  };
  explicit Transform(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), transform(a.transform), origin(a.origin),
        alignment(a.alignment), transformHitTests(a.transformHitTests) {}
  // About the centre (another alignment or origin: Transform({...})).
  static Transform scale(double scale, WidgetPtr child);
  static Transform translate(Offset offset, WidgetPtr child);
  // The angle is in radians: a quarter turn is about 1.5708, not 90.
  static Transform rotate(double radians, WidgetPtr child);
  Transform2D transform;
  Offset origin;
  std::optional<Alignment> alignment;
  bool transformHitTests;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

class FractionalTranslation : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Offset translation{};
    bool transformHitTests = true;
    WidgetPtr child{};
    Key key{};
  };
  explicit FractionalTranslation(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)),
        translation(a.translation),
        transformHitTests(a.transformHitTests) {}
  Offset translation;
  bool transformHitTests;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Raw pointer events on the child's area.
class Listener : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    // Empty by default. Calling an empty std::function throws std::bad_function_call, so a handler
    // has to be tested before it is called.
    std::function<void(const PointerEvent&)> onPointerDown{}, onPointerMove{}, onPointerUp{}, onPointerCancel{};
    HitTestBehavior behavior = HitTestBehavior::deferToChild;
    WidgetPtr child{};
    Key key{};
  };
  explicit Listener(Args a);
  // The four callbacks of Args are gathered into this one value, so the render object can be given
  // them together. A new event needs a place in Args, in PointerHandlers and in the constructor
  // that joins them.
  PointerHandlers handlers;
  HitTestBehavior behavior;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

class CustomPaint : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    // Two layers around the child: `painter` draws beneath it and `foregroundPainter` on top.
    // Either may be left empty.
    CustomPainterPtr painter{};
    CustomPainterPtr foregroundPainter{};
    Size size{};
    WidgetPtr child{};
    Key key{};
  };
  explicit CustomPaint(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), painter(std::move(a.painter)),
        foregroundPainter(std::move(a.foregroundPainter)), size(a.size) {}
  CustomPainterPtr painter, foregroundPainter;
  Size size;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Attaches meaning for assistive technology to the subtree. The constructor packs the descriptive
// Args into `properties`; the three flags that shape the node tree stay apart as fields.
class Semantics : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    std::optional<std::string> label{}, value{}, hint{};
    // Made when the semantics are read, not while the frame is built (`label` wins).
    std::function<std::string()> lazyLabel{};
    // Three states each: unset says nothing about the trait, while false states that it exists and
    // is off. A plain label leaves `checked` unset, an unticked box sets it to false; turning
    // these into plain bools would make the label look like an unticked box.
    std::optional<bool> button{}, selected{}, enabled{}, header{}, liveRegion{}, hidden{}, toggled{}, checked{},
        textField{}, focused{}, image{}, link{}, readOnly{}, obscured{}, slider{}, scopesRoute{}, namesRoute{},
        inMutuallyExclusiveGroup{}, focusable{};
    // Whether a callback is set also tells which actions the node can offer, so leave it empty
    // rather than passing a function that does nothing.
    std::function<void()> onTap{}, onLongPress{}, onScrollLeft{}, onScrollRight{}, onScrollUp{}, onScrollDown{},
        onIncrease{}, onDecrease{}, onDismiss{};
    std::vector<CustomSemanticsAction> customSemanticsActions{};
    std::optional<std::string> tooltip{}, identifier{}, increasedValue{}, decreasedValue{};
    std::optional<TextDirection> textDirection{};
    // Its own node, never merged into a parent's.
    bool container = false;
    // Children stay separate nodes even when they could merge into this one.
    bool explicitChildNodes = false;
    // The subtree is not read at all (this node alone speaks).
    bool excludeSemantics = false;
    WidgetPtr child{};
    Key key{};
  };
  // A field added to Args has to be copied into `properties` in this constructor, or it is
  // accepted from the caller and then lost.
  explicit Semantics(Args a);
  SemanticsProperties properties;
  bool container, explicitChildNodes, excludeSemantics;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Leaves the subtree out of what is read while `excluding` is on; Semantics has excludeSemantics
// for when a node should speak in its children's place.
class ExcludeSemantics : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    bool excluding = true;
    WidgetPtr child{};
    Key key{};
  };
  explicit ExcludeSemantics(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), excluding(a.excluding) {}
  bool excluding;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Hides from the screen reader what was painted before it, up to the nearest semantic boundary
// above (the modal barrier's: the routes below a modal route).
class BlockSemantics : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    bool blocking = true;
    WidgetPtr child{};
    Key key{};
  };
  explicit BlockSemantics(Args a) : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), blocking(a.blocking) {}
  bool blocking;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Reads its whole subtree as one node.
class MergeSemantics : public SingleChildRenderObjectWidget {
 public:
  explicit MergeSemantics(WidgetPtr child, Key key = {}) : SingleChildRenderObjectWidget(std::move(child), std::move(key)) {}
  // No updateRenderObject is declared because there is no option that a newer widget could change;
  // the child is the base class's concern. RepaintBoundary and the two intrinsic boxes are alike
  // in this.
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
};

// A boundary marker for the raster backend's layers; no effect on layout.
class RepaintBoundary : public SingleChildRenderObjectWidget {
 public:
  explicit RepaintBoundary(WidgetPtr child, Key key = {}) : SingleChildRenderObjectWidget(std::move(child), std::move(key)) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
};

// Gives a key to a child that was made without one. The key is a required argument, since the
// widget adds nothing else.
class KeyedSubtree : public StatelessWidget {
 public:
  KeyedSubtree(WidgetPtr child, Key key) : StatelessWidget(std::move(key)), child(std::move(child)) {}
  WidgetPtr child;
  // Returns a copy of the pointer, not a moved one: build is const and may run again, and `child`
  // must still be there.
  WidgetPtr build(BuildContext&) const override { return child; }
};

// Gives a callback a BuildContext of its own, lower in the tree than the one of the surrounding
// build method. In Directionality({.textDirection = TextDirection::rtl, .child = Builder(fn)}),
// `fn` finds rtl with its context, while the outer context sits above that scope and does not see
// it.
class Builder : public StatelessWidget {
 public:
  explicit Builder(WidgetBuilder builder, Key key = {}) : StatelessWidget(std::move(key)), builder(std::move(builder)) {}
  WidgetBuilder builder;
  // Called without a check for an empty function, so a builder is required.
  WidgetPtr build(BuildContext& context) const override { return builder(context); }
};

using StateSetter = std::function<void(const std::function<void()>&)>;

// Local state without a class for it. The callback also gets a StateSetter, which takes a
// function: the caller puts its changes inside that function instead of passing a new value.
class StatefulBuilder : public StatefulWidget {
 public:
  explicit StatefulBuilder(std::function<WidgetPtr(BuildContext&, const StateSetter&)> builder, Key key = {})
      : StatefulWidget(std::move(key)), builder(std::move(builder)) {}
  // Variables declared inside this callback start afresh on each call. What has to last between
  // rebuilds must live outside it, for example in an object that the callback captures.
  std::function<WidgetPtr(BuildContext&, const StateSetter&)> builder;
  std::unique_ptr<StateBase> createState() const override;
};

// Builds its child during layout, knowing the constraints.
class LayoutBuilder : public RenderObjectWidget {
 public:
  explicit LayoutBuilder(std::function<WidgetPtr(BuildContext&, const BoxConstraints&)> builder, Key key = {})
      : RenderObjectWidget(std::move(key)), builder(std::move(builder)) {}
  std::function<WidgetPtr(BuildContext&, const BoxConstraints&)> builder;
  // An ordinary element gets its child at build time; this one has to call `builder` from within
  // layout, hence its own type.
  std::unique_ptr<Element> createElement() const override;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
};

// A box of a width-to-height ratio (width / height) as large as the constraints allow.
class AspectRatio : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    // Width over height: a ratio of 2.0 within 300 by 100 gives 200 by 100, since the full width
    // of 300 would need a height of 150. Write 16.0 / 9, as 16 / 9 is integer division and yields
    // 1.
    double aspectRatio = 1.0;
    WidgetPtr child{};
    Key key{};
  };
  explicit AspectRatio(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), aspectRatio(a.aspectRatio) {}
  double aspectRatio;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Scales and places the child, laid out at its own size, to fit this box.
class FittedBox : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    // With contain, a 200 by 100 child in a 100 by 100 box is scaled by 0.5 to 100 by 50, and
    // centring leaves 25 above and below.
    BoxFit fit = BoxFit::contain;
    AlignmentGeometry alignment = Alignment::center();
    // Not clipped by default, which shows with BoxFit::cover: the same 200 by 100 child keeps its
    // scale of 1 in a 100 by 100 box and is drawn 50 past each side. Set a clip for that case.
    Clip clipBehavior = Clip::none;
    WidgetPtr child{};
    Key key{};
  };
  explicit FittedBox(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), fit(a.fit), alignment(a.alignment),
        clipBehavior(a.clipBehavior) {}
  BoxFit fit;
  AlignmentGeometry alignment;
  Clip clipBehavior;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Text that may shrink down to `minimumScaleFactor` of its size to fit (see
// RenderMinimumScaleFactor).
class MinimumScaleFactor : public SingleChildRenderObjectWidget {
 public:
  // The factor is a lower bound, not the scale used: with 0.5, text of size 20 may go down to 10
  // but no further.
  MinimumScaleFactor(double minimumScaleFactor, WidgetPtr child, Key key = {})
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)), minimumScaleFactor(minimumScaleFactor) {}
  double minimumScaleFactor;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// A frosted pane: what lies behind the box is blurred by `sigma` (logical pixels) within the
// corner radii, and the child is painted over it.
class BackdropBlur : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    // Zero means no blur, so a pane needs an explicit sigma to look frosted.
    double sigma = 0;
    BorderRadius borderRadius{};
    WidgetPtr child{};
    Key key{};
  };
  explicit BackdropBlur(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), sigma(a.sigma), borderRadius(a.borderRadius) {}
  double sigma;
  BorderRadius borderRadius;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// The child seen through a mask: `shaderCallback` makes the shader for the box (its own
// coordinates), drawn over the child in `blendMode`; dstIn fades the child where the shader does.
class ShaderMask : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    // A function rather than a ready shader, because the box's size is known only after layout; a
    // gradient that spans the child needs those bounds.
    std::function<Shader(const Rect& bounds)> shaderCallback{};
    // modulate multiplies the colours, so an opaque white shader leaves the child as it is. With
    // dstIn only the shader's alpha counts: 0.25 leaves a quarter of the child's strength.
    BlendMode blendMode = BlendMode::modulate;
    WidgetPtr child{};
    Key key{};
  };
  explicit ShaderMask(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)),
        shaderCallback(std::move(a.shaderCallback)),
        blendMode(a.blendMode) {}
  std::function<Shader(const Rect& bounds)> shaderCallback;
  BlendMode blendMode;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Draws the child through a colour filter on a layer of its own (none: as it is).
class ColorFiltered : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    std::optional<ColorFilter> colorFilter{};
    WidgetPtr child{};
    Key key{};
  };
  explicit ColorFiltered(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), colorFilter(std::move(a.colorFilter)) {}
  std::optional<ColorFilter> colorFilter;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Turns the child by whole quarter turns clockwise before layout (the box takes the turned size).
class RotatedBox : public SingleChildRenderObjectWidget {
 public:
  // One turn makes a 100 by 40 child take up 40 by 100; two turns give 100 by 40 again, upside
  // down.
  RotatedBox(int quarterTurns, WidgetPtr child, Key key = {})
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)), quarterTurns(quarterTurns) {}
  int quarterTurns;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Gives the child other constraints (unset ones are the parent's) and lets it overflow.
class OverflowBox : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    AlignmentGeometry alignment = Alignment::center();
    // Each limit is replaced on its own. Under a parent that fixes the width at 100, .maxWidth =
    // 200 alone gives the child 100 to 200, since the minimum is still the parent's; add .minWidth
    // = 0 to let it be narrower.
    std::optional<double> minWidth{}, maxWidth{}, minHeight{}, maxHeight{};
    WidgetPtr child{};
    Key key{};
  };
  // Both child and key have left `a` before it is moved into `args`, so args.child and args.key
  // hold nothing to rely on; the child belongs to the base. Only the alignment and the limits are
  // to be read from `args`.
  explicit OverflowBox(Args a) : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), args(std::move(a)) {}
  Args args;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Lays the child out at its natural size (no limits but on `constrainedAxis`), then takes
// that size as far as its own constraints allow; what does not fit overflows.
class UnconstrainedBox : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    AlignmentGeometry alignment = Alignment::center();
    // Names the axis that keeps the parent's limits; empty frees both. With Axis::horizontal, text
    // still wraps at the parent's width but may grow as tall as it needs.
    std::optional<Axis> constrainedAxis{};
    Clip clipBehavior = Clip::none;
    WidgetPtr child{};
    Key key{};
  };
  // A child 300 wide under a limit of 200 makes this box 200 wide, and centring puts 50 past each
  // side. As in OverflowBox, the child is held by the base and not by `args`.
  explicit UnconstrainedBox(Args a) : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), args(std::move(a)) {}
  Args args;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Sizes the child to its own intrinsic width (IntrinsicWidth) or height (IntrinsicHeight).
class IntrinsicWidth : public SingleChildRenderObjectWidget {
 public:
  explicit IntrinsicWidth(WidgetPtr child, Key key = {}) : SingleChildRenderObjectWidget(std::move(child), std::move(key)) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
};
class IntrinsicHeight : public SingleChildRenderObjectWidget {
 public:
  explicit IntrinsicHeight(WidgetPtr child, Key key = {}) : SingleChildRenderObjectWidget(std::move(child), std::move(key)) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
};

// Children in runs that wrap when the main axis is full (chips, tags).
class Wrap : public MultiChildRenderObjectWidget {
 public:
  struct Args {
    WidgetList children{};
    Axis direction = Axis::horizontal;
    WrapAlignment alignment = WrapAlignment::start;
    // `spacing` separates neighbours within a run, `runSpacing` separates the runs. With 100
    // available, children 40 wide and a spacing of 10, two fit (90) and the third, which would
    // reach 140, starts a new run.
    double spacing = 0;
    WrapAlignment runAlignment = WrapAlignment::start;
    double runSpacing = 0;
    WrapCrossAlignment crossAxisAlignment = WrapCrossAlignment::start;
    std::optional<TextDirection> textDirection{};
    VerticalDirection verticalDirection = VerticalDirection::down;
    Key key{};
  };
  explicit Wrap(Args a);
  // The layout options travel as one Config that the constructor fills from Args. The direction is
  // kept outside as an optional, so an unset one can still be told from a chosen one when the
  // render object is made or updated.
  RenderWrap::Config config;
  std::optional<TextDirection> textDirection;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Keeps the child out of the safe-area padding (notch, home indicator) on the chosen sides.
class SafeArea : public StatelessWidget {
 public:
  struct Args {
    // The sides are chosen one by one and all are on by default; .bottom = false, for instance,
    // lets a list run down to the lower screen edge.
    bool left = true, top = true, right = true, bottom = true;
    EdgeInsets minimum{};
    bool maintainBottomViewPadding = false;
    WidgetPtr child{};
    Key key{};
  };
  // The key is taken by the base first; build finds the child and the options in `args`, but
  // args.key is no longer valid there.
  explicit SafeArea(Args a) : StatelessWidget(std::move(a.key)), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

}  // namespace ui
