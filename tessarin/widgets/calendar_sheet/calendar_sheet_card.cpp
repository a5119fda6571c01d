// The calendar card of the Western and Hijri tabs: the month header and its zoom taps, the
// panel (months, the month picker or the year picker), how a month is reached and which day is
// selected there, and the selected day's events.

#include <algorithm>
#include <cmath>

#include "tessarin/components/calendar/calendar_period_picker.h"
#include "tessarin/components/calendar_events/event_card.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/services/islamic_events/islamic_event_labels.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/widgets/calendar_sheet/calendar_sheet_state.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/animation/curves.h"
#include "ui/rendering/render_object.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/notification.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

// A head and a body, one under the other, the body at least as tall as what the head leaves of
// `minHeight` (the viewport), however much taller its content makes it.
class RenderFillRemaining final : public ui::ContainerRenderBox {
 public:
  explicit RenderFillRemaining(double minHeight) : minHeight_(minHeight) {}
  void setMinHeight(double h) {
    // Setting the same height returns early, so a rebuild that changes nothing does not cause
    // another layout.
    if (h == minHeight_) return;
    minHeight_ = h;
    markNeedsLayout();
  }

 protected:
  // Stacks the children from the top and gives only the last one a minimum height. With minHeight_
  // 600 and a head of 380, the body gets at least 220. A body of 300 makes the whole 680 tall, and
  // the list around it scrolls.
  void performLayout() override {
    const ui::BoxConstraints& c = constraints();
    double y = 0, width = c.minWidth;
    for (size_t i = 0; i < children_.size(); ++i) {
      auto* child = children_[i];
      // An unbounded viewport gives a remainder of 0, because an infinite minimum height could not
      // be laid out. A head taller than the viewport also gives 0 rather than a negative minimum.
      const double rest = std::isfinite(minHeight_) ? std::max(0.0, minHeight_ - y) : 0.0;
      const double least = i + 1 == children_.size() ? rest : 0.0;
      // The height has no upper limit, so long content grows past the viewport. The child's size
      // is read right after this call, so its offset and the running y depend on this order.
      child->layout({c.minWidth, c.maxWidth, least, ui::kInfinity}, true);
      child->parentData().offset = {0, y};
      y += child->size().height;
      width = std::max(width, child->size().width);
    }
    setSize(c.constrain({width, y}));
  }

 private:
  double minHeight_;
};

class FillRemaining final : public ui::MultiChildRenderObjectWidget {
 public:
  // The order of the two children matters: the render object stacks them in list order and hands
  // the remaining height to the last one, so the body must stay second.
  FillRemaining(double minHeight, ui::WidgetPtr head, ui::WidgetPtr body)
      : MultiChildRenderObjectWidget({std::move(head), std::move(body)}), minHeight(minHeight) {}
  double minHeight;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override {
    return std::make_unique<RenderFillRemaining>(minHeight);
  }
  void updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const override {
    static_cast<RenderFillRemaining&>(ro).setMinHeight(minHeight);
  }
};

}  // namespace

namespace {

constexpr ui::Color kWhite{0xFFFFFFFF};
constexpr ui::Color kMuted{0x73FFFFFF};  // white at 45 %
constexpr ui::Color kNoteGrey{0xFF8493A4};

double sheetCardSize(double v) { return Dimensions::dynamicSizeOf(v); }

ui::TextStyle poppins(double size, ui::FontWeight weight, ui::Color colour) {
  return ui::TextStyle{.color = colour, .fontSize = sheetCardSize(size), .fontWeight = weight, .fontFamily = "Poppins"};
}

// Label and tap sit on one semantics node and the child's own semantics are left out, so a heading
// made of several texts is announced as a single button. The opaque hit test makes the gaps
// between those texts respond too. onTap is used twice, so it must be copied, not moved, into the
// first use.
ui::WidgetPtr tapTarget(std::string label, std::function<void()> onTap, ui::WidgetPtr child) {
  return ui::Semantics({.label = std::move(label),
                        .button = true,
                        .onTap = onTap,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector({.onTap = onTap, .behavior = ui::HitTestBehavior::opaque, .child = child})});
}

}  // namespace

