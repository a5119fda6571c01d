/*
 * Builds one line of text from parts in reading order, or hands back the empty view when the entry
 * has no data.
 */
#include "ios/Zandrel widget/View/IslamicCalendarWidget/islamic_calendar_view.h"

#include "ios/Shared/View/layout.h"
#include "ios/Shared/View/text.h"
#include "ios/Shared/WidgetViews/shared_widget_views.h"
#include "ios/Shared/hijri_date.h"

namespace ios {

using namespace view;

ui::WidgetPtr IslamicCalendarWidgetEntryView::build(ui::BuildContext&) const {
  if (!entry.hasData) return EmptyWidgetView();
  std::vector<TextPart> parts;
  // The logo at the large image scale.
  if (!entry.isPreview) {
    parts.push_back(TextPart::inlineImage("ZandrelLarge", 1.3));
    // The blanks go with the logo, so a preview drops both and its line starts at the date itself.
    parts.push_back(TextPart::verbatim("  "));
  }
  parts.push_back(TextPart::localized(hijriDateText(entry.hijriDateInfo)));
  return VStack({.alignment = HorizontalAlignment::leading, .children = {Text(std::move(parts))}});
}

}  // namespace ios
