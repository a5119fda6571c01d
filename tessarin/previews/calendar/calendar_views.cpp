/*
 * Draws the calendar panel for a chosen day, calendar system and month, as a month scroller, a
 * month picker or a year picker. Option words pass through parse into PanelOptions, and
 * calendarView turns those into a widget whose builder works out the dates, the month range and
 * the panel height before it picks one of the three bodies. registerCalendarViews puts this into
 * the registry under two names, and calendarPanelView gives the same tree to direct callers.
 */
#include "tessarin/previews/calendar/calendar_views.h"

#include <memory>

#include "core/errors.h"
#include "tessarin/components/calendar/calendar_month_grid.h"
#include "tessarin/components/calendar/calendar_month_scroller.h"
#include "tessarin/components/calendar/calendar_period_picker.h"
#include "tessarin/previews/calendar_picker/calendar_picker_views.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/services/islamic_events/islamic_events_service.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

constexpr ui::Color kPanel = ZandrelColor::navy;

// The choices for one picture. month stays empty unless --month is given, so that the selected day
// can decide it, and it counts in the calendar named by system. years has an effect only when the
// picker is drawn.
struct PanelOptions {
  CalendarViewOptions common;
  CalendarSystem system = CalendarSystem::gregorian;
  std::optional<CalendarMonthRef> month;
  bool years = false;
};

// The shared parser calls the lambda with an option's name and a function that yields its value.
// The lambda returns false for a name it does not know and asks for a value only after a name has
// matched. It fills o by reference, while the shared options come back as the result and go into
// o.common.
PanelOptions parse(const std::vector<std::string>& args) {
  PanelOptions o;
  o.common = parseCalendarViewOptions(args, [&o](const std::string& a, const std::function<std::string()>& value) {
    if (a == "--system") {
      std::string v = value();
      if (v != "gregorian" && v != "hijri") throw core::ArgumentError("bad system '" + v + "' (gregorian or hijri)");
      o.system = v == "hijri" ? CalendarSystem::hijri : CalendarSystem::gregorian;
    } else if (a == "--month") {
      std::string v = value();
      const size_t dash = v.find('-');
      try {
        // The empty message goes no further than the catch below, which turns this, and whatever
        // std::stoi throws for a non-number or an overflow, into one message quoting the whole
        // value. A dash at position 0 is refused, so no negative year gets through.
        if (dash == std::string::npos || dash == 0) throw core::ArgumentError("");
        size_t usedY = 0, usedM = 0;
        const int y = std::stoi(v.substr(0, dash), &usedY), m = std::stoi(v.substr(dash + 1), &usedM);
        // std::stoi stops at the first character it cannot use, so the used counts are compared
        // with the lengths. For "1447-9" dash is 4, usedY is 4, usedM is 1 and 6 - 4 - 1 is 1,
        // which passes. For "1447-9x" usedM is still 1 but the length is 2, so the value is
        // refused.
        if (usedY != dash || usedM != v.size() - dash - 1 || m < 1 || m > 12) throw core::ArgumentError("");
        // The month is stored without a calendar and interpreted only when the view is built, so
        // --system may come before or after --month.
        o.month = CalendarMonthRef{y, m};
      } catch (const std::exception&) {
        throw core::ArgumentError("bad month '" + v + "' (YEAR-MONTH in the system's calendar, e.g. 1447-9)");
      }
    } else if (a == "--zoom") {
      std::string v = value();
      if (v != "months" && v != "years") throw core::ArgumentError("bad zoom '" + v + "' (months or years)");
      o.years = v == "years";
    } else {
      return false;
    }
    return true;
  });
  return o;
}

// The month the selected day lies in, in the system's calendar.
CalendarMonthRef monthOf(CalendarSystem system, const core::DateTime& day, int64_t offset) {
  // Only the Hijri branch uses offset. It has to be the same offset the grid gets, or the month
  // found here could differ from the one the grid puts the day in near a month's end.
  if (system == CalendarSystem::gregorian) return {int(day.year()), day.month()};
  auto h = hijriFor(day, offset);
  return {h.year, h.month};
}

