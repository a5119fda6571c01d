#pragma once
// A follower painted where a target is: CompositedTransformTarget marks a box with a LayerLink,
// CompositedTransformFollower paints (and hit-tests) its child so that the child's
// `followerAnchor` point meets the target's `targetAnchor` point plus `offset`, wherever the
// target stands. The position is read when the follower paints, after layout, so the follower
// keeps up with a target that moves (the kit repaints the whole tree in a frame that changed).

#include <memory>

#include "ui/foundation/geometry.h"
#include "ui/widgets/framework.h"

namespace ui {

class RenderObject;

// Shared by one target and any followers; none while no target is laid out.
class LayerLink {
 public:
  RenderObject* target() const { return target_; }

 private:
  friend class RenderLinkTarget;
  RenderObject* target_ = nullptr;
};
using LayerLinkPtr = std::shared_ptr<LayerLink>;

class CompositedTransformTarget : public SingleChildRenderObjectWidget {
 public:
  CompositedTransformTarget(LayerLinkPtr link, WidgetPtr child, Key key = {})
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)), link(std::move(link)) {}
  LayerLinkPtr link;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

class CompositedTransformFollower : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    LayerLinkPtr link{};
    bool showWhenUnlinked = true;
    Alignment targetAnchor = Alignment::topLeft();
    Alignment followerAnchor = Alignment::topLeft();
    Offset offset{};
    WidgetPtr child{};
    Key key{};
  };
  explicit CompositedTransformFollower(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), args(std::move(a)) {}
  Args args;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

}  // namespace ui
