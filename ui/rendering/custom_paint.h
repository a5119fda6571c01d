/*
 * Holds two optional painters, a fallback size and one repaint subscription per painter. Setting a
 * painter can mark paint, while setting the size can mark layout, so a painter that animates
 * repaints the box without laying it out.
 */
#pragma once
// A box whose picture comes from custom painters (behind and in front of its child).

#include "ui/foundation/listenable.h"
#include "ui/rendering/custom_painter.h"
#include "ui/rendering/render_object.h"

namespace ui {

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
  // Used only without a child.
  Size preferredSize_;
  // sub1_ follows painter_ and sub2_ follows foreground_; their callbacks hold this, so they must
  // end with the box.
  ListenerSubscription sub1_, sub2_;
};

}  // namespace ui
