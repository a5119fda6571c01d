#include "tessarin/previews/fajr_smart_alarm/fajr_smart_alarm_views.h"

#include <memory>

#include "core/json.h"
#include "platform/channels.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/components/fajr_smart_alarm/fajr_alarm_config.h"
#include "tessarin/components/fajr_smart_alarm/fajr_smart_alarm_body.h"
#include "tessarin/previews/prayer_settings/prayer_settings_views.h"
#include "tessarin/services/prayer_alarm/prayer_alarm_service.h"

namespace tessarin {

// The stored duration, direction and reference are fixed at 20 minutes before sunrise, and nothing
// here checks alarmTime against them: the caller must pass a time that agrees. It is kept as
// milliseconds since the epoch.
void storeScheduledFajrAlarmForView(const core::DateTime& alarmTime) {
  auto& prefs = platform::SharedPrefs::instance();
  runtime::unawaited(prefs.setBool("fajrSmartAlarmEnabled", true), "view");
  runtime::unawaited(prefs.setInt("fajrSmartAlarmDuration", 20), "view");
  runtime::unawaited(prefs.setString("fajrSmartAlarmDirection", "before"), "view");
  runtime::unawaited(prefs.setString("fajrSmartAlarmReference", "Sunrise"), "view");
  runtime::unawaited(prefs.setString("fajrSmartAlarmSound", "adhan"), "view");
  runtime::unawaited(prefs.setInt("fajrSmartAlarmTimestamp", alarmTime.millisecondsSinceEpoch()), "view");
}

void registerFajrSmartAlarmRenderableViews(ui::raster::RenderRegistry& registry) {
  addSettingsSheetView(
      registry, "fajr-smart-alarm", "the Fajr smart alarm sheet (--state unset|scheduled|denied|unsupported)",
      "      --state unset|scheduled|denied|unsupported  --rtl  --lang CODE  --place NAME\n",
      [](const std::vector<std::string>& args) {
        std::string state = "unset";
        SettingsViewOptions options = SettingsViewOptions::parse(args, viewStateOption({"unset", "scheduled", "denied", "unsupported"}, state));
        bool available = state != "unsupported";
        // "unset" and "scheduled" both answer as authorized; they differ in the stored keys alone.
        std::string status = state == "denied" ? "denied" : "authorized";
        // The alarm service as the sheet asks: available or not, and the app's authorization.
        auto host = std::make_shared<ChannelStandIn>(
            PrayerAlarmService::kChannel, [available, status](const platform::MethodCall& c) -> core::Json {
              // "unsupported" changes this answer only; its status still says authorized.
              if (c.method() == "isAvailable") return available;
              if (c.method() == "authorizationStatus" || c.method() == "requestAuthorization") return status;
              // The list is empty even for "scheduled", where the alarm shows in the preferences
              // and not in the service.
              if (c.method() == "currentAlarms") return core::Json::array();
              return nullptr;
            });
        auto fixture = std::make_shared<SettingsSheetFixture>(options);
        if (state == "scheduled") {
          // 20 minutes before the coming sunrise, as the stored settings say.
          auto bounds = computeAlarmBounds(*fixture->prayers);
          // With a sunrise at 06:10 the alarm is stored for 05:50. When no bounds can be computed,
          // a time 18 hours from now keeps the alarm in the future.
          storeScheduledFajrAlarmForView(bounds ? bounds->sunriseTime.add(core::Duration::minutes(-20))
                                                : core::DateTime::now().add(core::Duration::hours(18)));
        }
        return settingsSheetScene(fixture, [] { return ui::WidgetPtr(FajrSmartAlarmBottomSheet()); }, host);
      });
}

}  // namespace tessarin
