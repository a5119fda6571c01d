#pragma once
// GestureDetector: taps, double taps, long presses and drags on its child, recognised as
// the platform does (arena, slop, time-outs). Its tap and long press are also semantics
// actions, so a screen reader (and the tester) can trigger them.

#include <functional>
#include <optional>

#include "ui/gestures/recognizer.h"
#include "ui/rendering/proxy_box.h"
#include "ui/widgets/framework.h"

namespace ui {

class GestureDetector : public StatefulWidget {
 public:
  struct Args {
    std::function<void(const TapDownDetails&)> onTapDown{};
    std::function<void(const TapUpDetails&)> onTapUp{};
    std::function<void()> onTap{};
    std::function<void()> onTapCancel{};
    std::function<void()> onDoubleTap{};
    std::function<void()> onLongPress{};
    std::function<void(const LongPressStartDetails&)> onLongPressStart{};
    std::function<void(const LongPressEndDetails&)> onLongPressEnd{};
    std::function<void()> onLongPressUp{};
    // How long a press must be held to be a long press (the platform's 500 ms when unset).
    std::optional<core::Duration> longPressDuration{};
    std::function<void(const DragDownDetails&)> onVerticalDragDown{};
    std::function<void(const DragStartDetails&)> onVerticalDragStart{};
    std::function<void(const DragUpdateDetails&)> onVerticalDragUpdate{};
    std::function<void(const DragEndDetails&)> onVerticalDragEnd{};
    std::function<void()> onVerticalDragCancel{};
    std::function<void(const DragDownDetails&)> onHorizontalDragDown{};
    std::function<void(const DragStartDetails&)> onHorizontalDragStart{};
    std::function<void(const DragUpdateDetails&)> onHorizontalDragUpdate{};
    std::function<void(const DragEndDetails&)> onHorizontalDragEnd{};
    std::function<void()> onHorizontalDragCancel{};
    std::function<void(const DragDownDetails&)> onPanDown{};
    std::function<void(const DragStartDetails&)> onPanStart{};
    std::function<void(const DragUpdateDetails&)> onPanUpdate{};
    std::function<void(const DragEndDetails&)> onPanEnd{};
    std::function<void()> onPanCancel{};
    std::optional<HitTestBehavior> behavior{};
    bool excludeFromSemantics = false;
    DragStartBehavior dragStartBehavior = DragStartBehavior::start;
    WidgetPtr child{};
    Key key{};
  };
  explicit GestureDetector(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

// The render object of gesture detectors: hands pointer-downs to its owner and offers
// semantics actions.
class RenderGestureDetector final : public RenderProxyBoxWithHitTestBehavior {
 public:
  explicit RenderGestureDetector(HitTestBehavior b) : RenderProxyBoxWithHitTestBehavior(b) {}
  std::function<void(const PointerEvent&)> onPointerDown;
  std::function<void()> semanticsTap, semanticsLongPress;
  std::function<void()> semanticsScrollLeft, semanticsScrollRight, semanticsScrollUp, semanticsScrollDown;
  bool excludeFromSemantics = false;
  void handleEvent(const PointerEvent& event, const HitTestEntry& entry) override;
  void describeSemanticsConfiguration(SemanticsConfiguration& config) override;

 protected:
  void performLayout() override;
};

}  // namespace ui
