/*
 * Finds the device's position, geocodes it to a town and country, and writes the result to the
 * preferences and to a PrayerTimeManager, together with the switches for manual mode, auto-pilot
 * and in-app location. An automatic update runs from the permission check through getLocation and
 * geocoding to applyAutomaticLocationData, which also handles a country change and the visit. A
 * chosen place takes its own path and sets the debug override, which stops later automatic
 * updates. The pending position request and the hooks are static, so all instances share them. A
 * screen can close while a coroutine waits, which is why isMounted is asked again after waits.
 */
#include "tessarin/services/location/zandrel_location_manager.h"

#include <utility>
#include <vector>

#include "core/date_time.h"
#include "platform/geocoding.h"
#include "platform/geolocation.h"
#include "platform/permissions.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/services/weather/weather_service.h"
#include "tessarin/utils/country_helpers.h"
#include "tessarin/utils/permission_gate.h"
#include "tessarin/utils/text.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

using platform::Geolocation;
using platform::LocationPermission;
using platform::Permission;
using platform::PermissionStatus;
using platform::Permissions;
using platform::Position;

namespace {

// Fetched anew for each use, so a store that was replaced is picked up. Without a store the call
// throws a StateError at the point of use.
platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }

// The database and the weather service are looked up when a hook runs, not when it is built, so
// making the defaults touches neither.
LocationManagerHooks defaultHooks() {
  LocationManagerHooks h;
  h.recordVisitedCountry = [](std::optional<std::string> cityName, std::string countryCode) {
    return TrackerDatabase::instance()->recordVisitedCountry(std::move(cityName), std::move(countryCode));
  };
  h.forceWeatherRefreshForLocationChange = [] { return WeatherService::instance().forceWeatherRefreshForLocationChange(); };
  return h;
}

// Returns a reference to one static set, made on first use. setHooks and resetForTesting assign
// through it, so a change applies to the whole process.
LocationManagerHooks& hooks() {
  static LocationManagerHooks h = defaultHooks();
  return h;
}

// The one position request of the process.
runtime::SingleFlight<Position>& pendingRequest() {
  // Callers that arrive while a request runs get its result. Once it ends, with a fix or a
  // timeout, the next caller starts a new one.
  static runtime::SingleFlight<Position> pending;
  return pending;
}

// Missing, empty and blank text all become nullopt, and anything else comes back trimmed: " SA "
// gives "SA", "   " gives nothing.
std::optional<std::string> nonBlank(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string t = trimmed(*text);
  if (t.empty()) return std::nullopt;
  return t;
}

std::optional<std::string> isoCodeOf(const std::vector<platform::Placemark>& placemarks) {
  // Placemark without a prefix is this program's own type and platform::Placemark the geocoder's,
  // so the entries are copied across, in their order.
  std::vector<Placemark> codes;
  for (const platform::Placemark& p : placemarks) codes.push_back({p.isoCountryCode, p.country});
  return isoCountryCodeFromPlacemarks(codes);
}

// Call it only inside a catch block: outside one, std::current_exception returns null and there is
// nothing to describe.
std::string errorText() { return describeError(std::current_exception()); }

// A permission request that fails is only logged: its answer is not used.
runtime::Future<void> askThroughGate(Permission permission) {
  try {
    co_await PermissionGate::request(permission);
  } catch (...) {
    ZandrelLogger::debug("Location permission request failed: " + errorText());
  }
}

// --- the prayer-time manager's refresh over this layer ---

using RefreshPermission = LocationRefreshServices::Permission;

// Only granted and denied have a counterpart. Every other status, permanentlyDenied among them,
// becomes unavailable.
RefreshPermission refreshPermissionOf(PermissionStatus status) {
  switch (status) {
    case PermissionStatus::granted: return RefreshPermission::granted;
    case PermissionStatus::denied: return RefreshPermission::denied;
    default: return RefreshPermission::unavailable;
  }
}

runtime::Future<RefreshPermission> refreshPermission() {
  co_return refreshPermissionOf(co_await Permissions::status(Permission::location));
}

// This one may bring up the permission dialog, whereas refreshPermission only reads the status.
runtime::Future<RefreshPermission> refreshPermissionRequest() {
  co_return refreshPermissionOf(co_await PermissionGate::request(Permission::location));
}

