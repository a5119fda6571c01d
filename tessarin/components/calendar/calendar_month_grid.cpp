/*
 * Builds one calendar month, Gregorian or Hijri, as a label above six rows of seven cells, and
 * supplies the month arithmetic, sizes, weekday header and spoken labels that go with it. A build
 * turns calendar system, year and month into a first day, a day count and a number of leading
 * blanks; a cell then adds its day number to that first day and compares the result with values
 * worked out once for the month. Header and grid both take the first weekday from the context's
 * locale, which keeps names above their columns. Date formats and the weekday style are cached per
 * thread.
 */
#include "tessarin/components/calendar/calendar_month_grid.h"

#include <map>
#include <memory>

#include "core/civil.h"
#include "platform/intl.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/services/islamic_events/islamic_events_service.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/controls/calendar_date_picker.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

constexpr ui::Color kWhite{0xFFFFFFFF};
constexpr ui::Color kAccent{0xFFFFBC91};
constexpr ui::Color kWeekdayGrey{0xFF8493A4};
constexpr double kDisabledOpacity = 0.28;

double rp(double v) { return Dimensions::dynamicSizeOf(v); }

// C++ division truncates towards zero, so one is taken off when there is a remainder and the signs
// differ: -1 / 12 is 0 with remainder -1, which gives -1. b must not be zero.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::string localeOf(ui::BuildContext& context) {
  if (auto l = ui::Localizations::maybeLocaleOf(context)) return l->toLanguageTag();
  return "en";
}

// One full-date format per locale: the grid labels every cell with it.
const platform::DateFormat& fullDateFormat(const std::string& locale) {
  // Entries stay for the life of the thread, and the format sits behind a pointer, so a returned
  // reference survives the adding of other locales. It must not outlive the thread.
  thread_local std::map<std::string, std::unique_ptr<platform::DateFormat>, std::less<>> cache;
  auto it = cache.find(locale);
  if (it == cache.end()) {
    it = cache.emplace(locale, std::make_unique<platform::DateFormat>(platform::DateFormat::skeleton("yMMMMEEEEd", locale)))
             .first;
  }
  return *it->second;
}

// A local calendar day, to compare days by.
struct LocalDay {
  int64_t year = 0, month = 0, day = 0;
  explicit LocalDay(const core::DateTime& d) {
    // Converted first, so that a UTC value and a local value for the same instant fall on the same
    // day.
    const core::DateTime x = d.toLocal();
    year = x.year(), month = x.month(), day = x.day();
  }
  bool operator==(const LocalDay&) const = default;
};

// What every cell of a month compares its day with, worked out once for the month.
struct MonthDays {
  // first is day 1 of the month shown, while firstMidnight and lastMidnight bound the selectable
  // range, which may start or end in quite another month.
  core::DateTime first, firstMidnight, lastMidnight;
  LocalDay selected, today;
  explicit MonthDays(const CalendarMonthGrid::Args& a)
      : first(calendarMonthFirstDay(a.calendarSystem, a.year, a.month, a.hijriOffset)),
        firstMidnight(localMidnightOf(a.firstDate.toLocal())),
        lastMidnight(localMidnightOf(a.lastDate.toLocal())),
        selected(a.selectedDate),
        today(a.today) {}
};

// n is the day of the month counted from 1; the caller keeps it between 1 and the month's length,
// as nothing here checks it.
ui::WidgetPtr dayCell(ui::BuildContext& context, const CalendarMonthGrid::Args& a, const MonthDays& m,
                      const std::shared_ptr<const AppLocalizations>& texts, int n) {
  const core::DateTime date = addCalendarDays(m.first, n - 1);
  const LocalDay local(date);
  const bool selected = local == m.selected, today = local == m.today;
  const core::DateTime day = localMidnightOf(date);
  // Both ends are included. Midnights are compared, so a lastDate of 15:00 still leaves its whole
  // day enabled.
  const bool enabled = !(day < m.firstMidnight) && !(m.lastMidnight < day);
  const bool hasEvents = a.eventsService && a.eventsService->hasEventOn(date, a.hijriOffset);

  const double circle = calendarDayCircleSize();
  std::optional<ui::Color> fill;
  // An unselected day has no fill, and today then shows by its accent number alone. Once selected,
  // today fills with the accent and other days with white, under a navy number.
  if (selected) fill = today ? kAccent : kWhite;
  const ui::Color numberColor = selected ? ZandrelColor::navy : today ? kAccent : kWhite;
  ui::TextStyle numberStyle{.color = numberColor,
                            .fontSize = rp(15),
                            .fontWeight = selected || today ? ui::FontWeight::w600 : ui::FontWeight::w400,
                            .fontFamily = "Poppins"};
  // A day without events keeps the dot's place, with nothing to paint in it.
  std::optional<ui::Color> dot;
  // The dot lies below the circle rather than on it, so its colour depends on today and not on the
  // selection.
  if (hasEvents) dot = today ? kAccent : kWhite;

  ui::WidgetPtr column = ui::Column(
      {.children = {ui::Container({.alignment = ui::Alignment::center(),
                                   .decoration = ui::BoxDecoration{.color = fill, .shape = ui::BoxShape::circle},
                                   .width = circle,
                                   .height = circle,
                                   .child = ui::Text(localizedCalendarDecimal(context, n),
                                                     {.style = numberStyle, .maxLines = 1})}),
                    ui::SizedBox({.height = rp(3)}),
                    ui::Container({.decoration = ui::BoxDecoration{.color = dot, .shape = ui::BoxShape::circle},
                                   .width = rp(4),
                                   .height = rp(4)})},
       .mainAxisSize = ui::MainAxisSize::min});

  std::function<void()> tap;
  // The callback and date are copied into the closure, which runs after the build and so must not
  // refer to a. Days out of range get a tap too; what sets them apart is the enabled flag handed
  // to the button.
  if (a.onDaySelected) tap = [cb = a.onDaySelected, date] { cb(date); };
  // The full date is formatted when a screen reader reads the cell, not in every frame that builds it.
  std::function<std::string()> label = [texts, system = a.calendarSystem, date, offset = a.hijriOffset, today, hasEvents] {
    return calendarDayCellSemanticsLabel(*texts, system, date, offset, today, hasEvents);
  };
  return ui::CalendarCellButton(
      {.lazyLabel = std::move(label),
       .selected = selected,
       .enabled = enabled,
       .disabledOpacity = kDisabledOpacity,
       .onTap = std::move(tap),
       .child = ui::Center({.child = column})});
}

}  // namespace

