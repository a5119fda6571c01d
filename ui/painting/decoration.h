/*
 * Plain value types that describe how a box looks: a decoration holds optional parts, and an unset
 * part is simply not drawn. Equality compares member by member, so two decorations built
 * separately from the same values are equal.
 */
#pragma once
// Box decorations: fill, gradient, border, rounded corners, shadows, circle shape.

#include <optional>
#include <vector>

#include "ui/painting/canvas.h"

namespace ui {

enum class BorderStyle { none, solid };

struct BorderSide {
  Color color{0xFF000000};
  double width = 1.0;
  BorderStyle style = BorderStyle::solid;
  // A default-made BorderSide is a solid black line of width 1, so an absent side needs this
  // explicit form. Border starts with four of these.
  static BorderSide none() { return {Color(0xFF000000), 0.0, BorderStyle::none}; }
  bool operator==(const BorderSide&) const = default;
};

struct Border {
  BorderSide top = BorderSide::none(), right = BorderSide::none(), bottom = BorderSide::none(), left = BorderSide::none();
  static Border all(Color color = Color(0xFF000000), double width = 1.0) {
    BorderSide s{color, width, BorderStyle::solid};
    return {s, s, s, s};
  }
  static Border fromSide(BorderSide s) { return {s, s, s, s}; }
  // Colour and width count even for style none, so two undrawn sides of different widths still
  // make the border non-uniform and it is painted side by side.
  bool isUniform() const { return top == right && right == bottom && bottom == left; }
  EdgeInsets dimensions() const;
  bool operator==(const Border&) const = default;
};

struct BoxShadow {
  Color color{0xFF000000};
  Offset offset{};
  double blurRadius = 0;
  double spreadRadius = 0;
  bool operator==(const BoxShadow&) const = default;
};

enum class BoxShape { rectangle, circle };

struct BoxDecoration {
  std::optional<Color> color{};
  std::optional<Gradient> gradient{};
  std::optional<Border> border{};
  std::optional<BorderRadius> borderRadius{};
  std::vector<BoxShadow> boxShadow{};
  BoxShape shape = BoxShape::rectangle;
  bool operator==(const BoxDecoration&) const = default;

  // Comes from the border alone; shadows and corner radii add nothing.
  EdgeInsets padding() const { return border ? border->dimensions() : EdgeInsets{}; }
  bool hitTest(Size size, Offset position) const;
  void paint(Canvas& canvas, const Rect& rect) const;
  static BoxDecoration lerp(const BoxDecoration& a, const BoxDecoration& b, double t);
};

}  // namespace ui
