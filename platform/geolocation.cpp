/*
 * Turns the app's location calls into requests to the host over channels, and the JSON answers
 * back into typed values. The plain queries send one method call, wait for it and read the answer
 * leniently or strictly as each needs. A current position goes through askCurrentPosition, which
 * also turns the host's refusals into the plug-in's exceptions; the other queries let a
 * PlatformException through as it is. Updates come over an event channel of their own. No state is
 * kept between calls, so they may be made in any order.
 */
#include "platform/geolocation.h"

#include <array>
#include <cmath>
#include <numbers>

#include "core/errors.h"
#include "core/json.h"
#include "platform/channels.h"
#include "runtime/future_utils.h"
#include "runtime/stream_transform.h"

namespace platform {
namespace {

MethodChannel channel() { return MethodChannel(Geolocation::kChannel); }

// An answer that is null, not text or an unknown name becomes unableToDetermine, so a permission
// query does not fail on an odd answer.
LocationPermission permissionOf(const core::Json& answer) {
  if (answer.is_string()) {
    if (auto p = locationPermissionFromString(answer.get<std::string>())) return *p;
  }
  return LocationPermission::unableToDetermine;
}

// The host's refusals as the plug-in's exceptions; anything else passes unchanged.
[[noreturn]] void rethrowAsPluginError(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const PlatformException& p) {
    // A refusal without a message carries its code as the text, so the exception's what() still
    // tells something.
    std::string message = p.message().value_or(p.code());
    if (p.code() == Geolocation::kPermissionDenied) throw PermissionDeniedException(message);
    if (p.code() == Geolocation::kServicesDisabled) throw LocationServiceDisabledException(message);
    throw;
  }
}

runtime::Future<Position> askCurrentPosition(LocationAccuracy accuracy) {
  std::exception_ptr failure;
  try {
    auto asking = channel().invokeMethod("getCurrentPosition", core::Json{{"accuracy", std::string(toString(accuracy))}});
    core::Json answer = co_await asking;
    co_return Position::fromJson(answer);
  } catch (const PlatformException&) {
    // Only the host's PlatformException is held for translation; a malformed answer's FormatError
    // leaves the coroutine directly and fails the future.
    failure = std::current_exception();
  }
  rethrowAsPluginError(failure);
}

}  // namespace

std::string_view toString(LocationAccuracy accuracy) {
  // Indexed by the enumerator's value, so the names must stay in the order of the enum, and a new
  // accuracy needs its name at the same place.
  static constexpr std::array<std::string_view, 7> names = {"lowest", "low",  "medium", "high",
                                                            "best",   "bestForNavigation", "reduced"};
  return names[size_t(accuracy)];
}

std::string_view toString(LocationPermission permission) {
  static constexpr std::array<std::string_view, 5> names = {"denied", "deniedForever", "whileInUse", "always",
                                                            "unableToDetermine"};
  return names[size_t(permission)];
}

// Compares with toString's own names, so both directions share one spelling; the match is exact,
// and "Denied" gives nothing.
std::optional<LocationPermission> locationPermissionFromString(std::string_view text) {
  for (auto p : {LocationPermission::denied, LocationPermission::deniedForever, LocationPermission::whileInUse,
                 LocationPermission::always, LocationPermission::unableToDetermine}) {
    if (toString(p) == text) return p;
  }
  return std::nullopt;
}

LocationPermission locationPermissionOf(LocationAuthorization authorization) {
  // Undecided maps to plain denied, which keeps it apart from deniedForever, the answer for a
  // refusal or a restriction.
  switch (authorization) {
    case LocationAuthorization::notDetermined: return LocationPermission::denied;
    case LocationAuthorization::restricted:
    case LocationAuthorization::denied: return LocationPermission::deniedForever;
    case LocationAuthorization::authorizedWhenInUse: return LocationPermission::whileInUse;
    case LocationAuthorization::authorizedAlways: return LocationPermission::always;
  }
  return LocationPermission::unableToDetermine;
}

runtime::Future<bool> Geolocation::isLocationServiceEnabled() {
  auto asking = channel().invokeMethod("isLocationServiceEnabled");
  core::Json answer = co_await asking;
  // Anything but a JSON true counts as off, a null answer included.
  co_return answer.is_boolean() && answer.get<bool>();
}

runtime::Future<LocationPermission> Geolocation::checkPermission() {
  auto asking = channel().invokeMethod("checkPermission");
  core::Json answer = co_await asking;
  co_return permissionOf(answer);
}

runtime::Future<LocationPermission> Geolocation::requestPermission() {
  auto asking = channel().invokeMethod("requestPermission");
  core::Json answer = co_await asking;
  co_return permissionOf(answer);
}

runtime::Future<Position> Geolocation::getCurrentPosition(LocationAccuracy accuracy,
                                                          std::optional<core::Duration> timeLimit) {
  // Without a limit the request may wait as long as the host takes; a limit of zero is still a
  // limit and goes through withTimeout.
  if (!timeLimit) return askCurrentPosition(accuracy);
  return runtime::withTimeout(askCurrentPosition(accuracy), *timeLimit);
}

// The haversine formula: a is the squared half-chord on a unit sphere, and atan2 turns it into
// half the central angle. From (0, 0) to (0, 1) the angle is one degree, about 111319 m. Squaring
// the sines makes the 180 degree meridian no special case: longitudes 179 and -179 differ by -358,
// which gives the same a as 2 degrees.
double Geolocation::distanceBetween(double lat1, double lon1, double lat2, double lon2) {
  constexpr double kEarthRadiusM = 6378137.0;
  auto rad = [](double d) { return d * std::numbers::pi / 180.0; };
  double a = std::pow(std::sin(rad(lat2 - lat1) / 2), 2) +
             std::cos(rad(lat1)) * std::cos(rad(lat2)) * std::pow(std::sin(rad(lon2 - lon1) / 2), 2);
  return kEarthRadiusM * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

runtime::Future<std::optional<Position>> Geolocation::getLastKnownPosition() {
  auto asking = channel().invokeMethod("getLastKnownPosition");
  core::Json answer = co_await asking;
  // Null is the host's way to say there is no fix yet; any other answer must parse as a position
  // or the future fails.
  if (answer.is_null()) co_return std::nullopt;
  co_return Position::fromJson(answer);
}

runtime::Stream<Position> Geolocation::getPositionStream(LocationAccuracy accuracy, int distanceFilterMeters) {
  auto events = EventChannel(kUpdatesChannel)
                    .receiveBroadcastStream(core::Json{{"accuracy", std::string(toString(accuracy))},
                                                       {"distanceFilter", distanceFilterMeters}});
  // Each event is parsed twice: where() tries it and drops those that fail with FormatError, so
  // map() sees only events that parse and one bad event does not break the stream.
  return events
      .where([](const core::Json& e) {
        try {
          Position::fromJson(e);
          return true;
        } catch (const core::FormatError&) {
          return false;
        }
      })
      .map([](const core::Json& e) { return Position::fromJson(e); });
}

}  // namespace platform
