/*
 * Sorts drawing into paint groups and supplies the colour filter for each group. A GroupScope
 * pushes its group onto the filter canvas and pops it when it ends, and Accentable's render object
 * holds such a scope open while its child paints. On any other canvas the scopes do nothing, so
 * the same content paints unchanged in full colour.
 */
#include "ios/Shared/View/rendering_mode.h"

#include "ui/rendering/proxy_box.h"

namespace ios::view {

// The cast gives null for a canvas that doesn't filter; both constructor and destructor test for
// it, which keeps pushes and pops paired.
GroupScope::GroupScope(ui::Canvas& canvas, PaintGroup group) : canvas_(dynamic_cast<GroupFilterCanvas*>(&canvas)) {
  if (canvas_) canvas_->pushGroup(group);
}

GroupScope::~GroupScope() {
  if (canvas_) canvas_->popGroup();
}

PaintGroup GroupScope::forImage(ui::Canvas& canvas, AccentedRenderingMode mode) {
  auto* g = dynamic_cast<GroupFilterCanvas*>(&canvas);
  // Only looks the group up; the caller still has to open a scope with the result.
  const PaintGroup current = g ? g->current() : PaintGroup::primary;
  switch (mode) {
    case AccentedRenderingMode::inherited: return current;
    case AccentedRenderingMode::desaturated: return PaintGroup::primaryDesaturated;
    case AccentedRenderingMode::accentedDesaturated: return PaintGroup::accentDesaturated;
    case AccentedRenderingMode::fullColor: return PaintGroup::fullColor;
  }
  return current;
}

ui::ColorFilter groupFilter(PaintGroup group, WidgetRenderingMode mode, ui::Color accent) {
  // The primary content is white as the system draws it, a little translucent as on a tinted
  // home screen.
  const ui::Color primary = ui::Color(0xFFFFFFFF).withOpacity(0.9);
  // Vibrant ignores both the group and the accent, so it is settled before the switch.
  if (mode == WidgetRenderingMode::vibrant) return ui::ColorFilter::luminanceToAlpha(ui::Colors::white);
  switch (group) {
    // srcIn keeps the drawing's alpha and replaces its colour, so red and blue shapes come out the
    // same white.
    case PaintGroup::primary: return ui::ColorFilter::mode(primary, ui::BlendMode::srcIn);
    case PaintGroup::accent: return ui::ColorFilter::mode(accent, ui::BlendMode::srcIn);
    case PaintGroup::primaryDesaturated: return ui::ColorFilter::luminanceToAlpha(primary);
    case PaintGroup::accentDesaturated: return ui::ColorFilter::luminanceToAlpha(accent);
    case PaintGroup::fullColor: break;
  }
  // The identity matrix, four rows of five for red, green, blue and alpha: colours pass unchanged.
  return ui::ColorFilter::colorMatrix({1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0});
}

std::vector<PaintGroup> groupsOf(WidgetRenderingMode mode) {
  // Vibrant gets an empty list too, not just full colour.
  if (mode != WidgetRenderingMode::accented) return {};
  return {PaintGroup::primary, PaintGroup::primaryDesaturated, PaintGroup::fullColor, PaintGroup::accent,
          PaintGroup::accentDesaturated};
}

namespace {
class RenderAccentable final : public ui::RenderProxyBox {
 public:
  explicit RenderAccentable(bool accentable) : accentable(accentable) {}
  bool accentable;
  void paint(ui::PaintingContext& context, ui::Offset offset) override {
    if (!accentable) {
      RenderProxyBox::paint(context, offset);
      return;
    }
    // The scope must stay alive until the child has painted, since its destructor restores the
    // surrounding group.
    GroupScope scope(context.canvas, PaintGroup::accent);
    RenderProxyBox::paint(context, offset);
  }
};
}  // namespace

std::unique_ptr<ui::RenderObject> Accentable::createRenderObject(ui::BuildContext&) const {
  return std::make_unique<RenderAccentable>(accentable);
}

void Accentable::updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const {
  auto& r = static_cast<RenderAccentable&>(ro);
  // The flag affects only painting, so a change asks for a repaint and no layout.
  if (r.accentable != accentable) {
    r.accentable = accentable;
    r.markNeedsPaint();
  }
}

}  // namespace ios::view
