/*
 * Registers three settings sheets as named pictures from a table that pairs a name and a
 * description with a function making the sheet. When a view is drawn, its closure parses the
 * options, makes the fixture, writes the debug preferences if asked and hands fixture and sheet
 * maker to settingsSheetScene.
 */
#include "tessarin/previews/settings/settings_sheet_views.h"

#include <memory>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/previews/prayer_settings/prayer_settings_views.h"
#include "tessarin/components/settings/live_activity_sheets.h"
#include "tessarin/components/settings/notifications_bottom_sheet.h"

namespace tessarin {

void registerSettingsSheetRenderableViews(ui::raster::RenderRegistry& registry) {
  struct Variant {
    const char* name;
    const char* description;
    std::function<ui::WidgetPtr()> sheet;
  };
  std::vector<Variant> variants = {
      {"notifications", "the notification settings sheet (--debug: with the scheduled notifications)",
       [] { return ui::WidgetPtr(NotificationsBottomSheet()); }},
      {"live-activities-off", "the notice that Live Activities are off for the app",
       [] { return ui::WidgetPtr(LiveActivitiesOffSheet()); }},
      {"ramadan-live-activity", "the Ramadan countdown's Live Activity sheet",
       [] { return ui::WidgetPtr(RamadanLiveActivityBottomSheet()); }},
  };
  for (auto& v : variants) {
    // Copied out of the table because variants ends with this function, while the closure below
    // runs later, when the view is drawn.
    auto sheet = v.sheet;
    addSettingsSheetView(
        registry, v.name, v.description,
        "      --rtl  --lang CODE  --debug (notifications: the diagnostics list, all notifications on)\n",
        [sheet](const std::vector<std::string>& args) {
          // Local to one drawing, so --debug in one call does not carry over to the next through
          // this variable.
          bool debug = false;
          SettingsViewOptions options =
              SettingsViewOptions::parse(args, [&debug](const std::string& a, const std::function<std::string()>&) {
                if (a != "--debug") return false;
                debug = true;
                return true;
              });
          auto fixture = std::make_shared<SettingsSheetFixture>(options);
          if (debug) {
            // Written after the fixture is made and before the scene is; the futures are not
            // waited for.
            auto& prefs = platform::SharedPrefs::instance();
            runtime::unawaited(prefs.setBool("debugMode", true), "view");
            runtime::unawaited(prefs.setBool("allNotifications", true), "view");
          }
          return settingsSheetScene(fixture, sheet);
        });
  }
}

}  // namespace tessarin
