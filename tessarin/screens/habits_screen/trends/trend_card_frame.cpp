/*
 * Builds the shared pieces of the trend cards: a card stacks the title and, if wanted, the mark
 * with its own content and passes the stack to frame. Scaling to the screen happens here, so
 * callers work in plain design units.
 */
#include "tessarin/screens/habits_screen/trends/trend_card_frame.h"

#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin::trend_card {

// The width is what the parent allows less 48 units; only the height is set by the caller, as 90
// or 100 rather than a scaled length.
ui::WidgetPtr frame(double height, ui::WidgetPtr content) {
  double u = Dimensions::dynamicSizeOf(1);
  return ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(24 * u, 0),
       .child = ui::Container({.decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(16 * u)},
                               .height = height * u,
                               .child = std::move(content)})});
}

ui::WidgetPtr title(const std::string& text, bool rtl, bool poppins) {
  double u = Dimensions::dynamicSizeOf(1);
  ui::TextStyle style{.color = ui::Color(0xFFFFFFFF).withOpacity(0.3), .fontSize = Dimensions::fontSize11()};
  if (poppins) style.fontFamily = "Poppins";
  // only() takes physical sides, so the 20-unit indent has to change sides by hand along with the
  // alignment.
  return ui::Align(
      {.alignment = rtl ? ui::Alignment::topRight() : ui::Alignment::topLeft(),
       .child = ui::Padding({.padding = ui::EdgeInsets::only(rtl ? 0 : 20 * u, 9 * u, rtl ? 20 * u : 0, 2 * u),
                             .child = ui::Text(text, {.style = style, .maxLines = 1})})});
}

ui::WidgetPtr newFeatureMark() {
  double u = Dimensions::dynamicSizeOf(1);
  // Positioned must sit directly in a Stack. IgnorePointer lets a tap on the picture reach the
  // card beneath it.
  return ui::Positioned({.top = 0,
                         .right = 0,
                         .child = ui::IgnorePointer({.child = ui::Image(kNewFeatureIcon, {.height = 15 * u, .excludeFromSemantics = true})})});
}

bool isRightToLeft(ui::BuildContext& context) { return ui::Directionality::of(context) == ui::TextDirection::rtl; }

}  // namespace tessarin::trend_card
