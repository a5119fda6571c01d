#pragma once
// Proxy boxes that clip their child to their bounds, a rounded rectangle or a path.

#include "ui/painting/canvas.h"
#include "ui/rendering/custom_painter.h"
#include "ui/rendering/render_object.h"

namespace ui {

class RenderClipRect final : public RenderProxyBox {
 public:
  explicit RenderClipRect(Clip clip) : clip_(clip) {}
  void setClip(Clip c) { clip_ = c; markNeedsPaint(); }
  std::optional<Rect> describeApproximatePaintClip(const RenderObject&) const override {
    return clip_ == Clip::none ? std::nullopt : std::optional<Rect>(paintBounds());
  }
  void paint(PaintingContext& context, Offset offset) override;
  bool paintsOpaquely(const Rect& r) const override {
    return (clip_ == Clip::none || rectWithin(r, paintBounds())) && childPaintsOpaquely(r);
  }

 private:
  Clip clip_;
};

class RenderClipRRect final : public RenderProxyBox {
 public:
  RenderClipRRect(BorderRadius r, Clip clip) : radius_(r), clip_(clip) {}
  void set(BorderRadius r, Clip c);
  std::optional<Rect> describeApproximatePaintClip(const RenderObject&) const override {
    return clip_ == Clip::none ? std::nullopt : std::optional<Rect>(paintBounds());
  }
  // The rounded rectangle its child's paint is clipped to, when its corners are rounded: what
  // they cut off the rectangle of describeApproximatePaintClip is not seen either (the screen checks).
  std::optional<RRect> roundedClip() const {
    if (clip_ == Clip::none || radius_.isZero()) return std::nullopt;
    return RRect{paintBounds(), radius_};
  }
  void paint(PaintingContext& context, Offset offset) override;
  // Within the rows or the columns its corners leave whole, the clip leaves each pixel whole.
  bool paintsOpaquely(const Rect& r) const override;
  bool hitTest(HitTestResult& result, Offset position) override;

 private:
  BorderRadius radius_;
  Clip clip_;
};

class RenderClipPath final : public RenderProxyBox {
 public:
  RenderClipPath(CustomClipperPtr clipper, Clip clip) : clipper_(std::move(clipper)), clip_(clip) {}
  void set(CustomClipperPtr clipper, Clip clip);
  std::optional<Rect> describeApproximatePaintClip(const RenderObject&) const override {
    return clip_ == Clip::none ? std::nullopt : std::optional<Rect>(paintBounds());
  }
  void paint(PaintingContext& context, Offset offset) override;
  bool hitTest(HitTestResult& result, Offset position) override;
  Path clipPath() const;

 private:
  CustomClipperPtr clipper_;
  Clip clip_;
};

}  // namespace ui
