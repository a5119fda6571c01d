/*
 * Lends a map of children by id to a delegate, which sizes and places them through layoutChild and
 * positionChild. The map is a local of performLayout, so children_ is set just for that call. A
 * new delegate causes a layout when its type differs or it asks for one, and its Listenable can
 * cause more later.
 */
#include "ui/rendering/custom_layout.h"

#include <stdexcept>
#include <string>

#include "ui/foundation/same_type.h"

namespace ui {

Size MultiChildLayoutDelegate::layoutChild(int id, const BoxConstraints& constraints) {
  // With no map the iterator is never compared, as the null check below comes first.
  auto it = children_ ? children_->find(id) : decltype(children_->end()){};
  if (!children_ || it == children_->end()) throw std::logic_error("no child with layout id " + std::to_string(id));
  it->second->layout(constraints, true);
  return it->second->size();
}

void MultiChildLayoutDelegate::positionChild(int id, Offset offset) {
  auto it = children_ ? children_->find(id) : decltype(children_->end()){};
  if (!children_ || it == children_->end()) throw std::logic_error("no child with layout id " + std::to_string(id));
  it->second->parentData().offset = offset;
}

RenderCustomMultiChildLayoutBox::RenderCustomMultiChildLayoutBox(MultiChildLayoutDelegatePtr delegate)
    : delegate_(std::move(delegate)) {
  resubscribe();
}

void RenderCustomMultiChildLayoutBox::resubscribe() {
  Listenable l = delegate_ ? delegate_->relayout : Listenable{};
  if (!(sub_.listenable() == l)) sub_ = ListenerSubscription(l, [this] { markNeedsLayout(); });
}

void RenderCustomMultiChildLayoutBox::setDelegate(MultiChildLayoutDelegatePtr delegate) {
  if (delegate == delegate_) return;
  const bool relayout = !delegate_ || !delegate || !sameType(*delegate_, *delegate) || delegate->shouldRelayout(*delegate_);
  delegate_ = std::move(delegate);
  resubscribe();
  if (relayout) markNeedsLayout();
}

void RenderCustomMultiChildLayoutBox::performLayout() {
  // Settled before children_ is set, so getSize cannot look children up.
  const Size size = constraints().constrain(delegate_->getSize(constraints()));
  setSize(size);
  std::map<int, RenderObject*> byId;
  for (auto* child : children_) {
    // A child without an id is out of the delegate's reach; of two with the same id, the later one
    // wins.
    if (auto id = child->parentData().layoutId) byId[*id] = child;
  }
  delegate_->children_ = &byId;
  try {
    delegate_->performLayout(size);
  } catch (...) {
    // Cleared on a throw too, or children_ would point at a dead map.
    delegate_->children_ = nullptr;
    throw;
  }
  delegate_->children_ = nullptr;
}

}  // namespace ui
