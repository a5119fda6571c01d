/*
 * Declares the render object that keeps one Config value and both measures and paints from it;
 * after construction, setConfig is the way to replace that value.
 */
#pragma once
// A box showing an image of the asset bundle, sized by the given sizes or the image's own.

#include <optional>

#include "ui/painting/box_fit.h"
#include "ui/painting/canvas.h"
#include "ui/rendering/render_object.h"

namespace ui {

class RenderImage final : public RenderObject {
 public:
  struct Config {
    ImageRef image{};
    std::optional<double> width{}, height{};
    std::optional<Color> color{};
    BlendMode colorBlendMode = BlendMode::srcIn;
    BoxFit fit = BoxFit::contain;
    Alignment alignment = Alignment::center();
    FilterQuality filterQuality = FilterQuality::medium;
    // Memberwise, so a field added to Config joins the comparison by which setConfig ignores an
    // equal config.
    bool operator==(const Config&) const = default;
  };
  explicit RenderImage(Config c) : config_(std::move(c)) {}
  void setConfig(Config c);
  const Config& config() const { return config_; }
  void paint(PaintingContext& context, Offset offset) override;
  // The whole box takes hits, including the bands that a fit such as contain leaves unpainted.
  bool hitTestSelf(Offset) override { return true; }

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
