/*
 * Supplies the texts and JSON assets of the fasting guide's four pages and leaves the drawing and
 * paging to TrackerGuideSheet.
 */
#include "tessarin/components/fasting_tracker_info_modal.h"

#include "tessarin/components/tracker_guide.h"
#include "tessarin/l10n/generated/app_localizations.h"

namespace tessarin {

ui::WidgetPtr FastingTrackerInfoModal::build(ui::BuildContext&) const {
  // The pages are passed as a function, so their texts are looked up from the localizations handed
  // to it and this build needs no context of its own.
  return TrackerGuideSheet(
      {.pages = [](const AppLocalizations& l) -> std::vector<TrackerGuidePage> {
         return {{"assets/fasting_tracker_page_1.json", l.introducingFastingTracker(), l.fastingTrackerGuidePageOne()},
                 {"assets/fasting_tracker_page_2.json", l.fastingTrackerGuidePageTwoHeading(), l.fastingTackerGuidePageTwo()},
                 {"assets/fasting_tracker_page_3.json", l.fastingTrackerGuidePageThreeHeading(), l.fastingTackerGuidePageThree()},
                 {"assets/fasting_tracker_page_4.json", l.fastingTrackerGuidePageFourHeading(), l.fastingTackerGuidePageFour()}};
       },
       .sheetName = "fasting_tracker_info",
       .initialPage = initialPage});
}

}  // namespace tessarin
