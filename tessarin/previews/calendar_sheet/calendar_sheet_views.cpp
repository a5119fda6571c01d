/*
 * Draws the calendar sheet at the bottom of a dimmed background, fed by a prayer fixture. The
 * arguments pass through three layers: the shell parser asks the calendar parser, which asks the
 * callback here for the tab and the zoom. The fixture, its events, the sheet's key and a once-only
 * flag are made before the builder and captured by it, so they are shared by every run of the
 * builder. The tab and zoom are not constructor arguments of the sheet; they are set through its
 * state after a frame has mounted it.
 */
#include "tessarin/previews/calendar_sheet/calendar_sheet_views.h"

#include <memory>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/previews/calendar_picker/calendar_picker_views.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/screens/prayers_screen/prayer_screen_navigation.h"
#include "tessarin/previews/prayers/prayer_screen_views.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/widgets/calendar_sheet/calendar_sheet.h"
#include "tessarin/widgets/calendar_sheet/calendar_sheet_state.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/provider.h"

namespace tessarin {

namespace {

struct SheetOptions {
  CalendarViewOptions common;
  CalendarSheetTab tab = CalendarSheetTab::gregorian;
  CalendarZoom zoom = CalendarZoom::days;
};

// Returning false marks the option as not known here, so the calendar parser passes it back to the
// shell's. An unknown value for a known option throws with the accepted words instead of falling
// back to the default.
SheetOptions parse(const std::vector<std::string>& args) {
  SheetOptions o;
  o.common = parseCalendarViewOptions(args, [&o](const std::string& a, const std::function<std::string()>& value) {
    if (a == "--tab") {
      const std::string v = value();
      if (v == "gregorian") o.tab = CalendarSheetTab::gregorian;
      else if (v == "hijri") o.tab = CalendarSheetTab::hijri;
      else if (v == "events") o.tab = CalendarSheetTab::events;
      else throw core::ArgumentError("bad tab '" + v + "' (gregorian, hijri or events)");
    } else if (a == "--zoom") {
      const std::string v = value();
      if (v == "days") o.zoom = CalendarZoom::days;
      else if (v == "months") o.zoom = CalendarZoom::months;
      else if (v == "years") o.zoom = CalendarZoom::years;
      else throw core::ArgumentError("bad zoom '" + v + "' (days, months or years)");
    } else {
      return false;
    }
    return true;
  });
  return o;
}

// The sheet at the bottom of a dimmed prayers screen, over Makkah's times; the tab and zoom are
// applied after the first frame the way a tap would.
ui::WidgetPtr sheetView(const std::vector<std::string>& args) {
  const SheetOptions o = parse(args);
  usePreviewStore();
  // The offset is written before the widgets are built, and the call does not wait for the write
  // to finish.
  runtime::unawaited(platform::SharedPrefs::instance().setInt(DateTimeManager::kHijriOffsetKey, o.common.offset), "view");
  // The fixture takes its language and direction from the shell options, so both agree with the
  // frame. The builder captures the pointer, which keeps the fixture alive as long as the view can
  // be rebuilt.
  auto fixture = std::make_shared<PrayerScreenFixture>(PrayersViewOptions{.lang = o.common.shell.lang, .rtl = o.common.shell.rtl});
  // The events are derived once here, and rebuilds reuse the same object.
  auto events = calendarEventsFrom(*fixture->prayers);
  auto key = std::make_shared<ui::GlobalKey<CalendarSheetState>>();
  auto applied = std::make_shared<bool>(false);
  return ui::ChangeNotifierProvider<PrayerTimeManager>::value(
      fixture->prayers, shellFrame(o.common.shell, [o, fixture, events, key, applied](ui::BuildContext&) -> ui::WidgetPtr {
        // `now` is read once and `today` is derived from it, so the opening time and the date
        // range cannot fall on different sides of midnight.
        const core::DateTime now = core::DateTime::now().toLocal();
        const core::DateTime today = localMidnightOf(now);
        // The prayers screen's range: its first day page to 31 December ten years on.
        const DayPages pages{.startIndex = AdditionalPrayersService::calendarStartIndex()};
        // `--date` moves only the selected day. The first and last dates below are still counted
        // from today.
        const core::DateTime day = o.common.date.value_or(today);
        // The builder can run more than once, and the shared flag keeps a later run from switching
        // the tab and zoom again. With the default tab and zoom there is nothing to switch, so no
        // callback is added.
        if (!*applied && (o.tab != CalendarSheetTab::gregorian || o.zoom != CalendarZoom::days)) {
          *applied = true;
          ui::Binding::instance().addPostFrameCallback([o, key](core::Duration) {
            // The key has a state only once the sheet is mounted, which is why this waits for the
            // end of the frame. If the sheet is not in the tree by then, the state is null and the
            // step is skipped.
            if (auto* state = key->currentState()) state->showForView(o.tab, o.zoom, o.common.offset);
          });
        }
        return ui::ChangeNotifierProvider<DateTimeManager>(
            {.create = [](ui::BuildContext&) { return std::make_shared<DateTimeManager>(); },
             .child = ui::ColoredBox(
                 {.color = ui::Color(0xFF0B2A4A),
                  .child = ui::ColoredBox(
                      {.color = ui::Color(0x8A000000),
                       .child = ui::Align({.alignment = ui::Alignment::bottomCenter(),
                                           .child = CalendarSheet({.initialDate = day,
                                                                   .firstDate = pages.firstDate(today),
                                                                   .lastDate = DayPages::lastDate(today),
                                                                   .openedAt = now,
                                                                   .events = events,
                                                                   .key = *key})})})})});
      }));
}

}  // namespace

void registerCalendarSheetViews(ui::raster::RenderRegistry& registry) {
  ui::raster::RenderableView view;
  view.name = "calendar-sheet";
  view.description = "the calendar sheet over the prayers screen (Makkah's times, the prayers screen's range)";
  view.optionsUsage =
      "      --tab gregorian|hijri|events  --zoom days|months|years\n"
      "      --date YYYY-MM-DD (the selected day; default today)  --offset N  --rtl  --lang CODE\n";
  view.build = [] { return sheetView({}); };
  view.buildWithOptions = [](const std::vector<std::string>& args) { return sheetView(args); };
  // Given in UTC, so the instant is the same whatever time zone the host runs in.
  view.defaults.at = core::DateTime::utc(2026, 2, 17, 9);  // noon in Makkah, the Ramadan moon near
  view.defaults.advance = core::Duration::milliseconds(700);
  onPhone(view.defaults);
  registry.add(std::move(view));
}

}  // namespace tessarin
