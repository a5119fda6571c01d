/*
 * Describes a row or column by one Config value and lays its children out from it. Changes go
 * through setConfig, which compares whole values and marks layout only when something differs, so
 * a field added to Config joins the comparison without further code.
 */
#pragma once
// Flex layout (rows and columns): inflexible children first, then the flexible ones share
// what is left along the main axis.

#include "ui/rendering/render_object.h"

namespace ui {

enum class MainAxisAlignment { start, end, center, spaceBetween, spaceAround, spaceEvenly };
enum class MainAxisSize { min, max };
// Children under baseline are placed as under start.
enum class CrossAxisAlignment { start, end, center, stretch, baseline };

class RenderFlex final : public ContainerRenderBox {
 public:
  struct Config {
    Axis direction = Axis::horizontal;
    MainAxisAlignment mainAxisAlignment = MainAxisAlignment::start;
    MainAxisSize mainAxisSize = MainAxisSize::max;
    CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::center;
    TextDirection textDirection = TextDirection::ltr;
    VerticalDirection verticalDirection = VerticalDirection::down;
    // Fixed gap between neighbours, not before the first or after the last.
    double spacing = 0;
    bool operator==(const Config&) const = default;
  };
  explicit RenderFlex(Config c) : config_(c) {}
  void setConfig(const Config& c);

 protected:
  void performLayout() override;
  double computeMinIntrinsicWidth(double height) override;
  double computeMaxIntrinsicWidth(double height) override;
  double computeMinIntrinsicHeight(double width) override;
  double computeMaxIntrinsicHeight(double width) override;

 private:
  Config config_;
};

}  // namespace ui
