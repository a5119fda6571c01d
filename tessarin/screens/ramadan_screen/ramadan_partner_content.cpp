/*
 * Builds the duas bottom sheet: a titled frame with an empty body, whose close control pops the
 * navigator. The callback keeps only a pointer to the build context, so that context must still be
 * alive when the control is tapped.
 */
#include "tessarin/screens/ramadan_screen/ramadan_partner_content.h"

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/widgets/frames.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"

namespace tessarin {

ui::WidgetPtr DuahListModal::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  ui::BuildContext* c = &context;
  return BottomSheetWidget({.body = ui::SizedBox({}),
                            .title = l10n.ramadanDuasTitle(),
                            .description = "",
                            .heightRatio = 0.6,
                            .onBack = [c] { ui::Navigator::pop(*c); },
                            .backSemanticsLabel = l10n.campaignClose()});
}

}  // namespace tessarin
