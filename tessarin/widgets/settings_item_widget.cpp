/*
 * Builds the settings row, the small button and the frame of a scrolling sheet. A row picks its
 * leading picture from the arguments, boxes it to the height titleLineHeight measures, then adds
 * the title and any tag pills inside a tappable container. The row and the button each hand one
 * callback to both the semantics and the touch handling, so assistive activation and a tap do the
 * same thing. Most sizes go through Dimensions; a few radii and one padding are fixed.
 */
#include "tessarin/widgets/settings_item_widget.h"

#include "core/errors.h"
#include "tessarin/backend/managers/language_manager.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

double itemScaled(double v) { return Dimensions::dynamicSizeOf(v); }

}  // namespace

// Lays out an empty text in the ambient style, with the row's font size and the system's text
// scaling, and takes its height. The leading box uses this, so it grows with the title's first
// line.
double SettingsItemWidget::titleLineHeight(ui::BuildContext& context) {
  ui::TextStyle style = ui::DefaultTextStyle::of(context).style.merge(ui::TextStyle{.fontSize = Dimensions::iconSize16()});
  // Outside a Directionality the measurement falls back to left to right.
  ui::TextPainter painter(ui::textSpan("", style), ui::Directionality::maybeOf(context).value_or(ui::TextDirection::ltr));
  painter.setTextScaler(ui::MediaQuery::textScalerOf(context));
  painter.layout();
  // An engine that gives an empty text no line: the style's own line.
  if (painter.height() > 0) return painter.height();
  // With a font size of 16, a text scale of 1.5 and no height in the style, this gives 16 × 1.5 ×
  // 1.2 = 28.8.
  return ui::MediaQuery::textScalerOf(context).scale(Dimensions::iconSize16()) * style.height.value_or(1.2);
}

ui::WidgetPtr SettingsItemWidget::build(ui::BuildContext& context) const {
  const auto& a = args;
  auto activate = a.onTap;
  ui::WidgetPtr leading;
  // `isSvg` wins over `useImageAsset`, and an unset `useImageAsset` counts as false. Once an image
  // is chosen, `icon` is not looked at.
  if (a.isSvg || a.useImageAsset.value_or(false)) {
    if (!a.imageName) throw core::ArgumentError("a settings row with an image needs imageName", "imageName");
    leading = a.isSvg ? ui::WidgetPtr(SVGImage({.assetName = *a.imageName,
                                                .color = ui::Color(0xFFFFFFFF),
                                                .height = itemScaled(18),
                                                .width = itemScaled(15)}))
                      : ui::WidgetPtr(ImageAssetWidget({.assetName = *a.imageName,
                                                        .height = itemScaled(18),
                                                        .width = itemScaled(15),
                                                        .color = ui::Color(0xFFFFFFFF)}));
  } else {
    // The check has to come before `*a.icon` below, since reading an empty optional is undefined.
    if (!a.icon) throw core::ArgumentError("a settings row without an image needs icon", "icon");
    double size = Dimensions::iconSize16();
    leading = ui::SizedBox({.width = size,
                            .height = size,
                            .child = ui::Center({.child = ZandrelIconView(*a.icon, size, ui::Color(0xFFFFFFFF))})});
  }
  // Centred on the title's first line however many lines it wraps to.
  leading = ui::SizedBox({.height = titleLineHeight(context), .child = ui::Center({.child = leading})});
  // Both Flexibles are needed: the outer one lets the picture and title give up room to the pills,
  // and the inner one makes a long title wrap in what is left. Aligning at the start keeps the
  // picture by the first line when the title takes several.
  ui::WidgetList row{ui::Flexible({.child = ui::Row({.children = {ui::SizedBox({.width = itemScaled(16)}), leading,
                                                                  ui::SizedBox({.width = itemScaled(12)}),
                                                                  ui::Flexible({.child = MediumTextWidget({.text = a.title})})},
                                                     .crossAxisAlignment = ui::CrossAxisAlignment::start})})};
  // An absent list and an empty one both leave the row without the pills' padding. The 15 is
  // directional, so it stays on the trailing side in right-to-left text, and it is not scaled.
  if (a.tags && !a.tags->empty()) {
    row.push_back(ui::Padding({.padding = ui::EdgeInsetsDirectional::only(0, 0, 15, 0),
                               .child = SettingsTagBadges(*a.tags)}));
  }
  // The padding is vertical only; the indent at the leading side comes from the 16-wide spacer in
  // the row. Spacing between the two children pushes the pills to the far end.
  auto inside = ui::Container(
      {.padding = ui::EdgeInsets::symmetric(0, itemScaled(10)),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(itemScaled(10))},
       .child = ui::Row({.children = std::move(row), .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween})});
  // The subtree's own semantics are dropped so the title is not announced twice, which is why the
  // label and the tap action have to be given here.
  return ui::Semantics({.label = a.title,
                        .button = true,
                        .onTap = activate,
                        .container = true,
                        .excludeSemantics = true,
                        .child = SmallContainer(activate, inside)});
}

