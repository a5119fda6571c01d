#pragma once
// Pointer events, in global (view) coordinates with their local form for a hit target.

#include "core/duration.h"
#include "ui/foundation/geometry.h"

namespace ui {

enum class PointerDeviceKind { touch, mouse, stylus, trackpad, unknown };
enum class PointerEventKind { down, move, up, cancel };

struct PointerEvent {
  PointerEventKind kind = PointerEventKind::down;
  int pointer = 0;
  PointerDeviceKind device = PointerDeviceKind::touch;
  Offset position{};        // global
  Offset delta{};           // global, since the previous event of this pointer
  core::Duration timeStamp{};
  Offset localPosition{};   // in the receiver's coordinates
  Offset localDelta{};
  Transform2D transform{};  // global to local, when delivered to a target

  bool isDown() const { return kind == PointerEventKind::down; }
  bool isMove() const { return kind == PointerEventKind::move; }
  bool isUp() const { return kind == PointerEventKind::up; }
  bool isCancel() const { return kind == PointerEventKind::cancel; }

  PointerEvent transformed(const Transform2D& globalToLocal) const {
    PointerEvent e = *this;
    e.transform = globalToLocal;
    e.localPosition = globalToLocal.apply(position);
    e.localDelta = globalToLocal.apply(position) - globalToLocal.apply(position - delta);
    return e;
  }
};

}  // namespace ui
