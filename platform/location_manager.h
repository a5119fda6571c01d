#pragma once
// The device's location facility, in the image of the phone's location manager, as the
// extensions use it: the authorisation the user granted, whether location services are on,
// where the device is and the last fix any program was given (process-wide, played by the
// host), the accuracy asked for, and whether updates run. A delegate hears each change of
// authorisation on the thread that made it.
//
// The app's location plug-ins (geolocation.h, geocoding.h, the location permissions) read the
// same state through the host's answers (location_host.h): one position source, two faces.
// Thread-safe.

#include <optional>
#include <string_view>

#include "core/date_time.h"
#include "core/json_fwd.h"

namespace platform {

// One fix.
struct Position {
  double latitude = 0, longitude = 0;  // degrees
  double accuracy = 0;                 // horizontal, metres
  double altitude = 0;                 // metres
  core::DateTime timestamp = core::DateTime::fromMicrosecondsSinceEpoch(0, true);

  core::Json toJson() const;  // {"latitude", "longitude", "accuracy", "altitude", "timestamp" (ms)}
  // Fails with core::FormatError without finite "latitude" and "longitude" in range.
  static Position fromJson(const core::Json& json);
  bool operator==(const Position&) const = default;
};

enum class LocationAuthorization { notDetermined, restricted, denied, authorizedAlways, authorizedWhenInUse };

std::string_view toString(LocationAuthorization status);  // "authorizedWhenInUse"

class LocationManager;

class LocationManagerDelegate {
 public:
  virtual ~LocationManagerDelegate() = default;
  virtual void locationManagerDidChangeAuthorization(LocationManager& manager) = 0;
};

class LocationManager {
 public:
  static constexpr double kAccuracyBest = -1;
  static constexpr double kAccuracyThreeKilometers = 3000;

  LocationManager();
  ~LocationManager();
  LocationManager(const LocationManager&) = delete;
  LocationManager& operator=(const LocationManager&) = delete;

  // The process's authorisation, as the user last granted it.
  LocationAuthorization authorizationStatus() const;
  // The delegate is not owned and must outlive its place here (or be replaced by nullptr).
  void setDelegate(LocationManagerDelegate* delegate);
  LocationManagerDelegate* delegate() const;

  double desiredAccuracy() const;  // metres; kAccuracyBest at creation
  void setDesiredAccuracy(double metres);
  bool pausesLocationUpdatesAutomatically() const;  // true at creation
  void setPausesLocationUpdatesAutomatically(bool pauses);

  void startUpdatingLocation();
  void stopUpdatingLocation();
  bool isUpdatingLocation() const;

  // The last fix the device gave any program; none before the first.
  std::optional<Position> location() const;

  // The host: the user changed the authorisation. Every live manager's delegate hears it.
  static void setAuthorization(LocationAuthorization status);
  static LocationAuthorization authorization();
  // The host: location services of the whole device (on at start).
  static bool locationServicesEnabled();
  static void setLocationServicesEnabled(bool enabled);
  // The host: where the device is; none while the hardware finds no fix.
  static std::optional<Position> devicePosition();
  static void setDevicePosition(std::optional<Position> position);
  // The host: a fix was handed to a program (it becomes the last known one).
  static void recordDeliveredFix(const Position& position);
  static std::optional<Position> lastDeliveredFix();
  // Not determined, services on, no position, no fix (tests).
  static void resetForTesting();

 private:
  struct State;
  State* state_;
};

}  // namespace platform
