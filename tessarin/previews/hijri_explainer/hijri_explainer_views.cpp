/*
 * Builds the Hijri explainer preview and registers it with the render registry. The options are
 * parsed first, then the Hijri offset goes into the preview store, and only after that is the
 * widget tree built around a prayer fixture. The sheet finds the fixture's prayer manager and a
 * date manager of its own through the providers above it.
 */
#include "tessarin/previews/hijri_explainer/hijri_explainer_views.h"

#include <memory>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/previews/calendar_picker/calendar_picker_views.h"
#include "tessarin/components/hijri_explainer/hijri_calendar_explainer.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/previews/prayers/prayer_screen_views.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {

namespace {

// The sheet at the bottom of a dimmed screen, over Makkah's prayer times at the render time.
ui::WidgetPtr explainerView(const std::vector<std::string>& args) {
  CalendarViewOptions o = parseCalendarViewOptions(args);
  usePreviewStore();
  // The offset is stored before the tree exists, under the date manager's own key, because that
  // manager is created only later, by the provider's create callback.
  runtime::unawaited(platform::SharedPrefs::instance().setInt(DateTimeManager::kHijriOffsetKey, o.offset), "view");
  auto fixture = std::make_shared<PrayerScreenFixture>(PrayersViewOptions{.lang = o.shell.lang, .rtl = o.shell.rtl});
  return ui::ChangeNotifierProvider<PrayerTimeManager>::value(
      fixture->prayers, shellFrame(o.shell, [fixture](ui::BuildContext&) -> ui::WidgetPtr {
        // The builder captures the fixture by shared pointer, so the fixture lives as long as the
        // frame keeps the builder, not just until this function returns.
        return ui::ChangeNotifierProvider<DateTimeManager>(
            {.create = [](ui::BuildContext&) { return std::make_shared<DateTimeManager>(); },
             .child = ui::ColoredBox({.color = ui::Color(0xFF0B2A4A),
                                      .child = ui::ColoredBox({.color = ui::Color(0x8A000000),
                                                               .child = ui::Align({.alignment = ui::Alignment::bottomCenter(),
                                                                                   .child = HijriCalendarExplainerModal()})})})});
      }));
}

}  // namespace

void registerHijriExplainerViews(ui::raster::RenderRegistry& registry) {
  ui::raster::RenderableView view;
  view.name = "hijri-explainer";
  view.description = "the Hijri calendar explainer: the date changes at Maghrib (Makkah's times at the render time)";
  view.optionsUsage = "      --offset N  --rtl  --lang CODE   (--at sets the time: after Maghrib it shows tomorrow's date)\n";
  // The plain view takes the same path with an empty argument list, so it shows the parser's
  // defaults.
  view.build = [] { return explainerView({}); };
  view.buildWithOptions = [](const std::vector<std::string>& args) { return explainerView(args); };
  view.defaults.at = core::DateTime::utc(2026, 3, 9, 17);  // 20:00 in Makkah, after Maghrib
  view.defaults.advance = core::Duration::milliseconds(50);
  onPhone(view.defaults);
  registry.add(std::move(view));
}

}  // namespace tessarin