runtime::Future<std::optional<mirvex::Coordinates>> refreshPosition() {
  // A temporary manager is enough, because the pending request is static. The call therefore joins
  // a request that another caller already started.
  std::optional<Position> fix = co_await ZandrelLocationManager().getLocation();
  if (!fix) co_return std::nullopt;
  co_return mirvex::Coordinates{fix->latitude, fix->longitude};
}

runtime::Future<std::vector<PlaceMark>> refreshPlacemarks(mirvex::Coordinates at) {
  std::vector<platform::Placemark> found = co_await platform::Geocoding::placemarkFromCoordinates(at.latitude, at.longitude);
  std::vector<PlaceMark> out;
  for (const platform::Placemark& p : found) {
    // The placemark's name field, the last fallback in cityNameFromPlacemark, is not carried over
    // to this path.
    out.push_back({p.locality, p.subAdministrativeArea, p.subLocality, p.country, p.isoCountryCode});
  }
  co_return out;
}

}  // namespace

// --- the fix ---

runtime::Future<Position> ZandrelLocationManager::currentPosition() {
  // The time limit belongs to the shared request, not to the caller. Someone who joins five
  // seconds in waits at most the ten that are left.
  return pendingRequest().run(
      [] { return Geolocation::getCurrentPosition(platform::LocationAccuracy::medium, kPositionTimeLimit); });
}

runtime::Future<std::optional<Position>> ZandrelLocationManager::currentPositionOrLastKnown() {
  // C++ does not allow co_await inside a catch handler, so the handler only sets a flag and the
  // waiting is done after it. Other methods here use the same pattern.
  bool timedOut = false;
  try {
    // Only a timeout leads on to the last known position. Any other error, such as a refused
    // permission, passes through to getLocation.
    co_return co_await currentPosition();
  } catch (const runtime::TimeoutError&) {
    timedOut = true;
  }
  if (timedOut) ZandrelLogger::location("getCurrentPosition timed out; falling back to last known position");
  co_return co_await Geolocation::getLastKnownPosition();
}

// Callers need no error handling: services that are off, a refusal and any exception all end as an
// empty optional.
runtime::Future<std::optional<Position>> ZandrelLocationManager::getLocation() {
  try {
    if (!co_await Geolocation::isLocationServiceEnabled()) {
      ZandrelLogger::location("Location Services are off for the device");
      co_return std::nullopt;
    }
    bool refused = false;
    try {
      // On success the coroutine returns here, so the permission request further down is reached
      // only after a refusal.
      co_return co_await currentPositionOrLastKnown();
    } catch (const platform::PermissionDeniedException&) {
      refused = true;
    }
    if (!refused) co_return std::nullopt;
    // Asked once; a second refusal is an error like any other.
    LocationPermission answer = co_await Geolocation::requestPermission();
    if (answer != LocationPermission::whileInUse && answer != LocationPermission::always) co_return std::nullopt;
    // Another refusal on this attempt is not caught by the inner handler above. It goes to the
    // outer one and ends as no position, so the user is not asked in a loop.
    co_return co_await currentPositionOrLastKnown();
  } catch (...) {
    co_return std::nullopt;
  }
}

// --- the automatic update ---

bool ZandrelLocationManager::shouldRefreshAutomaticLocation() {
  std::optional<int64_t> last = prefs().getInt(kLastRefreshKey);
  // A refresh that never happened counts as due.
  if (!last) return true;
  // A stored time ahead of the clock gives a negative difference, so after the clock was set back
  // nothing is due until it has passed that time by the whole interval.
  return core::DateTime::now().millisecondsSinceEpoch() - *last >= kAutomaticRefreshIntervalMs;
}

runtime::Future<void> ZandrelLocationManager::updateAutomaticLocation(LocationContext context) {
  // Checked before the permission query, so under the override no dialog appears and the device is
  // not asked for a position.
  if (prefs().getBool(kDebugOverrideKey).value_or(false)) {
    ZandrelLogger::debug("Skipping automatic location update - debug location override is active");
    co_return;
  }
  // The status is kept from before the request. A refusal in the dialog below therefore does not
  // open the settings in this run; the next run reads permanentlyDenied and does.
  PermissionStatus status = co_await Permissions::status(Permission::location);
  if (status == PermissionStatus::denied) co_await askThroughGate(Permission::location);
  if (!context.isMounted()) co_return;
  // The settings page is opened without waiting for it, and the update goes on to getLocation
  // meanwhile.
  if (status == PermissionStatus::permanentlyDenied) runtime::unawaited(Permissions::openAppSettings(), "openAppSettings");
  std::optional<Position> fix = co_await getLocation();
  // Asked a second time because getLocation can wait for many seconds, and the manager is used
  // right after this line.
  if (!fix || !context.isMounted()) co_return;
  co_await updateLocationData(*context.manager, *fix);
  // Only after the fix was applied, so a failed attempt is tried again next time.
  co_await prefs().setInt(kLastRefreshKey, core::DateTime::now().millisecondsSinceEpoch());
}

