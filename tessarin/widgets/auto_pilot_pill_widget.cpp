#include "tessarin/widgets/auto_pilot_pill_widget.h"

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {

double AutoPilotPill::fontSize() {
  return Device::get().isLargeScreen ? 35.0 : Dimensions::designHeight() / 71 + 1;
}

ui::WidgetPtr AutoPilotPill::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  const double size = fontSize();
  return ui::Container(
      {.padding = ui::EdgeInsets::symmetric(size * 0.6, size * 0.25),
       .decoration =
           ui::BoxDecoration{.color = ui::Color(0x1AFFFFFF), .borderRadius = ui::BorderRadius::circular(6)},
       .child = ui::Text(l10n.autopilotBadge(), {.style = ui::TextStyle{.color = ui::Color(0xB3FFFFFF),
                                                                        .fontSize = size,
                                                                        .fontWeight = ui::FontWeight::w600,
                                                                        .letterSpacing = 0.5},
                                                 .maxLines = 1})});
}

}  // namespace tessarin
