#pragma once
// The app's geolocation plug-in, in the image of the phone's: whether location services are
// on, the location permission as the plug-in names it, the current position with an accuracy
// and a time limit, the last known position and a stream of updates. The host answers on
// "com.zandrel.zandrel/geolocation" (methods "isLocationServiceEnabled", "checkPermission",
// "requestPermission", "getCurrentPosition" {"accuracy"}, "getLastKnownPosition") and streams
// on "com.zandrel.zandrel/geolocation_updates" {"accuracy", "distanceFilter"}; its stand-in is
// LocationHost (location_host.h). Loop-bound.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/duration.h"
#include "platform/location_manager.h"
#include "runtime/future.h"
#include "runtime/stream.h"

namespace platform {

enum class LocationAccuracy { lowest, low, medium, high, best, bestForNavigation, reduced };
enum class LocationPermission { denied, deniedForever, whileInUse, always, unableToDetermine };

std::string_view toString(LocationAccuracy accuracy);      // "medium"
std::string_view toString(LocationPermission permission);  // "whileInUse"
std::optional<LocationPermission> locationPermissionFromString(std::string_view text);
// How the device's authorisation reads to the plug-in: not determined → denied, denied or
// restricted → deniedForever, when in use → whileInUse, always → always.
LocationPermission locationPermissionOf(LocationAuthorization authorization);

// The user has not allowed the app to read the position.
class PermissionDeniedException : public std::runtime_error {
 public:
  explicit PermissionDeniedException(const std::string& message) : std::runtime_error(message) {}
};
// Location services are off for the whole device.
class LocationServiceDisabledException : public std::runtime_error {
 public:
  explicit LocationServiceDisabledException(const std::string& message) : std::runtime_error(message) {}
};

class Geolocation {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/geolocation";
  static constexpr const char* kUpdatesChannel = "com.zandrel.zandrel/geolocation_updates";
  // Host error codes, turned into the exceptions above.
  static constexpr const char* kPermissionDenied = "PERMISSION_DENIED";
  static constexpr const char* kServicesDisabled = "LOCATION_SERVICES_DISABLED";

  static runtime::Future<bool> isLocationServiceEnabled();
  static runtime::Future<LocationPermission> checkPermission();
  // Shows the system's dialog when the permission is not decided yet.
  static runtime::Future<LocationPermission> requestPermission();
  // Fails with PermissionDeniedException, LocationServiceDisabledException, or
  // runtime::TimeoutError when no fix came within `timeLimit` (the request itself runs on).
  static runtime::Future<Position> getCurrentPosition(LocationAccuracy accuracy,
                                                      std::optional<core::Duration> timeLimit = std::nullopt);
  // The last fix the device had; none before any.
  static runtime::Future<std::optional<Position>> getLastKnownPosition();
  // The fixes while listened to; a malformed event from the host is skipped.
  static runtime::Stream<Position> getPositionStream(LocationAccuracy accuracy, int distanceFilterMeters = 0);
  // Metres between two points along the great circle (on the equatorial radius).
  static double distanceBetween(double lat1, double lon1, double lat2, double lon2);
};

}  // namespace platform
