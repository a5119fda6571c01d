#pragma once
// Wrap layout: children in runs along the main axis, runs stacked across it.

#include "ui/rendering/render_object.h"

namespace ui {

enum class WrapAlignment { start, end, center, spaceBetween, spaceAround, spaceEvenly };
enum class WrapCrossAlignment { start, end, center };

// Children in runs: as many as fit along the main axis, then a new run.
class RenderWrap final : public ContainerRenderBox {
 public:
  struct Config {
    Axis direction = Axis::horizontal;
    WrapAlignment alignment = WrapAlignment::start;
    double spacing = 0;
    WrapAlignment runAlignment = WrapAlignment::start;
    double runSpacing = 0;
    WrapCrossAlignment crossAxisAlignment = WrapCrossAlignment::start;
    TextDirection textDirection = TextDirection::ltr;
    VerticalDirection verticalDirection = VerticalDirection::down;
    bool operator==(const Config&) const = default;
  };
  explicit RenderWrap(Config c) : config_(c) {}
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