// The views' nights: 18:00 to 05:00, enough for the month grid's marks.
ui::WidgetPtr calendarView(const PanelOptions& o, bool picker) {
  // The scroller is given raw pointers to these two objects. The builder's copies of the
  // shared_ptrs keep them alive, and creating them outside the builder means a rebuild reuses the
  // same pair.
  auto events = std::make_shared<IslamicEventsService>(IslamicEventObservance::fixedNight);
  auto controller = std::make_shared<CalendarMonthScrollController>();
  // o is captured by copy because callers pass a temporary that may be gone by the time the
  // builder runs.
  return shellFrame(o.common.shell, [o, picker, events, controller](ui::BuildContext& context) -> ui::WidgetPtr {
    const core::DateTime today = localMidnightOf(core::DateTime::now());
    const core::DateTime day = o.common.date.value_or(today);
    // --month moves the month shown, not the selected day. The range below is centred on the shown
    // month, so a --month far from the selected day still lies inside it. With February 2026
    // shown, it runs from 1 January 2021 to 31 December 2031.
    const core::DateTime shown = o.month ? calendarMonthFirstDay(o.system, o.month->year, o.month->month, o.common.offset) : day;
    const core::DateTime first = core::DateTime::local(shown.year() - 5, 1, 1),
                         last = core::DateTime::local(shown.year() + 5, 12, 31);
    // The Gregorian end dates are converted to months of the chosen system, because the scroller
    // and pickers take their limits in that calendar. Five Gregorian years are slightly more than
    // five Hijri ones, so adding to the year number would not give the same months.
    const CalendarMonthRef firstMonth = monthOf(o.system, first, o.common.offset), lastMonth = monthOf(o.system, last, o.common.offset),
                           month = o.month.value_or(monthOf(o.system, day, o.common.offset));
    // The row count depends on the weekday a week starts with, which comes from the context, so it
    // can be worked out only inside the builder. The height made from it is used by all three
    // bodies, which keeps a picker as tall as the month it replaces.
    const int rows = calendarRowsForMonth(month.year, month.month, o.system, calendarFirstWeekdayIndex(context), o.common.offset);
    const double panel = rows * calendarRowHeight();
    const std::string title = o.system == CalendarSystem::hijri
                                  ? hijriMonthYearText(context, month.year, month.month)
                                  : gregorianMonthYearText(context, core::DateTime::local(month.year, month.month, 1));
    ui::WidgetPtr body;
    if (!picker) {
      // The box is exactly as tall as the shown month's rows, and the ClipRect keeps neighbouring
      // months from painting outside it.
      body = ui::Column(
          {.children = {CalendarWeekdayHeader(),
                        ui::SizedBox({.height = Dimensions::dynamicSizeOf(8)}),
                        ui::SizedBox({.height = panel,
                                      .child = ui::ClipRect({.child = CalendarMonthScroller(
                                                                 {.calendarSystem = o.system,
                                                                  .initialMonth = month,
                                                                  .firstMonth = firstMonth,
                                                                  .lastMonth = lastMonth,
                                                                  .firstDate = first,
                                                                  .lastDate = last,
                                                                  .selectedDate = day,
                                                                  .today = today,
                                                                  .hijriOffset = o.common.offset,
                                                                  .eventsService = events.get(),
                                                                  .controller = controller.get()})})})},
           .mainAxisSize = ui::MainAxisSize::min});
    } else if (o.years) {
      // A quarter of the panel per row makes four rows of years fill the height exactly.
      body = ui::SizedBox({.height = panel,
                           .child = CalendarYearPicker({.highlightedYear = month.year,
                                                        .firstYear = firstMonth.year,
                                                        .lastYear = lastMonth.year,
                                                        .rowExtent = panel / 4})});
    } else {
      // One page is as tall as the panel, so a single page of months shows at rest. Page and
      // highlight both start from the shown month's year.
      body = ui::SizedBox({.height = panel,
                           .child = CalendarMonthPicker({.calendarSystem = o.system,
                                                         .initialYear = month.year,
                                                         .firstMonth = firstMonth,
                                                         .lastMonth = lastMonth,
                                                         .highlightedYear = month.year,
                                                         .highlightedMonth = month.month,
                                                         .pageExtent = panel})});
    }
    return ui::ColoredBox(
        {.color = kPanel,
         .child = ui::SafeArea(
             {.child = ui::Padding(
                  {.padding = ui::EdgeInsets::symmetric(16, 24),
                   .child = ui::Column(
                       {.children = {ui::Text(title, {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF),
                                                                              .fontSize = Dimensions::dynamicSizeOf(20),
                                                                              .fontWeight = ui::FontWeight::w600,
                                                                              .fontFamily = "Poppins"}}),
                                     ui::SizedBox({.height = Dimensions::dynamicSizeOf(16)}), body},
                        .crossAxisAlignment = ui::CrossAxisAlignment::start})})})});
  });
}

}  // namespace

// Options are parsed at once, before the widget is made. An empty list gives the Gregorian
// calendar and the months zoom, and each call creates its own scroll controller.
ui::WidgetPtr calendarPanelView(const std::vector<std::string>& options, bool periodPicker) {
  return calendarView(parse(options), periodPicker);
}

void registerCalendarViews(ui::raster::RenderRegistry& registry) {
  const char* usage =
      "      --system gregorian|hijri  --month YEAR-MONTH (in that calendar; default the selected day's)\n"
      "      --date YYYY-MM-DD (the selected day; default today)  --offset N\n"
      "      --rtl  --lang CODE\n";
  // false registers calendar-month and true period-picker. The lambdas capture picker by value,
  // since they are called after the loop variable is gone.
  for (bool picker : {false, true}) {
    ui::raster::RenderableView view;
    view.name = picker ? "period-picker" : "calendar-month";
    view.description = picker ? "the calendar panel's month picker (--zoom years: the year picker)"
                              : "the calendar sheet's weekday row and month scroller at rest on a month";
    // --zoom is listed for the picker alone, because the month scroller ignores it.
    view.optionsUsage = picker ? std::string(usage) + "      --zoom months|years\n" : usage;
    view.build = [picker] { return calendarView(parse({}), picker); };
    view.buildWithOptions = [picker](const std::vector<std::string>& args) { return calendarView(parse(args), picker); };
    view.defaults.at = core::DateTime::local(2026, 2, 17, 12);
    view.defaults.advance = core::Duration::milliseconds(50);
    onPhone(view.defaults);
    // The view is moved into the registry, so its defaults have to be complete before this call;
    // the next pass starts with a fresh one.
    registry.add(std::move(view));
  }
}

}  // namespace tessarin
