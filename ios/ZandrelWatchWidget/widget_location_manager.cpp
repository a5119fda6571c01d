/*
 * Asks the watch's location device for one fix and turns it into a place name for the callers
 * waiting. A fetch enters a waiter in the table and then calls the device; the answer comes back
 * through the delegate methods, which store what was learned in the watch suite and empty the
 * table. A good fix takes one more step, reverse geocoding, before its waiters are answered.
 * Timeout, cancellation and the device's answer compete for a waiter, and whichever takes it out
 * of the table first completes it. The upper part plays the device from a text setting.
 */
#include "ios/ZandrelWatchWidget/widget_location_manager.h"

#include <cmath>
#include <cstdio>

#include "core/errors.h"
#include "core/json.h"
#include "core/utf8.h"
#include "ios/ZandrelWatchWidget/watch_session.h"
#include "platform/crypto.h"
#include "platform/location_host.h"
#include "platform/settings.h"
#include "platform/user_defaults.h"
#include "runtime/future_utils.h"

namespace ios::watch {

namespace {

using platform::LocationAuthorization;

bool isAuthorised(LocationAuthorization a) {
  return a == LocationAuthorization::authorizedAlways || a == LocationAuthorization::authorizedWhenInUse;
}

// Without a suite the value is dropped silently; callers don't learn of it.
void store(const std::string& key, platform::DefaultsValue value) {
  if (auto suite = watchSuiteDefaults()) suite->set(key, std::move(value));
}

}  // namespace

// --- the host's setting ---

WatchLocationSetting WatchLocationSetting::parse(std::string_view text) {
  core::Json j;
  try {
    j = core::Json::parse(text);
  } catch (const std::exception&) {
    throw core::FormatError("the watch location is not JSON");
  }
  if (!j.is_object()) throw core::FormatError("the watch location is not an object");
  WatchLocationSetting s;
  const bool hasLatitude = j.contains("latitude"), hasLongitude = j.contains("longitude");
  // One coordinate alone is refused, so a position is either whole or absent.
  if (hasLatitude != hasLongitude) throw core::FormatError("the watch location needs both coordinates");
  if (hasLatitude) {
    s.position = platform::Position::fromJson(
        {{"latitude", j["latitude"]}, {"longitude", j["longitude"]}, {"accuracy", 3000.0}});
    // Only a default: it is set before "authorization" is read, so an explicit status wins. A
    // position with "denied" is therefore possible, and the device then answers its requests with
    // the denied error.
    s.authorization = LocationAuthorization::authorizedWhenInUse;
  }
  if (j.contains("authorization")) {
    if (!j["authorization"].is_string()) throw core::FormatError("authorization is a status name");
    auto a = platform::locationAuthorizationFromString(j["authorization"].get<std::string>());
    if (!a) throw core::FormatError("unknown authorization " + core::quotedValue(j["authorization"].get<std::string>()));
    s.authorization = *a;
  }
  // An absent key leaves the default of 0 ms, while null clears the value, which means that no
  // answer ever comes. 600000 ms is ten minutes.
  if (j.contains("fixAfterMs")) {
    const auto& v = j["fixAfterMs"];
    if (v.is_null()) {
      s.fixAfterMs.reset();
    } else if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 600000) {
      s.fixAfterMs = v.get<int64_t>();
    } else {
      throw core::FormatError("fixAfterMs is null or 0 to 600000");
    }
  }
  if (j.contains("error")) {
    const auto e = j["error"].is_string() ? j["error"].get<std::string>() : std::string();
    if (e == "denied") {
      s.error = WatchLocationError::denied;
    } else if (e == "locationUnknown") {
      s.error = WatchLocationError::locationUnknown;
    } else {
      throw core::FormatError("error is \"denied\" or \"locationUnknown\"");
    }
  }
  return s;
}

WatchLocationSetting WatchLocationSetting::fromSettings() {
  const auto text = platform::Settings::get(kSettingName);
  // An absent setting and an unreadable one end alike: denied() carries an error and keeps the
  // delay of 0, so a request is answered with that error as soon as its timer runs.
  if (text.empty()) return denied();
  try {
    return parse(text);
  } catch (const core::FormatError& e) {
    std::fprintf(stderr, "%s: %s\n", kSettingName, e.what());
    return denied();
  }
}