runtime::Future<void> ZandrelLocationManager::updateLocationData(PrayerTimeManager& manager, Position fix) {
  std::optional<std::string> cityName, countryName, countryCode;
  bool failed = false;
  std::string error;
  // The names are optional. If geocoding throws, they stay empty, and the coordinates are still
  // applied at the end.
  try {
    std::vector<platform::Placemark> placemarks =
        co_await platform::Geocoding::placemarkFromCoordinates(fix.latitude, fix.longitude);
    if (!placemarks.empty()) {
      // Town and country name come from the first placemark, while the code is worked out from the
      // whole list.
      cityName = cityNameFromPlacemark(placemarks.front());
      if (!placemarks.front().country.empty()) countryName = placemarks.front().country;
      countryCode = isoCodeOf(placemarks);
    }
  } catch (...) {
    failed = true;
    error = errorText();
  }
  if (failed) ZandrelLogger::debug("Automatic location geocoding failed; saving coordinates only: " + error);
  co_await applyAutomaticLocationData(cityName, countryCode, countryName, manager, fix.latitude, fix.longitude);
}

runtime::Future<void> ZandrelLocationManager::applyDevicePosition(PrayerTimeManager& manager, double latitude,
                                                                double longitude) {
  // Differs from updateLocationData in where the city comes from: onboardingPlaceNames prefers the
  // second placemark. Storing the result is shared.
  const PlaceNames names = co_await onboardingPlaceNames(latitude, longitude);
  co_await applyAutomaticLocationData(names.city, names.countryCode, names.country, manager, latitude, longitude);
}

runtime::Future<void> ZandrelLocationManager::applyAutomaticLocationData(std::optional<std::string> cityName,
                                                                         std::optional<std::string> countryCode,
                                                                         std::optional<std::string> countryName,
                                                                         PrayerTimeManager& manager, double latitude,
                                                                         double longitude) {
  // Copied before setCountry overwrites them. Read later, the new country would be compared with
  // itself and a change would never show.
  std::optional<std::string> previousName = manager.countryName(), previousCode = manager.countryCode();
  co_await prefs().setBool(kManualModeKey, false);
  co_await prefs().setBool(kInAppPermissionKey, true);
  co_await prefs().setDouble(kLatitudeKey, latitude);
  co_await prefs().setDouble(kLongitudeKey, longitude);
  // The manager follows the store: if a write above throws, its coordinates stay as they were.
  manager.setCoordinates(mirvex::Coordinates{latitude, longitude});
  manager.setInAppAutomaticLocationPermission(true);

  std::optional<std::string> city = nonBlank(cityName);
  // Without a usable name, both the stored city and the manager's stay, so after a fix at sea the
  // last town remains beside the new coordinates.
  if (city) {
    co_await prefs().setString(kCityNameKey, *city);
    manager.setCityName(*city);
  }
  std::optional<std::string> name = nonBlank(countryName);
  std::optional<std::string> code = nonBlank(countryCode);
  // Lowered before it is stored and compared, so "SA" from the geocoder does not look like a
  // change from a stored "sa".
  if (code) code = asciiLower(*code);
  // Awaited before the change is handled, so the manager already holds the new country when the
  // weather refresh is forced.
  co_await manager.setCountry(name, code);
  handleCountryChange(code, name, manager, previousCode, previousName);
  if (code) co_await recordAutomaticCountryVisit(city, *code);

  runtime::unawaited(manager.refreshWidget(), "refreshWidget");
  // Comes after city, country and change mark are set, so listeners called here see them together.
  manager.notifyListeners();
}

runtime::Future<void> ZandrelLocationManager::recordAutomaticCountryVisit(std::optional<std::string> cityName,
                                                                         std::string countryCode) {
  bool failed = false;
  std::string error;
  try {
    // The hook is called inside the try block, so one that throws before returning a future is
    // caught too. An empty hook is skipped. A failure is logged and does not undo the applied fix.
    if (hooks().recordVisitedCountry) co_await hooks().recordVisitedCountry(std::move(cityName), std::move(countryCode));
  } catch (...) {
    failed = true;
    error = errorText();
  }
  if (failed) ZandrelLogger::error("Could not record visited country: " + error, ZandrelLogger::kErrorCategory, error);
}

