#pragma once
// Stack layout: children on top of each other, positioned ones by their edges.

#include <optional>

#include "ui/painting/canvas.h"
#include "ui/rendering/render_object.h"

namespace ui {

enum class StackFit { loose, expand, passthrough };

class RenderStack : public ContainerRenderBox {
 public:
  RenderStack(Alignment alignment, StackFit fit, Clip clip) : alignment_(alignment), fit_(fit), clip_(clip) {}
  void set(Alignment alignment, StackFit fit, Clip clip);
  void paint(PaintingContext& context, Offset offset) override;
  // Its first painted child paints opaquely there: the others paint over it.
  bool paintsOpaquely(const Rect& r) const override;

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

}  // namespace ui
