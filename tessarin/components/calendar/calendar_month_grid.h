#pragma once
// One month of the calendar sheet as a grid of day cells, in the Gregorian or the Hijri
// calendar; the month value and the sizes the sheet, the month scroller and the period pickers
// share. Sizes are design values at the 852-point screen height, scaled when read.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/date_time.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;
class IslamicEventsService;

enum class CalendarSystem { gregorian, hijri };
std::string toString(CalendarSystem system);

// A month of one calendar system; the holder knows which.
struct CalendarMonthRef {
  int year = 0, month = 1;

  int64_t ordinal() const { return int64_t(year) * 12 + month - 1; }
  int compareTo(const CalendarMonthRef& other) const;
  int monthsUntil(const CalendarMonthRef& other) const { return int(other.ordinal() - ordinal()); }
  CalendarMonthRef step(int n) const;
  bool operator==(const CalendarMonthRef&) const = default;
};

struct CalendarMonthRefHash {
  size_t operator()(const CalendarMonthRef& m) const { return std::hash<int64_t>()(m.ordinal()); }
};

double calendarDayCircleSize();
double calendarRowHeight();
double calendarMonthBlockHeight();
const ui::TextStyle& calendarWeekdayStyle();

// The locale's first day of the week, 0 = Sunday ... 6 = Saturday.
int calendarFirstWeekdayIndex(ui::BuildContext& context);

// The Gregorian date of a month's first day: a Hijri month starts `hijriOffset` days earlier,
// since the date D shows the Hijri date of D + offset.
core::DateTime calendarMonthFirstDay(CalendarSystem system, int year, int month, int64_t hijriOffset);
int calendarDaysInMonth(CalendarSystem system, int year, int month);
// Empty cells before day 1.
int calendarLeadingCells(CalendarSystem system, int year, int month, int firstWeekdayIndex, int64_t hijriOffset);
// Week rows the month needs, 4 to 6.
int calendarRowsForMonth(int year, int month, CalendarSystem system, int firstWeekdayIndex, int64_t hijriOffset);

// The width of the narrow weekday name in the first (or the seventh) column.
double calendarWeekdayLabelWidth(ui::BuildContext& context, bool last);

// The full date a cell is read as: the Gregorian date, or the Hijri date "; " the Gregorian one,
// then ", today" and ", has events" where they hold.
std::string calendarDayCellSemanticsLabel(ui::BuildContext& context, CalendarSystem system,
                                          const core::DateTime& date, int64_t hijriOffset, bool today,
                                          bool hasEvents);
std::string calendarDayCellSemanticsLabel(const AppLocalizations& texts, CalendarSystem system,
                                          const core::DateTime& date, int64_t hijriOffset, bool today,
                                          bool hasEvents);

class CalendarWeekdayHeader : public ui::StatelessWidget {
 public:
  explicit CalendarWeekdayHeader(ui::Key key = {}) : StatelessWidget(std::move(key)) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class CalendarMonthGrid : public ui::StatelessWidget {
 public:
  struct Args {
    CalendarSystem calendarSystem = CalendarSystem::gregorian;
    core::DateTime firstDate, lastDate;
    int year = 0, month = 1;
    core::DateTime selectedDate, today;
    int64_t hijriOffset = 0;
    IslamicEventsService* eventsService = nullptr;
    std::function<void(const core::DateTime&)> onDaySelected{};
    std::string label;
    ui::Key key{};
  };
  explicit CalendarMonthGrid(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