void ZandrelLocationManager::handleCountryChange(std::optional<std::string> newCode,
                                                 std::optional<std::string> newCountryName, PrayerTimeManager& manager,
                                                 std::optional<std::string> previousCode,
                                                 std::optional<std::string> previousCountryName) {
  // Without a new country name no change is reported, even if the codes differ.
  if (!nonBlank(newCountryName)) return;
  std::optional<std::string_view> now, before;
  if (newCode) now = *newCode;
  if (previousCode) before = *previousCode;
  // The dereferences of both codes below rely on this returning false when either one is missing,
  // as on the first fix, when there is no previous country.
  if (!isCountryChange(now, before)) return;
  manager.setCountryChanged(previousCountryName.value_or(""));
  ZandrelLogger::debug("Country changed from " + *previousCode + " to " + *newCode);
  const auto& force = hooks().forceWeatherRefreshForLocationChange;
  // The hook's result decides only whether the line is logged. The refresh itself is the hook's
  // work.
  if (force && force()) ZandrelLogger::debug("Weather refresh override set for new country: " + *newCode);
}

runtime::Future<ZandrelLocationManager::PlaceNames> ZandrelLocationManager::onboardingPlaceNames(double latitude,
                                                                                                 double longitude) {
  PlaceNames names;
  try {
    auto placemarks = co_await platform::Geocoding::placemarkFromCoordinates(latitude, longitude);
    if (!placemarks.empty()) {
      // With two or more placemarks the second names the city, with a single one the first does.
      // For "Al Haram" followed by "Mecca" the city is "Mecca", while the country still comes from
      // the first entry.
      names.city = cityNameFromPlacemark(placemarks.size() >= 2 ? placemarks[1] : placemarks[0]);
      if (!placemarks[0].country.empty()) names.country = placemarks[0].country;
      std::vector<Placemark> codes;
      for (const auto& p : placemarks) codes.push_back({.isoCountryCode = p.isoCountryCode, .country = p.country});
      names.countryCode = isoCountryCodeFromPlacemarks(codes);
    }
  } catch (const std::exception& e) {
    ZandrelLogger::debug(std::string("Onboarding location geocoding failed: ") + e.what());
  }
  co_return names;
}

std::optional<std::string> ZandrelLocationManager::cityNameFromPlacemark(const platform::Placemark& placemark) {
  // The order of the fields is the order of preference. A field of spaces is skipped, and the text
  // that is found comes back trimmed.
  for (const std::string* field :
       {&placemark.locality, &placemark.subAdministrativeArea, &placemark.subLocality, &placemark.name}) {
    std::string t = trimmed(*field);
    if (!t.empty()) return t;
  }
  return std::nullopt;
}

// --- the modes ---

void ZandrelLocationManager::toggleInAppLocationPermission(PrayerTimeManager& manager, bool value) {
  // Fetched before the manager is touched, so a missing store throws while the manager's switch is
  // still unchanged.
  platform::SharedPreferences& store = prefs();
  manager.setInAppAutomaticLocationPermission(value);  // stores it and notifies
  runtime::unawaited(store.setBool(kInAppPermissionKey, value), kInAppPermissionKey);
}

runtime::Future<void> ZandrelLocationManager::toggleAutomaticLocationPermission(LocationContext context) {
  // Read before the wait, so the decision uses the preference as it stood at the call.
  bool inApp = prefs().getBool(kInAppPermissionKey).value_or(false);
  PermissionStatus status = co_await Permissions::status(Permission::location);
  // A lasting refusal switches the in-app setting off whatever is stored. A plain denied, which
  // can still be asked about, leaves everything as it is.
  if (status == PermissionStatus::permanentlyDenied) {
    toggleInAppLocationPermission(*context.manager, false);
  } else if (status == PermissionStatus::granted && inApp) {
    toggleInAppLocationPermission(*context.manager, true);
  }
}

namespace {

void startAutomaticLocationPermission(LocationContext context) {
  runtime::unawaited(
      [](LocationContext c) -> runtime::Future<void> {
        // The context is a parameter, not a capture: parameters are copied into the coroutine's
        // frame, while captures live in the lambda, a temporary that is gone after this statement.
        // The manager object lives in the frame for the same reason.
        ZandrelLocationManager location;
        co_await location.toggleAutomaticLocationPermission(std::move(c));
      }(std::move(context)),
      "automatic location");
}

}  // namespace

