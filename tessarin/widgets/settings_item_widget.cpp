#include "tessarin/widgets/settings_item_widget.h"

#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"

namespace tessarin {

ui::WidgetPtr SettingsItemWidget::build(ui::BuildContext& context) const {
  double icon = Dimensions::dynamicSizeOf(24);
  ui::WidgetPtr image = args.iconAsset.find("svg") != std::string::npos
                            ? ui::WidgetPtr(SVGImage({.assetName = args.iconAsset, .height = icon, .width = icon}))
                            : ui::WidgetPtr(ImageAssetWidget({.assetName = args.iconAsset, .height = icon, .width = icon}));
  bool rtl = ui::Directionality::maybeOf(context) == ui::TextDirection::rtl;
  auto row = ui::Container(
      {.padding = ui::EdgeInsets::symmetric(Dimensions::dynamicSizeOf(16), Dimensions::dynamicSizeOf(14)),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(12)},
       .child = ui::Row({.children = {image, ui::SizedBox({.width = Dimensions::dynamicSizeOf(12)}),
                                      ui::Expanded({.child = ui::Text(args.title,
                                                                      {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF),
                                                                                              .fontSize = Dimensions::fontSize15(),
                                                                                              .fontWeight = ui::FontWeight::w500,
                                                                                              .fontFamily = "Poppins"},
                                                                       .overflow = ui::TextOverflow::ellipsis,
                                                                       .maxLines = 1})}),
                                      SVGImage({.assetName = rtl ? "left_arrow.svg" : "right_arrow.svg",
                                                .color = ui::Color(0x80FFFFFF),
                                                .height = Dimensions::dynamicSizeOf(16),
                                                .width = Dimensions::dynamicSizeOf(16)})}})});
  return ui::GestureDetector(
      {.onTap = args.onTap,
       .behavior = ui::HitTestBehavior::opaque,
       .child = ui::Semantics({.label = args.title, .button = true, .excludeSemantics = true, .child = row})});
}

}  // namespace tessarin
