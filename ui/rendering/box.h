#pragma once
// The basic boxes: sizing, padding, alignment, flex and stack layout, decoration, opacity,
// clips, transforms, offstage, pointer listeners, custom painting, images, and semantics
// annotations. Their layout follows the toolkit's box protocol.

#include <functional>
#include <optional>

#include "ui/foundation/listenable.h"
#include "ui/painting/decoration.h"
#include "ui/rendering/custom_painter.h"
#include "ui/rendering/render_object.h"
#include "ui/rendering/semantics.h"

namespace ui {

enum class HitTestBehavior { deferToChild, opaque, translucent };
enum class Clip { none, hardEdge, antiAlias, antiAliasWithSaveLayer };

class RenderConstrainedBox final : public RenderProxyBox {
 public:
  explicit RenderConstrainedBox(BoxConstraints additional) : additional_(additional) {}
  void setAdditionalConstraints(BoxConstraints c);

 protected:
  void performLayout() override;
  double computeMinIntrinsicWidth(double height) override;
  double computeMaxIntrinsicWidth(double height) override;
  double computeMinIntrinsicHeight(double width) override;
  double computeMaxIntrinsicHeight(double width) override;

 private:
  BoxConstraints additional_;
};

// Sizes itself to the child but at most to the given limits where unconstrained.
class RenderLimitedBox final : public RenderProxyBox {
 public:
  RenderLimitedBox(double maxWidth, double maxHeight) : maxWidth_(maxWidth), maxHeight_(maxHeight) {}
  void setLimits(double w, double h);

 protected:
  void performLayout() override;

 private:
  double maxWidth_, maxHeight_;
};

class RenderFractionallySizedBox final : public RenderProxyBox {
 public:
  RenderFractionallySizedBox(std::optional<double> w, std::optional<double> h, Alignment a)
      : widthFactor_(w), heightFactor_(h), alignment_(a) {}
  void set(std::optional<double> w, std::optional<double> h, Alignment a);

 protected:
  void performLayout() override;

 private:
  std::optional<double> widthFactor_, heightFactor_;
  Alignment alignment_;
};

class RenderPadding final : public RenderProxyBox {
 public:
  explicit RenderPadding(EdgeInsets padding) : padding_(padding) {}
  void setPadding(EdgeInsets p);
  EdgeInsets padding() const { return padding_; }

 protected:
  void performLayout() override;
  double computeMinIntrinsicWidth(double height) override;
  double computeMaxIntrinsicWidth(double height) override;
  double computeMinIntrinsicHeight(double width) override;
  double computeMaxIntrinsicHeight(double width) override;

 private:
  EdgeInsets padding_;
};

class RenderPositionedBox final : public RenderProxyBox {
 public:
  RenderPositionedBox(Alignment a, std::optional<double> wf, std::optional<double> hf)
      : alignment_(a), widthFactor_(wf), heightFactor_(hf) {}
  void set(Alignment a, std::optional<double> wf, std::optional<double> hf);

 protected:
  void performLayout() override;

 private:
  Alignment alignment_;
  std::optional<double> widthFactor_, heightFactor_;
};

enum class MainAxisAlignment { start, end, center, spaceBetween, spaceAround, spaceEvenly };
enum class MainAxisSize { min, max };
enum class CrossAxisAlignment { start, end, center, stretch, baseline };
enum class VerticalDirection { up, down };

class RenderFlex final : public ContainerRenderBox {
 public:
  struct Config {
    Axis direction = Axis::horizontal;
    MainAxisAlignment mainAxisAlignment = MainAxisAlignment::start;
    MainAxisSize mainAxisSize = MainAxisSize::max;
    CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::center;
    TextDirection textDirection = TextDirection::ltr;
    VerticalDirection verticalDirection = VerticalDirection::down;
    double spacing = 0;
    bool operator==(const Config&) const = default;
  };
  explicit RenderFlex(Config c) : config_(c) {}
  void setConfig(const Config& c);

 protected:
  void performLayout() override;
  double computeMinIntrinsicWidth(double height) override;
  double computeMaxIntrinsicWidth(double height) override;
  double computeMinIntrinsicHeight(double width) override;
  double computeMaxIntrinsicHeight(double width) override;