runtime::Future<void> ZandrelLocationManager::initLocationPermissions(LocationContext context) {
  PermissionStatus status = co_await Permissions::status(Permission::location);
  // The screen may have closed during the query, and a context may carry no manager, so both are
  // checked before the pointer is used.
  if (!context.isMounted() || !context.manager) co_return;
  if (status == PermissionStatus::permanentlyDenied) {
    ZandrelLocationManager().toggleInAppLocationPermission(*context.manager, false);
  } else if (status == PermissionStatus::granted && context.manager->inAppAutomaticLocationPermission()) {
    startAutomaticLocationPermission(std::move(context));
  }
}

runtime::Future<void> ZandrelLocationManager::handleLocationPermissions(LocationContext context,
                                                                        std::function<void()> rebuild) {
  if (!context.manager) co_return;
  ZandrelLocationManager location;
  bool denied = co_await location.toggleManualMode(context);
  // On denial, toggleManualMode has already switched auto-pilot and the in-app setting off, so the
  // rest of the set-up is left out.
  if (!context.isMounted() || denied) co_return;
  co_await location.toggleAutoPilot(context);
  if (!context.isMounted()) co_return;
  ZandrelLogger::location("Initialized AutoPilot settings");
  if (rebuild) rebuild();
  // Started without waiting, and last, because the context is moved away here.
  startAutomaticLocationPermission(std::move(context));
}

runtime::Future<void> ZandrelLocationManager::toggleAutoPilot(LocationContext context) {
  PermissionStatus always = co_await Permissions::status(Permission::locationAlways);
  if (!context.isMounted()) co_return;
  // Any status but granted switches auto-pilot off. When it is granted but the automatic method is
  // off, auto-pilot keeps its present state.
  if (always != PermissionStatus::granted) {
    co_await disableAutoPilot(*context.manager);
  } else if (context.manager->autoMethodChange()) {
    co_await toggleAutopilotOn(context);
  }
}

runtime::Future<void> ZandrelLocationManager::toggleAutopilotOn(LocationContext context) {
  PrayerTimeManager& manager = *context.manager;
  // The in-app switch is a precondition: with it off nothing is changed or stored.
  if (!manager.inAppAutomaticLocationPermission()) co_return;
  manager.setAutoPilot(true);
  co_await prefs().setBool(kAutoPilotKey, true);
  runtime::unawaited(manager.getLocation(), "PrayerTimeManager.getLocation");
  co_await prefs().setBool(kManualModeKey, false);
  toggleInAppLocationPermission(manager, true);
}

runtime::Future<void> ZandrelLocationManager::disableAutoPilot(PrayerTimeManager& manager) {
  manager.setAutoPilot(false);  // notifies
  co_await prefs().setBool(kAutoPilotKey, false);
}

runtime::Future<bool> ZandrelLocationManager::toggleManualMode(LocationContext context) {
  // Two statuses decide: a lasting refusal of location starts manual mode, a grant while in use
  // ends it. With neither, as before the user has decided, the modes stay as they are.
  PermissionStatus whenInUse = co_await Permissions::status(Permission::locationWhenInUse);
  bool denied = co_await isLocationPermissionDenied();
  if (context.isMounted()) {
    if (denied) {
      co_await activateManualMode(*context.manager);
    } else if (whenInUse == PermissionStatus::granted) {
      co_await deactivateManualMode(*context.manager);
    }
  }
  co_return denied;
}

runtime::Future<void> ZandrelLocationManager::activateManualMode(PrayerTimeManager& manager) {
  co_await prefs().setBool(kManualModeKey, true);
  manager.setAutoPilot(false);  // notifies
  co_await prefs().setBool(kAutoPilotKey, false);
  // Stores false as well, so a later deactivateManualMode finds the preference off and does not
  // bring the in-app switch back by itself.
  toggleInAppLocationPermission(manager, false);
}

runtime::Future<void> ZandrelLocationManager::deactivateManualMode(PrayerTimeManager& manager) {
  co_await prefs().setBool(kManualModeKey, false);
  if (prefs().getBool(kInAppPermissionKey).value_or(false)) toggleInAppLocationPermission(manager, true);
  runtime::unawaited(manager.getLocation(), "PrayerTimeManager.getLocation");
}