std::string toString(CalendarSystem system) {
  return system == CalendarSystem::gregorian ? "CalendarSystem.gregorian" : "CalendarSystem.hijri";
}

// Months compare by their running count, so the year weighs before the month.
int CalendarMonthRef::compareTo(const CalendarMonthRef& other) const {
  const int64_t a = ordinal(), b = other.ordinal();
  return a < b ? -1 : a > b ? 1 : 0;
}

CalendarMonthRef CalendarMonthRef::step(int n) const {
  // Floor division keeps months before year 0 in order too.
  const int64_t t = ordinal() + n;
  // t counts months with January as 0 within its year: 24300 gives year 2025, month 1, and -1
  // gives year -1, month 12. Truncating division would make the latter year 0, month 0.
  const int64_t y = floorDiv(t, 12);
  return {int(y), int(t - y * 12) + 1};
}

double calendarDayCircleSize() { return rp(34); }
double calendarRowHeight() { return rp(50); }
// The label line is as tall as a day circle and six rows follow, so the height is the same for
// every month. It must match the rows that the grid's build adds.
double calendarMonthBlockHeight() { return calendarDayCircleSize() + 6 * calendarRowHeight(); }

const ui::TextStyle& calendarWeekdayStyle() {
  // No real height is negative, so the first call builds the style. Later calls rebuild it in
  // place when the design height changes, which also alters what an earlier returned reference
  // shows.
  thread_local double height = -1;
  thread_local ui::TextStyle style;
  if (height != Dimensions::designHeight()) {
    height = Dimensions::designHeight();
    style = ui::TextStyle{.color = kWeekdayGrey, .fontSize = rp(11), .fontWeight = ui::FontWeight::w400, .fontFamily = "Poppins"};
  }
  return style;
}

int calendarFirstWeekdayIndex(ui::BuildContext& context) { return platform::firstWeekdayOf(localeOf(context)); }

core::DateTime calendarMonthFirstDay(CalendarSystem system, int year, int month, int64_t hijriOffset) {
  if (system == CalendarSystem::gregorian) return core::DateTime::local(year, month, 1);
  const auto g = platform::UmmAlQura::toGregorian(year, month, 1);
  // A positive offset starts the month earlier: if the table gives 11 March, offset 1 gives 10
  // March, and 11 March becomes the second of the month. Gregorian months ignore the offset.
  return subtractCalendarDays(core::DateTime::local(g.year, g.month, g.day), hijriOffset);
}

// Takes no offset, because moving a month's start leaves its length as it was.
int calendarDaysInMonth(CalendarSystem system, int year, int month) {
  if (system == CalendarSystem::gregorian) return core::civil::daysInMonth(year, month);
  return platform::UmmAlQura::daysInMonth(year, month);
}

int calendarLeadingCells(CalendarSystem system, int year, int month, int firstWeekdayIndex, int64_t hijriOffset) {
  const core::DateTime first = calendarMonthFirstDay(system, year, month, hijriOffset);
  const int w = first.weekday() % 7;  // Monday 1 ... Sunday 7 to Sunday 0 ... Saturday 6
  // The result is 0 to 6. With a Wednesday first day (3) and weeks from Saturday (6), -3 % 7 is -3
  // in C++; adding 7 gives 4 blanks, Saturday to Tuesday.
  return ((w - firstWeekdayIndex) % 7 + 7) % 7;
}

