/*
 * Supplies the content of the menstruation guide as four entries of animation asset, heading and
 * description, and leaves the paging and layout to TrackerGuideSheet.
 */
#include "tessarin/components/menstruation_info_modal.h"

#include "tessarin/components/tracker_guide.h"
#include "tessarin/l10n/generated/app_localizations.h"

namespace tessarin {

ui::WidgetPtr MenstruationInfoModal::build(ui::BuildContext&) const {
  // The pages are given as a function of the localizations, so their texts come from whichever
  // language the sheet passes in. initialPage is zero-based, so 3 is the last page.
  return TrackerGuideSheet(
      {.pages = [](const AppLocalizations& l) -> std::vector<TrackerGuidePage> {
         return {{"assets/Menstruation_button_turn_on_and_turn_off.json", l.introducingMenstruationButton(),
                  l.menstruationButtonDescription()},
                 {"assets/Menstruation_button_turn_on.json", l.pressMenstruation(), l.pressMenstruationDescription()},
                 {"assets/Menstruation_button_turn_off.json", l.turnOffAtEndOfMenstruation(),
                  l.turnOffAtEndofMenstruationDescription()},
                 {"assets/Page_4_menstruation_page.json", l.menstruationButtonManualAdjustments(),
                  l.menstruationButtonManualAdjustmentsDescription()}};
       },
       .sheetName = "menstruation_info",
       .initialPage = initialPage});
}

}  // namespace tessarin