void SettingWatchLocationDevice::requestLocation() {
  ++locationRequests;
  if (!setting_.fixAfterMs) return;  // the hardware finds nothing
  // After this line at least one of error and position is set. The timer tests the error first, so
  // it can dereference the position in its last branch.
  if (!setting_.error && !setting_.position) return;
  answers_.push_back(runtime::Timer::run(core::Duration::milliseconds(*setting_.fixAfterMs), [this] {
    // Looked up when the timer fires, not when it is set: the manager clears the delegate in its
    // destructor, possibly while an answer is pending.
    if (!delegate_) return;
    if (setting_.error) {
      delegate_->didFailWithError(*setting_.error);
    } else if (!isAuthorised(setting_.authorization)) {
      delegate_->didFailWithError(WatchLocationError::denied);
    } else {
      auto fix = *setting_.position;
      // The configured position is copied and stamped now, so each fix carries the time of its
      // answer.
      fix.timestamp = core::DateTime::now();
      delegate_->didUpdateLocations({fix});
    }
  }));
}

runtime::Future<std::optional<std::string>> SettingWatchLocationDevice::reverseGeocodeLocality(
    const platform::Position& at) {
  const auto marks = platform::LocationHost::placemarksAt(at.latitude, at.longitude);
  // A placemark with an empty locality counts as no name, so an empty city is never passed on.
  if (marks.empty() || marks.front().locality.empty()) return runtime::Future<std::optional<std::string>>::value(std::nullopt);
  return runtime::Future<std::optional<std::string>>::value(marks.front().locality);
}

// --- cancellation ---

void LocationFetchCancellation::cancel() {
  if (cancelled_) return;
  cancelled_ = true;
  // The callback is taken out before it runs, so it runs at most once and its captures are
  // released afterwards. The flag stays set, and a later fetch with this object answers nothing at
  // once.
  if (auto f = std::exchange(onCancel_, nullptr)) f();
}

// --- the manager ---

WidgetLocationManager::WidgetLocationManager()
    : WidgetLocationManager(std::make_shared<SettingWatchLocationDevice>(WatchLocationSetting::fromSettings())) {}

WidgetLocationManager::WidgetLocationManager(std::shared_ptr<WatchLocationDevice> device) : device_(std::move(device)) {
  // The delegate is set before the permission is requested, so that a change of status following
  // the request has someone to hear it.
  device_->setDelegate(this);
  device_->setDistanceFilter(kDistanceFilter);
  device_->setDesiredAccuracy(platform::LocationManager::kAccuracyThreeKilometers);
  if (device_->authorizationStatus() == LocationAuthorization::notDetermined) device_->requestWhenInUseAuthorization();
}

// The order matters. Ending the lifetime first makes a geocoding still under way, or a late
// cancel(), see that the manager is gone; clearing the delegate then cuts off the device, which is
// shared and may live longer.
WidgetLocationManager::~WidgetLocationManager() {
  lifetime_.end();
  device_->setDelegate(nullptr);
  // Callers still waiting get nothing rather than a broken promise.
  resumeAllWaiters(std::nullopt);
}

bool WidgetLocationManager::authorised() const { return isAuthorised(device_->authorizationStatus()); }

bool WidgetLocationManager::isLocationKnown() const {
  if (authorised()) return true;
  auto suite = watchSuiteDefaults();
  if (!suite) return false;
  if (suite->getBool("LocationFound").value_or(false)) return true;
  // Losing the permission clears only "LocationFound" and leaves the coordinates, so an earlier
  // fix still counts here.
  return suite->getDouble("Latitude").value_or(0) != 0 && suite->getDouble("Longitude").value_or(0) != 0;
}

size_t WidgetLocationManager::waiterCount() {
  std::lock_guard lock(waitersLock_);
  return waiters_.size();
}

runtime::Future<std::optional<std::string>> WidgetLocationManager::fetchLocation(
    LocationFetchCancellation* cancellation) {
  if (cancellation && cancellation->isCancelled()) {
    return runtime::Future<std::optional<std::string>>::value(std::nullopt);
  }
  // Waiters are found by id because their positions in the table shift as others are erased.
  const auto id = platform::uuidV4();
  auto waiter = std::make_shared<runtime::Completer<std::optional<std::string>>>();
  // The future is taken before the waiter is moved into the table below.
  auto answer = waiter->future();
  if (cancellation) {
    // The cancellation belongs to the caller and may outlive the manager, hence the token. It
    // holds a single callback, so it should serve one fetch at a time: a second fetch replaces the
    // first one's.
    cancellation->onCancel_ = [this, id, alive = lifetime_.token()] {
      if (!alive.expired()) resumeWaiter(id, std::nullopt);
    };
  }
  {
    std::lock_guard lock(waitersLock_);
    waiters_.emplace_back(id, std::move(waiter));
  }
  timeouts_.push_back(runtime::Timer::run(kTimeout, [this, id] { resumeWaiter(id, std::nullopt); }));
  // Called last, when the waiter and its timeout are in place, so that the answer finds the waiter
  // in the table.
  device_->requestLocation();
  return answer;
}

