/*
 * Builds the line that heads a month in the events list. EventMonthHeading takes the two month
 * names from monthLabelsFor and the colour from eventMonthStyle, and lays them out through
 * EventMonthRow inside fixed padding. Sizes pass through headingSize, so the heights the free
 * functions report follow the same scale as the widgets.
 */
#include "tessarin/components/calendar_events/event_month_heading.h"

#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/dimensions.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {
double headingSize(double v) { return Dimensions::dynamicSizeOf(v); }
}  // namespace

double eventMonthContentHeight() { return headingSize(24); }
// The 32 is the padding that EventMonthHeading::build puts around the row, 22 above and 10 below.
// Change them together, or heights computed from this function no longer match the built heading.
double eventMonthHeadingHeight() { return eventMonthContentHeight() + headingSize(32); }

std::pair<std::string, std::string> monthLabelsFor(ui::BuildContext& context, const core::DateTime& date,
                                                   int64_t hijriOffset) {
  // The Hijri month is that of the given date alone, shifted by the offset, so near a month's end
  // an offset of one day can change the label.
  const auto h = hijriFor(date, hijriOffset);
  return {gregorianMonthYearText(context, date), hijriMonthYearText(context, h.year, h.month)};
}

ui::TextStyle eventMonthStyle(EventMonthTense tense) {
  const ui::Color colour = tense == EventMonthTense::past      ? ui::Color(0x66FFFFFF)
                           : tense == EventMonthTense::current ? ui::Color(0xFFFFBC91)
                                                               : ui::Color(0xFFFFFFFF);
  // One line as tall as the heading's row, whatever the script's font: Arabic's taller line
  // would otherwise be cut at its baseline.
  return ui::TextStyle{.color = colour,
                       .fontSize = headingSize(17),
                       .fontWeight = ui::FontWeight::w600,
                       .height = eventMonthContentHeight() / headingSize(17),
                       .fontFamily = "Poppins"};
}

ui::WidgetPtr EventMonthRow::build(ui::BuildContext&) const {
  // The width left after the gap is split four to five: of 188, with a gap of 8, the Gregorian
  // side gets 80 and the Hijri side 100. Longer text ends in an ellipsis instead of squeezing the
  // other side.
  return ui::Row({.children = {ui::Expanded({.flex = 4,
                                             .child = ui::Text(gregorian, {.style = style,
                                                                           .textAlign = ui::TextAlign::start,
                                                                           .overflow = ui::TextOverflow::ellipsis,
                                                                           .maxLines = 1})}),
                               ui::SizedBox({.width = headingSize(8)}),
                               ui::Expanded({.flex = 5,
                                             .child = ui::Text(hijri, {.style = style,
                                                                       .textAlign = ui::TextAlign::end,
                                                                       .overflow = ui::TextOverflow::ellipsis,
                                                                       .maxLines = 1})})}});
}

ui::WidgetPtr EventMonthHeading::build(ui::BuildContext& context) const {
  auto [gregorian, hijri] = monthLabelsFor(context, date, hijriOffset);
  return ui::Padding({.padding = ui::EdgeInsets::only(0, headingSize(22), 0, headingSize(10)),
                      .child = ui::SizedBox({.height = eventMonthContentHeight(),
                                             .child = EventMonthRow(gregorian, hijri, eventMonthStyle(tense))})});
}

}  // namespace tessarin
