/*
 * Builds a switch handler that sends the flip to analytics with the location read at that moment,
 * then passes the value on.
 */
#include "tessarin/analytics/settings_toggle_analytics.h"

#include "core/json.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"

namespace tessarin {

namespace {

SettingsToggleAnalytics::LocationSource& locationSource() {
  static SettingsToggleAnalytics::LocationSource source;
  return source;
}

}  // namespace

void SettingsToggleAnalytics::setLocationSource(LocationSource source) { locationSource() = std::move(source); }

SettingsToggleAnalytics::Handler SettingsToggleAnalytics::wrap(std::string setting, Handler handler) {
  return [setting = std::move(setting), handler = std::move(handler)](bool value) {
    core::Json props{{"setting", setting}, {"enabled", value}};
    try {
      // Read on each flip, not in wrap(), so a reader installed after the switch was built still
      // counts.
      if (auto& source = locationSource()) {
        core::Json where = source();
        for (const char* key : {"screen", "sheet"}) {
          // For a non-object, end() stands in for the lookup and both keys are skipped.
          auto it = where.is_object() ? where.find(key) : where.end();
          if (it != where.end() && it->is_string()) props[key] = *it;
        }
      }
    } catch (...) {
      // No location, then.
    }
    runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::settingsToggleTapped, std::move(props)),
                       "settings toggle analytics");
    // Outside the try, so what the handler throws reaches the caller.
    if (handler) handler(value);
  };
}

}  // namespace tessarin
