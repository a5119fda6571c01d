#pragma once
// Proxy boxes that take their child's layout and change how it paints, hits or is read:
// decoration, colour, opacity, offstage, pointer blocking and listening, layout callbacks.

#include <functional>
#include <optional>

#include "ui/foundation/listenable.h"
#include "ui/painting/decoration.h"
#include "ui/rendering/render_object.h"

namespace ui {

enum class HitTestBehavior { deferToChild, opaque, translucent };

enum class DecorationPosition { background, foreground };

class RenderDecoratedBox final : public RenderProxyBox {
 public:
  RenderDecoratedBox(BoxDecoration d, DecorationPosition p) : decoration_(std::move(d)), position_(p) {}
  void set(BoxDecoration d, DecorationPosition p);
  const BoxDecoration& decoration() const { return decoration_; }
  void paint(PaintingContext& context, Offset offset) override;
  bool hitTestSelf(Offset position) override { return decoration_.hitTest(size(), position); }
  bool paintsOpaquely(const Rect& r) const override;

 private:
  // The parts of the box that its own fill or its child then cover opaquely, whatever lies under
  // them: its shadows need not be drawn there.
  std::vector<Rect> coveredAfterShadows() const;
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
  bool paintsOpaquely(const Rect& r) const override {
    return (color_.alpha() == 255 && size().width > 0 && size().height > 0 && rectWithin(r, paintBounds())) ||
           childPaintsOpaquely(r);
  }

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

// Paints the child on a layer of its own drawn through a colour filter (a tint or a matrix);
// none paints it as it is.
class RenderColorFiltered final : public RenderProxyBox {
 public:
  explicit RenderColorFiltered(std::optional<ColorFilter> filter) : filter_(std::move(filter)) {}
  void setFilter(std::optional<ColorFilter> filter);
  const std::optional<ColorFilter>& filter() const { return filter_; }
  void paint(PaintingContext& context, Offset offset) override;

 private:
  std::optional<ColorFilter> filter_;
};

// Blurs what lies behind its box (within the corner radii), then paints the child over it.
class RenderBackdropBlur final : public RenderProxyBox {
 public:
  RenderBackdropBlur(double sigma, BorderRadius radius) : sigma_(sigma), radius_(radius) {}
  void set(double sigma, BorderRadius radius);
  double sigma() const { return sigma_; }
  void paint(PaintingContext& context, Offset offset) override;

 private:
  double sigma_;
  BorderRadius radius_;
};

// Paints the child through a mask: a shader for the box (in its own coordinates) drawn over the
// child in `blendMode` (dstIn keeps the child where the shader is opaque).
class RenderShaderMask final : public RenderProxyBox {
 public:
  using ShaderCallback = std::function<Shader(const Rect& bounds)>;
  RenderShaderMask(ShaderCallback shader, BlendMode mode) : shader_(std::move(shader)), mode_(mode) {}
  void set(ShaderCallback shader, BlendMode mode);
  void paint(PaintingContext& context, Offset offset) override;

 private:
  ShaderCallback shader_;
  BlendMode mode_;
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
  bool paintsOpaquely(const Rect& r) const override { return childPaintsOpaquely(r); }

 private:
  bool ignoring_, ignoringSemantics_;
};

class RenderAbsorbPointer final : public RenderProxyBox {
 public:
  explicit RenderAbsorbPointer(bool absorbing) : absorbing_(absorbing) {}
  void setAbsorbing(bool a) { absorbing_ = a; }
  bool hitTest(HitTestResult& result, Offset position) override;
  bool paintsOpaquely(const Rect& r) const override { return childPaintsOpaquely(r); }

 private:
  bool absorbing_;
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
