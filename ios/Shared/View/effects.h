#pragma once
// Drawing effects of the extensions' views: a compositing group (the subtree drawn into a
// layer of its own first, so a blend mode inside it stays inside), a blend mode for a
// subtree, the half-turn flip about the x, y or z axis through the centre, links (the
// widget's URL, or a region's), and labels for screen readers.

#include <optional>
#include <string>

#include "ui/painting/canvas.h"
#include "ui/widgets/framework.h"

namespace ios::view {

// The subtree drawn into a layer and composited at `opacity` with `blendMode`.
class Layer : public ui::SingleChildRenderObjectWidget {
 public:
  struct Args {
    ui::BlendMode blendMode = ui::BlendMode::srcOver;
    double opacity = 1;
    ui::WidgetPtr child{};
    ui::Key key{};
  };
  explicit Layer(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), blendMode(a.blendMode), opacity(a.opacity) {}
  ui::BlendMode blendMode;
  double opacity;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override;
  void updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const override;
};

inline ui::WidgetPtr compositingGroup(ui::WidgetPtr child) { return Layer({.child = std::move(child)}); }
// A flattened layer (the platform's drawing group): the same as a compositing group here.
inline ui::WidgetPtr drawingGroup(ui::WidgetPtr child) { return Layer({.child = std::move(child)}); }
inline ui::WidgetPtr blendMode(ui::BlendMode mode, ui::WidgetPtr child) {
  return Layer({.blendMode = mode, .child = std::move(child)});
}
ui::WidgetPtr opacity(double value, ui::WidgetPtr child);

// Half a turn in three dimensions about the axis with a 1 for each flagged axis, through the
// centre: about x the content is upside down, about y mirrored, about z turned. With the
// perspective of the platform's modifier a half turn projects back onto the plane, so it is a
// plane transform (a turn about an axis out of the plane keeps only its projection).
struct FlipAxes {
  bool x = false, y = false, z = false;
};
ui::Transform2D flipTransform(FlipAxes axes);
ui::WidgetPtr flipped(FlipAxes axes, ui::WidgetPtr child);

// The URL a tap on the widget (or on this region) opens: a link for screen readers with the
// URL as its value.
ui::WidgetPtr widgetURL(std::string url, ui::WidgetPtr child);
ui::WidgetPtr link(std::string url, ui::WidgetPtr child);

// What a screen reader says for the subtree (its own texts are not read then).
ui::WidgetPtr accessibilityLabel(std::string label, ui::WidgetPtr child);
// Left out of what a screen reader reads.
ui::WidgetPtr accessibilityHidden(ui::WidgetPtr child);

}  // namespace ios::view
