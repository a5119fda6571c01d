#pragma once
// The toolkit's calendar date view: a month of days under the locale's narrow weekday names
// (from its first weekday), paged month by month with the arrows or a swipe, and a year chooser
// behind the month title; limited to a range of days. Each day is a button read as its number and
// full date; the selected one is marked selected, days outside the range are disabled.
//
// Dates are local midnights; only their year, month and day count.

#include <functional>
#include <optional>

#include "core/date_time.h"
#include "platform/intl.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace ui {

struct CalendarDatePickerStyle {
  Color foreground{0xFF1C1B1F};          // day numbers, the title, the arrows
  Color weekdayForeground{0x99000000};   // the weekday row
  Color selectedBackground{0xFF6750A4};  // the selected day's disc, the selected year's chip
  Color selectedForeground{0xFFFFFFFF};
  Color todayForeground{0xFF6750A4};     // today's number and ring
  double disabledOpacity = 0.38;
  std::optional<std::string> fontFamily{};
};

enum class CalendarDatePickerMode { day, year };

// A calendar's day, month or year cell: the whole box is the tap target and one button node
// for screen readers (its inner nodes excluded). Not enabled: dimmed, taps ignored.
struct CalendarCellButtonArgs {
  std::string label{};
  // Made when the semantics are read, in place of `label` (a full date costs a formatting).
  std::function<std::string()> lazyLabel{};
  std::optional<bool> selected{};
  bool enabled = true;
  double disabledOpacity = 0.38;
  std::function<void()> onTap{};
  WidgetPtr child{};
};
WidgetPtr CalendarCellButton(CalendarCellButtonArgs a);

class CalendarDatePicker : public StatefulWidget {
 public:
  struct Args {
    core::DateTime initialDate{};
    core::DateTime firstDate{};
    core::DateTime lastDate{};
    // Today (ringed); the device's today when unset.
    std::optional<core::DateTime> currentDate{};
    std::function<void(core::DateTime)> onDateChanged{};
    std::function<void(core::DateTime)> onDisplayedMonthChanged{};
    CalendarDatePickerMode initialCalendarMode = CalendarDatePickerMode::day;
    // The digits numbers are written in (the locale comes from the view's Localizations).
    platform::Digits digits = platform::Digits::latin;
    CalendarDatePickerStyle style{};
    Key key{};
  };
  explicit CalendarDatePicker(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;

  static constexpr double kHeaderHeight = 52;
  static constexpr double kRowHeight = 42;
  // The header, the weekday row and six weeks.
  static constexpr double kHeight = kHeaderHeight + 7 * kRowHeight;
};

}  // namespace ui
