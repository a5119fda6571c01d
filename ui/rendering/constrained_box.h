#pragma once
// Proxy boxes that size their child: extra constraints, limits where unbounded, an aspect
// ratio, the child's intrinsic width or height.

#include "ui/rendering/render_object.h"

namespace ui {

class RenderConstrainedBox final : public RenderProxyBox {
 public:
  explicit RenderConstrainedBox(BoxConstraints additional) : additional_(additional) {}
  void setAdditionalConstraints(BoxConstraints c);
  bool paintsOpaquely(const Rect& r) const override { return childPaintsOpaquely(r); }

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

// Sizes the child to its intrinsic width (or height), for columns of equal-width buttons.
class RenderIntrinsicBox final : public RenderProxyBox {
 public:
  explicit RenderIntrinsicBox(Axis axis) : axis_(axis) {}

 protected:
  void performLayout() override;

 private:
  Axis axis_;
};

}  // namespace ui
