#pragma once
// The extensions' own location service, in the image of the phone's location manager: the
// authorisation the user granted (process-wide, played by the host), the accuracy asked for,
// and whether updates run. A delegate hears each change of authorisation on the thread that
// made it. Fixes themselves are the host's to deliver; nothing here reads a position.

#include <string_view>

namespace platform {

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

  // The host: the user changed the authorisation. Every live manager's delegate hears it.
  static void setAuthorization(LocationAuthorization status);

 private:
  struct State;
  State* state_;
};

}  // namespace platform
