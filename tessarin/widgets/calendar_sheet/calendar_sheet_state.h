#pragma once
// The calendar sheet's state, shared by its three source files: the sheet's life and clock
// checks (calendar_sheet.cpp), the card with its header, panel and day section
// (calendar_sheet_card.cpp), the tabs and the bottom bar (calendar_sheet_controls.cpp).
//
// Panel ownership: every view made for the panel is given `panelOwner_` at its making, and every
// callback from it first asks ownsPanel with that value, so a panel that has been replaced (one
// still fading out, a scroll that ends late) changes nothing.

#include <memory>
#include <optional>

#include "runtime/timer.h"
#include "tessarin/components/calendar/calendar_month_grid.h"
#include "tessarin/components/calendar/calendar_month_scroller.h"
#include "tessarin/services/islamic_events/islamic_events_service.h"
#include "tessarin/widgets/calendar_sheet/calendar_sheet.h"
#include "tessarin/widgets/lifecycle_event_handler.h"

namespace ui {
class Route;
}

namespace tessarin {

class CalendarSheetState final : public ui::State<CalendarSheet> {
 public:
  void initState() override;
  void didChangeDependencies() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  // What tests and the host read.
  CalendarSheetTab tab() const { return tab_; }
  CalendarZoom zoom() const { return zoom_; }
  const core::DateTime& selected() const { return selected_; }
  const core::DateTime& appliedSelected() const { return appliedSelected_; }
  const CalendarMonthRef& visibleMonth() const { return visibleMonth_; }
  const core::DateTime& currentInstant() const { return currentInstant_; }
  int panelOwner() const { return panelOwner_; }
  // The host's views open on a tab and zoom.
  void showForView(CalendarSheetTab tab, CalendarZoom zoom, int64_t offset);

  static core::DateTime dateOnly(const core::DateTime& date);

 private:
  // Life, clock and ownership.
  core::DateTime now() const;
  bool civilClockChanged(const core::DateTime& now) const;
  void scheduleSessionClockCheck();
  runtime::Future<void> refreshOrEndStaleSession();
  void closeSheet();
  core::DateTime clampDate(const core::DateTime& date) const;
  bool isInRange(const core::DateTime& date) const;
  bool ownsPanel(int owner, std::optional<CalendarZoom> zoom = std::nullopt) const;
  void replacePanelOwner(const std::function<void()>& change);
  void relinquishPanelOwner();
  int64_t hijriOffset(ui::BuildContext& context) const;

  // The card: header, zoom, panel, month navigation, day section.
  ui::WidgetPtr buildTabContent(ui::BuildContext& context, int64_t offset, int owner);
  ui::WidgetPtr buildMonthHeader(ui::BuildContext& context, bool isHijri, int64_t offset, int owner);
  ui::WidgetPtr buildPanelBody(ui::BuildContext& context, bool isHijri, int64_t offset, int owner);
  ui::WidgetPtr buildDaySection(ui::BuildContext& context, int64_t offset, bool scrollable);
  CalendarMonthRef monthOfSelection(CalendarSheetTab tab, int64_t offset) const;
  void toggleZoom(CalendarZoom zoom, int64_t offset, int owner);
  CalendarMonthRef monthForDate(const core::DateTime& date, CalendarSystem system, int64_t offset) const;
  CalendarMonthRef firstMonth(CalendarSystem system, int64_t offset) const;
  CalendarMonthRef lastMonth(CalendarSystem system, int64_t offset) const;
  CalendarMonthRef clampMonth(const CalendarMonthRef& month, CalendarSystem system, int64_t offset) const;
  core::DateTime firstDayOf(const CalendarMonthRef& month, CalendarSystem system, int64_t offset) const;
  core::DateTime selectionForMonth(const CalendarMonthRef& month, CalendarSystem system, int64_t offset) const;
  void jumpToMonth(CalendarMonthRef month, int64_t offset, CalendarZoom zoom, std::optional<CalendarSystem> select);
  void selectDay(const core::DateTime& date, int owner);
  void onMonthReported(const CalendarMonthRef& month, int owner, CalendarSystem system, int64_t offset);
  void onMonthScrollEnded(int owner);
  CalendarSystem tabSystem() const { return tab_ == CalendarSheetTab::hijri ? CalendarSystem::hijri : CalendarSystem::gregorian; }

  // The tabs and the bottom bar.
  ui::WidgetPtr buildEventsTab(ui::BuildContext& context, int64_t offset, int owner);
  ui::WidgetPtr buildTabs(ui::BuildContext& context, int64_t offset);
  ui::WidgetPtr buildTabPill(ui::BuildContext& context, CalendarSheetTab tab, int64_t offset);
  ui::WidgetPtr buildBottomBar(ui::BuildContext& context, int64_t offset);
  ui::WidgetPtr buildTodayButton(ui::BuildContext& context, int64_t offset);
  void goToToday(int64_t offset);
  void switchTab(CalendarSheetTab tab, int64_t offset);
  void openEvent(const IslamicEventPtr& event, int64_t offset, int owner);
  void openHijriAdjustSettings();
  void report(const core::DateTime& day);

  IslamicEventsService* events() const { return widget().args.events.get(); }

  CalendarSheetTab tab_ = CalendarSheetTab::gregorian;
  CalendarZoom zoom_ = CalendarZoom::days;
  core::DateTime selected_, appliedSelected_, currentInstant_, today_, firstDate_, lastDate_;
  int64_t openingOffsetSeconds_ = 0;
  CalendarMonthRef visibleMonth_;
  runtime::Timer sessionTimer_;
  int sessionCheck_ = 0;
  CalendarMonthScrollController monthScrollController_;
  int panelOwner_ = 0;
  std::optional<int> pendingSelectionOwner_;
  int scrollerEpoch_ = 0;
  double daysPanelHeight_ = 0;
  ui::Route* route_ = nullptr;
  int routeGeneration_ = 0;
  bool open_ = true;
  std::unique_ptr<LifecycleEventHandler> lifecycle_;
};

}  // namespace tessarin