int calendarRowsForMonth(int year, int month, CalendarSystem system, int firstWeekdayIndex, int64_t hijriOffset) {
  const int days = calendarDaysInMonth(system, year, month);
  const int leading = calendarLeadingCells(system, year, month, firstWeekdayIndex, hijriOffset);
  // Adding 6 rounds up to whole weeks: 28 days with no blanks need 34 / 7 = 4 rows, 30 days with 6
  // blanks need 42 / 7 = 6. The grid itself does not use this count.
  return (days + leading + 6) / 7;
}

double calendarWeekdayLabelWidth(ui::BuildContext& context, bool last) {
  const std::string locale = localeOf(context);
  const auto& names = platform::narrowWeekdayNames(locale);
  const int first = platform::firstWeekdayOf(locale);
  // Names are indexed from Sunday as 0. For weeks from Saturday (6) the last column is (6 + 6) % 7
  // = 5, Friday.
  const std::string& name = names[size_t((first + (last ? 6 : 0)) % 7)];
  return ui::singleLineTextWidth(name, calendarWeekdayStyle(), ui::Directionality::of(context));
}

std::string calendarDayCellSemanticsLabel(ui::BuildContext& context, CalendarSystem system, const core::DateTime& date,
                                          int64_t hijriOffset, bool today, bool hasEvents) {
  return calendarDayCellSemanticsLabel(calendarTexts(context), system, date, hijriOffset, today, hasEvents);
}

std::string calendarDayCellSemanticsLabel(const AppLocalizations& l, CalendarSystem system, const core::DateTime& date,
                                          int64_t hijriOffset, bool today, bool hasEvents) {
  std::string label = localizeCalendarDigitsForLanguage(l.localeName, fullDateFormat(l.localeName).format(date));
  // The Hijri date goes in front before the qualifiers are added, so the label reads Hijri date,
  // full date, then today and events.
  if (system == CalendarSystem::hijri) label = hijriDateText(l, date, hijriOffset, true) + "; " + label;
  if (today) label += ", " + l.calendarTodayQualifier();
  if (hasEvents) label += ", " + l.calendarHasEventsQualifier();
  return label;
}

ui::WidgetPtr CalendarWeekdayHeader::build(ui::BuildContext& context) const {
  const std::string locale = localeOf(context);
  const auto& names = platform::narrowWeekdayNames(locale);
  const int first = platform::firstWeekdayOf(locale);
  ui::WidgetList cells;
  for (int i = 0; i < 7; ++i) {
    // The index wraps past Saturday: with first at 1, i = 0 takes name 1 and i = 6 takes name 0.
    cells.push_back(ui::Expanded({.child = ui::Center({.child = ui::Text(names[size_t((i + first) % 7)],
                                                                         {.style = calendarWeekdayStyle(), .maxLines = 1})})}));
  }
  return ui::Row({.children = std::move(cells)});
}

ui::WidgetPtr CalendarMonthGrid::build(ui::BuildContext& context) const {
  const int firstWeekday = calendarFirstWeekdayIndex(context);
  const int days = calendarDaysInMonth(args.calendarSystem, args.year, args.month);
  // Must use the same offset as the month's first day in MonthDays, or dates would stand under the
  // wrong weekday.
  const int leading = calendarLeadingCells(args.calendarSystem, args.year, args.month, firstWeekday, args.hijriOffset);
  // Held by the cells' labels, which are made after the build.
  const std::shared_ptr<const AppLocalizations> texts = ui::Localizations::sharedOf<const AppLocalizations>(context);
  if (!texts) (void)calendarTexts(context);  // none above: its error
  const MonthDays monthDays(args);
  ui::WidgetList rows;
  rows.push_back(ui::SizedBox(
      {.height = calendarDayCircleSize(),
       .child = ui::Align({.alignment = ui::AlignmentDirectional::centerStart(),
                           .child = ui::Text(args.label, {.style = ui::TextStyle{.color = kWhite,
                                                                                 .fontSize = rp(16),
                                                                                 .fontWeight = ui::FontWeight::w600,
                                                                                 .fontFamily = "Poppins"},
                                                          .maxLines = 1})})}));
  // Always six rows, whatever the month needs; neighbouring months' days are never shown.
  for (int r = 0; r < 6; ++r) {
    ui::WidgetList cells;
    for (int c = 0; c < 7; ++c) {
      // With 4 leading blanks the top row starts at -3 and its fifth cell is day 1; day 30 lands
      // in row 4, column 5. At most 6 blanks and 31 days fill 37 of the 42 cells, so six rows are
      // enough.
      const int n = r * 7 + c - leading + 1;
      // Places outside the month still get a widget, which holds the other days in their columns.
      cells.push_back(n < 1 || n > days ? ui::WidgetPtr(ui::Spacer()) : ui::WidgetPtr(ui::Expanded({.child = dayCell(context, args, monthDays, texts, n)})));
    }
    rows.push_back(ui::SizedBox({.height = calendarRowHeight(), .child = ui::Row({.children = std::move(cells)})}));
  }
  return ui::SizedBox({.height = calendarMonthBlockHeight(), .child = ui::Column({.children = std::move(rows)})});
}

}  // namespace tessarin