// The offset counts only for Hijri months; the Western branch ignores it. The same date can
// therefore fall in another Hijri month when the offset changes, and months may only be compared
// when they were made with the same system and offset.
CalendarMonthRef CalendarSheetState::monthForDate(const core::DateTime& date, CalendarSystem system, int64_t offset) const {
  if (system == CalendarSystem::hijri) {
    const auto h = hijriFor(date, offset);
    return {h.year, h.month};
  }
  return {int(date.year()), date.month()};
}

CalendarMonthRef CalendarSheetState::firstMonth(CalendarSystem system, int64_t offset) const {
  return monthForDate(firstDate_, system, offset);
}
CalendarMonthRef CalendarSheetState::lastMonth(CalendarSystem system, int64_t offset) const {
  return monthForDate(lastDate_, system, offset);
}

// The limits are worked out again from firstDate_ and lastDate_ on each call, so the Hijri limits
// move with the offset. If lastDate_ is 10 June 2026, November 2026 becomes June 2026, while June
// itself is kept even though only part of it is in range.
CalendarMonthRef CalendarSheetState::clampMonth(const CalendarMonthRef& month, CalendarSystem system, int64_t offset) const {
  const CalendarMonthRef first = firstMonth(system, offset), last = lastMonth(system, offset);
  if (month.compareTo(first) < 0) return first;
  if (month.compareTo(last) > 0) return last;
  return month;
}

core::DateTime CalendarSheetState::firstDayOf(const CalendarMonthRef& month, CalendarSystem system, int64_t offset) const {
  // The Hijri 1st moved back by the offset that hijriFor adds.
  return calendarMonthFirstDay(system, month.year, month.month, offset);
}

// The 1st of a month at the edge of the range can lie outside it, hence the clamp. With firstDate_
// on 15 March 2024, choosing March 2024 selects the 15th and not the 1st.
core::DateTime CalendarSheetState::selectionForMonth(const CalendarMonthRef& month, CalendarSystem system,
                                                     int64_t offset) const {
  return clampDate(firstDayOf(month, system, offset));
}

// Only the Hijri tab counts in Hijri months; any other tab value is treated as Western.
CalendarMonthRef CalendarSheetState::monthOfSelection(CalendarSheetTab tab, int64_t offset) const {
  return monthForDate(selected_, tab == CalendarSheetTab::hijri ? CalendarSystem::hijri : CalendarSystem::gregorian, offset);
}

// Tapping the heading of the zoom already open goes back to the days; the other heading switches
// straight to its picker. From the days, the year heading opens the years, the month heading then
// opens the months, and a second tap on it returns to the days. The owner is the one the tapped
// header was built with, so a tap that arrives after the panel has changed hands is dropped.
void CalendarSheetState::toggleZoom(CalendarZoom zoom, int64_t offset, int owner) {
  if (!ownsPanel(owner)) return;
  ZandrelHaptics::light(context());
  const CalendarZoom target = zoom == zoom_ ? CalendarZoom::days : zoom;
  // Filled inside the state change but reported after it, so the listener is called when
  // selection, month and zoom already agree. It stays empty when no new day was chosen, and then
  // nothing is reported.
  std::optional<core::DateTime> s;
  replacePanelOwner([&] {
    if (target == CalendarZoom::days && zoom_ != CalendarZoom::days) {
      // Back to the days: a month reached in the pickers selects its first day.
      if (!(monthOfSelection(tab_, offset) == visibleMonth_)) {
        // Paging years in the month picker moves visibleMonth_ but not selected_. With 14 May 2025
        // selected and the picker paged to 2026, closing it through the heading selects and
        // reports 1 May 2026. Had the month stayed May 2025, the 14th would remain selected.
        s = selectionForMonth(visibleMonth_, tabSystem(), offset);
        selected_ = appliedSelected_ = *s;
        // The epoch is part of the scroller's key, so raising it replaces the scroller with a new
        // one built from visibleMonth_ instead of keeping the old scroll position.
        ++scrollerEpoch_;
      }
    }
    zoom_ = target;
  });
  if (s) report(*s);
}

