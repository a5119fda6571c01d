#include "tessarin/widgets/calculation_method_option.h"

#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

// The frame both cards share; the margins are fixed points, not design sizes.
ui::WidgetPtr frame(ui::Color border, double radius, ui::EdgeInsetsGeometry padding, ui::WidgetPtr child) {
  return ui::Container({.padding = padding,
                        .decoration = ui::BoxDecoration{.color = OptionCardColors::background,
                                                        .border = ui::Border::all(border, 2),
                                                        .borderRadius = ui::BorderRadius::circular(radius)},
                        .width = ui::kInfinity,
                        .margin = ui::EdgeInsets::only(30, 0, 30, 17),
                        .child = std::move(child)});
}

}  // namespace

namespace notification_settings {

ui::WidgetPtr CalculationMethodOption::build(ui::BuildContext&) const {
  bool large = Device::get().isLargeScreen;
  ui::Color tint = args.isSelected ? ZandrelColor::peach : ui::Colors::white;
  ui::WidgetPtr icon;
  if (args.iconAsset) {
    icon = ui::SizedBox({.width = 24, .height = 24,
                         .child = ui::Center({.child = ui::Image("assets/" + *args.iconAsset,
                                                                 {.width = 18.0, .height = 18.0, .color = tint,
                                                                  .excludeFromSemantics = true})})});
  } else if (args.icon) {
    icon = ui::Icon(*args.icon, {.color = tint});
  } else {
    icon = ui::SizedBox::shrink();
  }
  ui::TextStyle title = ZandrelTextStyle::bodyLarge();
  title.color = tint;
  ui::TextStyle subtitle = ZandrelTextStyle::bodyMedium();
  subtitle.fontSize = large ? Dimensions::fontSize14() : Dimensions::fontSize12();
  ui::WidgetList lines{ui::Text(args.title, {.style = title})};
  if (args.titleSpacing > 0) lines.push_back(ui::SizedBox({.height = args.titleSpacing}));
  lines.push_back(ui::Text(args.subtitle, {.style = subtitle}));
  double gap = large ? 14 : 6;
  ui::WidgetPtr row = ui::Row({.children = {icon, ui::SizedBox({.width = gap}),
                                            ui::Expanded({.child = ui::Column({.children = std::move(lines),
                                                                               .mainAxisSize = ui::MainAxisSize::min,
                                                                               .crossAxisAlignment =
                                                                                   ui::CrossAxisAlignment::start})})}});
  return frame(args.isSelected ? ZandrelColor::peach : OptionCardColors::background, Dimensions::dynamicSizeOf(10),
               ui::EdgeInsetsDirectional::only(large ? 14 : 6, 10, 13, 10), std::move(row));
}

}  // namespace notification_settings

namespace prayer_settings {

ui::WidgetPtr CalculationMethodOption::build(ui::BuildContext&) const {
  ui::TextStyle title = ZandrelTextStyle::bodyLarge();
  title.color = args.isSelected ? ZandrelColor::peach : ui::Colors::white;
  ui::WidgetList lines{ui::Text(args.title, {.style = title})};
  if (args.subtitle) {
    ui::Color c = args.isDimmed ? ui::Color(0xFF616161) : ui::Colors::white;
    lines.push_back(ui::SizedBox({.height = 1}));
    lines.push_back(ui::Text(*args.subtitle, {.style = ui::TextStyle{.color = c.withOpacity(0.32), .fontSize = 11.5}}));
  }
  bool border = args.isSelected && !args.isDimmed;
  return frame(border ? OptionCardColors::plainBorder : OptionCardColors::background, 10,
               ui::EdgeInsets::symmetric(13, 10),
               ui::Column({.children = std::move(lines), .mainAxisSize = ui::MainAxisSize::min,
                           .crossAxisAlignment = ui::CrossAxisAlignment::start}));
}

}  // namespace prayer_settings

}  // namespace tessarin