 private:
  Config config_;
};

enum class StackFit { loose, expand, passthrough };

class RenderStack : public ContainerRenderBox {
 public:
  RenderStack(Alignment alignment, StackFit fit, Clip clip) : alignment_(alignment), fit_(fit), clip_(clip) {}
  void set(Alignment alignment, StackFit fit, Clip clip);
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  void performLayout() override;
  static void layoutPositioned(RenderObject& child, Size size, Alignment alignment);

 private:
  Alignment alignment_;
  StackFit fit_;
  Clip clip_;
};

// A stack that shows one child (by index) and keeps the others laid out.
class RenderIndexedStack final : public RenderStack {
 public:
  RenderIndexedStack(Alignment a, StackFit f, std::optional<int> index) : RenderStack(a, f, Clip::hardEdge), index_(index) {}
  void setIndex(std::optional<int> i);
  bool paintsChild(const RenderObject& child) const override;

 private:
  std::optional<int> index_;
};

enum class DecorationPosition { background, foreground };

class RenderDecoratedBox final : public RenderProxyBox {
 public:
  RenderDecoratedBox(BoxDecoration d, DecorationPosition p) : decoration_(std::move(d)), position_(p) {}
  void set(BoxDecoration d, DecorationPosition p);
  const BoxDecoration& decoration() const { return decoration_; }
  void paint(PaintingContext& context, Offset offset) override;
  bool hitTestSelf(Offset position) override { return decoration_.hitTest(size(), position); }

 private:
  BoxDecoration decoration_;
  DecorationPosition position_;
};

class RenderColoredBox final : public RenderProxyBox {
 public:
  explicit RenderColoredBox(Color c) : color_(c) {}
  void setColor(Color c);
  Color color() const { return color_; }
  void paint(PaintingContext& context, Offset offset) override;
  bool hitTestSelf(Offset) override { return true; }

 private:
  Color color_;
};

class RenderOpacity final : public RenderProxyBox {
 public:
  explicit RenderOpacity(double opacity, bool alwaysIncludeSemantics = false)
      : opacity_(opacity), alwaysIncludeSemantics_(alwaysIncludeSemantics) {}
  void setOpacity(double o);
  void setAlwaysIncludeSemantics(bool v) { alwaysIncludeSemantics_ = v; }
  double opacity() const { return opacity_; }
  void paint(PaintingContext& context, Offset offset) override;
  void visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) override;

 private:
  double opacity_;
  bool alwaysIncludeSemantics_;
};

// Opacity driven by an animation, repainting on its ticks without a rebuild.
class RenderAnimatedOpacity final : public RenderProxyBox {
 public:
  RenderAnimatedOpacity(Listenable animation, std::function<double()> value, bool alwaysIncludeSemantics);
  ~RenderAnimatedOpacity() override;
  void setAnimation(Listenable animation, std::function<double()> value);
  void setAlwaysIncludeSemantics(bool v) { alwaysIncludeSemantics_ = v; }
  double opacity() const { return value_ ? value_() : 1.0; }
  void paint(PaintingContext& context, Offset offset) override;
  void visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) override;

 private:
  ListenerSubscription sub_;
  std::function<double()> value_;
  bool alwaysIncludeSemantics_;
};

class RenderOffstage final : public RenderProxyBox {
 public:
  explicit RenderOffstage(bool offstage) : offstage_(offstage) {}
  void setOffstage(bool o);
  bool offstage() const { return offstage_; }
  bool paintsChild(const RenderObject&) const override { return !offstage_; }
  bool hitTest(HitTestResult& result, Offset position) override;

 protected:
  void performLayout() override;
  double computeMinIntrinsicWidth(double height) override;
  double computeMaxIntrinsicWidth(double height) override;
  double computeMinIntrinsicHeight(double width) override;
  double computeMaxIntrinsicHeight(double width) override;

 private:
  bool offstage_;
};

class RenderIgnorePointer final : public RenderProxyBox {
 public:
  RenderIgnorePointer(bool ignoring, bool ignoringSemantics) : ignoring_(ignoring), ignoringSemantics_(ignoringSemantics) {}
  void set(bool ignoring, bool ignoringSemantics);
  bool hitTest(HitTestResult& result, Offset position) override;
  void visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) override;

 private:
  bool ignoring_, ignoringSemantics_;
};

class RenderAbsorbPointer final : public RenderProxyBox {
 public:
  explicit RenderAbsorbPointer(bool absorbing) : absorbing_(absorbing) {}
  void setAbsorbing(bool a) { absorbing_ = a; }
  bool hitTest(HitTestResult& result, Offset position) override;