// With `select` given, the month's first day in that system is selected, applied and reported.
// Without it, only the visible month and the zoom change, as when a year is picked and a month is
// still to be chosen. Ownership is not checked here, so a panel callback has to check it before
// calling.
void CalendarSheetState::jumpToMonth(CalendarMonthRef month, int64_t offset, CalendarZoom zoom,
                                     std::optional<CalendarSystem> select) {
  ZandrelHaptics::medium(context());
  const CalendarSystem system = select.value_or(tabSystem());
  // The clamp must come before the selection is derived. Picking 2026 while November is visible,
  // with a range ending in June 2026, lands on June 2026.
  month = clampMonth(month, system, offset);
  std::optional<core::DateTime> s;
  if (select) s = selectionForMonth(month, system, offset);
  replacePanelOwner([&] {
    visibleMonth_ = month;
    ++scrollerEpoch_;
    zoom_ = zoom;
    if (s) selected_ = appliedSelected_ = *s;
  });
  if (s) report(*s);
}

// Days outside the range are ignored, as are taps from a panel that no longer owns the days zoom.
// The time of day is dropped, so the stored and reported value is a plain date. Unlike a day
// reached by scrolling, a tapped day is applied at once.
void CalendarSheetState::selectDay(const core::DateTime& date, int owner) {
  if (!ownsPanel(owner, CalendarZoom::days) || !isInRange(date)) return;
  ZandrelHaptics::light(context());
  const core::DateTime d = dateOnly(date);
  setState([&] {
    // The pending mark is cleared before the scroll is cancelled below. If cancelling raises a
    // scroll-end notification, onMonthScrollEnded finds nothing pending and does not report a
    // second time. In the opposite order, the first day of the scrolled month could be reported
    // before the tapped day.
    pendingSelectionOwner_.reset();
    selected_ = appliedSelected_ = d;
  });
  monthScrollController_.cancelActivity();
  report(d);
}

// Follows the month while the scroller is still moving. selected_ changes at once so that heading
// and events keep up, but appliedSelected_ stays and nothing is reported until the scroll ends.
// With 14 May applied, reaching June shows 1 June as pending; scrolling back to May shows the 14th
// again and clears the mark, so that trip reports nothing.
void CalendarSheetState::onMonthReported(const CalendarMonthRef& m, int owner, CalendarSystem system, int64_t offset) {
  if (!ownsPanel(owner, CalendarZoom::days)) return;
  setState([&] {
    visibleMonth_ = m;
    // Back in the applied day's month: that day again; elsewhere the month's first day.
    const core::DateTime s =
        monthForDate(appliedSelected_, system, offset) == m ? appliedSelected_ : selectionForMonth(m, system, offset);
    if (!(s == selected_)) selected_ = s;
    if (s == appliedSelected_) {
      pendingSelectionOwner_.reset();
    } else {
      // The mark stores the owner rather than a flag, so a scroll end that belongs to another
      // panel cannot apply this selection.
      pendingSelectionOwner_ = owner;
    }
  });
}

// Completes what onMonthReported began. An empty pendingSelectionOwner_ differs from any owner, so
// a scroll that ends without a new month, or after a day was tapped, returns here without a
// report.
void CalendarSheetState::onMonthScrollEnded(int owner) {
  if (!ownsPanel(owner, CalendarZoom::days) || pendingSelectionOwner_ != owner) return;
  appliedSelected_ = selected_;
  pendingSelectionOwner_.reset();
  report(selected_);
}

