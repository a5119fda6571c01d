#include "tessarin/previews/orvessa/orvessa_views.h"

#include <memory>

#include "core/json.h"
#include "platform/channels.h"
#include "tessarin/components/orvessa/orvessa_bottom_sheet.h"
#include "tessarin/previews/prayer_settings/prayer_settings_views.h"
#include "tessarin/services/screen_time/screen_time_service.h"

namespace tessarin {

void registerOrvessaRenderableViews(ui::raster::RenderRegistry& registry) {
  addSettingsSheetView(
      registry, "orvessa", "the app-blocking settings sheet (--state unauthorized|off|on|paused)",
      "      --state unauthorized|off|on|paused  --rtl  --lang CODE\n", [](const std::vector<std::string>& args) {
        std::string state = "unauthorized";
        // Parsing writes the chosen name into state, so the flags below can only be worked out
        // after it.
        SettingsViewOptions options = SettingsViewOptions::parse(args, viewStateOption({"unauthorized", "off", "on", "paused"}, state));
        bool paused = state == "paused";
        // Paused counts as enabled too: on and paused give authorized and enabled, off gives
        // authorized alone, unauthorized gives neither.
        bool authorized = state != "unauthorized", enabled = state == "on" || paused;
        // The hook is static and outlives this draw, so it is set again each time and holds paused
        // by value.
        OrvessaBottomSheet::menstruationModeOf() = [paused](ui::BuildContext&) { return paused; };
        // The Screen Time host as the sheet reads it: authorised or not, on or off, three apps chosen.
        auto host = std::make_shared<ChannelStandIn>(
            ScreenTimeService::kChannel, [authorized, enabled](const platform::MethodCall& c) -> core::Json {
              const std::string& m = c.method();
              if (m == "isAuthorized" || m == "hasSelectedApps") return authorized;
              if (m == "isFeatureEnabled") return enabled;
              if (m == "getSelectedAppsCount") return authorized ? 3 : 0;
              if (m == "isBlocking" || m == "isBypassActive") return false;
              return nullptr;
            });
        auto fixture = std::make_shared<SettingsSheetFixture>(options);
        return settingsSheetScene(fixture, [] { return ui::WidgetPtr(OrvessaBottomSheet()); }, host);
      });
}

}  // namespace tessarin
