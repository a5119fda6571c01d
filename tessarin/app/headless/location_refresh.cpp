/*
 * Runs one automatic location update over the stored preferences with a simulated device position,
 * then reports what the preferences hold. runLocationRefresh compares the last-refresh stamp from
 * before and after the update, and a changed stamp is its sign that a fix was applied. The place
 * in the report is read back from the preferences, not from the manager, so it is the stored one
 * even when the update found no position.
 */
#include "tessarin/app/headless/location_refresh.h"

#include <cstdio>

#include "core/json.h"
#include "platform/location_manager.h"
#include "platform/shared_preferences.h"
#include "runtime/change_notifier.h"
#include "tessarin/app/headless/headless_manager.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/services/location/zandrel_location_manager.h"

namespace tessarin {

core::Json LocationRefreshReport::toJson() const {
  // An absent value becomes a JSON null, so the object has the same keys whatever the update
  // found.
  auto orNull = [](const auto& v) { return v ? core::Json(*v) : core::Json(); };
  return core::Json{{"refreshed", refreshed},
                    {"debugLocationOverride", debugOverride},
                    {"latitude", orNull(latitude)},
                    {"longitude", orNull(longitude)},
                    {"cityName", orNull(cityName)},
                    {"countryName", orNull(countryName)},
                    {"countryCode", orNull(countryCode)},
                    {"lastAutomaticLocationRefreshMs", orNull(lastRefreshMs)},
                    {"noPosition", orNull(noPosition)}};
}

std::string LocationRefreshReport::toText() const {
  std::string out;
  // Tested before the missing fix, because an update held back also leaves refreshed false, and no
  // reason is looked up in that case.
  if (debugOverride) {
    out += "The debug location override is on: the automatic update was skipped.\n";
  } else if (!refreshed) {
    out += "No position was available: " + noPosition.value_or("the device gave none") + ".\n";
  } else {
    out += "The automatic update applied the device's fix.\n";
  }
  // One coordinate alone counts as no place. Five decimals are about one metre of latitude.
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

namespace {

// Why the device gave the update no position, as the user would check it.
std::string noPositionReason(const platform::SimulatedPosition& device) {
  using platform::LocationAuthorization;
  // The causes are tested from the widest to the narrowest and the first match is reported. With
  // the services off and the permission denied as well, the text names only the services.
  if (!platform::LocationManager::locationServicesEnabled()) return "location services are off on the device";
  const LocationAuthorization a = platform::LocationManager::authorization();
  if (a != LocationAuthorization::authorizedWhenInUse && a != LocationAuthorization::authorizedAlways) {
    return "the app may not use the device's location (" + std::string(platform::toString(a)) + ")";
  }
  if (!device.latitude) return "the device has never had one (zandrel location set --lat L --lon L places it)";
  return "the device gave none";
}

}  // namespace

runtime::Future<LocationRefreshReport> runLocationRefresh(platform::SimulatedPosition device) {
  co_await platform::SharedPrefs::init();
  platform::SharedPreferences& prefs = platform::SharedPrefs::instance();
  AppData record = co_await initializeAppData(AppDataStartupSteps{});

  // Holds the position before the update asks for one, and stays in scope to the end of the run,
  // so it is still there when noPositionReason queries the location manager.
  platform::LocationHost host;
  host.apply(device);
  // Has to be read before the update, which may change it. An empty value differs from any number,
  // so a first refresh counts: none before and 1700000000000 after makes refreshed true, while
  // none before and after leaves it false.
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
  if (!r.refreshed && !r.debugOverride) r.noPosition = noPositionReason(device);
  co_return r;
}

}  // namespace tessarin
