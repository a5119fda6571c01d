#pragma once
// Boxes that place their child inside themselves: padding, alignment, a fraction of the
// room, and constraints other than their own (overflow and unconstrained boxes).

#include <optional>

#include "ui/painting/canvas.h"
#include "ui/rendering/render_object.h"

namespace ui {

class RenderFractionallySizedBox final : public RenderProxyBox {
 public:
  RenderFractionallySizedBox(std::optional<double> w, std::optional<double> h, Alignment a)
      : widthFactor_(w), heightFactor_(h), alignment_(a) {}
  void set(std::optional<double> w, std::optional<double> h, Alignment a);

 protected:
  void performLayout() override;

 private:
  std::optional<double> widthFactor_, heightFactor_;
  Alignment alignment_;
};

class RenderPadding final : public RenderProxyBox {
 public:
  explicit RenderPadding(EdgeInsets padding) : padding_(padding) {}
  void setPadding(EdgeInsets p);
  EdgeInsets padding() const { return padding_; }

 protected:
  void performLayout() override;
  double computeMinIntrinsicWidth(double height) override;
  double computeMaxIntrinsicWidth(double height) override;
  double computeMinIntrinsicHeight(double width) override;
  double computeMaxIntrinsicHeight(double width) override;

 private:
  EdgeInsets padding_;
};

class RenderPositionedBox final : public RenderProxyBox {
 public:
  RenderPositionedBox(Alignment a, std::optional<double> wf, std::optional<double> hf)
      : alignment_(a), widthFactor_(wf), heightFactor_(hf) {}
  void set(Alignment a, std::optional<double> wf, std::optional<double> hf);

 protected:
  void performLayout() override;

 private:
  Alignment alignment_;
  std::optional<double> widthFactor_, heightFactor_;
};

// Gives the child other constraints than its own (and may let it overflow); this box takes
// the size its parent allows (OverflowBox), or the child's constrained size (UnconstrainedBox).
class RenderOverflowBox final : public RenderProxyBox {
 public:
  struct Config {
    std::optional<double> minWidth{}, maxWidth{}, minHeight{}, maxHeight{};
    bool unconstrained = false;            // the child gets no limits but on constrainedAxis
    std::optional<Axis> constrainedAxis{};  // unconstrained only
    Alignment alignment = Alignment::center();
    Clip clip = Clip::none;
    bool operator==(const Config&) const = default;
  };
  explicit RenderOverflowBox(Config c) : config_(c) {}
  void setConfig(Config c);
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  void performLayout() override;

 private:
  BoxConstraints childConstraints() const;
  Config config_;
};

}  // namespace ui
