#include "tessarin/screens/habits_screen_old/menstruation_banner_old.h"

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/habits_screen/habits_screen_parts.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"

namespace tessarin {

ui::EdgeInsets oldBannerMargin() {
  return ui::EdgeInsets::symmetric(Dimensions::dynamicSizeOf(16), Dimensions::dynamicSizeOf(3));
}

ui::WidgetPtr MenstruationBanner::build(ui::BuildContext& context) const {
  return HabitsStatusBanner({.icon = SVGImage({.assetName = "menstruation_icon.svg",
                                               .color = ZandrelColor::navy,
                                               .height = Dimensions::dynamicSizeOf(15.5),
                                               .width = Dimensions::dynamicSizeOf(8)}),
                             .text = AppLocalizations::of(context)->trackerMenstruationModeOn(),
                             .onTap = onTap,
                             .margin = oldBannerMargin()});
}

}  // namespace tessarin
