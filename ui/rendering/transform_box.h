#pragma once
// Proxy boxes that paint (and hit-test) their child through a transform: an explicit one,
// a fractional translation, the scale that fits the child into the box.

#include <optional>

#include "ui/painting/box_fit.h"
#include "ui/painting/canvas.h"
#include "ui/rendering/render_object.h"

namespace ui {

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

// Turns the child by whole quarter turns clockwise; an odd number of turns lays the child out
// with the width and height constraints swapped, and the box takes the turned child's size.
class RenderRotatedBox final : public RenderProxyBox {
 public:
  explicit RenderRotatedBox(int quarterTurns) : quarterTurns_(quarterTurns) {}
  void setQuarterTurns(int turns);
  int quarterTurns() const { return quarterTurns_; }
  void paint(PaintingContext& context, Offset offset) override;
  bool hitTestChildren(HitTestResult& result, Offset position) override;
  void applyPaintTransform(const RenderObject& child, Transform2D& t) const override;
  Transform2D childTransform() const;

 protected:
  void performLayout() override;
  double computeMinIntrinsicWidth(double height) override;
  double computeMaxIntrinsicWidth(double height) override;
  double computeMinIntrinsicHeight(double width) override;
  double computeMaxIntrinsicHeight(double width) override;

 private:
  bool odd() const { return ((quarterTurns_ % 4) + 4) % 2 == 1; }
  int quarterTurns_;
};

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

// Text that may shrink to fit (the platform's minimum scale factor): the child is laid out in
// this box's constraints; when its text does not fit them (a line cut off past its line limit,
// a word wider than the box, or more height than there is, even where the child lets its text
// overflow its own box), it is laid out again in the
// constraints divided by the largest scale down to `minimumScaleFactor` at which it fits, and
// painted at that scale. Past the minimum it is laid out at the minimum and clips or ends in
// an ellipsis as its own settings say.
class RenderMinimumScaleFactor final : public RenderProxyBox {
 public:
  explicit RenderMinimumScaleFactor(double minimumScaleFactor) : minimum_(minimumScaleFactor) {}
  void setMinimumScaleFactor(double f);
  double scale() const { return scale_; }
  void paint(PaintingContext& context, Offset offset) override;
  bool hitTestChildren(HitTestResult& result, Offset position) override;
  void applyPaintTransform(const RenderObject& child, Transform2D& t) const override;

 protected:
  void performLayout() override;
  double computeMinIntrinsicWidth(double height) override;

 private:
  bool fitsAt(double scale);
  double minimum_;
  double scale_ = 1;
};

}  // namespace ui
