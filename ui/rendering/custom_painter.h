#pragma once
// CustomPainter: app code that draws on a Canvas for a given size. Painters are immutable
// values; a new painter replaces the old one and is asked whether the picture changed.
// A painter can also name a Listenable (an animation) on which the picture repaints.

#include <memory>
#include <optional>

#include "ui/foundation/listenable.h"
#include "ui/painting/canvas.h"

namespace ui {

class CustomPainter {
 public:
  explicit CustomPainter(Listenable repaint = {}) : repaint(std::move(repaint)) {}
  virtual ~CustomPainter() = default;
  virtual void paint(Canvas& canvas, Size size) const = 0;
  // Called with the painter this one replaces (of the same type or another).
  virtual bool shouldRepaint(const CustomPainter& oldDelegate) const = 0;
  // Whether a point hits the drawing; unset counts as a hit inside the size.
  virtual std::optional<bool> hitTest(Offset position) const { (void)position; return std::nullopt; }
  Listenable repaint;
};
using CustomPainterPtr = std::shared_ptr<const CustomPainter>;

// A clip shape computed for a size (the toolkit's CustomClipper<Path>).
class CustomClipper {
 public:
  virtual ~CustomClipper() = default;
  virtual Path getClip(Size size) const = 0;
  virtual bool shouldReclip(const CustomClipper& oldClipper) const = 0;
};
using CustomClipperPtr = std::shared_ptr<const CustomClipper>;

}  // namespace ui
