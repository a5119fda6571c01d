#pragma once
// The calendar sheet's vertically scrolling months, one grid per month, coming to rest with
// exactly one month's weeks in the panel; the snapping behaviour it and the month picker share.

#include <functional>
#include <memory>

#include "tessarin/components/calendar/calendar_month_grid.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_position.h"

namespace tessarin {

// Settles on whole items: a slow release on the nearest, a fling at most on the next one in
// its direction; the offset never passes the minimum or the maximum.
class CalendarSnapPhysics : public ui::ScrollPhysicsOf<CalendarSnapPhysics> {
 public:
  CalendarSnapPhysics(double itemExtent, double leadingOffset, double minOffset, double maxOffset,
                      ui::ScrollPhysicsPtr parent = nullptr)
      : ScrollPhysicsOf(std::move(parent)),
        itemExtent(itemExtent),
        leadingOffset(leadingOffset),
        minOffset(minOffset),
        maxOffset(maxOffset) {}

  double itemExtent, leadingOffset, minOffset, maxOffset;

  double applyBoundaryConditions(const ui::ScrollMetrics& position, double value) const override;
  ui::SimulationPtr createBallisticSimulation(const ui::ScrollMetrics& position, double velocity) const override;
  double targetPixels(const ui::ScrollMetrics& position, const ui::Tolerance& tolerance, double velocity) const;
};

class CalendarMonthScrollerState;

// The holder's handle on the scroller attached to it (the newest one).
class CalendarMonthScrollController {
 public:
  // Stops a drag or fling in progress on the spot; nothing without a laid-out scroller.
  void cancelActivity();
  CalendarMonthScrollerState* attached() const { return attached_; }

 private:
  friend class CalendarMonthScrollerState;
  CalendarMonthScrollerState* attached_ = nullptr;
};

class CalendarMonthScroller : public ui::StatefulWidget {
 public:
  struct Args {
    CalendarSystem calendarSystem = CalendarSystem::gregorian;
    CalendarMonthRef initialMonth, firstMonth, lastMonth;
    core::DateTime firstDate, lastDate;
    core::DateTime selectedDate, today;
    int64_t hijriOffset = 0;
    IslamicEventsService* eventsService = nullptr;
    std::function<void(const core::DateTime&)> onDaySelected{};
    std::function<void(const CalendarMonthRef&)> onVisibleMonthChanged{};
    CalendarMonthScrollController* controller = nullptr;
    ui::Key key{};
  };
  explicit CalendarMonthScroller(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class CalendarMonthScrollerState final : public ui::State<CalendarMonthScroller> {
 public:
  void initState() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  double offsetForIndex(int i) const;
  int currentIndex() const;
  CalendarMonthRef monthAt(int i) const { return firstMonth_.step(i); }
  const CalendarMonthRef& visibleMonth() const { return visibleMonth_; }
  int itemCount() const { return itemCount_; }
  ui::ScrollController& scrollController() { return *scroll_; }
  const CalendarSnapPhysics& physics() const { return *physics_; }
  void cancelActivity();

 private:
  void onScroll();
  std::string labelFor(ui::BuildContext& context, const CalendarMonthRef& month) const;

  CalendarMonthRef firstMonth_, visibleMonth_;
  int itemCount_ = 1, initialIndex_ = 0;
  std::unique_ptr<ui::ScrollController> scroll_;
  std::shared_ptr<const CalendarSnapPhysics> physics_;
  runtime::ChangeNotifier::ListenerId listener_ = 0;
};

}  // namespace tessarin
