/*
 * Lays out event cards from Hijri year 1447, one for each id in kOnePerArt, in two columns side by
 * side. The option parser fills the common options and a muted flag; the builder then takes the
 * year's events from the service, finds one event per id, makes its card and splits the cards
 * after the fifth. registerCalendarEventsViews offers the result as "event-cards".
 */
#include "tessarin/previews/calendar_events/calendar_events_views.h"

#include <algorithm>

#include "tessarin/components/calendar_events/event_card.h"
#include "tessarin/previews/calendar_picker/calendar_picker_views.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {

namespace {

// One event of 1447 for each drawing, in the drawings' order.
constexpr IslamicEventId kOnePerArt[] = {IslamicEventId::islamicNewYear, IslamicEventId::israAndMiraj,
                                         IslamicEventId::sightingNight,  IslamicEventId::solarEclipse,
                                         IslamicEventId::lunarEclipse,   IslamicEventId::battleOfBadr,
                                         IslamicEventId::eidAlFitr,      IslamicEventId::dhulHijjahFirstTen,
                                         IslamicEventId::whiteDay};

ui::WidgetPtr eventCardsView(const std::vector<std::string>& args) {
  bool muted = false;
  // --muted takes no value, so the value function is left unnamed and is not called. Returning
  // false leaves any other word to the shared parser.
  CalendarViewOptions o = parseCalendarViewOptions(args, [&](const std::string& a, const std::function<std::string()>&) {
    if (a != "--muted") return false;
    muted = true;
    return true;
  });
  // The service is created once and shared with the builder, whose copy of the pointer keeps it
  // alive for later builds.
  auto events = std::make_shared<IslamicEventsService>(IslamicEventObservance::fixedNight);
  return shellFrame(o.shell, [events, muted, o](ui::BuildContext& context) -> ui::WidgetPtr {
    // The date is passed to the cards as their today; it does not choose the events, which come
    // from 1447 whatever the day.
    const core::DateTime today = o.date.value_or(localMidnightOf(core::DateTime::now()));
    const IslamicEventList& year = events->eventsInHijriYear(1447, o.offset);
    ui::WidgetList cards;
    for (IslamicEventId id : kOnePerArt) {
      // The first match in the list is taken, so an id that falls on several days of the year, as
      // whiteDay does, still gives one card. An id without an event is skipped and later cards
      // move up.
      auto it = std::find_if(year.begin(), year.end(), [id](const IslamicEventPtr& e) { return e->id == id; });
      if (it == year.end()) continue;
      const IslamicEventPtr& e = *it;
      // labelsOn gets the same offset as the year's list, so the labels belong to the same shifted
      // calendar as the event's date.
      cards.push_back(ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, Dimensions::dynamicSizeOf(12)),
                                   .child = EventCard({.event = e,
                                                       .today = today,
                                                       .dateLine = gregorianShortDateText(context, e->date),
                                                       .muted = muted,
                                                       .sameDayLabels = events->labelsOn(e->date, o.offset)})}));
    }
    // Two columns of phone width: nine cards do not fit one phone's height.
    ui::WidgetList second(cards.begin() + std::min<ptrdiff_t>(5, ptrdiff_t(cards.size())), cards.end());
    // This cut has to follow the copy into second, or the cards after the fifth would be lost.
    // Nine cards split into 5 and 4. With only three found, both minimums are 3: second is empty
    // and the resize changes nothing.
    cards.resize(std::min<size_t>(5, cards.size()));
    // Expanded gives both columns equal halves of the row, even when the second has fewer cards or
    // none.
    auto column = [](ui::WidgetList list) {
      return ui::Expanded({.child = ui::Padding({.padding = ui::EdgeInsets::symmetric(16, 0),
                                                 .child = ui::Column({.children = std::move(list)})})});
    };
    return ui::ColoredBox(
        {.color = ZandrelColor::sheetNavy,
         .child = ui::SafeArea({.child = ui::Padding({.padding = ui::EdgeInsets::symmetric(0, 16),
                                                      .child = ui::Row({.children = {column(std::move(cards)),
                                                                                     column(std::move(second))},
                                                                        .crossAxisAlignment = ui::CrossAxisAlignment::start})})})});
  });
}

}  // namespace

void registerCalendarEventsViews(ui::raster::RenderRegistry& registry) {
  ui::raster::RenderableView view;
  view.name = "event-cards";
  view.description = "the event cards of 1447, one for each of the nine drawings (--muted: as past events)";
  view.optionsUsage = "      --muted  --date YYYY-MM-DD (today)  --offset N  --rtl  --lang CODE\n";
  view.build = [] { return eventCardsView({}); };
  view.buildWithOptions = [](const std::vector<std::string>& args) { return eventCardsView(args); };
  view.defaults.at = core::DateTime::local(2026, 2, 17, 12);
  view.defaults.advance = core::Duration::milliseconds(50);
  // The width is twice 393, one phone width for each of the two columns.
  view.defaults.view.size = {2 * 393, 852};
  onPhone(view.defaults);
  registry.add(std::move(view));
}

}  // namespace tessarin
