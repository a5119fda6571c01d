#pragma once
// The calendar sheet's events tab: one list around now, the events going on in a today block
// at its centre, past months above it and coming months below, a month heading before each
// month, and a pinned header naming the month at the top edge (a tap scrolls back to today).

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "tessarin/services/islamic_events/islamic_events_service.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/scroll_position.h"

namespace tessarin {

// A row of the list: an event, or a month heading (no event) dated by the first event after it.
struct CalendarEventsRow {
  IslamicEventPtr event;
  core::DateTime date;
};

// Headings before each new month of `events` (in time order); none before the events of
// `openMonth` at the start.
std::vector<CalendarEventsRow> calendarEventsRows(const IslamicEventList& events,
                                                  std::optional<core::DateTime> openMonth);

class CalendarEventsTab : public ui::StatefulWidget {
 public:
  struct Args {
    core::DateTime today;
    int64_t hijriOffset = 0;
    IslamicEventsService* eventsService = nullptr;
    core::DateTime currentInstant;
    std::function<void(const IslamicEventPtr&)> onEventTap{};
    ui::Key key{};
  };
  explicit CalendarEventsTab(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  static double eventRowExtent();  // a card and its gap, 108 design points
};

class CalendarEventsTabState final : public ui::State<CalendarEventsTab> {
 public:
  void initState() override;
  void didUpdateWidget(const CalendarEventsTab& old) override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  // The date of the row at the list's top edge at `offset` (a row's upper edge is its own).
  std::optional<core::DateTime> dateAtTop(double offset) const;
  const std::vector<CalendarEventsRow>& pastRows() const { return pastRows_; }
  const std::vector<CalendarEventsRow>& futureRows() const { return futureRows_; }
  const IslamicEventList& todayEvents() const { return todayEvents_; }
  double todayExtent() const { return todayExtent_; }
  bool monthEmpty() const { return monthEmpty_; }
  ui::ScrollController& scrollController() { return *scroll_; }

 private:
  void rebuildRows();
  void onScroll();
  double rowExtent(const CalendarEventsRow& row) const;
  ui::WidgetPtr row(ui::BuildContext& context, const CalendarEventsRow& row);
  ui::WidgetPtr card(ui::BuildContext& context, const IslamicEventPtr& event);
  ui::WidgetPtr todayBlock(ui::BuildContext& context);
  ui::WidgetPtr pinnedHeader(ui::BuildContext& context);
  int tenseOf(const core::DateTime& date) const;

  std::unique_ptr<ui::ScrollController> scroll_;
  runtime::ChangeNotifier::ListenerId listener_ = 0;
  std::optional<core::DateTime> dateAtTop_;
  core::DateTime currentInstant_;
  IslamicEventList todayEvents_;
  std::vector<CalendarEventsRow> pastRows_, futureRows_;
  double todayExtent_ = 0;
  bool monthEmpty_ = false;
};

}  // namespace tessarin
