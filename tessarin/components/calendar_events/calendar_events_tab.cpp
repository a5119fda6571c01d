/*
 * Sorts a service's events into past rows, a today block and future rows, laid out in one list
 * whose scroll offset 0 is the top of the today block. rebuildRows() derives the rows and
 * todayExtent_ from the widget's args, and build() hands them to the list by signed index.
 * dateAtTop() walks the same extents to turn an offset into a date, which onScroll() stores for
 * the pinned header. Row order, extents and built heights therefore have to change together.
 */
#include "tessarin/components/calendar_events/calendar_events_tab.h"

#include <algorithm>

#include "tessarin/components/calendar_events/event_card.h"
#include "tessarin/components/calendar_events/event_month_heading.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/services/islamic_events/islamic_event_labels.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/dimensions.h"
#include "runtime/future_utils.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/curves.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

constexpr ui::Color kHeaderBackground = ZandrelColor::sheetNavy;
constexpr ui::Color kNoteGrey{0xFF8493A4};

double rp(double v) { return Dimensions::dynamicSizeOf(v); }

// Cut down to the first of the local month so that dates can be compared by month with ==: 3 May
// and 28 May both give 1 May.
core::DateTime monthOf(const core::DateTime& date) {
  const core::DateTime d = date.toLocal();
  return core::DateTime::local(d.year(), d.month(), 1);
}

EventMonthTense tense(int t) { return t < 0 ? EventMonthTense::past : t == 0 ? EventMonthTense::current : EventMonthTense::future; }

}  // namespace

// Events on 5 May, 20 May and 2 June give heading, 5, 20, heading, 2 when no month is open; with
// May open the first heading drops out. Only the previous event's month is remembered, so unsorted
// input would repeat headings.
std::vector<CalendarEventsRow> calendarEventsRows(const IslamicEventList& events, std::optional<core::DateTime> openMonth) {
  std::vector<CalendarEventsRow> rows;
  std::optional<core::DateTime> last = openMonth;
  for (const auto& e : events) {
    const core::DateTime m = monthOf(e->date);
    if (!last || !(m == *last)) {
      rows.push_back({nullptr, e->date});
      last = m;
    }
    rows.push_back({e, e->date});
  }
  return rows;
}

double CalendarEventsTab::eventRowExtent() { return rp(108); }

std::unique_ptr<ui::StateBase> CalendarEventsTab::createState() const { return std::make_unique<CalendarEventsTabState>(); }

void CalendarEventsTabState::initState() {
  scroll_ = std::make_unique<ui::ScrollController>(0.0);
  rebuildRows();
  // Added after rebuildRows() because onScroll() measures the rows.
  listener_ = scroll_->addListener([this] { onScroll(); });
  auto alive = lifetime();
  ui::Binding::instance().addPostFrameCallback([this, alive](core::Duration) {
    // The callback may run after this state is gone. The lifetime token is tested first, since
    // mounted() would itself touch the destroyed object.
    if (alive.expired() || !mounted()) return;
    if (scroll_->hasClients() && scroll_->offset() != 0) scroll_->jumpTo(0);
  });
}

void CalendarEventsTabState::didUpdateWidget(const CalendarEventsTab& old) {
  // onEventTap is left out of the comparison: no row depends on it, and card() reads it from the
  // current widget at build time.
  const auto& a = widget().args;
  if (a.today == old.args.today && a.hijriOffset == old.args.hijriOffset && a.eventsService == old.args.eventsService &&
      a.currentInstant == old.args.currentInstant) {
    return;
  }
  rebuildRows();
}

void CalendarEventsTabState::dispose() {
  // The listener captures this, so it is taken off while the controller still works, before the
  // controller's own dispose().
  scroll_->removeListener(listener_);
  scroll_->dispose();
}