 private:
  bool absorbing_;
};

class RenderClipRect final : public RenderProxyBox {
 public:
  explicit RenderClipRect(Clip clip) : clip_(clip) {}
  void setClip(Clip c) { clip_ = c; markNeedsPaint(); }
  void paint(PaintingContext& context, Offset offset) override;

 private:
  Clip clip_;
};

class RenderClipRRect final : public RenderProxyBox {
 public:
  RenderClipRRect(BorderRadius r, Clip clip) : radius_(r), clip_(clip) {}
  void set(BorderRadius r, Clip c);
  void paint(PaintingContext& context, Offset offset) override;
  bool hitTest(HitTestResult& result, Offset position) override;

 private:
  BorderRadius radius_;
  Clip clip_;
};

class RenderClipPath final : public RenderProxyBox {
 public:
  RenderClipPath(CustomClipperPtr clipper, Clip clip) : clipper_(std::move(clipper)), clip_(clip) {}
  void set(CustomClipperPtr clipper, Clip clip);
  void paint(PaintingContext& context, Offset offset) override;
  bool hitTest(HitTestResult& result, Offset position) override;
  Path clipPath() const;

 private:
  CustomClipperPtr clipper_;
  Clip clip_;
};

// Paints (and hit-tests) the child through a transform about an origin.
class RenderTransform final : public RenderProxyBox {
 public:
  RenderTransform(Transform2D t, Offset origin, std::optional<Alignment> alignment, bool transformHitTests)
      : transform_(t), origin_(origin), alignment_(alignment), transformHitTests_(transformHitTests) {}
  void set(Transform2D t, Offset origin, std::optional<Alignment> alignment, bool transformHitTests);
  Transform2D effectiveTransform() const;
  void paint(PaintingContext& context, Offset offset) override;
  // The child is hit where it is drawn, even outside this box.
  bool hitTest(HitTestResult& result, Offset position) override { return hitTestChildren(result, position); }
  bool hitTestChildren(HitTestResult& result, Offset position) override;
  void applyPaintTransform(const RenderObject& child, Transform2D& t) const override;

 private:
  Transform2D transform_;
  Offset origin_;
  std::optional<Alignment> alignment_;
  bool transformHitTests_;
};

// Shifts the child by a fraction of its own size.
class RenderFractionalTranslation final : public RenderProxyBox {
 public:
  RenderFractionalTranslation(Offset translation, bool transformHitTests)
      : translation_(translation), transformHitTests_(transformHitTests) {}
  void set(Offset translation, bool transformHitTests);
  Offset translation() const { return translation_; }
  void paint(PaintingContext& context, Offset offset) override;
  bool hitTest(HitTestResult& result, Offset position) override { return hitTestChildren(result, position); }
  bool hitTestChildren(HitTestResult& result, Offset position) override;
  void applyPaintTransform(const RenderObject& child, Transform2D& t) const override;

 private:
  Offset pixelOffset() const { return {translation_.dx * size().width, translation_.dy * size().height}; }
  Offset translation_;
  bool transformHitTests_;
};

// A proxy with a hit-test behaviour (listeners and gesture detectors).
class RenderProxyBoxWithHitTestBehavior : public RenderProxyBox {
 public:
  explicit RenderProxyBoxWithHitTestBehavior(HitTestBehavior b) : behavior(b) {}
  HitTestBehavior behavior;
  bool hitTest(HitTestResult& result, Offset position) override;
  bool hitTestSelf(Offset) override { return behavior == HitTestBehavior::opaque; }
};

struct PointerHandlers {
  std::function<void(const PointerEvent&)> onPointerDown{}, onPointerMove{}, onPointerUp{}, onPointerCancel{};
};

class RenderPointerListener final : public RenderProxyBoxWithHitTestBehavior {
 public:
  RenderPointerListener(PointerHandlers h, HitTestBehavior b) : RenderProxyBoxWithHitTestBehavior(b), handlers(std::move(h)) {}
  PointerHandlers handlers;
  void handleEvent(const PointerEvent& event, const HitTestEntry& entry) override;

 protected:
  void performLayout() override;
};

