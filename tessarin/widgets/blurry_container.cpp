#include "tessarin/widgets/blurry_container.h"

#include "ui/widgets/basic.h"

namespace tessarin {

ui::WidgetPtr BlurryContainer::build(ui::BuildContext&) const {
  ui::BorderRadius radius = ui::BorderRadius::circular(args.borderRadius);
  std::vector<ui::BoxShadow> shadows;
  if (args.shadowColor) shadows.push_back(ui::BoxShadow{.color = *args.shadowColor, .blurRadius = 24, .spreadRadius = -10});
  ui::WidgetPtr pane = ui::BackdropBlur(
      {.sigma = args.blur,
       .borderRadius = radius,
       .child = ui::Container({.padding = args.padding,
                               .decoration = ui::BoxDecoration{.color = args.color, .borderRadius = radius},
                               .width = args.width,
                               .height = args.height,
                               .child = args.child})});
  if (shadows.empty()) return pane;
  return ui::DecoratedBox({.decoration = ui::BoxDecoration{.borderRadius = radius, .boxShadow = shadows}, .child = pane});
}

}  // namespace tessarin