void CalendarEventsTabState::rebuildRows() {
  const auto& a = widget().args;
  currentInstant_ = a.currentInstant;
  todayEvents_.clear();
  pastRows_.clear();
  futureRows_.clear();
  monthEmpty_ = false;
  // Without a service the lists stay empty and the block is one heading high. card() dereferences
  // eventsService without a test and relies on there being no event to draw in that case.
  if (!a.eventsService) {
    todayExtent_ = eventMonthHeadingHeight();
    return;
  }
  IslamicEventsService& events = *a.eventsService;
  IslamicEventList future;
  for (const auto& e : events.upcomingFrom(currentInstant_, a.hijriOffset)) {
    // An event already under way belongs to the today block, filled from currentRowsAt() below;
    // keeping strictly future ones here stops it from being listed twice.
    if (e->statusAt(currentInstant_) == IslamicEventTemporalStatus::future) future.push_back(e);
  }
  IslamicEventList past = events.pastBefore(currentInstant_, a.hijriOffset);  // newest first
  todayEvents_ = events.currentRowsAt(currentInstant_, a.hijriOffset);
  const core::DateTime open = monthOf(a.today);
  // True when nothing is under way and no future event falls in the month of today; an event next
  // month does not clear it.
  monthEmpty_ = todayEvents_.empty() &&
                std::none_of(future.begin(), future.end(), [&](const auto& e) { return monthOf(e->date) == open; });
  // Every past month, the current one too, gets its heading above its own events.
  std::reverse(past.begin(), past.end());
  pastRows_ = calendarEventsRows(past, std::nullopt);
  // Rows for 3 March, 20 March and 5 April read heading, 3, 20, heading, 5 and become 5, heading,
  // 20, 3, heading. Index 0 is now the row nearest the today block, and as past rows are stacked
  // upwards, each heading still shows above its month.
  std::reverse(pastRows_.begin(), pastRows_.end());
  // The rest of the current month follows the today block without a second heading.
  futureRows_ = calendarEventsRows(future, open);
  // Has to equal the height todayBlock() builds: a heading plus one row extent per event, so 216
  // design points more for two events, or 72 for the note. A mismatch would also shift the dates
  // dateAtTop() finds below the block.
  todayExtent_ = eventMonthHeadingHeight();
  if (!todayEvents_.empty()) {
    todayExtent_ += CalendarEventsTab::eventRowExtent() * double(todayEvents_.size());
  } else if (monthEmpty_) {
    todayExtent_ += rp(72);
  }
}

double CalendarEventsTabState::rowExtent(const CalendarEventsRow& row) const {
  return row.event ? CalendarEventsTab::eventRowExtent() : eventMonthHeadingHeight();
}

std::optional<core::DateTime> CalendarEventsTabState::dateAtTop(double offset) const {
  if (offset < 0) {
    // Walks up from the today block. With 108 high rows, offset -108 leaves d at 0 on the first
    // row, so <= gives an upper edge to the row it starts.
    double d = -offset;
    for (const auto& r : pastRows_) {
      d -= rowExtent(r);
      if (d <= 0) return r.date;
    }
    // Pulled above the block with no past rows there is no date to name; pinnedHeader() then falls
    // back to today.
    if (pastRows_.empty()) return std::nullopt;
    return pastRows_.back().date;
  }
  if (offset < todayExtent_) return widget().args.today;
  // Walks down from the end of the block, here with a strict <: an offset equal to todayExtent_
  // gives the first future row, and one row extent further gives the second.
  double d = offset - todayExtent_;
  for (const auto& r : futureRows_) {
    d -= rowExtent(r);
    if (d < 0) return r.date;
  }
  // Reached in the blank space after the last row, which keeps the last row's date.
  if (futureRows_.empty()) return widget().args.today;
  return futureRows_.back().date;
}

void CalendarEventsTabState::onScroll() {
  if (!scroll_->hasClients()) return;
  auto date = dateAtTop(scroll_->offset());
  // Scrolling within rows of the same date changes nothing in the header, so no rebuild is asked
  // for.
  if (date == dateAtTop_) return;
  setState([&] { dateAtTop_ = date; });
}

// Compares months, not days: with today on 20 May, 3 May gives 0, 30 April -1 and 1 June 1.
int CalendarEventsTabState::tenseOf(const core::DateTime& date) const {
  const core::DateTime m = monthOf(date), t = monthOf(widget().args.today);
  return m == t ? 0 : m < t ? -1 : 1;
}

ui::WidgetPtr CalendarEventsTabState::card(ui::BuildContext& context, const IslamicEventPtr& event) {
  const auto& a = widget().args;
  const AppLocalizations& l10n = calendarTexts(context);
  const std::string dateLine = l10n.calendarEventDateLine(
      gregorianShortDateText(l10n, event->date),
      l10n.calendarHijriDayMonth(localizedCalendarDecimal(l10n, event->hijriDay), hijriMonthName(l10n, event->hijriMonth)),
      relativeDayLabel(l10n, event->relativeDaysFrom(currentInstant_), event->beginsAtMaghrib()));
  auto tap = a.onEventTap;
  // The padding below the card fills the row up to eventRowExtent(), the height the list reserves
  // for it.
  return ui::Padding(
      {.padding = ui::EdgeInsets::only(0, 0, 0, CalendarEventsTab::eventRowExtent() - EventCard::height()),
       .child = EventCard({.event = event,
                           .today = a.today,
                           .dateLine = dateLine,
                           .muted = event->statusAt(currentInstant_) == IslamicEventTemporalStatus::past,
                           .onTap = [tap, event] {
                             // Calling an empty std::function throws, hence the test. The lambda
                             // holds its own copies of the callback and the event pointer because
                             // it outlives this call.
                             if (tap) tap(event);
                           },
                           .sameDayLabels = a.eventsService->labelsOn(event->date, a.hijriOffset)})});
}

ui::WidgetPtr CalendarEventsTabState::row(ui::BuildContext& context, const CalendarEventsRow& r) {
  if (r.event) return card(context, r.event);
  return EventMonthHeading(r.date, widget().args.hijriOffset, tense(tenseOf(r.date)));
}