class RenderCustomPaint final : public RenderProxyBox {
 public:
  RenderCustomPaint(CustomPainterPtr painter, CustomPainterPtr foreground, Size preferredSize);
  ~RenderCustomPaint() override;
  void setPainter(CustomPainterPtr p);
  void setForegroundPainter(CustomPainterPtr p);
  void setPreferredSize(Size s);
  const CustomPainterPtr& painter() const { return painter_; }
  void paint(PaintingContext& context, Offset offset) override;
  bool hitTestSelf(Offset position) override;
  bool hitTestChildren(HitTestResult& result, Offset position) override;

 protected:
  void performLayout() override;
  double computeMinIntrinsicWidth(double height) override;
  double computeMaxIntrinsicWidth(double height) override;
  double computeMinIntrinsicHeight(double width) override;
  double computeMaxIntrinsicHeight(double width) override;

 private:
  void resubscribe();
  CustomPainterPtr painter_, foreground_;
  Size preferredSize_;
  ListenerSubscription sub1_, sub2_;
};

enum class BoxFit { fill, contain, cover, fitWidth, fitHeight, none, scaleDown };
// The destination of an image of `input` size fitted into `output` (the toolkit's applyBoxFit).
Size fittedSize(BoxFit fit, Size input, Size output);

class RenderImage final : public RenderObject {
 public:
  struct Config {
    ImageRef image{};
    std::optional<double> width{}, height{};
    std::optional<Color> color{};
    BlendMode colorBlendMode = BlendMode::srcIn;
    BoxFit fit = BoxFit::contain;
    Alignment alignment = Alignment::center();
    FilterQuality filterQuality = FilterQuality::medium;
    bool operator==(const Config&) const = default;
  };
  explicit RenderImage(Config c) : config_(std::move(c)) {}
  void setConfig(Config c);
  const Config& config() const { return config_; }
  void paint(PaintingContext& context, Offset offset) override;
  bool hitTestSelf(Offset) override { return true; }

 protected:
  void performLayout() override;
  double computeMinIntrinsicWidth(double height) override;
  double computeMaxIntrinsicWidth(double height) override;
  double computeMinIntrinsicHeight(double width) override;
  double computeMaxIntrinsicHeight(double width) override;

 private:
  Config config_;
};

// Sizes itself to a width-to-height ratio within the constraints.
class RenderAspectRatio final : public RenderProxyBox {
 public:
  explicit RenderAspectRatio(double aspectRatio) : aspectRatio_(aspectRatio) {}
  void setAspectRatio(double r);

 protected:
  void performLayout() override;
  double computeMinIntrinsicWidth(double height) override;
  double computeMaxIntrinsicWidth(double height) override;
  double computeMinIntrinsicHeight(double width) override;
  double computeMaxIntrinsicHeight(double width) override;
 private:
  Size sizeFor(const BoxConstraints& c) const;
  double aspectRatio_;
};

// The placement of an image or a child fitted into a box: the part of the source shown and
// the destination size (the toolkit's applyBoxFit).
struct FittedSizes {
  Size source{}, destination{};
};
FittedSizes applyBoxFit(BoxFit fit, Size input, Size output);

// Lays the child out at its own size, then scales and places it to fit this box.
class RenderFittedBox final : public RenderProxyBox {
 public:
  RenderFittedBox(BoxFit fit, Alignment alignment, Clip clip) : fit_(fit), alignment_(alignment), clip_(clip) {}
  void set(BoxFit fit, Alignment alignment, Clip clip);
  void paint(PaintingContext& context, Offset offset) override;
  bool hitTestChildren(HitTestResult& result, Offset position) override;
  void applyPaintTransform(const RenderObject& child, Transform2D& t) const override;
  Transform2D childTransform() const;

 protected:
  void performLayout() override;

 private:
  BoxFit fit_;
  Alignment alignment_;
  Clip clip_;
};

// Gives the child other constraints than its own (and may let it overflow); this box takes
// the size its parent allows (OverflowBox), or the child's constrained size (UnconstrainedBox).
class RenderOverflowBox final : public RenderProxyBox {
 public:
  struct Config {
    std::optional<double> minWidth{}, maxWidth{}, minHeight{}, maxHeight{};
    bool unconstrained = false;            // the child gets no limits but on constrainedAxis
    std::optional<Axis> constrainedAxis{};  // unconstrained only
    Alignment alignment = Alignment::center();
    Clip clip = Clip::none;
    bool operator==(const Config&) const = default;
  };
  explicit RenderOverflowBox(Config c) : config_(c) {}
  void setConfig(Config c);
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  void performLayout() override;

