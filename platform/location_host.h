#pragma once
// The host's stand-in for the phone's location hardware and its plug-ins: it answers the app's
// geolocation and geocoding channels and the location permissions of the permissions channel
// from the device state that LocationManager keeps (authorisation, location services, where the
// device is), so the app and the extensions see one position source.
//
// - The update stream sends a new position only once it lies at least the listener's distance
//   filter from the last one it sent.
// - A position request is answered with the device's position (after the fix delay, when one
//   is set). A device never given a position answers at once that location services are off, as
//   a phone with location off does; one that has lost its position waits, and every waiting
//   request is answered when one is set (or abandoned when the host ends). Each fix answered
//   becomes the last known position.
// - A permission request plays the system's dialog once: while the authorisation is not
//   determined the user answers `dialogAnswer`; the upgrade from "when in use" to "always" is
//   asked once more, granted only when that is the answer, and after a refusal "always" reads
//   permanently denied. Permissions other than location are not answered here.
// - Reverse geocoding answers the nearest place of the gazetteer within `kGeocodingReach`, as one
//   placemark (locality and name the place's, country named in the locale's language); farther
//   out (open sea, empty land) it answers no placemark.
//
// The host keeps what the user gives it as the data directory's
// "simulated-position.json" (SimulatedPosition). Loop-bound; one per process at a time.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/duration.h"
#include "core/json_fwd.h"
#include "platform/geocoding.h"
#include "platform/location_manager.h"

namespace platform {

class ChannelRegistry;

// What the user told the host about the device's location.
struct SimulatedPosition {
  std::optional<double> latitude, longitude;  // both or neither; none: no fix comes
  double accuracy = 10;                       // metres
  LocationAuthorization authorization = LocationAuthorization::authorizedWhenInUse;
  LocationAuthorization dialogAnswer = LocationAuthorization::authorizedWhenInUse;
  bool servicesEnabled = true;

  core::Json toJson() const;
  // Fails with core::FormatError on a wrong type, a coordinate out of range or one without the
  // other, an unknown authorisation, or a negative accuracy.
  static SimulatedPosition fromJson(const core::Json& json);

  // <data directory>/simulated-position.json
  static std::filesystem::path file();
  // None when there is no file; fails with core::FormatError when it does not parse.
  static std::optional<SimulatedPosition> load();
  // The same for the app's start, as the host's state files are read: a file that does not parse
  // or holds no position is set aside ("<file>.corrupt-<UTC time>", logged) and reads as none; one
  // that cannot be read at all (a directory, no permission) still fails, naming the file.
  static std::optional<SimulatedPosition> loadOrSetAside();
  // Written whole to a temporary file and renamed over the old one.
  static void store(const SimulatedPosition& position);
  // True when a file was removed.
  static bool clear();
};

std::optional<LocationAuthorization> locationAuthorizationFromString(std::string_view text);

class LocationHost {
 public:
  static constexpr double kGeocodingReach = 100000;  // metres

  // Answers on `registry` until destroyed.
  explicit LocationHost(ChannelRegistry& registry);
  LocationHost();
  ~LocationHost();
  LocationHost(const LocationHost&) = delete;
  LocationHost& operator=(const LocationHost&) = delete;

  // The device as the user described it: authorisation, services, position, dialog answer.
  void apply(const SimulatedPosition& position);
  // Where the device is; waiting requests and the update stream hear a new position.
  void setPosition(std::optional<Position> position);
  void setDialogAnswer(LocationAuthorization answer);
  // Whether the upgrade to "always" shows an alert (true at start); without one the request
  // changes nothing, as when the system leaves the upgrade to its settings page. An alert shown
  // turns the app inactive, then resumed.
  void setAlwaysAlertShown(bool shown);
  // How long a fix takes (none at start).
  void setFixDelay(core::Duration delay);

  // The answer to a permissions-channel call about a location permission or the settings page
  // (which it counts); none for any other call.
  std::optional<core::Json> answerPermission(const std::string& method, const core::Json& arguments);
  // Takes the permissions channel back (PermissionHost hands it back this way when it goes).
  void installPermissionHandler();

  // What the app asked for, for tests and for the host's report.
  int positionRequests() const;
  int geocodingRequests() const;
  int settingsOpened() const;
  std::vector<std::string> permissionRequests() const;  // "request location", "status locationAlways", ...

  // The placemarks the stand-in answers for a point.
  static std::vector<Placemark> placemarksAt(double latitude, double longitude, const std::string& localeId = "en");

 // What the answers share (the channel handlers hold it weakly).
  struct State;

 private:
  ChannelRegistry& registry_;
  std::shared_ptr<State> state_;
};

}  // namespace platform