ui::WidgetPtr CalendarEventsTabState::todayBlock(ui::BuildContext& context) {
  const auto& a = widget().args;
  ui::WidgetList children{EventMonthHeading(a.today, a.hijriOffset, EventMonthTense::current)};
  for (const auto& e : todayEvents_) children.push_back(card(context, e));
  // The same condition under which rebuildRows() adds 72 design points; the box height has to stay
  // equal to that amount.
  if (todayEvents_.empty() && monthEmpty_) {
    children.push_back(ui::SizedBox(
        {.width = ui::kInfinity,
         .height = rp(72),
         .child = ui::Center({.child = ui::Text(calendarTexts(context).calendarNoEventsThisMonth(),
                                                {.style = ui::TextStyle{.color = kNoteGrey,
                                                                        .fontSize = rp(13),
                                                                        .fontWeight = ui::FontWeight::w400,
                                                                        .fontFamily = "Poppins"},
                                                 .textAlign = ui::TextAlign::center})})}));
  }
  return ui::Column({.children = std::move(children), .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

ui::WidgetPtr CalendarEventsTabState::pinnedHeader(ui::BuildContext& context) {
  const auto& a = widget().args;
  // dateAtTop_ is empty until the first scroll notification, so the header starts on today.
  const core::DateTime date = dateAtTop_.value_or(a.today);
  auto [gregorian, hijri] = monthLabelsFor(context, date, a.hijriOffset);
  auto toToday = [this] {
    if (scroll_->hasClients()) runtime::unawaited(scroll_->animateTo(0, core::Duration::milliseconds(320), ui::Curves::easeOutCubic));
  };
  // The label replaces the semantics of the two texts inside, so both month names are read as one
  // button.
  return ui::Semantics(
      {.label = gregorian + ", " + hijri,
       .button = true,
       .onTap = toToday,
       .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = toToday,
            .behavior = ui::HitTestBehavior::opaque,
            .child = ui::ColoredBox(
                {.color = kHeaderBackground,
                 .child = ui::Padding({.padding = ui::EdgeInsets::only(0, rp(12), 0, rp(20)),
                                       .child = ui::SizedBox({.height = eventMonthContentHeight(),
                                                              .child = EventMonthRow(gregorian, hijri,
                                                                                     eventMonthStyle(tense(tenseOf(date))))})})})})});
}

ui::WidgetPtr CalendarEventsTabState::build(ui::BuildContext&) {
  // With 3 past and 2 future rows the indices run from -3 to 3: -1 is pastRows_[0], 0 the today
  // block, 1 and 2 the future rows, 3 the blank end. Hence future + 2 trailing items. Both
  // callbacks below have to use this same mapping.
  const int past = int(pastRows_.size()), future = int(futureRows_.size());
  const double trailing = rp(32);
  ui::WidgetPtr list = ui::CenteredListView(
      {.controller = scroll_.get(),
       .leadingCount = past,
       .trailingCount = future + 2,
       .itemExtentOf = [this, future, trailing](int i) -> double {
         if (i < 0) return rowExtent(pastRows_[size_t(-i - 1)]);
         if (i == 0) return todayExtent_;
         if (i <= future) return rowExtent(futureRows_[size_t(i - 1)]);
         return trailing;
       },
       .itemBuilder = [this, future](ui::BuildContext& context, int i) -> ui::WidgetPtr {
         if (i < 0) return row(context, pastRows_[size_t(-i - 1)]);
         if (i == 0) return todayBlock(context);
         if (i <= future) return row(context, futureRows_[size_t(i - 1)]);
         return ui::SizedBox({});
       }});
  // Under the pinned header the list is hidden, then fades in over 20 design points.
  const double hidden = eventMonthHeadingHeight(), fade = rp(20);
  ui::WidgetPtr masked = ui::ShaderMask(
      {.shaderCallback =
           [hidden, fade](const ui::Rect& bounds) {
             // At least 1, so an empty box does not divide by zero.
             const double h = std::max(1.0, bounds.height());
             // With a height of 600, hidden 60 and fade 20, the stops are 0.1 and about 0.133.
             // Clamping keeps them in range and in order when the box is shorter than the hidden
             // part.
             const double a = std::clamp(hidden / h, 0.0, 1.0), b = std::clamp((hidden + fade) / h, 0.0, 1.0);
             return ui::Shader::linear(bounds.topLeft(), bounds.bottomLeft(),
                                       {ui::Color(0x00000000), ui::Color(0x00000000), ui::Color(0xFF000000),
                                        ui::Color(0xFF000000)},
                                       {0.0, a, b, 1.0});
           },
       .blendMode = ui::BlendMode::dstIn,
       .child = list});
  // The header comes after the list so that it is painted over it, and it stays outside the mask,
  // which would otherwise erase it.
  return ui::Stack({.children = {ui::Positioned::fill(masked),
                                 ui::Positioned({.left = 0, .top = 0, .right = 0, .child = pinnedHeader(context())})}});
}

}  // namespace tessarin
