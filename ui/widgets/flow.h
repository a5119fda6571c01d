#pragma once
// Flow: children laid out loosely and painted through the delegate's transforms (see
// ui/rendering/flow.h).

#include "ui/rendering/flow.h"
#include "ui/widgets/framework.h"

namespace ui {

class Flow : public MultiChildRenderObjectWidget {
 public:
  struct Args {
    FlowDelegatePtr delegate;
    WidgetList children{};
    Key key{};
  };
  explicit Flow(Args a) : MultiChildRenderObjectWidget(std::move(a.children), std::move(a.key)), delegate(std::move(a.delegate)) {}
  FlowDelegatePtr delegate;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override { return std::make_unique<RenderFlow>(delegate); }
  void updateRenderObject(BuildContext&, RenderObject& ro) const override { static_cast<RenderFlow&>(ro).setDelegate(delegate); }
};

}  // namespace ui
