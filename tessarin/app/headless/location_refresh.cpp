#include "tessarin/app/headless/location_refresh.h"

#include <cstdio>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/change_notifier.h"
#include "tessarin/app/headless/headless_manager.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/services/location/zandrel_location_manager.h"

namespace tessarin {

core::Json LocationRefreshReport::toJson() const {
  auto orNull = [](const auto& v) { return v ? core::Json(*v) : core::Json(); };
  return core::Json{{"refreshed", refreshed},
                    {"debugLocationOverride", debugOverride},
                    {"latitude", orNull(latitude)},
                    {"longitude", orNull(longitude)},
                    {"cityName", orNull(cityName)},
                    {"countryName", orNull(countryName)},
                    {"countryCode", orNull(countryCode)},
                    {"lastAutomaticLocationRefreshMs", orNull(lastRefreshMs)}};
}

std::string LocationRefreshReport::toText() const {
  std::string out;
  if (debugOverride) {
    out += "The debug location override is on: the automatic update was skipped.\n";
  } else if (!refreshed) {
    out += "No fix was applied (location services off, permission refused, or no position).\n";
  } else {
    out += "The automatic update applied the device's fix.\n";
  }
  if (latitude && longitude) {
    char line[96];
    std::snprintf(line, sizeof line, "Stored place: %.5f, %.5f\n", *latitude, *longitude);
    out += line;
  } else {
    out += "Stored place: none\n";
  }
  out += "City: " + cityName.value_or("-") + "\n";
  out += "Country: " + countryName.value_or("-") + " (" + countryCode.value_or("-") + ")\n";
  return out;
}

runtime::Future<LocationRefreshReport> runLocationRefresh(platform::SimulatedPosition device) {
  co_await platform::SharedPrefs::init();
  platform::SharedPreferences& prefs = platform::SharedPrefs::instance();
  AppData record = co_await initializeAppData(AppDataStartupSteps{});

  platform::LocationHost host;
  host.apply(device);
  std::optional<int64_t> before = prefs.getInt(ZandrelLocationManager::kLastRefreshKey);
  {
    runtime::ValueNotifier<int64_t> revision(0);
    std::unique_ptr<PrayerTimeManager> manager = makeHeadlessPrayerTimeManager(record, revision);
    co_await ZandrelLocationManager().updateAutomaticLocation(LocationContext{manager.get(), {}});
    // The update starts the widget export without waiting for it; the run ends only after the
    // record and the shared location keys are written, or the widgets keep the old place.
    if (prefs.getInt(ZandrelLocationManager::kLastRefreshKey) != before) co_await manager->refreshWidget();
    manager->dispose();
  }
  co_await TrackerDatabase::instance()->close();

  LocationRefreshReport r;
  r.debugOverride = prefs.getBool(ZandrelLocationManager::kDebugOverrideKey).value_or(false);
  r.lastRefreshMs = prefs.getInt(ZandrelLocationManager::kLastRefreshKey);
  r.refreshed = r.lastRefreshMs && r.lastRefreshMs != before;
  r.latitude = prefs.getDouble(ZandrelLocationManager::kLatitudeKey);
  r.longitude = prefs.getDouble(ZandrelLocationManager::kLongitudeKey);
  r.cityName = prefs.getString(ZandrelLocationManager::kCityNameKey);
  r.countryName = prefs.getString("countryName");
  r.countryCode = prefs.getString("countryCode");
  co_return r;
}

}  // namespace tessarin
