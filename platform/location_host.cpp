/*
 * Turns the stored device state into channel answers. A SimulatedPosition, kept as a JSON file,
 * enters through apply(), which ends in setPosition(); that call answers the waiting requests and
 * feeds the update stream. Every fix handed out, whether to a request or to the stream, passes
 * through deliver(), which stamps it and records it as the last known one. Permission requests
 * from the geolocation and the permissions channels meet in playDialog(), so both share one dialog
 * state. The channel handlers hold State weakly, while a position request in progress keeps it
 * alive.
 */
#include "platform/location_host.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/errors.h"
#include "core/json.h"
#include "platform/app_lifecycle.h"
#include "platform/channel_registry.h"
#include "platform/gazetteer.h"
#include "platform/geolocation.h"
#include "platform/host_state_file.h"
#include "platform/paths.h"
#include "platform/permissions.h"
#include "runtime/future_utils.h"

namespace platform {

struct LocationHost::State {
  // What the simulated user picks whenever a dialog is played; playDialog() may narrow it to fit
  // what was asked.
  LocationAuthorization dialogAnswer = LocationAuthorization::authorizedWhenInUse;
  // Applied to a position request before the device position is read; a value not above
  // core::Duration() means no wait.
  core::Duration fixDelay;
  // Position requests that found no fix. setPosition() completes them all with the next position,
  // and the destructor drops those that are left.
  std::vector<std::shared_ptr<runtime::Completer<core::Json>>> waiting;
  // The sink of the current listener, null while nobody listens. A new listener replaces the one
  // before it.
  std::shared_ptr<EventSink> updates;
  // The listener's distance filter and the last fix it heard: a move shorter than the filter
  // sends nothing, as the phone's location updates do.
  double distanceFilter = 0;
  // The position as last sent to the current listener, from which the next move is measured. It is
  // empty until the first one is sent, and an empty value lets the next position through whatever
  // the filter.
  std::optional<Position> lastStreamed;
  // Set by playDialog() and read by statusOf(): it both stops further alerts for the upgrade and
  // turns the status from denied to permanently denied.
  bool alwaysDeclined = false;  // the upgrade to "always" was asked and refused
  bool alwaysAlertShown = true;  // false: the system shows no upgrade alert (the settings page must)
  bool hadPosition = false;      // the device was given a position once (it may have lost it since)
  // Counted at different depths: a position request counts once services and authorisation allow
  // it, even if no fix follows, and a geocoding request once its coordinates are accepted.
  int positionRequests = 0, geocodingRequests = 0, settingsOpened = 0;
  // In order of arrival, as the method and the permission's name. A request on the geolocation
  // channel is entered as "request geolocation", which tells it from those of the permissions
  // channel.
  std::vector<std::string> permissionRequests;
};

namespace {

// The order must follow the enumerators' values, because locationAuthorizationFromString() casts
// the index of a match: "denied" at index 2 becomes the enumerator of value 2. The names must also
// stay those that toString() writes, or a stored description no longer reads back.
constexpr const char* kAuthorizations[] = {"notDetermined", "restricted", "denied", "authorizedAlways",
                                           "authorizedWhenInUse"};

bool authorized(LocationAuthorization a) {
  return a == LocationAuthorization::authorizedWhenInUse || a == LocationAuthorization::authorizedAlways;
}

// The fix as the device hands it out now; it becomes the last known one.
core::Json deliver(Position p) {
  // The fix is a copy, so the stamp tells when it was handed out and the device's own position
  // keeps its timestamp.
  p.timestamp = core::DateTime::now().toUtc();
  LocationManager::recordDeliveredFix(p);
  return p.toJson();
}

// The shared pointer is taken by value because this is a coroutine: its frame then keeps State
// alive over the delay and the wait, where a reference could outlive what it names.
runtime::Future<core::Json> currentPosition(std::shared_ptr<LocationHost::State> state) {
  if (!LocationManager::locationServicesEnabled()) {
    throw PlatformException(Geolocation::kServicesDisabled, "Location services are disabled on the device");
  }
  if (!authorized(LocationManager::authorization())) {
    throw PlatformException(Geolocation::kPermissionDenied, "The user denied access to the device's location");
  }
  // Requests refused above are not counted; one that fails below, for want of any position ever,
  // is.
  ++state->positionRequests;
  // A device never given a position answers at once, as a phone with location off does.
  if (!state->hadPosition) {
    throw PlatformException(Geolocation::kServicesDisabled, "The device has never had a position");
  }
  // The device position is read after the delay, so a position set or lost while the fix was
  // "taking time" decides the answer.
  if (state->fixDelay > core::Duration()) co_await runtime::delay(state->fixDelay);
  if (auto p = LocationManager::devicePosition()) co_return deliver(*p);
  // No fix now: the request waits for the next position (or the app's own time limit).
  auto c = std::make_shared<runtime::Completer<core::Json>>();
  // The future is taken before the completer moves into the list, since afterwards c is empty.
  auto answer = c->future();
  state->waiting.push_back(std::move(c));
  co_return co_await answer;
}

// Denied and restricted settle the answer for each location permission alike. Otherwise, with
// "when in use" granted, Permission::location reads granted while locationAlways reads denied, or
// permanently denied after a refused upgrade.
PermissionStatus statusOf(const LocationHost::State& state, Permission permission) {
  LocationAuthorization a = LocationManager::authorization();
  if (a == LocationAuthorization::denied) return PermissionStatus::permanentlyDenied;
  if (a == LocationAuthorization::restricted) return PermissionStatus::restricted;
  if (permission == Permission::locationAlways) {
    if (a == LocationAuthorization::authorizedAlways) return PermissionStatus::granted;
    // The system asks for the upgrade once; after a refusal only the settings can give it.
    return a == LocationAuthorization::authorizedWhenInUse && state.alwaysDeclined ? PermissionStatus::permanentlyDenied
                                                                                    : PermissionStatus::denied;
  }
  return authorized(a) ? PermissionStatus::granted : PermissionStatus::denied;
}

// The system's dialog: asked once while undecided; "always" may still be granted over "when in use".
// As on the phone, the app turns inactive under a system alert and resumed when it closes.
void playAlert() {
  // An app that is not resumed is left as it is. This also covers a second alert played before the
  // posted task has run: the app is still inactive then, so no second resume is queued.
  if (!AppLifecycle::instance().isResumed()) return;
  AppLifecycle::instance().setState(AppLifecycleState::inactive);
  // Resuming is posted, not done here, so the caller sets the dialog's answer while the app is
  // still inactive, and the app finds it in place when it resumes.
  runtime::Loop::current().post([] { AppLifecycle::instance().setState(AppLifecycleState::resumed); });
}

// Calls that fit neither branch change nothing. Example with dialogAnswer authorizedWhenInUse: a
// first locationAlways request leaves "when in use" and no refusal, so statusOf() says denied; a
// second one plays the upgrade alert, sets alwaysDeclined and reads permanently denied; a third
// shows nothing.
void playDialog(LocationHost::State& state, Permission permission) {
  LocationAuthorization a = LocationManager::authorization();
  if (a == LocationAuthorization::notDetermined) {
    playAlert();
    LocationAuthorization answer = state.dialogAnswer;
    // "Always" is given only when it was asked for. With dialogAnswer authorizedAlways, a request
    // for location yields "when in use", and a later locationAlways request can still raise it
    // through the second branch.
    if (permission != Permission::locationAlways && answer == LocationAuthorization::authorizedAlways) {
      answer = LocationAuthorization::authorizedWhenInUse;
    }
    LocationManager::setAuthorization(answer);
  } else if (permission == Permission::locationAlways && a == LocationAuthorization::authorizedWhenInUse &&
             !state.alwaysDeclined && state.alwaysAlertShown) {
    playAlert();
    if (state.dialogAnswer == LocationAuthorization::authorizedAlways) {
      LocationManager::setAuthorization(LocationAuthorization::authorizedAlways);
    } else {
      // The authorisation itself stays "when in use": refusing the upgrade takes nothing away.
      state.alwaysDeclined = true;
    }
  }
}

// None stands both for malformed arguments and for a permission that is not one of these three,
// and answerPermission() treats the two alike, as a call it does not answer.
std::optional<Permission> locationPermissionNamed(const core::Json& args) {
  if (!args.is_object() || !args.contains("permission") || !args.at("permission").is_string()) return std::nullopt;
  std::string name = args.at("permission").get<std::string>();
  for (auto p : {Permission::location, Permission::locationAlways, Permission::locationWhenInUse}) {
    if (toString(p) == name) return p;
  }
  return std::nullopt;
}

// The limit is inclusive on both sides: with 90, a latitude of -90 or 90 passes and 90.5 is
// refused. Returning also proves that args is an object, which the geocoding handler relies on
// when it looks up the locale next.
double coordinate(const core::Json& args, const char* key, double limit) {
  if (!args.is_object() || !args.contains(key) || !args.at(key).is_number()) {
    throw PlatformException("INVALID_ARGUMENT", std::string("No ") + key + " given");
  }
  double v = args.at(key).get<double>();
  if (!std::isfinite(v) || v < -limit || v > limit) {
    throw PlatformException("INVALID_ARGUMENT", std::string("The ") + key + " is out of range");
  }
  return v;
}

}  // namespace

// The match is exact, case included, so "Denied" gives none. The bound of 5 is the length of
// kAuthorizations and has to change with it.
std::optional<LocationAuthorization> locationAuthorizationFromString(std::string_view text) {
  for (int i = 0; i < 5; ++i) {
    if (text == kAuthorizations[i]) return LocationAuthorization(i);
  }
  return std::nullopt;
}

// --- the stored description ---

core::Json SimulatedPosition::toJson() const {
  core::Json out = core::Json::object();
  // The coordinates are written as a pair or left out, which fromJson() reads back as no position;
  // a lone one would be refused there.
  if (latitude && longitude) {
    out["latitude"] = *latitude;
    out["longitude"] = *longitude;
  }
  out["accuracy"] = accuracy;
  out["authorization"] = std::string(toString(authorization));
  out["dialogAnswer"] = std::string(toString(dialogAnswer));
  out["servicesEnabled"] = servicesEnabled;
  return out;
}

// Starts from the struct's defaults and overwrites what the JSON holds, so an empty object is a
// valid description: no position, accuracy 10, services on. Unknown keys are ignored.
SimulatedPosition SimulatedPosition::fromJson(const core::Json& json) {
  if (!json.is_object()) throw core::FormatError("simulated position: not an object");
  SimulatedPosition s;
  auto number = [&](const char* key) -> std::optional<double> {
    // Null counts as absent for the numbers, so {"latitude": null, "longitude": null} means no
    // position. The authorisations and servicesEnabled have no such leniency: a null there fails.
    if (!json.contains(key) || json.at(key).is_null()) return std::nullopt;
    if (!json.at(key).is_number()) throw core::FormatError(std::string("simulated position: \"") + key + "\" is not a number");
    double v = json.at(key).get<double>();
    if (!std::isfinite(v)) throw core::FormatError(std::string("simulated position: \"") + key + "\" is not finite");
    return v;
  };
  s.latitude = number("latitude");
  s.longitude = number("longitude");
  // This comes before the range check, which tests only for a latitude and then reads both values.
  if (s.latitude.has_value() != s.longitude.has_value()) {
    throw core::FormatError("simulated position: a latitude needs a longitude");
  }
  if (s.latitude && (*s.latitude < -90 || *s.latitude > 90 || *s.longitude < -180 || *s.longitude > 180)) {
    throw core::FormatError("simulated position: coordinates out of range");
  }
  if (auto a = number("accuracy")) {
    if (*a < 0) throw core::FormatError("simulated position: a negative accuracy");
    s.accuracy = *a;
  }
  // The fallback applies to a missing key alone. A value that is present but is not a known name
  // fails, so a misspelt "denied" cannot silently become the default.
  auto authorisation = [&](const char* key, LocationAuthorization fallback) {
    if (!json.contains(key)) return fallback;
    const core::Json& v = json.at(key);
    auto a = v.is_string() ? locationAuthorizationFromString(v.get<std::string>()) : std::nullopt;
    if (!a) throw core::FormatError(std::string("simulated position: unknown \"") + key + "\"");
    return *a;
  };
  s.authorization = authorisation("authorization", s.authorization);
  s.dialogAnswer = authorisation("dialogAnswer", s.dialogAnswer);
  if (json.contains("servicesEnabled")) {
    if (!json.at("servicesEnabled").is_boolean()) throw core::FormatError("simulated position: \"servicesEnabled\" is not a bool");
    s.servicesEnabled = json.at("servicesEnabled").get<bool>();
  }
  return s;
}

std::filesystem::path SimulatedPosition::file() { return Paths::dataDirectory() / "simulated-position.json"; }

// Each failure leaves as core::FormatError with the file's path in it, whether the reading, the
// JSON syntax or the content was at fault. A missing file is no failure.
std::optional<SimulatedPosition> SimulatedPosition::load() {
  std::optional<FileText> read;
  try {
    read = readWholeFile(file());
  } catch (const NotAStoreFile& e) {
    throw core::FormatError("simulated position: cannot read " + file().string() + " (" + e.problem() + ")");
  } catch (const std::system_error& e) {
    // No permission: the file is named, not only the reason.
    throw core::FormatError("simulated position: cannot read " + file().string() + " (" + e.code().message() + ")");
  }
  if (!read) return std::nullopt;
  const std::string& text = read->text;
  // The last argument turns parse exceptions off; bad syntax comes back as a discarded value,
  // tested on the next line.
  core::Json json = core::Json::parse(text, nullptr, false);
  if (json.is_discarded()) throw core::FormatError("simulated position: " + file().string() + " is not JSON");
  try {
    return fromJson(json);
  } catch (const core::FormatError& e) {
    // The file is named, so that the one to mend or clear is known.
    throw core::FormatError(e.message() + " in " + file().string());
  }
}

std::optional<SimulatedPosition> SimulatedPosition::loadOrSetAside() {
  std::optional<SimulatedPosition> position;
  // The returned text is the reason the content is unfit, and none means it can be kept; the
  // parsed value travels beside it through the captured position.
  auto parse = [&](const std::optional<FileText>& whole) -> std::optional<std::string> {
    // Each call starts from none, so unfit content cannot leave behind a value from an earlier
    // call.
    position.reset();
    if (!whole) return std::nullopt;
    core::Json json = core::Json::parse(whole->text, nullptr, false);
    if (json.is_discarded()) return "not JSON";
    try {
      position = fromJson(json);
    } catch (const core::FormatError& e) {
      return e.message();
    }
    return std::nullopt;
  };
  try {
    readStoreFile(file(), kHostStateFile, parse);
  } catch (const std::system_error&) {
    return load();  // fails as load() does, naming the file
  }
  return position;
}

void SimulatedPosition::store(const SimulatedPosition& position) {
  writeHostStateFile(file(), position.toJson());
}

// The error code overload does not throw on a file system error. False therefore means either that
// there was no file or that it could not be removed.
bool SimulatedPosition::clear() {
  std::error_code ec;
  return std::filesystem::remove(file(), ec);
}

// --- the host's answers ---

LocationHost::LocationHost() : LocationHost(ChannelRegistry::instance()) {}

LocationHost::LocationHost(ChannelRegistry& registry) : registry_(registry), state_(std::make_shared<State>()) {
  // The handlers live in the registry, so a strong pointer there would keep State alive after the
  // host. With a weak one, a late call finds nothing to lock and reports a missing plug-in.
  std::weak_ptr<State> weak = state_;
  registry_.setMethodHandler(Geolocation::kChannel, [weak](const MethodCall& call) -> runtime::Future<core::Json> {
    auto state = weak.lock();
    if (!state) throw MissingPluginException(call.method(), Geolocation::kChannel);
    const std::string& m = call.method();
    // Returned apart from the others because its future may complete much later; the remaining
    // methods have their answer at once and share the ready future at the end.
    if (m == "getCurrentPosition") return currentPosition(state);
    core::Json answer;
    if (m == "isLocationServiceEnabled") {
      answer = LocationManager::locationServicesEnabled();
    } else if (m == "checkPermission") {
      answer = std::string(toString(locationPermissionOf(LocationManager::authorization())));
    } else if (m == "requestPermission") {
      state->permissionRequests.push_back("request geolocation");
      playDialog(*state, Permission::locationWhenInUse);
      answer = std::string(toString(locationPermissionOf(LocationManager::authorization())));
    } else if (m == "getLastKnownPosition") {
      auto last = LocationManager::lastDeliveredFix();
      // JSON null when no fix has been delivered yet. The last fix stays available after the
      // device has lost its position.
      answer = last ? last->toJson() : core::Json();
    } else {
      throw MissingPluginException(m, Geolocation::kChannel);
    }
    return runtime::Future<core::Json>::value(std::move(answer));
  });

  registry_.setStreamHandler(Geolocation::kUpdatesChannel,
                             {.onListen =
                                  [weak](const core::Json& args, std::shared_ptr<EventSink> sink) {
                                    auto state = weak.lock();
                                    if (!state) return;
                                    state->updates = sink;
                                    // Filter and last position belong to one listener: without the
                                    // reset a new one would inherit the old filter and might hear
                                    // nothing until the device had moved far enough.
                                    state->distanceFilter = 0;
                                    state->lastStreamed.reset();
                                    if (args.is_object() && args.contains("distanceFilter") &&
                                        args.at("distanceFilter").is_number()) {
                                      // A negative filter becomes 0. No distance is below 0, so
                                      // each position set is then sent, even an unchanged one.
                                      state->distanceFilter = std::max(0.0, args.at("distanceFilter").get<double>());
                                    }
                                    // A listener hears the current position at once, without
                                    // waiting for a move, provided services and authorisation
                                    // allow it. Otherwise lastStreamed stays empty and the first
                                    // position allowed later is sent.
                                    auto p = LocationManager::devicePosition();
                                    if (p && LocationManager::locationServicesEnabled() &&
                                        authorized(LocationManager::authorization())) {
                                      state->lastStreamed = *p;
                                      sink->success(deliver(*p));
                                    }
                                  },
                              .onCancel =
                                  [weak](const core::Json&) {
                                    // Only the sink goes; onListen resets the filter and the last
                                    // position for whoever listens next.
                                    if (auto state = weak.lock()) state->updates.reset();
                                  }});

  installPermissionHandler();

  registry_.setMethodHandler(Geocoding::kChannel, syncHandler([weak](const MethodCall& call) -> core::Json {
                               auto state = weak.lock();
                               if (!state || call.method() != "placemarkFromCoordinates") {
                                 throw MissingPluginException(call.method(), Geocoding::kChannel);
                               }
                               const core::Json& args = call.arguments();
                               double lat = coordinate(args, "latitude", 90), lon = coordinate(args, "longitude", 180);
                               std::string locale = "en";
                               if (args.contains("localeIdentifier") && args.at("localeIdentifier").is_string()) {
                                 locale = args.at("localeIdentifier").get<std::string>();
                               }
                               // Counted after the coordinates are accepted, so a call with bad
                               // arguments leaves the count alone.
                               ++state->geocodingRequests;
                               core::Json out = core::Json::array();
                               for (const Placemark& p : placemarksAt(lat, lon, locale)) out.push_back(p.toJson());
                               return out;
                             }));
}

// None tells the caller that the call is not for this host, and such a call is not logged. For
// "request" the dialog is played before the status is read, so the answer already reflects it.
std::optional<core::Json> LocationHost::answerPermission(const std::string& method, const core::Json& arguments) {
  if (method == "openAppSettings") {
    ++state_->settingsOpened;
    return core::Json(true);
  }
  auto permission = locationPermissionNamed(arguments);
  if (!permission || (method != "status" && method != "request")) return std::nullopt;
  state_->permissionRequests.push_back(method + " " + std::string(toString(*permission)));
  if (method == "request") playDialog(*state_, *permission);
  return core::Json(std::string(toString(statusOf(*state_, *permission))));
}

// Kept apart from the constructor so that it can run again after another handler has held the
// channel. It captures the same State, so the counts and a refused upgrade carry over.
void LocationHost::installPermissionHandler() {
  std::weak_ptr<State> weak = state_;
  LocationHost* self = this;
  registry_.setMethodHandler(Permissions::kChannel, syncHandler([weak, self](const MethodCall& call) -> core::Json {
                               // The host outlives its handler: the weak state says whether it is still there.
                               std::optional<core::Json> answer;
                               if (weak.lock()) answer = self->answerPermission(call.method(), call.arguments());
                               // An empty answer has two causes, a host that is gone and a call
                               // answerPermission() does not know, and both look to the app like a
                               // missing plug-in.
                               if (!answer) throw MissingPluginException(call.method(), Permissions::kChannel);
                               return *answer;
                             }));
}

LocationHost::~LocationHost() {
  // Requests still waiting for a fix are abandoned with the host: none is left hanging, and one
  // whose caller gave up at its time limit is no failure to report.
  auto waiting = std::move(state_->waiting);
  state_->waiting.clear();
  waiting.clear();
  registry_.setMethodHandler(Geolocation::kChannel, nullptr);
  registry_.setMethodHandler(Permissions::kChannel, nullptr);
  registry_.setMethodHandler(Geocoding::kChannel, nullptr);
  registry_.setStreamHandler(Geolocation::kUpdatesChannel, {});
}

// The position goes last: setPosition() checks services and authorisation before it feeds the
// stream, so it must see the new values.
void LocationHost::apply(const SimulatedPosition& s) {
  state_->dialogAnswer = s.dialogAnswer;
  LocationManager::setLocationServicesEnabled(s.servicesEnabled);
  // setAuthorization() calls the delegates even for an equal value, so the comparison spares them
  // a change that is none.
  if (LocationManager::authorization() != s.authorization) LocationManager::setAuthorization(s.authorization);
  std::optional<Position> p;
  if (s.latitude && s.longitude) p = Position{.latitude = *s.latitude, .longitude = *s.longitude, .accuracy = s.accuracy};
  setPosition(p);
}

// None makes the device lose its position: requests wait from then on, and hadPosition stays true,
// which is what separates this from a device that never had one.
void LocationHost::setPosition(std::optional<Position> position) {
  LocationManager::setDevicePosition(position);
  if (!position) return;
  state_->hadPosition = true;
  // The list is emptied before any completer runs, so a request made in response to an answer
  // joins a fresh list and cannot disturb this loop.
  auto waiting = std::move(state_->waiting);
  state_->waiting.clear();
  for (auto& c : waiting) c->complete(deliver(*position));
  if (state_->updates && state_->updates->isActive() && LocationManager::locationServicesEnabled() &&
      authorized(LocationManager::authorization())) {
    const auto& last = state_->lastStreamed;
    // The distance is measured from the last position sent, not the last one set. With a filter of
    // 50, a move of 30 metres sends nothing and leaves lastStreamed alone; 30 more in the same
    // direction make 60, which is sent.
    if (last && surfaceDistanceMeters(last->latitude, last->longitude, position->latitude, position->longitude) <
                    state_->distanceFilter) {
      return;
    }
    state_->lastStreamed = *position;
    state_->updates->success(deliver(*position));
  }
}

void LocationHost::setAlwaysAlertShown(bool shown) { state_->alwaysAlertShown = shown; }

void LocationHost::setDialogAnswer(LocationAuthorization answer) { state_->dialogAnswer = answer; }
void LocationHost::setFixDelay(core::Duration delay) { state_->fixDelay = delay; }
int LocationHost::positionRequests() const { return state_->positionRequests; }
int LocationHost::geocodingRequests() const { return state_->geocodingRequests; }
int LocationHost::settingsOpened() const { return state_->settingsOpened; }
std::vector<std::string> LocationHost::permissionRequests() const { return state_->permissionRequests; }

// Gives one placemark or none. The reach is inclusive: a place exactly 100000 metres away still
// answers, one farther does not. Only the country's name depends on the locale.
std::vector<Placemark> LocationHost::placemarksAt(double latitude, double longitude, const std::string& localeId) {
  auto place = Gazetteer::nearest(latitude, longitude);
  if (!place || place->distanceMeters > kGeocodingReach) return {};
  Placemark p;
  p.name = std::string(place->name);
  p.locality = p.name;
  p.isoCountryCode = std::string(place->countryCode);
  p.country = countryDisplayName(place->countryCode, localeId);
  return {p};
}

}  // namespace platform
