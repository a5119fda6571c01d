/*
 * Builds the two date dialog views and holds the option parser that other calendar views can
 * extend. Arguments become a CalendarViewOptions, and pickerView then stores the offset in the
 * preferences and returns a shell frame whose builder makes the dialog. The offset is not passed
 * to the dialog: it goes under DateTimeManager's key, and a DateTimeManager is provided above the
 * dialog. Registration runs one loop over a flag that picks the dialog, its name and its
 * description.
 */
#include "tessarin/previews/calendar_picker/calendar_picker_views.h"

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/components/calendar_picker/hijri_date_picker_dialog.h"
#include "tessarin/components/calendar_picker/manual_date_input_dialog.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/utils/day_key_helper.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {

namespace {

ui::WidgetPtr pickerView(const CalendarViewOptions& o, bool manual) {
  usePreviewStore();
  runtime::unawaited(platform::SharedPrefs::instance().setInt(DateTimeManager::kHijriOffsetKey, o.offset), "view");
  auto date = o.date;
  return shellFrame(o.shell, [date, manual](ui::BuildContext&) -> ui::WidgetPtr {
    core::DateTime day = date.value_or(localMidnightOf(core::DateTime::now()));
    // The range is whole calendar years around the chosen day, so the initial date is inside it:
    // 2026-02-17 gives 1 January 2025 to 31 December 2027.
    core::DateTime first = core::DateTime::local(day.year() - 1, 1, 1), last = core::DateTime::local(day.year() + 1, 12, 31);
    ui::WidgetPtr dialog;
    if (manual) {
      dialog = ManualDateInputDialog({.initialDate = day, .firstDate = first, .lastDate = last});
    } else {
      dialog = HijriDatePickerDialog({.initialDate = day, .firstDate = first, .lastDate = last});
    }
    return ui::ChangeNotifierProvider<DateTimeManager>(
        {.create = [](ui::BuildContext&) { return std::make_shared<DateTimeManager>(); },
         .child = ui::ColoredBox({.color = ui::Color(0xFF0B2A4A), .child = ui::ColoredBox({.color = ui::Color(0x8A000000), .child = dialog})})});
  });
}

}  // namespace

// The callback writes into `o` while the shell parser is still running, and the parser's result is
// then assigned to `o.shell`. So the callback may set the other fields, but anything it put in
// `o.shell` would be overwritten.
CalendarViewOptions parseCalendarViewOptions(const std::vector<std::string>& args, const CalendarViewOptionReader& other) {
  CalendarViewOptions o;
  o.shell = ShellViewOptions::parse(args, [&o, &other](const std::string& a, const std::function<std::string()>& value) {
    if (a == "--date") {
      std::string v = value();
      auto d = core::DateTime::tryParse(v);
      // The length test turns away text that parses but carries more than a day, such as
      // "2026-02-17T09:00" with 16 characters.
      if (!d || v.size() != 10) throw core::ArgumentError("bad date '" + v + "' (YYYY-MM-DD)");
      o.date = core::DateTime::local(d->year(), d->month(), d->day());
    } else if (a == "--offset") {
      std::string v = value();
      try {
        size_t used = 0;
        o.offset = std::stoll(v, &used);
        // stoll stops at the first character that is not a digit, so "3x" yields 3 with `used` 1
        // against a size of 2 and is refused.
        if (used != v.size() || o.offset < -10 || o.offset > 10) throw core::ArgumentError("");
      } catch (const std::exception&) {
        throw core::ArgumentError("bad offset '" + v + "' (-10 to 10 days)");
      }
    } else {
      // `other` may be empty, as it is by default, so it is tested before the call.
      return other && other(a, value);
    }
    return true;
  });
  return o;
}

void registerCalendarPickerViews(ui::raster::RenderRegistry& registry) {
  const char* usage = "      --date YYYY-MM-DD (default: the render time's day)  --offset N  --rtl  --lang CODE\n";
  for (bool manual : {false, true}) {
    ui::raster::RenderableView view;
    view.name = manual ? "manual-date-input" : "hijri-date-picker";
    view.description = manual ? "the typed date entry the Hijri date picker's edit button opens"
                              : "the Hijri date picker: the day's Hijri pair, the calendar, adjust, cancel and OK";
    view.optionsUsage = usage;
    view.build = [manual] { return pickerView(parseCalendarViewOptions({}), manual); };
    view.buildWithOptions = [manual](const std::vector<std::string>& args) { return pickerView(parseCalendarViewOptions(args), manual); };
    view.defaults.at = core::DateTime::local(2026, 2, 17, 12);
    view.defaults.advance = core::Duration::milliseconds(50);
    onPhone(view.defaults);
    registry.add(std::move(view));
  }
}

}  // namespace tessarin