runtime::Future<bool> ZandrelLocationManager::isLocationPermissionDenied() {
  // Only a lasting refusal counts. A plain denied gives false, because the user can still be
  // asked.
  co_return co_await Permissions::status(Permission::location) == PermissionStatus::permanentlyDenied;
}

runtime::Future<bool> ZandrelLocationManager::requestAlwaysPermission() {
  // Permission while in use must be granted before the always permission is requested. A refusal
  // at this step ends the method without opening the settings.
  if (co_await Permissions::status(Permission::locationWhenInUse) != PermissionStatus::granted) {
    if (co_await PermissionGate::request(Permission::locationWhenInUse) != PermissionStatus::granted) co_return false;
  }
  PermissionStatus always = co_await PermissionGate::request(Permission::locationAlways);
  // The settings page opens only when the always permission is permanently denied. After any other
  // refusal the method just returns false.
  if (always == PermissionStatus::permanentlyDenied) {
    co_await Permissions::openAppSettings();
    // The user may have granted it on the settings page.
    always = co_await Permissions::status(Permission::locationAlways);
  }
  co_return always == PermissionStatus::granted;
}

// --- a chosen place ---

runtime::Future<void> ZandrelLocationManager::updateLocationFromCoordinates(LocationContext context, std::string cityName,
                                                                            std::string countryName, double latitude,
                                                                            double longitude) {
  co_await prefs().setDouble(kLatitudeKey, latitude);
  co_await prefs().setDouble(kLongitudeKey, longitude);
  // The coordinates are already in the store at this point. With the screen closed, the manager,
  // the city name and the override are left alone.
  if (!context.isMounted()) co_return;
  PrayerTimeManager& manager = *context.manager;
  manager.setCoordinates(mirvex::Coordinates{latitude, longitude});
  manager.setInAppAutomaticLocationPermission(true);  // stores it and notifies
  runtime::unawaited(prefs().setString(kCityNameKey, cityName), kCityNameKey);

  std::optional<std::string> code;
  bool failed = false;
  std::string error;
  try {
    // Only the code is taken from geocoding, while the names stay as the caller gave them. With no
    // placemark or a failed request the code stays empty and the place is still applied.
    code = isoCodeOf(co_await platform::Geocoding::placemarkFromCoordinates(latitude, longitude));
  } catch (...) {
    failed = true;
    error = errorText();
  }
  if (failed) ZandrelLogger::debug("Could not get country code from geocoding: " + error);

  // Read after the geocoding wait and right before setCountry replaces them, so a change made
  // during the wait is taken into account.
  std::optional<std::string> previousName = manager.countryName(), previousCode = manager.countryCode();
  manager.setCityName(cityName);
  co_await manager.setCountry(countryName, code);
  handleCountryChange(code, countryName, manager, previousCode, previousName);
  // Automatic updates stop here until the developer menu switches the override off.
  co_await prefs().setBool(kDebugOverrideKey, true);
  manager.notifyListeners();
  runtime::unawaited(manager.refreshWidget(), "refreshWidget");
}

// --- wiring ---

LocationRefreshServices ZandrelLocationManager::refreshServices() {
  LocationRefreshServices s;
  s.permission = refreshPermission;
  s.requestPermission = refreshPermissionRequest;
  s.currentPosition = refreshPosition;
  s.reverseGeocode = refreshPlacemarks;
  // Uses the same handling as an automatic update, so the change mark and the weather refresh
  // follow the same rules when the prayer-time manager refreshes itself.
  s.countryChanged = [](PrayerTimeManager& manager, const std::optional<std::string>& isoCode,
                        const std::string& newName, const std::optional<std::string>& previousCode,
                        const std::optional<std::string>& previousName) {
    handleCountryChange(isoCode, newName, manager, previousCode, previousName);
  };
  s.recordVisit = [](const std::string& city, const std::string& isoCode) {
    // The city arrives as a plain string here, so a blank one is turned into nullopt before it is
    // recorded.
    return recordAutomaticCountryVisit(nonBlank(city), isoCode);
  };
  return s;
}

// Replaces the whole set. A hook left empty in the new one is skipped when its turn comes and does
// not fall back to the default.
void ZandrelLocationManager::setHooks(LocationManagerHooks h) { hooks() = std::move(h); }

void ZandrelLocationManager::resetForTesting() {
  // Drops a request that is still pending, so that the next call starts its own instead of joining
  // one from an earlier test.
  pendingRequest() = runtime::SingleFlight<Position>();
  hooks() = defaultHooks();
}

}  // namespace tessarin