// The day and the other calendar's date come from selected_, the large month and year from
// visibleMonth_. In the days zoom the month handlers move both together; in the pickers
// visibleMonth_ can run ahead, which is why the day is shown only in the days zoom.
ui::WidgetPtr CalendarSheetState::buildMonthHeader(ui::BuildContext& context, bool isHijri, int64_t offset, int owner) {
  const AppLocalizations& l10n = calendarTexts(context);
  const bool days = zoom_ == CalendarZoom::days;
  // Row 1: the other calendar's date of the selected day (its height kept in the pickers).
  const std::string otherDate =
      isHijri ? gregorianDayMonthText(l10n, selected_) : hijriDateText(l10n, selected_, offset, false);
  const std::string otherYear = isHijri ? localizedCalendarYear(l10n, selected_.year())
                                        : localizedCalendarYear(l10n, hijriFor(selected_, offset).year);
  const ui::TextStyle small = poppins(13, ui::FontWeight::w400, kMuted);
  ui::WidgetPtr yearText = ui::Text(otherYear, {.style = small, .maxLines = 1});
  // In the pickers, one line of the same text style is still laid out at opacity 0, so the
  // headings below do not jump. It is also kept from screen readers, since the date it belongs to
  // is not on view.
  ui::WidgetPtr row1 =
      days ? ui::WidgetPtr(ui::Row({.children = {ui::Expanded({.child = ui::Text(otherDate, {.style = small,
                                                                                            .overflow = ui::TextOverflow::ellipsis,
                                                                                            .maxLines = 1,
                                                                                            .key = ui::Key("calendar-other-date")})}),
                                                 yearText}}))
           : ui::WidgetPtr(ui::ExcludeSemantics({.child = ui::Opacity({.opacity = 0, .child = yearText})}));

  // Row 2: the day and month heading (to the months zoom) and the year heading (to the years).
  const std::string dayText =
      localizedCalendarDecimal(l10n, isHijri ? hijriFor(selected_, offset).day : int64_t(selected_.day()));
  const std::string monthName = isHijri ? hijriMonthName(l10n, visibleMonth_.month)
                                        : gregorianMonthName(l10n, core::DateTime::local(visibleMonth_.year, visibleMonth_.month, 1));
  // This label is for the semantics node only. Its order of day and month comes from the
  // translation, whereas the visible heading is a row with the day first. In the pickers it names
  // the month alone.
  const std::string monthLabel = !days ? monthName
                                 : isHijri ? l10n.calendarHijriDayMonth(dayText, monthName)
                                           : l10n.calendarGregorianDayMonth(dayText, monthName);
  const ui::TextStyle big = poppins(24, ui::FontWeight::w600, kWhite);
  ui::WidgetList heading;
  if (days) {
    heading.push_back(ui::Text(dayText, {.style = big, .maxLines = 1, .key = ui::Key("calendar-heading-day")}));
    heading.push_back(ui::SizedBox({.width = sheetCardSize(8)}));
  }
  // Flexible lets a long month name shrink to an ellipsis while the day number before it keeps its
  // full width.
  heading.push_back(ui::Flexible({.child = ui::Text(monthName, {.style = big,
                                                                .overflow = ui::TextOverflow::ellipsis,
                                                                .maxLines = 1,
                                                                .key = ui::Key("calendar-month-heading")})}));
  const std::string yearHeading = localizedCalendarYear(l10n, visibleMonth_.year);
  // The year sits outside the Expanded part, so it takes its own width first and the day and month
  // share what is left. The expanded tap target also covers the empty space after the month name.
  ui::WidgetPtr row2 = ui::Row(
      {.children = {ui::Expanded({.child = tapTarget(monthLabel, [this, offset, owner] { toggleZoom(CalendarZoom::months, offset, owner); },
                                                     ui::Row({.children = std::move(heading),
                                                              .crossAxisAlignment = ui::CrossAxisAlignment::baseline}))}),
                    tapTarget(yearHeading, [this, offset, owner] { toggleZoom(CalendarZoom::years, offset, owner); },
                              ui::Text(yearHeading, {.style = poppins(24, ui::FontWeight::w600, kMuted),
                                                     .textAlign = ui::TextAlign::end,
                                                     .maxLines = 1,
                                                     .key = ui::Key("calendar-year-heading")}))},
       .crossAxisAlignment = ui::CrossAxisAlignment::baseline});
  return ui::Column({.children = {row1, row2}, .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

ui::WidgetPtr CalendarSheetState::buildPanelBody(ui::BuildContext& context, bool isHijri, int64_t offset, int owner) {
  const CalendarSystem system = isHijri ? CalendarSystem::hijri : CalendarSystem::gregorian;
  const CalendarMonthRef first = firstMonth(system, offset), last = lastMonth(system, offset);
  // The number of week rows depends on the month, the calendar, the first weekday of the locale
  // and, for Hijri months, the offset, so this height can change with each month scrolled to.
  const double h = calendarRowHeight() *
                   calendarRowsForMonth(visibleMonth_.year, visibleMonth_.month, system, calendarFirstWeekdayIndex(context), offset);
  // Only the days zoom stores its height. The pickers reuse the stored one, so they open at the
  // size of the panel they replace and do not resize while years are paged, even though h follows
  // visibleMonth_. The computed height is used as long as none has been stored.
  if (zoom_ == CalendarZoom::days) daysPanelHeight_ = h;
  const double H = daysPanelHeight_ > 0 ? daysPanelHeight_ : h;
  switch (zoom_) {
    case CalendarZoom::days: {
      // Month reports during a scroll leave this key unchanged, so the running scroller survives
      // those rebuilds. A new epoch, owner or calendar changes the key and starts a fresh scroller
      // at visibleMonth_.
      const std::string key = std::string("scroller-") + (isHijri ? "h" : "g") + "-" + std::to_string(scrollerEpoch_) + "-" +
                              std::to_string(owner);
      ui::WidgetPtr scroller = CalendarMonthScroller(
          {.calendarSystem = system,
           .initialMonth = visibleMonth_,
           .firstMonth = first,
           .lastMonth = last,
           .firstDate = firstDate_,
           .lastDate = lastDate_,
           .selectedDate = selected_,
           .today = today_,
           .hijriOffset = offset,
           .eventsService = events(),
           .onDaySelected = [this, owner](const core::DateTime& d) { selectDay(d, owner); },
           .onVisibleMonthChanged = [this, owner, system, offset](const CalendarMonthRef& m) {
             onMonthReported(m, owner, system, offset);
           },
           .controller = &monthScrollController_,
           .key = ui::Key(key)});
      ui::WidgetPtr listened = ui::NotificationListener<ui::ScrollEndNotification>(
          {.onNotification = [this, owner](ui::ScrollEndNotification&) {
             onMonthScrollEnded(owner);
             return false;  // travels on outward
           },
           .child = scroller});
      // Begin and end are equal, so the first build shows the full height at once. When H changes
      // later, the builder animates from the height then on screen: with rows of 48, going from
      // five to six weeks grows from 240 to 288 over 220 ms. The clip hides what does not fit
      // meanwhile.
      return ui::TweenAnimationBuilder<double>(
          {.tween = ui::Tween<double>(H, H),
           .duration = core::Duration::milliseconds(220),
           .curve = ui::Curves::easeOutCubic,
           .builder = [](ui::BuildContext&, const double& height, const ui::WidgetPtr& child) -> ui::WidgetPtr {
             return ui::SizedBox({.height = height, .child = ui::ClipRect({.child = child})});
           },
           .child = listened});
    }
    case CalendarZoom::months:
      return ui::SizedBox(
          {.height = H,
           .child = CalendarMonthPicker({.calendarSystem = system,
                                         .initialYear = visibleMonth_.year,
                                         .firstMonth = first,
                                         .lastMonth = last,
                                         .highlightedYear = visibleMonth_.year,
                                         .highlightedMonth = visibleMonth_.month,
                                         .pageExtent = H,
                                         .onMonthSelected =
                                             [this, owner, offset, system](int y, int m) {
                                               // The switcher keeps an outgoing picker on screen
                                               // while it fades, so a late tap can still reach this
                                               // callback. The check stops it from moving the panel
                                               // that has taken over.
                                               if (!ownsPanel(owner, CalendarZoom::months)) return;
                                               jumpToMonth({y, m}, offset, CalendarZoom::days, system);
                                             },
                                         .onVisibleYearChanged =
                                             [this, owner, offset, system](int y) {
                                               if (!ownsPanel(owner, CalendarZoom::months)) return;
                                               ZandrelHaptics::light(this->context());
                                               // Paging only moves the visible month, keeping its
                                               // number where the range allows. Selection and
                                               // report wait until a month is picked or the heading
                                               // is tapped to return to the days.
                                               setState([&] { visibleMonth_ = clampMonth({y, visibleMonth_.month}, system, offset); });
                                             },
                                         .key = ui::Key("months-" + std::to_string(owner))})});
    case CalendarZoom::years:
      return ui::SizedBox({.height = H,
                           .child = CalendarYearPicker({.highlightedYear = visibleMonth_.year,
                                                        .firstYear = first.year,
                                                        .lastYear = last.year,
                                                        .rowExtent = H / 4,
                                                        .onYearSelected =
                                                            [this, owner, offset](int y) {
                                                              if (!ownsPanel(owner, CalendarZoom::years)) return;
                                                              // Passing no system leaves the selected day alone
                                                              // and opens the month picker on the chosen year, so
                                                              // a year tap by itself reports nothing.
                                                              jumpToMonth({y, visibleMonth_.month}, offset, CalendarZoom::months,
                                                                          std::nullopt);
                                                            },
                                                        .key = ui::Key("years-" + std::to_string(owner))})});
  }
  return ui::SizedBox({});
}

ui::WidgetPtr CalendarSheetState::buildDaySection(ui::BuildContext& context, int64_t offset, bool scrollable) {
  IslamicEventsService* service = events();
  // Without a service the list is empty and the note below is returned, so the later use of
  // `service` for the labels is reached only when it is not null.
  const IslamicEventList rows = service ? service->rowsOn(selected_, offset) : IslamicEventList{};
  if (rows.empty()) {
    return ui::Padding({.padding = ui::EdgeInsets::only(0, sheetCardSize(16), 0, 0),
                        .child = ui::Text(calendarTexts(context).calendarNoEventsOnDay(),
                                          {.style = poppins(13, ui::FontWeight::w400, kNoteGrey),
                                           .textAlign = ui::TextAlign::center})});
  }
  const IslamicEventList labels = service->labelsOn(selected_, offset);
  const AppLocalizations& l10n = calendarTexts(context);
  ui::WidgetList cards;
  // At most four cards are shown, so a day with six events lists its first four in the service's
  // order.
  for (size_t i = 0; i < rows.size() && i < 4; ++i) {
    const auto& e = rows[i];
    // Subtitle and muting both use currentInstant_, so within one build a card's wording and its
    // look refer to the same moment.
    cards.push_back(EventCard({.event = e,
                               .today = today_,
                               .subtitle = relativeDayLabel(l10n, e->relativeDaysFrom(currentInstant_), e->beginsAtMaghrib()),
                               .muted = e->statusAt(currentInstant_) == IslamicEventTemporalStatus::past,
                               .sameDayLabels = labels}));
    // The gap is 16 between cards and 8 after the last one shown. The cap of four is repeated here
    // so that, with six events, the fourth card counts as the last.
    cards.push_back(ui::SizedBox({.height = i + 1 < std::min<size_t>(rows.size(), 4) ? sheetCardSize(16) : sheetCardSize(8)}));
  }
  ui::WidgetPtr column = ui::Column({.children = std::move(cards),
                                     .mainAxisSize = ui::MainAxisSize::min,
                                     .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  // The caller that puts this section inside its own list passes false, which avoids one vertical
  // scroll view nested in another.
  return scrollable ? ui::WidgetPtr(ui::SingleChildScrollView({.child = column})) : column;
}

ui::WidgetPtr CalendarSheetState::buildTabContent(ui::BuildContext& context, int64_t offset, int owner) {
  const bool isHijri = tab_ == CalendarSheetTab::hijri;
  const bool days = zoom_ == CalendarZoom::days;
  const double side = sheetCardSize(16);
  // The header lines up with the weekday initials' outer edges.
  ui::WidgetPtr header = ui::LayoutBuilder([this, isHijri, offset, owner](ui::BuildContext& c, const ui::BoxConstraints& box) {
    // The initials are centred in seven equal columns, so the edge of the first one lies half a
    // column less half its own width from the side. At a width of 350 and a label of 20, that is
    // 25 - 10 = 15. A label wider than its column gives 0 instead of a negative padding.
    const double column = box.maxWidth / 7;
    const double left = std::max(0.0, column / 2 - calendarWeekdayLabelWidth(c, false) / 2);
    const double right = std::max(0.0, column / 2 - calendarWeekdayLabelWidth(c, true) / 2);
    return ui::WidgetPtr(
        ui::Padding({.padding = ui::EdgeInsets::only(left, 0, right, 0), .child = buildMonthHeader(c, isHijri, offset, owner)}));
  });
  // The switcher cross-fades when this key changes, that is on a new zoom or owner. Scrolling
  // months or selecting a day keeps the key, so the panel is updated in place.
  const std::string zoomKey = toString(zoom_) + "-" + std::to_string(owner);
  // The weekday initials fade to opacity 0 in the pickers but keep their space, so the panel below
  // starts at the same height in all three zooms.
  ui::WidgetPtr card = ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(side, sheetCardSize(8)),
       .child = ui::Column(
           {.children = {header, ui::SizedBox({.height = sheetCardSize(12)}),
                         ui::AnimatedOpacity({.opacity = days ? 1.0 : 0.0,
                                              .duration = core::Duration::milliseconds(300),
                                              .curve = ui::Curves::easeOutCubic,
                                              .child = CalendarWeekdayHeader()}),
                         ui::SizedBox({.height = sheetCardSize(8)}),
                         ui::AnimatedSize(
                             {.duration = core::Duration::milliseconds(300),
                              .curve = ui::Curves::easeOutCubic,
                              .alignment = ui::Alignment::topCenter(),
                              .child = ui::AnimatedSwitcher(
                                  {.child = ui::KeyedSubtree(buildPanelBody(context, isHijri, offset, owner), ui::Key(zoomKey)),
                                   .duration = core::Duration::milliseconds(300),
                                   .switchInCurve = ui::Curves::easeOutCubic,
                                   .switchOutCurve = ui::Curves::easeInCubic,
                                   .layoutBuilder = [](ui::WidgetPtr current, const ui::WidgetList& previous) -> ui::WidgetPtr {
                                     ui::WidgetList layers;
                                     // Outgoing panels are positioned, so they do not count
                                     // towards the size of the Stack. Only the current panel sets
                                     // it, and AnimatedSize eases to that height instead of
                                     // staying at the tallest panel during the fade.
                                     for (const auto& p : previous) layers.push_back(ui::Positioned({.left = 0, .top = 0, .right = 0, .child = p}));
                                     if (current) layers.push_back(current);
                                     return ui::Stack({.children = std::move(layers), .alignment = ui::Alignment::topCenter()});
                                   }})})},
            .mainAxisSize = ui::MainAxisSize::min,
            .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  if (Dimensions::fixedReferenceMode()) {
    // One list that always scrolls; the day section fills what the card leaves of the screen.
    if (!days) {
      return ui::ListView({.physics = std::make_shared<ui::AlwaysScrollableScrollPhysics>(), .children = {card}});
    }
    ui::WidgetPtr section = ui::Padding({.padding = ui::EdgeInsets::symmetric(side, 0),
                                         .child = buildDaySection(context, offset, false),
                                         .key = ui::Key("calendar-selected-day-section")});
    // The viewport height has to be measured outside the ListView, because children inside it are
    // laid out with unbounded height. FillRemaining uses it to stretch the day section to the
    // bottom of the screen.
    return ui::LayoutBuilder([card, section](ui::BuildContext&, const ui::BoxConstraints& box) -> ui::WidgetPtr {
      return ui::ListView({.physics = std::make_shared<ui::AlwaysScrollableScrollPhysics>(),
                           .children = {FillRemaining(box.maxHeight, card, section)}});
    });
  }
  // In this layout the card stays fixed and only the day section scrolls, within the height
  // Expanded gives it. In the pickers an empty box takes that space.
  ui::WidgetPtr rest = days ? ui::WidgetPtr(ui::Padding({.padding = ui::EdgeInsets::symmetric(side, 0),
                                                          .child = buildDaySection(context, offset, true),
                                                          .key = ui::Key("calendar-selected-day-section")}))
                            : ui::WidgetPtr(ui::SizedBox({}));
  return ui::Column({.children = {card, ui::Expanded({.child = rest})}, .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

}  // namespace tessarin
