#include "tessarin/widgets/calendar_sheet/calendar_sheet.h"

#include <algorithm>

#include "platform/device_time_zone.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/calendar_sheet/calendar_sheet_state.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/animation/curves.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"

namespace tessarin {

namespace {

constexpr ui::Color kSheetBackground = ZandrelColor::sheetNavy;

double rp(double v) { return Dimensions::dynamicSizeOf(v); }

}  // namespace

std::string toString(CalendarSheetTab tab) {
  switch (tab) {
    case CalendarSheetTab::gregorian: return "CalendarSheetTab.gregorian";
    case CalendarSheetTab::hijri: return "CalendarSheetTab.hijri";
    case CalendarSheetTab::events: return "CalendarSheetTab.events";
  }
  return {};
}

std::string toString(CalendarZoom zoom) {
  switch (zoom) {
    case CalendarZoom::days: return "CalendarZoom.days";
    case CalendarZoom::months: return "CalendarZoom.months";
    case CalendarZoom::years: return "CalendarZoom.years";
  }
  return {};
}

runtime::Future<std::optional<std::string>> readCalendarTimeZoneId() {
  return runtime::withTimeout(
      []() -> runtime::Future<std::optional<std::string>> {
        try {
          co_return co_await platform::DeviceTimeZone::localTimezone();
        } catch (const std::exception&) {
          co_return std::nullopt;
        }
      }(),
      core::Duration::milliseconds(500), std::optional<std::string>());
}

std::shared_ptr<IslamicEventsService> calendarEventsFrom(PrayerTimeManager& prayers) {
  // The service lives as long as one opening of the sheet; the manager outlives it.
  PrayerTimeManager* manager = &prayers;
  return std::make_shared<IslamicEventsService>([manager](const core::DateTime& date) {
    const core::DateTime day = localMidnightOf(date.toLocal());
    return IslamicEventObservance(manager->getPrayerTimesForDate(day).maghrib(),
                                  manager->getPrayerTimesForDate(addCalendarDays(day, 1)).fajr());
  });
}

std::unique_ptr<ui::StateBase> CalendarSheet::createState() const { return std::make_unique<CalendarSheetState>(); }

runtime::Future<void> showCalendarSheet(ui::BuildContext& context, CalendarSheet::Args args) {
  // On a foldable the sheet is narrower than the screen: its side insets are the screen's less
  // what lies beside it, never below zero.
  const bool duo = Dimensions::fixedReferenceMode();
  co_await ui::showModalBottomSheet(
      context, {.builder = [args, duo](ui::BuildContext& c) -> ui::WidgetPtr {
                  ui::WidgetPtr sheet = CalendarSheet(args);
                  if (!duo) return sheet;
                  ui::MediaQueryData data = ui::MediaQuery::of(c);
                  const double maxWidth = std::min(data.size.width, data.size.height) - 16;
                  const double maxHeight = data.size.height - data.padding.top - 8;
                  const double m = std::max(0.0, (data.size.width - maxWidth) / 2);
                  for (ui::EdgeInsets* e : {&data.padding, &data.viewInsets}) {
                    e->left = std::max(0.0, e->left - m);
                    e->right = std::max(0.0, e->right - m);
                  }
                  return ui::Align(
                      {.alignment = ui::Alignment::bottomCenter(),
                       .child = ui::ConstrainedBox({.constraints = ui::BoxConstraints{0, maxWidth, 0, maxHeight},
                                                    .child = ui::MediaQuery({.data = data, .child = sheet})})});
                },
                .backgroundColor = ui::Colors::transparent,
                .elevation = 0.0});
}

core::DateTime CalendarSheetState::dateOnly(const core::DateTime& date) {
  return core::DateTime::local(date.year(), date.month(), date.day());
}

void CalendarSheetState::initState() {
  const auto& a = widget().args;
  firstDate_ = dateOnly(a.firstDate);
  lastDate_ = dateOnly(a.lastDate);
  currentInstant_ = a.openedAt;
  today_ = dateOnly(a.openedAt);
  openingOffsetSeconds_ = a.openedAt.timeZoneOffset().inSeconds();
  selected_ = appliedSelected_ = clampDate(a.initialDate);
  visibleMonth_ = {int(selected_.year()), selected_.month()};
  lifecycle_ = std::make_unique<LifecycleEventHandler>(
      [this] { runtime::unawaited(refreshOrEndStaleSession(), "calendar sheet resume"); }, [] {});
  ui::Binding::instance().addObserver(lifecycle_.get());
  scheduleSessionClockCheck();
}

void CalendarSheetState::didChangeDependencies() {
  // Every close of the sheet's route (a swipe, the barrier, back, our own buttons) gives up
  // the panel at once, before the exit animation ends.
  ui::Route* route = ui::ModalRoute::of(context());
  if (route == route_) return;
  route_ = route;
  const int generation = ++routeGeneration_;
  if (!route) return;
  auto alive = lifetime();
  route->popped().onComplete([this, alive, generation](const runtime::Future<std::any>&) {
    if (alive.expired() || generation != routeGeneration_) return;
    open_ = false;
    relinquishPanelOwner();
  });
}

void CalendarSheetState::dispose() {
  sessionTimer_.cancel();
  ++sessionCheck_;  // a check waiting for the zone gives up
  ui::Binding::instance().removeObserver(lifecycle_.get());
  ++routeGeneration_;
  relinquishPanelOwner();
  open_ = false;
}

core::DateTime CalendarSheetState::now() const {
  if (widget().args.clock) {
    if (auto t = widget().args.clock()) return *t;
  }
  return core::DateTime::now().toLocal();
}

bool CalendarSheetState::civilClockChanged(const core::DateTime& now) const {
  return !(dateOnly(now) == today_) || now.timeZoneOffset().inSeconds() != openingOffsetSeconds_;
}

void CalendarSheetState::scheduleSessionClockCheck() {
  sessionTimer_.cancel();
  const core::DateTime t = now();
  auto check = [this] { runtime::unawaited(refreshOrEndStaleSession(), "calendar sheet clock check"); };
  if (civilClockChanged(t)) {
    sessionTimer_ = runtime::Timer::run(core::Duration::zero(), check);
    return;
  }
  const core::DateTime midnight = core::DateTime::local(t.year(), t.month(), t.day() + 1);
  core::Duration delay = midnight - t;
  if (delay.inMicroseconds() <= 0) delay = core::Duration::zero();
  if (delay.inMicroseconds() >= 60'000'000) delay = core::Duration::seconds(60);
  sessionTimer_ = runtime::Timer::run(delay, check);
}

runtime::Future<void> CalendarSheetState::refreshOrEndStaleSession() {
  if (!open_ || !mounted()) co_return;
  const int check = ++sessionCheck_;
  const core::DateTime t = now();
  if (civilClockChanged(t)) {
    closeSheet();
    co_return;
  }
  auto alive = lifetime();
  std::optional<std::string> zone = co_await readCalendarTimeZoneId();
  if (alive.expired() || !open_ || !mounted() || check != sessionCheck_) co_return;
  const auto& opened = widget().args.timeZoneId;
  if (!opened || !zone || *opened == *zone) {
    if (!(t == currentInstant_)) setState([&] { currentInstant_ = t; });
    scheduleSessionClockCheck();
    co_return;
  }
  closeSheet();
}

void CalendarSheetState::closeSheet() {
  if (!open_ || !mounted()) return;
  ui::Navigator::of(context()).pop();
}

core::DateTime CalendarSheetState::clampDate(const core::DateTime& date) const {
  const core::DateTime d = dateOnly(date);
  if (d < firstDate_) return firstDate_;
  if (lastDate_ < d) return lastDate_;
  return d;
}

bool CalendarSheetState::isInRange(const core::DateTime& date) const {
  return !(date < firstDate_) && !(lastDate_ < date);
}

bool CalendarSheetState::ownsPanel(int owner, std::optional<CalendarZoom> zoom) const {
  return open_ && mounted() && owner == panelOwner_ && (!zoom || *zoom == zoom_);
}

void CalendarSheetState::replacePanelOwner(const std::function<void()>& change) {
  setState([&] {
    if (pendingSelectionOwner_ == panelOwner_) selected_ = appliedSelected_;  // an unapplied preview is dropped
    pendingSelectionOwner_.reset();
    ++panelOwner_;
    change();
  });
  monthScrollController_.cancelActivity();
}

void CalendarSheetState::relinquishPanelOwner() {
  if (pendingSelectionOwner_ == panelOwner_) selected_ = appliedSelected_;
  pendingSelectionOwner_.reset();
  ++panelOwner_;
  monthScrollController_.cancelActivity();
}

int64_t CalendarSheetState::hijriOffset(ui::BuildContext& context) const {
  auto* dates = ui::maybeWatch<DateTimeManager>(context);
  return dates ? dates->hijriOffset() : 0;
}

void CalendarSheetState::report(const core::DateTime& day) {
  if (widget().args.onDateSelected) widget().args.onDateSelected(day);
}

void CalendarSheetState::showForView(CalendarSheetTab tab, CalendarZoom zoom, int64_t offset) {
  replacePanelOwner([&] {
    tab_ = tab;
    zoom_ = zoom;
    if (tab != CalendarSheetTab::events) visibleMonth_ = monthOfSelection(tab, offset);
  });
}

ui::WidgetPtr CalendarSheetState::build(ui::BuildContext& context) {
  const int64_t offset = hijriOffset(context);
  const double screen = ui::MediaQuery::sizeOf(context).height;
  const double height = 0.85 * screen * Dimensions::referenceScaleFactor();
  const bool events = tab_ == CalendarSheetTab::events;
  const double reserve = events ? 0 : rp(56);
  const int owner = panelOwner_;

  ui::WidgetPtr content =
      events ? buildEventsTab(context, offset, owner) : buildTabContent(context, offset, owner);
  ui::WidgetPtr column = ui::Column(
      {.children = {ui::Container({.decoration = ui::BoxDecoration{.color = ui::Color(0x33FFFFFF),
                                                                   .borderRadius = ui::BorderRadius::circular(2)},
                                   .width = rp(36),
                                   .height = 4,
                                   .margin = ui::EdgeInsets::only(0, rp(10), 0, rp(10)),
                                   .key = ui::Key("calendar-sheet-grab-handle")}),
                    buildTabs(context, offset),
                    ui::Expanded({.child = ui::AnimatedSwitcher(
                                      {.child = ui::KeyedSubtree(content, ui::Key(toString(tab_))),
                                       .duration = core::Duration::milliseconds(300),
                                       .switchInCurve = ui::Curves::easeOutCubic,
                                       .switchOutCurve = ui::Curves::easeInCubic})}),
                    ui::SizedBox({.height = reserve})}});
  ui::WidgetList layers{ui::Positioned::fill(column)};
  // The bar is a node of its own: its buttons are read as one row, not as more of the scrolled panel's cells.
  if (!events)
    layers.push_back(ui::Positioned(
        {.left = 0, .right = 0, .bottom = 0, .child = ui::Semantics({.container = true, .child = buildBottomBar(context, offset)})}));
  return ui::SizedBox(
      {.height = height,
       .child = ui::Container(
           {.decoration = ui::BoxDecoration{.color = kSheetBackground,
                                            .borderRadius = ui::BorderRadius::only(ui::Radius::circular(rp(24)),
                                                                                   ui::Radius::circular(rp(24)))},
            .clipBehavior = ui::Clip::antiAlias,
            .child = ui::SafeArea({.top = false, .child = ui::Stack({.children = std::move(layers)})})})});
}

}  // namespace tessarin
