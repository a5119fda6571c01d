#pragma once
// A box whose children are sized and placed by a delegate: each child carries an id (LayoutId),
// and the delegate lays out and positions them by id. A delegate may name a Listenable (an
// animation) on which the layout runs again without a rebuild.

#include <map>
#include <memory>

#include "ui/foundation/listenable.h"
#include "ui/rendering/render_object.h"

namespace ui {

class MultiChildLayoutDelegate {
 public:
  explicit MultiChildLayoutDelegate(Listenable relayout = {}) : relayout(std::move(relayout)) {}
  virtual ~MultiChildLayoutDelegate() = default;
  // The box's size for its constraints (default: the biggest).
  virtual Size getSize(const BoxConstraints& constraints) const { return constraints.biggest(); }
  // Lays out and positions every child by id; called only inside a layout.
  virtual void performLayout(Size size) = 0;
  // Whether a new delegate must lay out again.
  virtual bool shouldRelayout(const MultiChildLayoutDelegate& old) const = 0;
  Listenable relayout;

 protected:
  bool hasChild(int id) const { return children_ && children_->count(id) > 0; }
  Size layoutChild(int id, const BoxConstraints& constraints);
  void positionChild(int id, Offset offset);

 private:
  friend class RenderCustomMultiChildLayoutBox;
  const std::map<int, RenderObject*>* children_ = nullptr;
};
using MultiChildLayoutDelegatePtr = std::shared_ptr<MultiChildLayoutDelegate>;

class RenderCustomMultiChildLayoutBox final : public ContainerRenderBox {
 public:
  explicit RenderCustomMultiChildLayoutBox(MultiChildLayoutDelegatePtr delegate);
  void setDelegate(MultiChildLayoutDelegatePtr delegate);

 protected:
  void performLayout() override;

 private:
  void resubscribe();
  MultiChildLayoutDelegatePtr delegate_;
  ListenerSubscription sub_;
};

}  // namespace ui
