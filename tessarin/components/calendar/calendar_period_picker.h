/*
 * Both pickers are configured by an Args value and hand a choice back through a callback; they
 * never change the highlighted period themselves, so the holder passes a new one in.
 */
#pragma once
// The calendar panel's coarser zooms: the months of a year, a page per year, and the years in
// rows of three.

#include <functional>
#include <memory>

#include "tessarin/components/calendar/calendar_month_grid.h"
#include "tessarin/components/calendar/calendar_month_scroller.h"

namespace tessarin {

class CalendarMonthPicker : public ui::StatefulWidget {
 public:
  struct Args {
    CalendarSystem calendarSystem = CalendarSystem::gregorian;
    // The page to open on, moved to the nearest year in the range if it lies outside.
    int initialYear = 0;
    CalendarMonthRef firstMonth, lastMonth;
    int highlightedYear = 0, highlightedMonth = 1;
    // Height of one year's page, shared equally by its four rows; it must be positive for year
    // changes to be reported.
    double pageExtent = 0;
    std::function<void(int year, int month)> onMonthSelected{};
    std::function<void(int year)> onVisibleYearChanged{};
    ui::Key key{};
  };
  explicit CalendarMonthPicker(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class CalendarYearPicker : public ui::StatefulWidget {
 public:
  struct Args {
    int highlightedYear = 0, firstYear = 0, lastYear = 0;
    double rowExtent = 0;
    std::function<void(int year)> onYearSelected{};
    ui::Key key{};
  };
  explicit CalendarYearPicker(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