 private:
  BoxConstraints childConstraints() const;
  Config config_;
};

// Sizes the child to its intrinsic width (or height), for columns of equal-width buttons.
class RenderIntrinsicBox final : public RenderProxyBox {
 public:
  explicit RenderIntrinsicBox(Axis axis) : axis_(axis) {}

 protected:
  void performLayout() override;

 private:
  Axis axis_;
};

enum class WrapAlignment { start, end, center, spaceBetween, spaceAround, spaceEvenly };
enum class WrapCrossAlignment { start, end, center };

// Children in runs: as many as fit along the main axis, then a new run.
class RenderWrap final : public ContainerRenderBox {
 public:
  struct Config {
    Axis direction = Axis::horizontal;
    WrapAlignment alignment = WrapAlignment::start;
    double spacing = 0;
    WrapAlignment runAlignment = WrapAlignment::start;
    double runSpacing = 0;
    WrapCrossAlignment crossAxisAlignment = WrapCrossAlignment::start;
    TextDirection textDirection = TextDirection::ltr;
    VerticalDirection verticalDirection = VerticalDirection::down;
    bool operator==(const Config&) const = default;
  };
  explicit RenderWrap(Config c) : config_(c) {}
  void setConfig(const Config& c);

 protected:
  void performLayout() override;
  double computeMinIntrinsicWidth(double height) override;
  double computeMaxIntrinsicWidth(double height) override;
  double computeMinIntrinsicHeight(double width) override;
  double computeMaxIntrinsicHeight(double width) override;
 private:
  Config config_;
};

// The properties a Semantics widget annotates its subtree with.
struct SemanticsProperties {
  std::optional<std::string> label{}, value{}, hint{}, tooltip{}, identifier{}, increasedValue{}, decreasedValue{};
  std::optional<bool> button{}, header{}, textField{}, readOnly{}, focused{}, focusable{}, image{}, link{}, liveRegion{},
      hidden{}, obscured{}, slider{}, scopesRoute{}, namesRoute{}, inMutuallyExclusiveGroup{};
  std::optional<bool> selected{}, enabled{}, checked{}, toggled{};
  std::optional<TextDirection> textDirection{};
  std::function<void()> onTap{}, onLongPress{}, onScrollLeft{}, onScrollRight{}, onScrollUp{}, onScrollDown{},
      onIncrease{}, onDecrease{}, onDismiss{};
  std::function<void(const std::string&)> onSetText{};
  std::vector<CustomSemanticsAction> customSemanticsActions{};
};

class RenderSemanticsAnnotations final : public RenderProxyBox {
 public:
  RenderSemanticsAnnotations(SemanticsProperties p, bool container, bool explicitChildNodes, bool excludeSemantics)
      : props(std::move(p)), container(container), explicitChildNodes(explicitChildNodes), excludeSemantics(excludeSemantics) {}
  SemanticsProperties props;
  bool container, explicitChildNodes, excludeSemantics;
  void describeSemanticsConfiguration(SemanticsConfiguration& config) override;
  void visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) override;
};

class RenderExcludeSemantics final : public RenderProxyBox {
 public:
  explicit RenderExcludeSemantics(bool excluding) : excluding(excluding) {}
  bool excluding;
  void visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) override;
};

class RenderMergeSemantics final : public RenderProxyBox {
 public:
  void describeSemanticsConfiguration(SemanticsConfiguration& config) override {
    config.isSemanticBoundary = true;
    config.isMergingSemanticsOfDescendants = true;
  }
};

// Runs a layout callback (which builds the child for the constraints) before laying out.
class RenderLayoutCallbackBox final : public RenderProxyBox {
 public:
  explicit RenderLayoutCallbackBox(std::function<void(const BoxConstraints&)> callback) : callback_(std::move(callback)) {}
  void setCallback(std::function<void(const BoxConstraints&)> cb) { callback_ = std::move(cb); }
  // Forces the callback on the next layout (the builder changed).
  void markNeedsBuild() {
    needsBuild_ = true;
    markNeedsLayout();
  }

 protected:
  void performLayout() override;

 private:
  std::function<void(const BoxConstraints&)> callback_;
  bool needsBuild_ = true;
  std::optional<BoxConstraints> lastConstraints_;
};

}  // namespace ui
