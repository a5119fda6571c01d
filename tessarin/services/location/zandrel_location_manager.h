#pragma once
// ZandrelLocationManager: the app's location service. It obtains a fix (one shared request
// with a 15-second limit, the last known position when that runs out), names it by reverse
// geocoding (city, country, ISO code), stores it in the preferences and the prayer-time
// manager, and switches the location modes (in-app automatic location, auto-pilot, manual).
//
// It keeps no state of its own: make one wherever it is needed. The state is the preference
// keys below and the prayer-time manager's; the one shared thing is the pending position
// request, which lives for the process. Loop-bound.
//
// Preference keys: "latitude", "longitude", "cityName", "manualMode",
// "inAppAutomaticLocationPermission", "autoPilot", "lastAutomaticLocationRefreshMs",
// "debugLocationOverride". A write before the store is set up fails with "SharedPrefs not
// initialized" and the operation stops there (getLocation answers none instead).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/duration.h"
#include "platform/geocoding.h"
#include "platform/location_manager.h"
#include "runtime/future.h"
#include "tessarin/backend/managers/prayer_time_manager.h"

namespace tessarin {

// What an operation started from a screen uses of it: the prayer-time manager found through it
// and whether the screen is still there (the operation stops at its checks when it is not).
struct LocationContext {
  PrayerTimeManager* manager = nullptr;
  std::function<bool()> mounted;  // empty: always there
  bool isMounted() const { return !mounted || mounted(); }
};

// What the manager calls outside the location layer, process-wide.
struct LocationManagerHooks {
  // The tracker database's record of a visited country (default: TrackerDatabase::instance()).
  std::function<runtime::Future<void>(std::optional<std::string> cityName, std::string countryCode)> recordVisitedCountry;
  // The weather service's forced refresh after a location change: true when the override was
  // set (default: WeatherService's).
  std::function<bool()> forceWeatherRefreshForLocationChange;
};

class ZandrelLocationManager {
 public:
  static constexpr core::Duration kPositionTimeLimit = core::Duration::seconds(15);
  static constexpr int64_t kAutomaticRefreshIntervalMs = 1800000;  // 30 minutes

  static constexpr const char* kLatitudeKey = "latitude";
  static constexpr const char* kLongitudeKey = "longitude";
  static constexpr const char* kCityNameKey = "cityName";
  static constexpr const char* kManualModeKey = "manualMode";
  static constexpr const char* kInAppPermissionKey = "inAppAutomaticLocationPermission";
  static constexpr const char* kAutoPilotKey = "autoPilot";
  static constexpr const char* kLastRefreshKey = "lastAutomaticLocationRefreshMs";
  static constexpr const char* kDebugOverrideKey = "debugLocationOverride";

  // --- the fix ---
  // The device's position, or none: location services off, permission refused (after asking
  // the platform once), no fix and no last known one, or any error.
  runtime::Future<std::optional<platform::Position>> getLocation();
  // The shared request (medium accuracy, 15 s): callers while it is pending get the same one;
  // it is cleared when it completes in any way. Fails as the geolocation service does.
  static runtime::Future<platform::Position> currentPosition();

  // --- the automatic update ---
  // Due when "lastAutomaticLocationRefreshMs" is absent or at least 30 minutes old.
  static bool shouldRefreshAutomaticLocation();
  // Skipped under the debug override; asks for permission when denied (opens the app's
  // settings when permanently denied), then applies a fix and stamps the refresh time.
  runtime::Future<void> updateAutomaticLocation(LocationContext context);
  // Stores an automatic fix: the keys, the manager's place and country, the country change,
  // the visited country, the widget data.
  runtime::Future<void> applyAutomaticLocationData(std::optional<std::string> cityName,
                                                   std::optional<std::string> countryCode,
                                                   std::optional<std::string> countryName, PrayerTimeManager& manager,
                                                   double latitude, double longitude);
  // Names a device fix as `onboardingPlaceNames` does and stores it as above: the onboarding
  // location pages.
  runtime::Future<void> applyDevicePosition(PrayerTimeManager& manager, double latitude, double longitude);
  static runtime::Future<void> recordAutomaticCountryVisit(std::optional<std::string> cityName, std::string countryCode);
  static void handleCountryChange(std::optional<std::string> newCode, std::optional<std::string> newCountryName,
                                  PrayerTimeManager& manager, std::optional<std::string> previousCode,
                                  std::optional<std::string> previousCountryName);
  // The first of locality, sub-administrative area, sub-locality and name that is not blank,
  // trimmed; none when all are blank.
  static std::optional<std::string> cityNameFromPlacemark(const platform::Placemark& placemark);
  // What the onboarding location pages store for a fix: the city of the second placemark when
  // there are two or more (else the first's), the first's country, the code over all of them.
  // All none when the geocoder fails (logged) or finds nothing.
  struct PlaceNames {
    std::optional<std::string> city, country, countryCode;
  };
  static runtime::Future<PlaceNames> onboardingPlaceNames(double latitude, double longitude);

  // --- the modes ---
  runtime::Future<void> toggleAutomaticLocationPermission(LocationContext context);
  void toggleInAppLocationPermission(PrayerTimeManager& manager, bool value);
  runtime::Future<void> toggleAutoPilot(LocationContext context);
  runtime::Future<void> toggleAutopilotOn(LocationContext context);
  // Answers whether the location permission is permanently denied.
  runtime::Future<bool> toggleManualMode(LocationContext context);
  // What a return to the app follows up, from the prayers screen and the main tabs (each makes
  // its own manager; the automatic location they start is not waited for):
  // - the location permission permanently denied turns in-app automatic location off; granted
  //   while it is on, the automatic location is switched on; any other status changes nothing;
  static runtime::Future<void> initLocationPermissions(LocationContext context);
  // - manual mode follows the permission; when it is not denied, auto-pilot follows the
  //   "always" permission, `rebuild` runs (logged "Initialized AutoPilot settings") and the
  //   automatic location is switched on.
  static runtime::Future<void> handleLocationPermissions(LocationContext context, std::function<void()> rebuild);
  // Whether the always permission was granted (when-in-use asked first when missing).
  runtime::Future<bool> requestAlwaysPermission();

  // --- a chosen place (the city search) ---
  // Stores the place, takes the country code from reverse geocoding, and sets the debug
  // override so automatic updates stop until it is switched off.
  runtime::Future<void> updateLocationFromCoordinates(LocationContext context, std::string cityName,
                                                      std::string countryName, double latitude, double longitude);

  // The prayer-time manager's own location refresh over this location layer.
  static LocationRefreshServices refreshServices();

  static void setHooks(LocationManagerHooks hooks);
  // No pending request, the default hooks (tests).
  static void resetForTesting();

 private:
  runtime::Future<std::optional<platform::Position>> currentPositionOrLastKnown();
  runtime::Future<void> updateLocationData(PrayerTimeManager& manager, platform::Position fix);
  runtime::Future<void> disableAutoPilot(PrayerTimeManager& manager);
  runtime::Future<void> activateManualMode(PrayerTimeManager& manager);
  runtime::Future<void> deactivateManualMode(PrayerTimeManager& manager);
  static runtime::Future<bool> isLocationPermissionDenied();
};

}  // namespace tessarin