// An id no longer in the table is normal: the timeout of a fetch already answered comes here,
// finds nothing and does nothing.
void WidgetLocationManager::resumeWaiter(const std::string& id, std::optional<std::string> value) {
  Waiter waiter;
  {
    std::lock_guard lock(waitersLock_);
    for (auto it = waiters_.begin(); it != waiters_.end(); ++it) {
      if (it->first == id) {
        waiter = std::move(it->second);
        waiters_.erase(it);
        break;
      }
    }
  }
  // Outside the lock because whatever resumes here may call fetchLocation, which takes the same
  // non-recursive mutex.
  if (waiter) waiter->complete(std::move(value));
}

void WidgetLocationManager::resumeAllWaiters(std::optional<std::string> value) {
  std::vector<std::pair<std::string, Waiter>> taken;
  {
    std::lock_guard lock(waitersLock_);
    // The swap empties the table in one step. A caller that joins while the taken waiters are
    // being completed stays in the new table for the next answer.
    taken.swap(waiters_);
  }
  for (auto& [id, waiter] : taken) {
    if (!waiter->isCompleted()) waiter->complete(value);
  }
}

void WidgetLocationManager::didUpdateLocations(const std::vector<platform::Position>& locations) {
  handleLocationUpdate(locations);
}

void WidgetLocationManager::handleLocationUpdate(const std::vector<platform::Position>& locations) {
  if (locations.empty()) {
    resumeAllWaiters(std::nullopt);
    return;
  }
  const auto& location = locations.back();
  // Checked again on arrival, since the permission may have changed after the request.
  const bool granted = authorised();
  if (granted) {
    if (auto suite = watchSuiteDefaults()) {
      // Stored before geocoding, so the coordinates are kept even when no name is found. The
      // waiters stay in the table until geocodeAndAnswer finishes or their own timeouts fire.
      suite->apply({{"Latitude", platform::DefaultsValue(location.latitude)},
                    {"Longitude", platform::DefaultsValue(location.longitude)},
                    {"LocationStored", platform::DefaultsValue(true)},
                    {"LocationFound", platform::DefaultsValue(true)}});
    }
    runtime::unawaited(geocodeAndAnswer(location), "watch reverse geocoding");
  } else {
    store("LocationFound", false);
    resumeAllWaiters(std::nullopt);
  }
}

// The position is taken by value: the coroutine can outlive the caller's vector. A failed
// geocoding is answered like a place without a name.
runtime::Future<void> WidgetLocationManager::geocodeAndAnswer(platform::Position location) {
  std::weak_ptr<void> alive = lifetime_.token();
  std::optional<std::string> city;
  try {
    city = co_await device_->reverseGeocodeLocality(location);
  } catch (const std::exception& e) {
    std::printf("Reverse geocoding failed: %s\n", e.what());
    city.reset();
  }
  // The manager may have been destroyed during the wait, so no member may be touched before this
  // check. If only the waiters have timed out, the city is still stored for later runs.
  if (alive.expired()) co_return;
  if (city) store("City", *city);
  resumeAllWaiters(city);
}

void WidgetLocationManager::didFailWithError(WatchLocationError error) {
  // Only a denial clears the flag; a location that is merely unknown for now leaves the earlier
  // finding standing.
  if (error == WatchLocationError::denied) store("LocationFound", false);
  resumeAllWaiters(std::nullopt);
}

void WidgetLocationManager::didChangeAuthorization() {
  // Only a loss is recorded. After a grant the flag waits for a fix, and the waiters are left to
  // the device or their timeouts.
  if (!authorised()) store("LocationFound", false);
}

runtime::Future<std::string> WidgetLocationManager::resolveCityName() {
  const auto name = co_await fetchLocation();
  if (name) {
    if (auto suite = watchSuiteDefaults()) {
      suite->apply({{"LocationFound", platform::DefaultsValue(true)}, {"City", platform::DefaultsValue(*name)}});
    }
    co_return *name;
  }
  // Reached for every empty answer, a timeout included; the stored city of an earlier run then
  // stands in.
  store("LocationFound", false);
  auto suite = watchSuiteDefaults();
  co_return suite ? suite->getString("City").value_or("") : std::string();
}

}  // namespace ios::watch
