#pragma once
// The calendar sheet the prayers screen opens from its date button: Western, Hijri and Events
// tabs, months that zoom out to month and year pickers, the chosen day's events. Every applied
// day is reported at once while the sheet stays open; the sheet lives only as long as the civil
// day and the time zone it was opened in.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class IslamicEventsService;
class PrayerTimeManager;

enum class CalendarSheetTab { gregorian, hijri, events };
enum class CalendarZoom { days, months, years };
std::string toString(CalendarSheetTab tab);
std::string toString(CalendarZoom zoom);

// The device's time-zone name within 500 ms; none on a time-out or an error.
runtime::Future<std::optional<std::string>> readCalendarTimeZoneId();

class CalendarSheet : public ui::StatefulWidget {
 public:
  struct Args {
    core::DateTime initialDate, firstDate, lastDate;
    core::DateTime openedAt;
    // The sheet's current time (a mosque's clock); none or no answer: the device's local time.
    std::function<std::optional<core::DateTime>()> clock{};
    std::optional<std::string> timeZoneId{};
    std::function<void(const core::DateTime&)> onDateSelected{};
    std::shared_ptr<IslamicEventsService> events;
    ui::Key key{};
  };
  explicit CalendarSheet(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Opens the sheet as an ordinary modal bottom sheet; completes when it is closed.
runtime::Future<void> showCalendarSheet(ui::BuildContext& context, CalendarSheet::Args args);

// The night a date begins: its Maghrib to the next date's Fajr, from the manager's times.
std::shared_ptr<IslamicEventsService> calendarEventsFrom(PrayerTimeManager& prayers);

}  // namespace tessarin