ui::WidgetPtr SettingsButton::build(ui::BuildContext& context) const {
  (void)ui::maybeWatch<LanguageManager>(context);  // rebuilt when the language changes
  // Without a Directionality the comparison is false and the button is laid out left to right.
  bool rtl = ui::Directionality::maybeOf(context) == ui::TextDirection::rtl;
  AppTheme theme;
  // A copy, so the radius set next stays with this button and leaves the theme's decoration as it
  // was.
  ui::BoxDecoration decoration = args.outlined ? theme.navyOutlinedDecoration : theme.coralDecoration;
  decoration.borderRadius = ui::BorderRadius::circular(5);
  // The text takes the colour that contrasts with the fill: coral on the navy outlined button,
  // navy on the coral one.
  ui::Color text = args.outlined ? ZandrelColor::coral : ZandrelColor::navy;
  // These insets are not directional, so the side is chosen by hand: the 16 goes to the left in
  // left-to-right text and to the right otherwise.
  return ui::Padding(
      {.padding = rtl ? ui::EdgeInsets::only(0, 0, itemScaled(16), 0) : ui::EdgeInsets::only(itemScaled(16), 0, 0, 0),
       .child = ui::Semantics(
           {.label = args.label,
            .button = true,
            .onTap = args.onTap,
            .excludeSemantics = true,
            .child = ui::GestureDetector(
                {.onTap = args.onTap,
                 .behavior = ui::HitTestBehavior::opaque,
                 .child = ui::Container({.alignment = ui::Alignment::center(),
                                         .decoration = decoration,
                                         .width = itemScaled(96),
                                         .height = itemScaled(31),
                                         .child = ui::Text(args.label, {.style = ui::TextStyle{.color = text,
                                                                                               .fontSize = Dimensions::fontSize13(),
                                                                                               .fontWeight = ui::FontWeight::w600,
                                                                                               .fontFamily = "Poppins"},
                                                                        .maxLines = 1})})})})});
}

ui::WidgetPtr ScrollableBottomSheet::build(ui::BuildContext& context) const {
  const auto& media = ui::MediaQuery::of(context);
  // The height between the top and bottom insets. A screen of 800 with insets of 40 and 20 leaves
  // 740, and the default factor of 0.95 makes the sheet 703 high.
  double safe = media.size.height - media.padding.top - media.padding.bottom;
  // This heightFactor of 1.0 makes the Align as tall as its child instead of filling the height
  // offered; the sheet's own fraction is `args.heightFactor`, applied to the container.
  return ui::Align({.alignment = ui::Alignment::bottomCenter(),
                    .heightFactor = 1.0,
                    .child = ui::Container({.decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                                                            .borderRadius = ui::BorderRadius::vertical(
                                                                                ui::Radius::circular(15), ui::Radius())},
                                            .height = args.heightFactor * safe,
                                            .child = args.child})});
}

}  // namespace tessarin
