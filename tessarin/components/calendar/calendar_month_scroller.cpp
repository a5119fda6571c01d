/*
 * Converts between scroll offsets and months. initState fixes the month range and derives the
 * opening offset and the snap physics from the same offsetForIndex, so opening and resting
 * positions agree. Scroll notifications run onScroll, which tells the holder when another month
 * becomes the nearest, while the list builds its grids from the widget's current arguments. The
 * holder's controller points at this state until dispose or until a newer scroller attaches.
 */
#include "tessarin/components/calendar/calendar_month_scroller.h"

#include <algorithm>
#include <cmath>

#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {

// The result is the part of the move to refuse, 0 letting it all through. With minOffset 34, a
// move from 100 to 20 gives -14 and ends at 34, while one from 34 to 20 is refused whole. Moves
// that cross neither bound go to the base class.
double CalendarSnapPhysics::applyBoundaryConditions(const ui::ScrollMetrics& position, double value) const {
  const double px = position.pixels();
  if (value < px && px <= minOffset) return value - px;
  if (maxOffset <= px && px < value) return value - px;
  if (value < minOffset && minOffset < px) return value - minOffset;
  if (px < maxOffset && maxOffset < value) return value - maxOffset;
  return ScrollPhysics::applyBoundaryConditions(position, value);
}

double CalendarSnapPhysics::targetPixels(const ui::ScrollMetrics& position, const ui::Tolerance& tolerance,
                                         double velocity) const {
  double page = (position.pixels() - leadingOffset) / itemExtent;
  if (velocity < -tolerance.velocity) {
    page -= 0.5;
  } else if (velocity > tolerance.velocity) {
    page += 0.5;
  }
  return std::clamp(std::round(page) * itemExtent + leadingOffset, minOffset, maxOffset);
}

ui::SimulationPtr CalendarSnapPhysics::createBallisticSimulation(const ui::ScrollMetrics& position,
                                                                 double velocity) const {
  const ui::Tolerance tolerance = toleranceFor(position);
  const double px = position.pixels();
  if (px < minOffset || px > maxOffset) {
    return std::make_shared<ui::ScrollSpringSimulation>(spring(), px, std::clamp(px, minOffset, maxOffset), velocity,
                                                        tolerance);
  }
  // At an edge with no speed, or speed pointing outwards, there is nowhere to go, so no simulation
  // starts.
  if ((velocity <= 0 && px <= minOffset) || (velocity >= 0 && px >= maxOffset)) return nullptr;
  const double target = targetPixels(position, tolerance, velocity);
  if (target == px) return nullptr;
  return std::make_shared<ui::ScrollSpringSimulation>(spring(), px, target, velocity, tolerance);
}

void CalendarMonthScrollController::cancelActivity() {
  if (attached_) attached_->cancelActivity();
}

std::unique_ptr<ui::StateBase> CalendarMonthScroller::createState() const {
  return std::make_unique<CalendarMonthScrollerState>();
}

void CalendarMonthScrollerState::initState() {
  const auto& a = widget().args;
  firstMonth_ = a.firstMonth;
  // Both end months count: January 2026 to December 2027 is 23 months apart, 24 items. A reversed
  // range still yields one item, which keeps the clamp below valid.
  itemCount_ = std::max(1, a.firstMonth.monthsUntil(a.lastMonth) + 1);
  initialIndex_ = std::clamp(a.firstMonth.monthsUntil(a.initialMonth), 0, itemCount_ - 1);
  // Kept unclamped: when the initial month lies outside the range, the first scroll notification
  // finds a different month and reports the one really shown.
  visibleMonth_ = a.initialMonth;
  scroll_ = std::make_unique<ui::ScrollController>(offsetForIndex(initialIndex_));
  physics_ = std::make_shared<CalendarSnapPhysics>(calendarMonthBlockHeight(), calendarDayCircleSize(), offsetForIndex(0),
                                                   offsetForIndex(itemCount_ - 1));
  listener_ = scroll_->addListener([this] { onScroll(); });
  if (a.controller) a.controller->attached_ = this;
}

void CalendarMonthScrollerState::dispose() {
  // A newer scroller attached meanwhile stays attached.
  if (auto* c = widget().args.controller; c && c->attached_ == this) c->attached_ = nullptr;
  scroll_->removeListener(listener_);
  scroll_->dispose();
}

double CalendarMonthScrollerState::offsetForIndex(int i) const {
  // The extra circle size scrolls a month's label row out above the panel. With a block of 334 and
  // a circle of 34, index 2 rests at 702.
  return i * calendarMonthBlockHeight() + calendarDayCircleSize();
}

int CalendarMonthScrollerState::currentIndex() const {
  // Before the list is attached there is no offset to read, so the opening one stands in.
  const double offset = scroll_->hasClients() ? scroll_->offset() : offsetForIndex(initialIndex_);
  return int(std::lround((offset - calendarDayCircleSize()) / calendarMonthBlockHeight()));
}

void CalendarMonthScrollerState::onScroll() {
  if (!scroll_->hasClients()) return;
  const CalendarMonthRef m = monthAt(std::clamp(currentIndex(), 0, itemCount_ - 1));
  if (m == visibleMonth_) return;
  // Stored before the callback, so visibleMonth() already gives the new month there, and further
  // notifications within the same month stay silent.
  visibleMonth_ = m;
  ZandrelHaptics::light(context());
  if (widget().args.onVisibleMonthChanged) widget().args.onVisibleMonthChanged(m);
}

void CalendarMonthScrollerState::cancelActivity() {
  // Ends a drag or fling where it is; the list does not snap afterwards.
  if (!scroll_->hasClients()) return;
  for (auto* p : scroll_->positions()) {
    if (p->hasPixels()) p->goIdle();
  }
}

std::string CalendarMonthScrollerState::labelFor(ui::BuildContext& context, const CalendarMonthRef& m) const {
  if (widget().args.calendarSystem == CalendarSystem::hijri) {
    // Only a year's first month carries the year in its label, in either calendar.
    return m.month == 1 ? hijriMonthYearText(context, m.year, m.month) : hijriMonthName(context, m.month);
  }
  const core::DateTime first = core::DateTime::local(m.year, m.month, 1);
  return m.month == 1 ? gregorianMonthYearText(context, first) : gregorianMonthName(context, first);
}

ui::WidgetPtr CalendarMonthScrollerState::build(ui::BuildContext&) {
  return ui::ListView(
      {.controller = scroll_.get(),
       .physics = physics_,
       .itemExtent = physics_->itemExtent,
       .itemBuilder = [this](ui::BuildContext& context, int i) -> ui::WidgetPtr {
         const auto& a = widget().args;
         const CalendarMonthRef m = monthAt(i);
         return CalendarMonthGrid({.calendarSystem = a.calendarSystem,
                                   .firstDate = a.firstDate,
                                   .lastDate = a.lastDate,
                                   .year = m.year,
                                   .month = m.month,
                                   .selectedDate = a.selectedDate,
                                   .today = a.today,
                                   .hijriOffset = a.hijriOffset,
                                   .eventsService = a.eventsService,
                                   .onDaySelected = a.onDaySelected,
                                   .label = labelFor(context, m)});
       },
       .itemCount = itemCount_});
}

}  // namespace tessarin
