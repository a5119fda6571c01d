#pragma once
// The watch's own one-shot location question: `fetchLocation()` asks the watch's location
// hardware for a single coarse fix and answers with the place's name after reverse geocoding,
// or with nothing after 5 s, on a failure, or when its caller gives up. Every caller waiting at
// the moment of an answer gets that answer. Each answer is kept in the watch suite
// ("Latitude", "Longitude", "LocationStored", "LocationFound", "City") for later runs.
//
// The hardware and the geocoder are a `WatchLocationDevice`; on the host the device is played
// by a setting (`SettingWatchLocationDevice`). Everything runs on the extension's loop: the
// device answers there, so a bounded wait on that loop never holds an answer back. The table of
// waiters is touched only under its lock and every waiter is resumed after the lock is
// released.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/location_manager.h"
#include "runtime/future.h"
#include "runtime/lifetime.h"
#include "runtime/timer.h"

namespace ios::watch {

// Why a location request failed (the platform's location error codes that matter here).
enum class WatchLocationError { locationUnknown, denied, other };

class WatchLocationDelegate {
 public:
  virtual ~WatchLocationDelegate() = default;
  virtual void didUpdateLocations(const std::vector<platform::Position>& locations) = 0;
  virtual void didFailWithError(WatchLocationError error) = 0;
  virtual void didChangeAuthorization() = 0;
};

// The watch's location hardware and geocoder.
class WatchLocationDevice {
 public:
  virtual ~WatchLocationDevice() = default;
  virtual platform::LocationAuthorization authorizationStatus() const = 0;
  virtual void requestWhenInUseAuthorization() = 0;
  // The delegate is not owned; it hears every answer on the loop.
  virtual void setDelegate(WatchLocationDelegate* delegate) = 0;
  virtual void setDistanceFilter(double metres) = 0;
  virtual void setDesiredAccuracy(double metres) = 0;
  // One location, answered later through the delegate (or never).
  virtual void requestLocation() = 0;
  // The locality of the first placemark, or none; a failure is the future's error.
  virtual runtime::Future<std::optional<std::string>> reverseGeocodeLocality(const platform::Position& at) = 0;
};

// How the host plays the watch's location: the setting ZANDREL_WATCH_LOCATION, a JSON object
//   {"authorization": "authorizedWhenInUse", "latitude": 21.42, "longitude": 39.83,
//    "fixAfterMs": 200}
// "authorization" one of the platform's statuses (default authorizedWhenInUse with a position,
// else denied); no position, or "fixAfterMs": null, and the hardware never answers; "error":
// "denied" or "locationUnknown" fails every request after "fixAfterMs". The place's name is the
// nearest town of the offline gazetteer. Without the setting the watch's location is denied and
// each request fails at once. A setting that does not read is reported and taken as absent.
struct WatchLocationSetting {
  platform::LocationAuthorization authorization = platform::LocationAuthorization::denied;
  std::optional<platform::Position> position;
  std::optional<int64_t> fixAfterMs = 0;  // none: never
  std::optional<WatchLocationError> error;

  static constexpr const char* kSettingName = "ZANDREL_WATCH_LOCATION";
  // Location use denied: every request fails at once.
  static WatchLocationSetting denied() {
    WatchLocationSetting s;
    s.error = WatchLocationError::denied;
    return s;
  }
  // core::FormatError for a text that does not read.
  static WatchLocationSetting parse(std::string_view text);
  static WatchLocationSetting fromSettings();
};

class SettingWatchLocationDevice : public WatchLocationDevice {
 public:
  explicit SettingWatchLocationDevice(WatchLocationSetting setting) : setting_(std::move(setting)) {}
  platform::LocationAuthorization authorizationStatus() const override { return setting_.authorization; }
  void requestWhenInUseAuthorization() override { ++authorizationRequests; }
  void setDelegate(WatchLocationDelegate* delegate) override { delegate_ = delegate; }
  void setDistanceFilter(double metres) override { distanceFilter = metres; }
  void setDesiredAccuracy(double metres) override { desiredAccuracy = metres; }
  void requestLocation() override;
  runtime::Future<std::optional<std::string>> reverseGeocodeLocality(const platform::Position& at) override;

  int authorizationRequests = 0;
  int locationRequests = 0;
  double distanceFilter = 0, desiredAccuracy = 0;

 private:
  WatchLocationSetting setting_;
  WatchLocationDelegate* delegate_ = nullptr;
  std::vector<runtime::Timer> answers_;
};

// A caller's way to give up its fetch: the fetch then answers nothing at once.
class LocationFetchCancellation {
 public:
  void cancel();
  bool isCancelled() const { return cancelled_; }

 private:
  friend class WidgetLocationManager;
  std::function<void()> onCancel_;
  bool cancelled_ = false;
};

class WidgetLocationManager : public WatchLocationDelegate {
 public:
  static constexpr double kDistanceFilter = 30000;  // metres
  static constexpr core::Duration kTimeout = core::Duration::seconds(5);

  // The device of the host's setting.
  WidgetLocationManager();
  explicit WidgetLocationManager(std::shared_ptr<WatchLocationDevice> device);
  ~WidgetLocationManager() override;
  WidgetLocationManager(const WidgetLocationManager&) = delete;
  WidgetLocationManager& operator=(const WidgetLocationManager&) = delete;

  // Authorised, or "LocationFound" set, or both stored coordinates non-zero.
  bool isLocationKnown() const;
  // The name of a fresh location's place, or nothing; never fails.
  runtime::Future<std::optional<std::string>> fetchLocation(LocationFetchCancellation* cancellation = nullptr);
  // A fresh name, else the stored "City", else "".
  runtime::Future<std::string> resolveCityName();

  void didUpdateLocations(const std::vector<platform::Position>& locations) override;
  void didFailWithError(WatchLocationError error) override;
  void didChangeAuthorization() override;

  size_t waiterCount();

 private:
  using Waiter = std::shared_ptr<runtime::Completer<std::optional<std::string>>>;
  void resumeWaiter(const std::string& id, std::optional<std::string> value);
  void resumeAllWaiters(std::optional<std::string> value);
  void handleLocationUpdate(const std::vector<platform::Position>& locations);
  runtime::Future<void> geocodeAndAnswer(platform::Position location);
  bool authorised() const;

  std::shared_ptr<WatchLocationDevice> device_;
  std::mutex waitersLock_;
  std::vector<std::pair<std::string, Waiter>> waiters_;  // in the order they came
  std::vector<runtime::Timer> timeouts_;
  runtime::Lifetime lifetime_;  // ended first in the destructor
};

}  // namespace ios::watch
